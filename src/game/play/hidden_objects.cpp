// Hidden-object scenes. The module owns the table of names to find (at most
// sixteen, each with up to four instances), the counters that say how many
// instances are left in the scene and in each group, the hint's halo and its
// two emitters, and the threads of its effects: one per take, one per strike
// and one per hint flight. Which instances were found lives in the profile's
// INTEGER variable that hidden_objects_init names: bit 4 × index + (instance
// − 1) stays 1 while that instance is hidden.
//
// Threads: script threads register, strike, take and ask for hints; the main
// thread rebuilds the list; the effect threads move quads and emitters. The
// table lock guards the table, the counters and the found-bits pointer and is
// held only while they are read or changed; blocking steps (a hint step, a
// finished group's close, every sleep) run without it. Sleeps are waits that
// ho_release ends, and ho_release joins every effect thread.
#include "game/play/hidden_objects.h"

#include "core/relaxed.h"
#include "core/requests.h"
#include "core/thread_list.h"
#include "game/play/gameplay.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "game/play/widgets.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/text_layout.h"
#include "render/textures.h"
#include "world/location.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>

namespace {
using std::chrono::milliseconds;

constexpr int MAX_ENTRIES = 16;  // list slots; sixteen names of four instances fill the 64 found bits
constexpr int MAX_INSTANCES = 4; // found bits per name
constexpr int MAX_GROUPS = 16;   // group 0 is the main location, 1..15 are close-ups
constexpr unsigned FIND_SOUNDS = 6;

constexpr float HINT_BUTTON_X = 960, HINT_BUTTON_Y = 64; // where a hint starts, and its default target
constexpr int HINT_STEPS = 250;                          // steps of 0.004 along the curve, 10 ms each
constexpr int TAKE_FOLLOW_STEPS = 100;                   // 40 ms each: the stars follow the halo for 4 s
constexpr int STRIKE_STEPS = 40;                         // 20 ms each, 4 units each: one list column

const char* const STAR_PICTURE = "share/frostwick/common/star.png";
const char* const HALO_PICTURE = "share/frostwick/common/halo.png";
const char* const SMOKE_PICTURE = "share/frostwick/common/smoke.png";
const char* const CIRCLE_PICTURE = "share/frostwick/common/circle.png";
const char* const STROKE_PICTURE = "share/frostwick/gui/stroke.png";
const TextFont LIST_FONT{FONT_CAPTIONS, 18};
// A name fits its column of the list in one line.
constexpr TextBox LIST_LABEL_BOX{150, 0, 0, 1};

// The list: entry k sits in column k / 4 and row k % 4, its label centred there.
constexpr float LIST_COLUMN_WIDTH = 160;
float list_x(int k) {
    return 272.0f + LIST_COLUMN_WIDTH * static_cast<float>(k / 4);
}
float list_y(int k) {
    return 28.0f + 24.0f * static_cast<float>(k % 4);
}

struct HiddenObjectEntry {
    std::string object;                        // the location object named when the entry was made
    std::string key;                           // the tag shown in the list; the table key
    int index = 0;                             // creation order 0..15: list slot and found bits
    int remaining = 0;                         // instances still to find, never below 0
    int total = 0;                             // instances registered for this name (1..4)
    int group = 0;                             // 0 main location, 1..15 a close-up's group
    std::array<bool, MAX_INSTANCES> present{}; // instance n + 1 is still hidden
    std::array<bool, MAX_INSTANCES> counted{}; // instance n + 1 is in the counters already
    std::array<float, MAX_INSTANCES> x{}, y{}; // centre of instance n + 1
};

struct HiddenObjects {
    std::mutex table_lock;                              // guards every field down to list
    std::vector<HiddenObjectEntry> table;               // in creation order; script threads change it
    std::atomic<int64_t>* found_bits = nullptr;         // the INTEGER variable's slot, or none
    int current_group = 0;                              // the group being played
    int remaining_total = 0;                            // instances still to find in the table
    std::array<int, MAX_GROUPS> group_remaining{};      // instances still to find per group
    std::array<std::string, MAX_GROUPS> group_object{}; // entry objects (main location) by name
    bool warned_without_bits = false;                   // this location said it has no found bits
    std::vector<HoListLine> list;                       // what the last rebuild showed; main thread

