// Texture cache: every picture on screen, keyed by the path it was loaded
// from (or by a generated key for text and film-grain textures). Pictures are
// decoded once into RGBA bytes that stay in memory (alpha hit tests, re-upload
// after a mode change) and uploaded once as GL textures.
//
// Threads: lookups and loads may come from any thread; the table has its own
// lock. GL work happens on the main thread only: a load on another thread with
// the threaded flag decodes there and has the main thread upload the picture.
#pragma once

#include "core/relaxed.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Texture {
    uint16_t width = 0;           // picture width in pixels
    uint16_t height = 0;          // picture height in pixels
    std::vector<uint8_t> pixels;  // R, G, B, A bytes, rows top first; never changes after load
    Relaxed<int> loaded{0};       // 1 once the GL texture exists; written by the main thread
    Relaxed<unsigned> gl_name{0}; // the GL texture name; written by the main thread
    Relaxed<int> wrap{0};         // 0 clamp to edge, 1 repeat; any thread may change it
    bool opaque = false;          // every pixel's alpha is 255; set once when the pixels are cached
};

struct TextureCache {
    std::mutex table_lock;                                              // guards textures
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures; // key → texture, exact case
};

// Creates the cache on the first call; later
// calls return the same cache. Main thread.
TextureCache* textures_new();
// The cache made by textures_new, or none.
TextureCache* textures_cache();
// Frees every texture, the font and the cache. Threaded loads still waiting
// for their upload give up and return none. Main thread, at exit.
void textures_free(TextureCache* cache);
// Loads waiting for the main thread's upload give up at once (they return
// none) and no new one waits: the main loop has ended. Shutdown calls it
// before joining the threads that may be loading. Any thread.
void textures_stop_uploads();

// textures_get_ex with the threaded flag 0.
Texture* textures_get(TextureCache* cache, const std::string& path);
// The cached texture for the path, or loads and caches it. A missing picture
// (an empty path too) ends the program. With threaded set, a caller that is
// not the main thread decodes here and waits for the main thread to upload;
// it gets none when the cache is freed meanwhile. Any thread.
Texture* textures_get_ex(TextureCache* cache, const std::string& path, bool threaded);
// The cached texture under a key, or none. Any thread.
Texture* textures_find(TextureCache* cache, const std::string& key);
// Caches a picture made in memory under a key and uploads it. Main thread.
Texture* textures_add_generated(TextureCache* cache, const std::string& key, std::vector<uint8_t> rgba,
                                int width, int height, int wrap);

// Decodes a picture file into RGBA bytes; false when it cannot be read. Any thread.
bool textures_decode(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
// Caches a picture that textures_decode already decoded from the path, exactly
// as textures_get_ex would have loaded it (an entry already cached wins), and
// uploads it the same way. Lets loaders decode on worker threads. Any thread.
Texture* textures_insert_decoded(TextureCache* cache, const std::string& path, std::vector<uint8_t> rgba,
                                 int width, int height, bool threaded);

// Called after "ERROR: <path> not found." was printed for a missing picture.
// The game keeps the default (none): the program ends with status -1 through
// fatal_exit (core/fatal.h), whose own handler fuzzers set. Tools that must
// go on with the path (the data checker) set a handler that throws; it must
// not return. Set it before any load starts.
using TextureMissingHandler = void (*)(const std::string& path);
void textures_set_missing_handler(TextureMissingHandler handler);

// Uploads the pictures that other threads decoded and are waiting for. Main thread.
void textures_serve_uploads();
// Number of pictures still waiting for the main thread's upload (tests). Any thread.
int textures_pending_uploads();

// True when every pixel is fully opaque (4 bytes a pixel, alpha last).
bool textures_pixels_opaque(const std::vector<uint8_t>& rgba);

// True when the texture can be drawn; checks its wrap mode.
bool texture_use(const Texture* texture);
// Alpha (0..255) of pixel (x, y), y from the top row; 0 outside the picture.
int texture_alpha_at(const Texture* texture, unsigned x, unsigned y);

// Re-uploads every texture under its own name after a mode change. Main thread.
void textures_gizmo_reload(TextureCache* cache);
// Frees every texture whose path lies under the folder (the folder followed by
// a separator, compared without regard to case). A picture whose threaded load
// has not returned yet stays cached: its loader hands it out. Main thread.
void textures_release_prefix(TextureCache* cache, const std::string& folder);
// The same, sparing the textures in keep: pictures still drawn (scene_used_textures)
// stay cached with their GL data. Main thread.
void textures_release_prefix_except(TextureCache* cache, const std::string& folder,
                                    const std::unordered_set<const Texture*>& keep);
