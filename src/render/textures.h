// Texture cache: every picture on screen, keyed by the path it was loaded
// from (or by a generated key for text and film-grain textures). Pictures are
// decoded once and uploaded once as GL textures; their RGBA bytes are then
// dropped, since the GL texture holds them. Pictures hit-tested by alpha keep
// one alpha byte per pixel. Should the GL context be lost, pictures are
// decoded again from their files and generated textures made again.
//
// Threads: lookups and loads may come from any thread; the table has its own
// lock. GL work happens on the main thread only: a load on another thread with
// the threaded flag decodes there and has the main thread upload the picture.
#pragma once

#include "core/relaxed.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Makes a generated texture's RGBA bytes again, at the same size; empty when it cannot.
using TextureRemake = std::function<std::vector<uint8_t>()>;
using AlphaMask = std::vector<uint8_t>; // one alpha byte per pixel, rows top first

struct Texture {
    uint16_t width = 0;          // picture width in pixels
    uint16_t height = 0;         // picture height in pixels
    std::vector<uint8_t> pixels; // R, G, B, A bytes, rows top first, until the upload; generated
                                 // textures that cannot be made again keep them
    std::string source;          // the picture file it was decoded from, "" when generated
    TextureRemake remake;        // makes a generated texture again, or none; set once
    mutable std::atomic<std::shared_ptr<const AlphaMask>> alpha_mask; // hit tests; made once, any thread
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
// What a picture is for: drawing only, or also hit tests by alpha (the
// pictures of a location's objects), which keep an alpha mask.
enum PictureUse : int { PICTURE_DRAWN = 0, PICTURE_HIT_TESTED = 1 };
// The cached texture for the path, or loads and caches it. A missing picture
// (an empty path too) ends the program. With threaded set, a caller that is
// not the main thread decodes here and waits for the main thread to upload;
// it gets none when the cache is freed meanwhile. Any thread.
Texture* textures_get_ex(TextureCache* cache, const std::string& path, bool threaded,
                         PictureUse use = PICTURE_DRAWN);
// The cached texture under a key, or none. Any thread.
Texture* textures_find(TextureCache* cache, const std::string& key);
// Caches a picture made in memory under a key and uploads it. With a remake,
// its bytes are dropped after the upload; without, they are kept. Main thread.
Texture* textures_add_generated(TextureCache* cache, const std::string& key, std::vector<uint8_t> rgba,
                                int width, int height, int wrap, TextureRemake remake = {});

// Decodes a picture file into RGBA bytes; false when it cannot be read. Any thread.
bool textures_decode(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
// Caches a picture that textures_decode already decoded from the path, exactly
// as textures_get_ex would have loaded it (an entry already cached wins), and
// uploads it the same way. Lets loaders decode on worker threads. Any thread.
Texture* textures_insert_decoded(TextureCache* cache, const std::string& path, std::vector<uint8_t> rgba,
                                 int width, int height, bool threaded, PictureUse use = PICTURE_DRAWN);
// Makes sure a picture keeps its alpha mask, decoding its file again when the
// mask was not made at its load. Any thread.
void textures_keep_alpha(const Texture* texture);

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
// A picture loaded for drawing only has its mask made here on first use.
int texture_alpha_at(const Texture* texture, unsigned x, unsigned y);

// Uploads every texture again under its own name, for a new GL context:
// pictures from their files, generated ones made again or from their kept
// bytes. Main thread.
void textures_gizmo_reload(TextureCache* cache);
// Frees every texture whose path lies under the folder (the folder followed by
// a separator, compared without regard to case). A picture whose threaded load
// has not returned yet stays cached: its loader hands it out. Main thread.
void textures_release_prefix(TextureCache* cache, const std::string& folder);
// The same, sparing the textures in keep: pictures still drawn (scene_used_textures)
// stay cached with their GL data. Main thread.
void textures_release_prefix_except(TextureCache* cache, const std::string& folder,
                                    const std::unordered_set<const Texture*>& keep);