    Relaxed<int> rebuild_requested{0}; // the main thread rebuilds the list at the next frame
    Relaxed<unsigned> finds{0};        // take effects so far; picks the next find sound

    // Pictures of the effects and the hint's Scene-owned objects: the main
    // thread sets them at start-up; ho_release forgets the objects.
    Relaxed<Texture*> star{nullptr}, halo_picture{nullptr}, smoke{nullptr}, circle{nullptr};
    Relaxed<Quad*> hint_halo{nullptr};
    Relaxed<ParticleSystem*> hint_stars{nullptr}, hint_smoke{nullptr};

    std::mutex hint_lock;              // one hint flight at a time; held across the flight
    Relaxed<unsigned> hint_cancels{0}; // ho_cancel_hint counts; a flight asked for earlier ends

    ThreadList effects;           // take, strike and hint-flight threads; joined by ho_release
    std::mutex wake_lock;         // pairs with wake; guards stopping
    std::condition_variable wake; // ends the effects' sleeps (shutdown, a cancelled hint)
    bool stopping = false;        // ho_release has begun: every sleep ends at once
} g;

Scene* scene() {
    return scene_get();
}

// Sleeps for the time; false when shutdown or the cut condition ended it early.
bool nap(milliseconds time, const std::function<bool()>& cut = nullptr) {
    std::unique_lock<std::mutex> hold(g.wake_lock);
    return !g.wake.wait_for(hold, time, [&] { return g.stopping || (cut && cut()); });
}

bool shutting_down() {
    std::lock_guard<std::mutex> hold(g.wake_lock);
    return g.stopping;
}

uint64_t bit_of(int index, int n) {
    return uint64_t{1} << (MAX_INSTANCES * index + n);
}

HiddenObjectEntry* find_locked(const std::string& key) {
    for (HiddenObjectEntry& e : g.table)
        if (e.key == key) return &e;
    return nullptr;
}

// Instance n + 1 of the entry is still hidden: its found bit, or without found
// bits what the table remembers.
bool hidden_locked(const HiddenObjectEntry& e, int n) {
    if (!g.found_bits) return e.present[n];
    return (static_cast<uint64_t>(g.found_bits->load()) & bit_of(e.index, n)) != 0;
}

void clear_locked() {
    g.table.clear();
    g.found_bits = nullptr;
    g.current_group = 0;
    g.remaining_total = 0;
    g.group_remaining.fill(0);
    for (std::string& name : g.group_object)
        name.clear();
    g.warned_without_bits = false;
}

// A finished group's entry object no longer reacts. Any thread.
void retire_entry_object(const std::string& name) {
    Location* main = gameplay_main_location();
    if (!main || name.empty()) return;
    location_with_object(main, name, [](LocationObject& o) {
        o.cursor = CURSOR_REGULAR;
        o.on_click.clear();
    });
}

// A star emitter with the colours every find uses, paused and not yet in the Scene.
std::unique_ptr<ParticleSystem> find_stars(float depth) {
    auto s = particle_system_new();
    particle_system_pause(s.get());
    s->texture = g.star;
    s->depth = depth;
    s->blend = 1;
    s->spread = 360;
    s->alpha_start = 1.0f, s->alpha_end = 0;
    s->start_r = 224 / 255.0f, s->start_g = 240 / 255.0f, s->start_b = 1.0f;
    s->end_r = 0, s->end_g = 0, s->end_b = 1.0f;
    s->spin_min = -720, s->spin_max = 720;
    s->lifetime_min = 1, s->lifetime_max = 1;
    s->interval_min = 0.01f, s->interval_max = 0.01f;
    return s;
}

// ---------------------------------------------------------------------------
// Effects

// Stars sweep across the struck name, from left of it to the next column.
void strike_effect(int k) {
    Scene* s = scene();
    if (!s) return;
    auto stars = find_stars(9.4f);
    stars->x = 192.0f + 160.0f * static_cast<float>(k / 4);
    stars->y = 25.0f + 24.0f * static_cast<float>(k % 4);
    stars->width = 1, stars->height = 1;
    stars->shape = SHAPE_RECTANGLE;
    stars->angle = 0.816f;
    stars->speed_min = 2, stars->speed_max = 4;
    stars->size_start = 24, stars->size_end = 8;
    ParticleSystem* p = scene_add_particle_system(s, std::move(stars));
    scene_sort(s);
    particle_system_resume(p);
    for (int i = 0; i < STRIKE_STEPS; ++i) {
        p->x = p->x + 4;
        if (!nap(milliseconds(20))) break;
    }
    particle_system_pause(p);
    nap(milliseconds(1000));
    scene_remove_node(s, p);
}

// The stars follow the flying halo while the take lasts, then fade.
void follow_halo(Quad* halo, ParticleSystem* stars, bool overlay) {
    for (int i = 0; i < TAKE_FOLLOW_STEPS && gameplay_take_in_progress(overlay); ++i) {
        stars->x = halo->x;
        stars->y = halo->y;
        if (!nap(milliseconds(40))) break;
    }
    particle_system_pause(stars);
    scene_remove_node(scene(), halo);
    nap(milliseconds(1000));
    scene_remove_node(scene(), stars);
}

// The halo is hidden and the emitters stop: a flight ended early or landed.
void end_hint_effects() {
    if (Quad* halo = g.hint_halo) quad_hide(halo);
    ParticleSystem* stars = g.hint_stars;
    ParticleSystem* smoke = g.hint_smoke;
    if (stars) particle_system_pause(stars);
    if (smoke) {
        particle_system_pause(smoke);
        particle_system_clear(smoke);
    }
}

// The halo and both emitters move together.
void place_hint(Quad* halo, ParticleSystem* stars, ParticleSystem* smoke, float x, float y) {
    quad_set_position(halo, x, y);
    stars->x = x, stars->y = y;
    smoke->x = x, smoke->y = y;
}

// The flight from the hint button over the two upper corners of the screen
// to the target, and the landing; false when it was cut short.
bool fly_hint(Quad* halo, ParticleSystem* stars, ParticleSystem* smoke, float tx, float ty,
              const std::function<bool()>& cancelled) {
    const double x0 = HINT_BUTTON_X, y0 = HINT_BUTTON_Y, x1 = 1024, y1 = 768, x2 = 0, y2 = 768;
    for (int step = 0; step < HINT_STEPS; ++step) {
        if (cancelled()) return false;
        // The last of the 250 steps lands on the target itself (t = 1).
        const double t = (step + 1) * 0.004, u = 1 - t;
        const double bx = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * tx;
        const double by = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * ty;
        if (!nap(milliseconds(10), cancelled)) return false;
        place_hint(halo, stars, smoke, static_cast<float>(bx), static_cast<float>(by));
    }
    // The halo fades while the smoke turns into rings.
    quad_anim_fade_out(halo, 2.0f);
    stars->interval_min = 0.1f, stars->interval_max = 0.1f;
    smoke->texture = g.circle;
    smoke->size_start = 128, smoke->size_end = 256;
    if (!nap(milliseconds(2000), cancelled)) return false;
    smoke->interval_min = 0.1f, smoke->interval_max = 0.1f;
    particle_system_pause(stars);
    particle_system_pause(smoke);
    if (!nap(milliseconds(1000), cancelled)) return false;
    quad_hide(halo);
    return true;
}

// One hint: flights wait for each other, and one asked for before the last
// ho_cancel_hint does not fly.
void hint_flight(int group, unsigned asked_at) {
    media_play_effect("effects/hint_click.ogg");
    std::lock_guard<std::mutex> flying(g.hint_lock);
    auto cancelled = [asked_at] { return g.hint_cancels != asked_at; };
    Quad* halo = g.hint_halo;
    ParticleSystem* stars = g.hint_stars;
    ParticleSystem* smoke = g.hint_smoke;
    if (!halo || !stars || !smoke || cancelled() || shutting_down()) return;

    float tx = HINT_BUTTON_X, ty = HINT_BUTTON_Y;
    ho_hint_target(group, &tx, &ty);
    particle_system_clear(stars);
    particle_system_clear(smoke);
    stars->interval_min = 0.01f, stars->interval_max = 0.01f;
    smoke->interval_min = 0.05f, smoke->interval_max = 0.05f;
    smoke->texture = g.smoke;
    smoke->size_start = 48, smoke->size_end = 96;
    place_hint(halo, stars, smoke, HINT_BUTTON_X, HINT_BUTTON_Y);
    particle_system_resume(stars);
    particle_system_resume(smoke);
    quad_anim_stop(halo); // a fade left by an earlier flight would hide it again
    quad_show(halo);
    if (!fly_hint(halo, stars, smoke, tx, ty, cancelled)) end_hint_effects();
}

// The list slot's quads take the label (none for a free slot). Main thread.
void show_list_line(int k, const HoListLine& line) {
    const PanelListEntry quads = gui_list_entry(k);
    if (!quads.shadow || !quads.face || !quads.stroke) return; // the panel is not built
    Texture* text = line.label.empty() ? nullptr : widget_text(line.label, LIST_FONT, LIST_LABEL_BOX);
    const float w = text ? text->width : 0, h = text ? text->height : 0;
    quad_set_texture(quads.face, text);
    quad_set_size(quads.face, w, h);
    quad_set_position(quads.face, line.x, line.y);
    quad_set_colour(quads.face, line.r, line.g, line.b);
    quad_set_texture(quads.shadow, text);
    quad_set_size(quads.shadow, w, h);
    quad_set_position(quads.shadow, line.x + 2, line.y - 2);
    quad_set_colour(quads.shadow, 0, 0, 0);
    quad_set_texture(quads.stroke, line.struck ? textures_get(textures_cache(), STROKE_PICTURE) : nullptr);
    quad_set_size(quads.stroke, text ? w + 8 : 0, 8);
    quad_set_position(quads.stroke, line.x, line.y);
}
} // namespace

