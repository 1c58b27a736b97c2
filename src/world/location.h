// Locations: the plain-text location file, the loader that turns each declared
// object into quads or a particle system in the shared Scene, lookup, and
// clearing. Hovering and clicking are in location_runtime.h.
//
// Threads: the main location is loaded on the main thread, the overlay (a
// close-up over it) on script threads. Each Location's object list is guarded
// by its own lock: hit tests, script lookups and clearing take it, so nobody
// walks a list that another thread is filling or clearing, and an object is
// freed only after it left the list and its frame worker was joined.
#pragma once

#include "core/relaxed.h"

#include "core/fast_mutex.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct Scene;
struct TextureCache;
struct Quad;
struct ParticleSystem;
struct Texture;

enum LocationObjectKind : int {
    OBJECT_UNKNOWN = 0,
    OBJECT_STATIC = 1,
    OBJECT_PORTAL = 2,
    OBJECT_ITEM = 3,
    OBJECT_PARTICLES = 4,
    OBJECT_PRELOAD = 5,
    OBJECT_FRAMESEQ = 6,
};

// Cursor numbers an object can ask for (the pictures are the cursor module's).
enum CursorKind : int {
    CURSOR_REGULAR = 0,
    CURSOR_MAGNIFIER = 1,
    CURSOR_HAND = 2,
    CURSOR_ARROW_RIGHT = 3,
    CURSOR_ARROW_UP = 4,
    CURSOR_ARROW_LEFT = 5,
    CURSOR_ARROW_DOWN = 6,
    CURSOR_EYE = 7,
    CURSOR_DIALOG = 8,
    CURSOR_FROZEN = 9,
};

// One declared object. Fields that scripts or the frame worker change while
// the main thread hit-tests are Relaxed; strings that scripts may replace are
// guarded by the owning Location's lock.
struct LocationObject {
    int kind = OBJECT_UNKNOWN;          // set once at the header
    std::string name;                   // from the header; never changes
    Quad* quad = nullptr;               // kinds STATIC, PORTAL, ITEM, FRAMESEQ; owned by the Scene
    ParticleSystem* system = nullptr;   // kind PARTICLES; owned by the Scene
    Relaxed<int> scrolled{0};           // SCROLLED_SCREEN was given
    Relaxed<float> scroll_width{0};     // its width N
    Relaxed<float> scroll_height{0};    // 768 when scrolled
    Relaxed<int> ignore_alpha{0};       // the hit test ignores transparency
    Relaxed<float> x{0}, y{0};          // hit-test centre as the file put it (scripts never move it)
    Relaxed<float> depth{0};            // from Z; picks between overlapping objects
    Relaxed<float> width{0}, height{0}; // hit-test size
    Relaxed<int> cursor{0};             // cursor number over the object; 0 = the kind's own
    Relaxed<int> enabled{1};            // scripts' show and hide
    Relaxed<int> interactive{0};        // takes part in hovering and clicking
    std::string on_click;               // script function run on click; guarded by Location::lock

    // STATIC
    Relaxed<int> inspect{0};                              // has an INSPECT close-up
    Quad* close_up = nullptr;                             // close-up picture, Scene-owned; set under lock
    std::atomic<LocationObject*> frame_sequence{nullptr}; // the FRAMESEQ it plays; published fully built
    // PORTAL
    std::string destination;   // location it leads to; guarded by Location::lock
    Relaxed<int> direction{0}; // 0 forward, 1 right, 2 left, 3 backward
    // ITEM
    Quad* description = nullptr; // the description picture; owned by the Scene
    // FRAMESEQ: the worker reads these while the loader and clicks write them.
    Relaxed<int16_t> cycles{0};                  // plays per start
    Relaxed<int16_t> cycles_left{0};             // plays still to do; 0 idle
    Relaxed<int16_t> frame_count{0};             // TEXTURE lines read
    Relaxed<float> interval{0};                  // seconds per frame
    Relaxed<int> show_owner{0};                  // show the owner again when idle
    std::atomic<LocationObject*> owner{nullptr}; // the STATIC that plays it (published fully built)
    std::mutex frames_lock;                      // guards frames and pairs with wake
    std::vector<Texture*> frames;                // one per TEXTURE line; textures stay in the cache
    std::condition_variable wake;                // ends the worker's sleep early when it stops
    bool stopping = false;                       // ends the worker; guarded by frames_lock
    std::thread worker;                          // the frame worker; joined by location_clear
};

// Lets the name index be searched with a string_view (no copy per lookup).
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct Location {
    Scene* scene = nullptr;           // where quads and systems go; set at creation
    TextureCache* textures = nullptr; // where pictures are loaded; set at creation
    std::mutex lock;                  // guards objects, the strings in them, name, shown_close_up
    std::vector<std::unique_ptr<LocationObject>> objects; // declaration order
    // The first object of each name, for script lookups; guarded by lock.
    std::unordered_map<std::string, LocationObject*, NameHash, std::equal_to<>> first_by_name;
    // The last name found and its object: scripts mostly call on one object in a
    // row, and comparing a short name is cheaper than hashing it. Guarded by lock.
    std::string last_found_name;
    LocationObject* last_found = nullptr;
    std::string name;               // the name of the last complete load
    int description_count = 0;      // ITEM description pictures placed; loader only
    Quad* shown_close_up = nullptr; // the open INSPECT close-up, or none
};