void ho_init() {
    g.star = textures_get(textures_cache(), STAR_PICTURE);
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        clear_locked();
        g.list.clear();
    }
    g.finds = 0;
    g.rebuild_requested = 0;
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = false;
    }
    g.effects.open();
    // A finished group's close waits on its handler's thread: the end of its game wakes it.
    script_add_game_end_waker([] {
        { std::lock_guard<std::mutex> hold(g.wake_lock); }
        g.wake.notify_all();
    });
}

void ho_build_halo() {
    g.halo_picture = textures_get(textures_cache(), HALO_PICTURE);
    g.hint_halo = widget_picture(HALO_PICTURE, 1024, 0, 128, 128, 9.9f);
}

void ho_build_emitters() {
    TextureCache* cache = textures_cache();
    Texture* star = textures_get(cache, STAR_PICTURE);
    g.smoke = textures_get(cache, SMOKE_PICTURE);
    g.circle = textures_get(cache, CIRCLE_PICTURE);

    auto stars = particle_system_new();
    particle_system_pause(stars.get());
    stars->texture = star;
    stars->angle = 666, stars->spread = 360;
    stars->speed_min = 10, stars->speed_max = 20;
    stars->interval_min = 0.1f, stars->interval_max = 0.1f;
    stars->blend = 1;
    stars->alpha_start = 1.0f, stars->alpha_end = 0;
    stars->start_r = 208 / 255.0f, stars->start_g = 208 / 255.0f, stars->start_b = 1.0f;
    stars->end_r = 128 / 255.0f, stars->end_g = 0, stars->end_b = 1.0f;
    stars->size_start = 12, stars->size_end = 16;
    stars->spin_min = -720, stars->spin_max = 720;
    stars->lifetime_min = 3, stars->lifetime_max = 6;
    stars->depth = 9.8f;
    g.hint_stars = scene_add_particle_system(scene(), std::move(stars));

    auto smoke = particle_system_new();
    particle_system_pause(smoke.get());
    smoke->texture = g.smoke;
    smoke->angle = 90, smoke->spread = 45;
    smoke->speed_min = 5, smoke->speed_max = 10;
    smoke->interval_min = 0.1f, smoke->interval_max = 0.1f;
    smoke->blend = 1;
    smoke->alpha_start = 0.3f, smoke->alpha_end = 0;
    smoke->start_r = 1, smoke->start_g = 1, smoke->start_b = 1;
    smoke->end_r = 0, smoke->end_g = 0, smoke->end_b = 0;
    smoke->size_start = 48, smoke->size_end = 96;
    smoke->spin_min = -360, smoke->spin_max = 360;
    smoke->lifetime_min = 1, smoke->lifetime_max = 1;
    smoke->depth = 9.7f;
    g.hint_smoke = scene_add_particle_system(scene(), std::move(smoke));
}

void ho_clear() {
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        clear_locked();
    }
    ho_request_rebuild();
}

void ho_release() {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = true;
    }
    g.wake.notify_all();
    g.effects.close();
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        clear_locked();
        g.list.clear();
    }
    // The Scene frees them next; nobody may reach them from here on.
    g.hint_halo = nullptr;
    g.hint_stars = nullptr;
    g.hint_smoke = nullptr;
}

void hidden_objects_init(const std::string& integer_variable, int group) {
    std::atomic<int64_t>* bits =
        integer_variable.empty() ? nullptr : variables_get_pointer_to_integer(integer_variable.c_str());
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        g.found_bits = bits;
        g.current_group = group;
    }
    ho_request_rebuild();
}

int ho_add(const std::string& location, const std::string& object, const std::string& key, int count,
           int group, int instance, float x, float y) {
    // Each check keeps a bit shift or an array index inside what the found
    // bits and the counters can hold.
    const char* refusal = nullptr;
    if (count < 1 || count > MAX_INSTANCES)
        refusal = "count outside 1..4";
    else if (instance < 1 || instance > count)
        refusal = "instance outside 1..count";
    else if (group < 0 || group >= MAX_GROUPS)
        refusal = "group outside 0..15";
    if (refusal) {
        std::fprintf(
            stderr,
            "WARNING: %s: hidden object \"%s\" (object %s) refused: %s (count %d, instance %d, group "
            "%d).\n",
            location.c_str(), key.c_str(), object.c_str(), refusal, count, instance, group);
        return 0;
    }
    bool warn_without_bits = false, table_full = false, hidden = true;
    int beyond_total = 0; // the instances of the name, when instance lies beyond them
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        HiddenObjectEntry* e = find_locked(key);
        if (!g.found_bits) {
            warn_without_bits = !g.warned_without_bits;
            g.warned_without_bits = true;
        } else if (!e && g.table.size() >= MAX_ENTRIES) {
            table_full = true;
        } else if (e && instance > e->total) {
            beyond_total = e->total;
        } else {
            if (!e) {
                HiddenObjectEntry& made = g.table.emplace_back();
                made.object = object;
                made.key = key;
                made.index = static_cast<int>(g.table.size()) - 1;
                made.total = made.remaining = count;
                made.group = group;
                g.remaining_total += count;
                e = &made;
            }
            const int n = instance - 1;
            e->x[n] = x, e->y[n] = y;
            hidden = hidden_locked(*e, n);
            // A close-up's script registers the same names again for their
            // positions; the counters belong to the main location's script,
            // and an instance is counted once however often it is registered.
            if (g.current_group == 0 && !e->counted[n]) {
                e->counted[n] = true;
                e->present[n] = hidden;
                if (hidden) {
                    g.group_remaining[e->group] += 1;
                } else {
                    g.remaining_total -= 1;
                    e->remaining = std::max(0, e->remaining - 1);
                }
            }
        }
    }
    if (warn_without_bits)
        std::fprintf(stderr,
                     "WARNING: %s: hidden objects registered without hidden_objects_init and a known INTEGER "
                     "variable: none is stored, all count as still hidden.\n",
                     location.c_str());
    if (table_full)
        std::fprintf(
            stderr,
            "WARNING: %s: hidden object \"%s\" (object %s) refused: the list already holds 16 names.\n",
            location.c_str(), key.c_str(), object.c_str());
    if (beyond_total)
        std::fprintf(
            stderr,
            "WARNING: %s: hidden object \"%s\" (object %s) refused: instance %d of a name registered "
            "with %d.\n",
            location.c_str(), key.c_str(), object.c_str(), instance, beyond_total);
    if (table_full || beyond_total) return 0;
    return hidden ? 1 : 0;
}