// An empty location. Any thread.
std::unique_ptr<Location> location_new(Scene* scene, TextureCache* textures);
// Clears the location and loads "share/frostwick/<name>" into it, then its
// script. threaded: new pictures are uploaded by the main thread (callers that
// are not the main thread). overlay: positions shift into the close-up window
// and STATIC quads stay hidden until the load ends. Any thread.
void location_load(Location* location, const std::string& name, bool threaded, bool overlay);
// Removes every object with its quads, stopping and joining frame workers. Any thread.
void location_clear(Location* location);
// Releases the record without touching objects (shutdown; the Scene goes next).
void location_free(std::unique_ptr<Location> location);

// Runs fn with the first object named exactly name (case matters), or does
// nothing, under the location's lock; fn must not take a Scene lock. Returns
// whether the object was found. Any thread.
bool location_with_object(Location* location, const std::string& name,
                          const std::function<void(LocationObject&)>& fn);
// The same lookup for a caller that holds location->lock.
LocationObject* location_find_locked(Location* location, std::string_view name);
// The first object named exactly name, or none. The pointer stays valid only
// until the location is next cleared: callers that race a clear use
// location_with_object instead.
LocationObject* location_find(Location* location, const std::string& name);
// Shows or hides the first object named name and sets its enabled flag. Any thread.
void location_set_enabled(Location* location, const std::string& name, bool enabled);
// The location's name (empty until a load completes). Any thread.
std::string location_name(Location* location);
// Number of objects (tests, tools). Any thread.
size_t location_object_count(Location* location);

// Starts a frame sequence: first frame on the quad, cycles_left = cycles.
void location_start_sequence(LocationObject* sequence);

// Lets the objects of a close-up loaded with overlay set be drawn: until
// then they are held back (their flags and the scripts' show and hide are
// kept). The gameplay calls it under the Scene's draw lock. Any thread.
void location_reveal(Location* location);

// What locations ask of the game layer, which sets it: the location change a
// portal click starts, and what runs before every load (a hint flight ends).
struct LocationHooks {
    void (*go_to)(const std::string& destination) = nullptr;
    void (*before_load)() = nullptr;
};
void location_set_hooks(const LocationHooks& hooks);
// Runs the location-change hook (nothing without one). Any thread.
void location_go_to(const std::string& destination);

// The gameplay's two locations, so scripts can find objects: the main one
// first, then the overlay. The gameplay registers them when it makes them.
void location_set_main(Location* location);
void location_set_overlay(Location* location);
Location* location_main();
Location* location_overlay();

// The pictures a location file names (after TEXTURE, INSPECT and
// DESCRIPTION) as paths below the data tree, each once, in order; none when
// the file cannot be read. Lets a caller decode them before the load. Any thread.
std::vector<std::string> location_picture_paths(const std::string& name);

// What a location file declares, read the way the loader reads it but without
// loading anything (for tools): each object's type word, name and line, and
// the word after each keyword that names a picture (TEXTURE, INSPECT,
// DESCRIPTION), a function (ON_CLICK), an object (FRAMESEQ) or a location
// (DESTINATION), with the keyword in capitals and the word's line. The walk
// ends where a load would stop on the file's shape. Any thread.
struct LocationOutline {
    struct Object {
        std::string type, name;
        int line = 0;
    };
    struct Reference {
        std::string keyword, word;
        int line = 0;
    };
    bool readable = false; // the file could be read
    std::vector<Object> objects;
    std::vector<Reference> references;
};
LocationOutline location_outline(const std::string& name);
// The object types a location file knows, and the property keywords of one
// (in capitals; none for an unknown type). Tools and tests.
std::vector<std::string> location_object_types();
std::vector<std::string> location_keywords(const std::string& type);

// Time spent in the parts of the last load on this thread, in milliseconds
// (benchmarks): waiting for pictures being decoded, decoding on this thread,
// uploading, sorting, and the whole load.
struct LocationLoadTimes {
    double decode_wait_ms = 0; // the parser waited for prefetch workers
    double decode_ms = 0;      // decoding done on the loading thread itself
    double upload_ms = 0;      // caching and uploading decoded pictures
    double sort_ms = 0;        // scene_sort
    double total_ms = 0;       // the whole location_load
};
LocationLoadTimes location_last_load_times();
// Number of prefetch decoding workers (default: the machine's cores, at least 1;
// 0 decodes serially on the loading thread). Benchmarks and tests.
void location_set_decode_workers(int workers);