void ho_stroke(const std::string& key, int instance) {
    int index = 0;
    bool completed = false;
    std::string finished_group_object;
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        HiddenObjectEntry* e = find_locked(key);
        if (!e || instance < 1 || instance > e->total) return;
        const int n = instance - 1;
        // A second stroke of a found instance would flip its bit back to hidden.
        if (!hidden_locked(*e, n)) return;
        index = e->index;
        e->remaining = std::max(0, e->remaining - 1);
        if (g.found_bits) g.found_bits->fetch_and(~static_cast<int64_t>(bit_of(e->index, n)));
        const bool was_in_group = e->present[n];
        e->present[n] = false;
        e->counted[n] = true;               // registering it later finds it found and counts nothing
        completed = g.remaining_total == 1; // the last one: "on_complete" runs once
        g.remaining_total = std::max(0, g.remaining_total - 1);
        if (was_in_group) {
            g.group_remaining[e->group] -= 1;
            if (e->group != 0 && g.group_remaining[e->group] < 1)
                finished_group_object = g.group_object[e->group];
        }
    }
    g.effects.start([index] { strike_effect(index); });
    if (completed) script_run_handler("on_complete", 0);
    ho_request_rebuild();
    gameplay_add_misclick_allowance();
    if (!finished_group_object.empty()) {
        // The group is done: its entry object stops reacting and the close-up
        // closes by itself unless the player closes or reopens it first. The
        // close comes first: a full hint charge's sparkle (below) would hold
        // it back for its whole length, and the hint stays refused meanwhile.
        gui_set_hint_blocked(true);
        retire_entry_object(finished_group_object);
        gameplay_set_overlay_auto_close(true);
        if (nap(milliseconds(3000), script_game_ended) && gameplay_overlay_auto_close() &&
            gameplay_overlay_open()) {
            gameplay_set_overlay_auto_close(false);
            gameplay_close_overlay();
        }
        gui_set_hint_blocked(false);
    }
    // The find's hint step; at a full charge this blocks for the owl's sparkle.
    hints_add_hint_step();
}

void ho_take_effect(const std::string& object, int to_inventory) {
    const bool overlay = gameplay_overlay_open();
    gameplay_set_take_in_progress(overlay, true);
    // The object stops reacting at once; a picture of it flies. Its quad is
    // touched only under its location's lock: a clear may free it any time.
    struct Flight {
        bool flies = false;
        Quad* quad = nullptr;
        float x = 0, y = 0, w = 0, h = 0;
    } flight;
    Location* where = nullptr;
    for (Location* location : {gameplay_main_location(), gameplay_overlay_location()}) {
        if (!location) continue;
        const bool found = location_with_object(location, object, [&](LocationObject& o) {
            o.enabled = 0;
            if ((o.kind != OBJECT_STATIC && o.kind != OBJECT_ITEM) || !o.quad) return;
            flight = {true, o.quad, o.quad->x, o.quad->y, o.quad->width, o.quad->height};
            o.quad->alpha = 1;
            quad_set_depth(o.quad, 9.9f);
            o.depth = 9.9f;
        });
        if (found) {
            where = location;
            break;
        }
    }
    Scene* s = scene();
    if (!flight.flies || !s) return;

    auto halo_quad = quad_new();
    quad_set_texture(halo_quad.get(), g.halo_picture);
    quad_set_size(halo_quad.get(), 2 * flight.w, 2 * flight.h);
    quad_set_position(halo_quad.get(), flight.x, flight.y);
    quad_set_depth(halo_quad.get(), 9.8f);
    Quad* halo = scene_add_quad(s, std::move(halo_quad));
    const unsigned sound = g.finds.add(1) % FIND_SOUNDS + 1;
    media_play_effect("effects/find_obj_ho_" + std::to_string(sound) + ".ogg");
    auto stars_made = find_stars(9.0f);
    stars_made->x = flight.x, stars_made->y = flight.y;
    stars_made->angle = 270;
    stars_made->speed_min = 20, stars_made->speed_max = 60;
    stars_made->shape = SHAPE_ELLIPSE;
    stars_made->width = flight.w, stars_made->height = flight.h;
    stars_made->size_start = 8, stars_made->size_end = 8;
    ParticleSystem* stars = scene_add_particle_system(s, std::move(stars_made));
    particle_system_resume(stars);

    // The object and its halo set off together.
    const int target = to_inventory ? 1 : 0;
    location_with_object(where, object, [&](LocationObject& o) {
        if (o.quad == flight.quad) quad_anim_fly_to_panel(o.quad, target);
    });
    quad_anim_fly_to_panel(halo, target);
    scene_sort(s);
    if (!g.effects.start([halo, stars, overlay] { follow_halo(halo, stars, overlay); })) {
        scene_remove_node(s, halo); // shutting down
        scene_remove_node(s, stars);
    }
}

void ho_hint(int group) {
    const unsigned asked_at = g.hint_cancels;
    g.effects.start([group, asked_at] { hint_flight(group, asked_at); });
}

void ho_hint_target(int group, float* x, float* y) {
    *x = HINT_BUTTON_X, *y = HINT_BUTTON_Y;
    std::string entry_object;
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        for (const HiddenObjectEntry& e : g.table) {
            if (e.remaining < 1) continue;
            if (e.group == group) {
                for (int n = 0; n < MAX_INSTANCES; ++n) {
                    if (!e.present[n]) continue;
                    *x = e.x[n], *y = e.y[n];
                    break;
                }
                return;
            }
            if (group == 0 && !g.group_object[e.group].empty()) {
                entry_object = g.group_object[e.group];
                break;
            }
        }
    }
    Location* main = gameplay_main_location();
    if (main && !entry_object.empty())
        location_with_object(main, entry_object, [&](LocationObject& o) { *x = o.x, *y = o.y; });
}

void ho_set_group_object(const std::string& object, int group) {
    if (group < 1 || group >= MAX_GROUPS) return;
    Location* main = gameplay_main_location();
    if (!main || !location_with_object(main, object, [](LocationObject&) {})) return;
    bool finished = false;
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        g.group_object[group] = object;
        finished = g.group_remaining[group] < 1;
    }
    if (finished) retire_entry_object(object); // finished in an earlier visit
}

void ho_cancel_hint() {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.hint_cancels.add(1);
    }
    g.wake.notify_all();
    // The flight wakes at once and lets go of the lock; a flight still
    // waiting for its turn will see the cancel and not fly.
    std::lock_guard<std::mutex> flying(g.hint_lock);
    end_hint_effects();
}

void ho_set_current_group(int group) {
    std::lock_guard<std::mutex> hold(g.table_lock);
    g.current_group = group;
}

void ho_request_rebuild() {
    g.rebuild_requested = 1;
}

void ho_rebuild_if_requested() {
    // Text textures are made here, so only the main thread rebuilds.
    if (!on_main_thread() || !g.rebuild_requested.exchange(0)) return;
    std::vector<HoListLine> lines(MAX_ENTRIES);
    for (int k = 0; k < MAX_ENTRIES; ++k)
        lines[k].x = list_x(k), lines[k].y = list_y(k);
    struct Name {
        std::string key;
        int index, total, remaining, group;
    };
    std::vector<Name> names;
    int current_group = 0;
    {
        std::lock_guard<std::mutex> hold(g.table_lock);
        for (const HiddenObjectEntry& e : g.table)
            names.push_back({e.key, e.index, e.total, e.remaining, e.group});
        current_group = g.current_group;
    }
    for (const Name& name : names) {
        HoListLine& line = lines[name.index];
        line.label = ho_list_label(name.key, name.total, name.remaining);
        if (name.remaining < 1) {
            line.struck = true;
            line.r = line.g = line.b = 0.25f;
        } else if (name.group != current_group) {
            // Found elsewhere (a close-up, or back in the room): blue, and a mark
            // for players who cannot tell the blue from the white.
            line.label = HO_ELSEWHERE_MARK + line.label;
            line.r = 0.3f, line.g = 0.6f, line.b = 1.0f;
        }
    }
    // Every slot is set, free ones too: a shorter list leaves no names of the location before.
    for (int k = 0; k < MAX_ENTRIES; ++k)
        show_list_line(k, lines[k]);
    std::lock_guard<std::mutex> hold(g.table_lock);
    g.list = std::move(lines);
}

std::vector<HoListLine> ho_list_lines() {
    std::lock_guard<std::mutex> hold(g.table_lock);
    return g.list;
}

int ho_remaining_total() {
    std::lock_guard<std::mutex> hold(g.table_lock);
    return g.remaining_total;
}

int ho_group_remaining(int group) {
    if (group < 0 || group >= MAX_GROUPS) return 0;
    std::lock_guard<std::mutex> hold(g.table_lock);
    return g.group_remaining[group];
}

Quad* ho_hint_halo() {
    return g.hint_halo;
}
ParticleSystem* ho_hint_stars() {
    return g.hint_stars;
}
ParticleSystem* ho_hint_smoke() {
    return g.hint_smoke;
}

int ho_effect_threads_running() {
    return g.effects.running();
}

std::string ho_list_label(const std::string& key, int total, int remaining) {
    std::string label = tags_get(key);
    if (total >= 2 && remaining >= 1) label += " (" + std::to_string(remaining) + ")";
    return label;
}

TextLayout ho_list_label_layout(const std::string& label) {
    return text_layout(label.c_str(), LIST_FONT, LIST_LABEL_BOX);
}
