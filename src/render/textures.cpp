// Texture cache: decoding, upload (direct or through the main thread), the
// alpha test, re-upload after a mode change, folder release and the font.
#include "render/textures.h"

#include "core/check.h"
#include "core/fatal.h"
#include "core/requests.h"
#include "core/startup_clock.h"
#include "render/gl_backend.h"
#include "render/picture_prefetch.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

namespace {
// A picture decoded off the main thread, waiting for its upload.
struct UploadRequest {
    Texture* texture;  // the cached texture to upload; it stays in the table meanwhile
    bool done = false; // set by the main thread after the upload; guarded by Uploads::lock
};

// NOTE: a request joins the list while its loader still holds the table lock
// and leaves it only when the loader returns the texture. While it is listed,
// a folder release keeps its texture and the cache's free waits for it, so the
// main thread never uploads into a freed texture and no loader hands one out.
// Lock order: TextureCache::table_lock before Uploads::lock.
struct Uploads {
    std::mutex lock;                // guards list, done flags and closing
    std::condition_variable served; // woken after every serve and whenever a request leaves the list
    std::list<UploadRequest*> list; // requests of loaders not yet returned; on their stacks
    bool closing = false;           // the cache is being freed: waiters give up, no request joins
};

struct TextureModule {
    std::unique_ptr<TextureCache> cache; // the one cache; main thread creates and frees it
    Uploads uploads;                     // pictures waiting for the main thread
    std::atomic<TextureMissingHandler> missing_handler{nullptr}; // tools only; set before loads start
} g;

[[noreturn]] void picture_not_found(const std::string& path) {
    std::fprintf(stderr, "ERROR: %s not found.\n", path.c_str());
    std::fflush(stderr);
    if (TextureMissingHandler handler = g.missing_handler.load()) handler(path);
    fatal_exit(-1);
}

// The GL texture holds the bytes from now on; those that can be had again
// (from the file, or by making the texture again) are not kept twice.
void upload_now(Texture* texture) {
    unsigned name = gl_backend_new_texture_name();
    gl_backend_upload(name, texture->pixels.data(), texture->width, texture->height);
    texture->gl_name = name;
    texture->loaded = 1;
    if (!texture->source.empty() || texture->remake) std::vector<uint8_t>().swap(texture->pixels);
}

std::shared_ptr<const AlphaMask> alpha_mask_of(const std::vector<uint8_t>& rgba) {
    auto mask = std::make_shared<AlphaMask>(rgba.size() / 4);
    for (size_t i = 0; i < mask->size(); ++i)
        (*mask)[i] = rgba[i * 4 + 3];
    return mask;
}

// The texture's bytes again: decoded from its file, made again, or those it kept.
// Empty when they cannot be had at its size.
std::vector<uint8_t> bytes_again(const Texture& texture) {
    std::vector<uint8_t> rgba;
    if (!texture.source.empty()) {
        int width = 0, height = 0;
        if (!textures_decode(texture.source, rgba, width, height) || width != texture.width ||
            height != texture.height)
            rgba.clear();
    } else if (texture.remake) {
        rgba = texture.remake();
    } else {
        rgba = texture.pixels;
    }
    if (rgba.size() != static_cast<size_t>(texture.width) * texture.height * 4) rgba.clear();
    return rgba;
}

// Waits until the main thread has uploaded a listed request or the cache
// closes, then takes the request off the list; true when it was uploaded.
bool wait_for_upload(UploadRequest& request) {
    bool uploaded = false;
    {
        std::unique_lock<std::mutex> hold(g.uploads.lock);
        g.uploads.served.wait(hold, [&] { return request.done || g.uploads.closing; });
        g.uploads.list.remove(&request);
        uploaded = request.done;
    }
    g.uploads.served.notify_all(); // textures_free may be waiting for the list to empty
    return uploaded;
}

// True when a loader has not yet returned the texture. Caller holds Uploads::lock.
bool loading_locked(const Texture* texture) {
    return std::any_of(g.uploads.list.begin(), g.uploads.list.end(),
                       [&](const UploadRequest* request) { return request->texture == texture; });
}

bool folder_contains(const std::string& folder, const std::string& key) {
    std::string base = folder;
    while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    if (key.size() <= base.size()) return false;
    if (strncasecmp(key.c_str(), base.c_str(), base.size()) != 0) return false;
    char separator = key[base.size()];
    return separator == '/' || separator == '\\';
}
} // namespace

TextureCache* textures_new() {
    if (!g.cache) {
        g.cache = std::make_unique<TextureCache>();
        std::lock_guard<std::mutex> hold(g.uploads.lock);
        g.uploads.closing = false;
    }
    return g.cache.get();
}

TextureCache* textures_cache() {
    return g.cache.get();
}

void textures_stop_uploads() {
    {
        std::lock_guard<std::mutex> hold(g.uploads.lock);
        g.uploads.closing = true;
    }
    g.uploads.served.notify_all();
}

void textures_free(TextureCache* cache) {
    if (!cache || cache != g.cache.get()) return;
    textures_stop_uploads();
    {
        // Loaders waiting for an upload give up; none may still hold a texture of the table.
        std::unique_lock<std::mutex> hold(g.uploads.lock);
        g.uploads.served.wait(hold, [] { return g.uploads.list.empty(); });
    }
    {
        std::lock_guard<std::mutex> hold(cache->table_lock);
        for (auto& [key, texture] : cache->textures)
            gl_backend_delete_texture(texture->gl_name);
        cache->textures.clear();
    }
    g.cache.reset();
}

bool textures_decode(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    const StartupTimer timer(StartupPhase::PICTURES);
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) return false;
    // Whatever the file holds (RGBA, RGB, palette), convert it once to RGBA bytes.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    SDL_LockSurface(converted);
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[y * row], static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch,
                    row);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return width > 0 && height > 0 && width <= 65535 && height <= 65535;
}

Texture* textures_find(TextureCache* cache, const std::string& key) {
    if (!cache) return nullptr;
    std::lock_guard<std::mutex> hold(cache->table_lock);
    auto it = cache->textures.find(key);
    return it == cache->textures.end() ? nullptr : it->second.get();
}

Texture* textures_get(TextureCache* cache, const std::string& path) {
    return textures_get_ex(cache, path, false);
}

void textures_set_missing_handler(TextureMissingHandler handler) {
    g.missing_handler = handler;
}

Texture* textures_get_ex(TextureCache* cache, const std::string& path, bool threaded, PictureUse use) {
    if (!cache) return nullptr;
    // An empty path names no picture: it fails to decode and ends the program like any missing one.
    if (Texture* cached = textures_find(cache, path)) {
        if (use == PICTURE_HIT_TESTED) textures_keep_alpha(cached);
        return cached;
    }

    const StartupTimer timer(StartupPhase::PICTURES); // the decode and the upload
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!picture_prefetch_take(path, rgba, width, height) && !textures_decode(path, rgba, width, height))
        picture_not_found(path);
    return textures_insert_decoded(cache, path, std::move(rgba), width, height, threaded, use);
}

void textures_keep_alpha(const Texture* texture) {
    if (!texture || texture->opaque || texture->alpha_mask.load()) return;
    // A generated texture without a remake keeps its bytes; any other is made again.
    std::vector<uint8_t> rgba = bytes_again(*texture);
    if (!rgba.empty()) texture->alpha_mask.store(alpha_mask_of(rgba));
}

Texture* textures_insert_decoded(TextureCache* cache, const std::string& path, std::vector<uint8_t> rgba,
                                 int width, int height, bool threaded, PictureUse use) {
    if (!cache || path.empty()) return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->opaque = textures_pixels_opaque(rgba);
    if (use == PICTURE_HIT_TESTED && !texture->opaque) texture->alpha_mask.store(alpha_mask_of(rgba));
    texture->source = path;
    texture->pixels = std::move(rgba);
    texture->width = static_cast<uint16_t>(width);
    texture->height = static_cast<uint16_t>(height);

    const bool via_main_thread = threaded && !on_main_thread();
    UploadRequest request{nullptr};
    Texture* inserted = nullptr;
    {
        std::lock_guard<std::mutex> hold(cache->table_lock);
        auto [it, fresh] = cache->textures.try_emplace(path, std::move(texture));
        // Another thread may have loaded the same path meanwhile: its texture wins.
        if (!fresh) {
            // try_emplace left this one untouched: its mask serves the winner.
            if (!it->second->alpha_mask.load() && texture->alpha_mask.load())
                it->second->alpha_mask.store(texture->alpha_mask.load());
            return it->second.get();
        }
        inserted = it->second.get();
        if (via_main_thread) {
            // Listed before the table lock goes, so no release can free it unseen.
            std::lock_guard<std::mutex> hold_uploads(g.uploads.lock);
            if (g.uploads.closing) {
                cache->textures.erase(it);
                return nullptr;
            }
            request.texture = inserted;
            g.uploads.list.push_back(&request);
        }
    }
    if (!via_main_thread) {
        upload_now(inserted);
        return inserted;
    }
    // The cache closed before the upload: its textures are gone with it.
    return wait_for_upload(request) ? inserted : nullptr;
}

Texture* textures_add_generated(TextureCache* cache, const std::string& key, std::vector<uint8_t> rgba,
                                int width, int height, int wrap, TextureRemake remake) {
    if (!cache) return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->remake = std::move(remake);
    texture->opaque = textures_pixels_opaque(rgba);
    texture->pixels = std::move(rgba);
    texture->width = static_cast<uint16_t>(width);
    texture->height = static_cast<uint16_t>(height);
    texture->wrap = wrap;
    Texture* inserted = nullptr;
    {
        std::lock_guard<std::mutex> hold(cache->table_lock);
        auto [it, fresh] = cache->textures.try_emplace(key, std::move(texture));
        if (!fresh) return it->second.get();
        inserted = it->second.get();
    }
    upload_now(inserted);
    return inserted;
}

void textures_serve_uploads() {
    {
        std::lock_guard<std::mutex> hold(g.uploads.lock);
        if (g.uploads.list.empty() || g.uploads.closing) return;
        for (UploadRequest* request : g.uploads.list) {
            if (request->done) continue;
            upload_now(request->texture);
            request->done = true;
        }
    }
    g.uploads.served.notify_all();
}

int textures_pending_uploads() {
    std::lock_guard<std::mutex> hold(g.uploads.lock);
    return static_cast<int>(std::count_if(g.uploads.list.begin(), g.uploads.list.end(),
                                          [](const UploadRequest* request) { return !request->done; }));
}

bool textures_pixels_opaque(const std::vector<uint8_t>& rgba) {
    for (size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        if (rgba[alpha] != 255) return false;
    return !rgba.empty();
}

bool texture_use(const Texture* texture) {
    if (!texture || !texture->loaded) return false;
    int wrap = texture->wrap;
    ENGINE_CHECK(wrap == 0 || wrap == 1, "texture_use", "textures");
    return true;
}

int texture_alpha_at(const Texture* texture, unsigned x, unsigned y) {
    if (!texture) return 0;
    x &= 0xFFFFu;
    y &= 0xFFFFu;
    if (x >= texture->width || y >= texture->height) return 0;
    if (texture->opaque) return 255;
    std::shared_ptr<const AlphaMask> mask = texture->alpha_mask.load();
    if (!mask) {
        textures_keep_alpha(texture);
        mask = texture->alpha_mask.load();
    }
    const size_t at = static_cast<size_t>(x) + static_cast<size_t>(y) * texture->width;
    return mask && at < mask->size() ? (*mask)[at] : 0;
}

void textures_gizmo_reload(TextureCache* cache) {
    if (!cache) return;
    std::lock_guard<std::mutex> hold(cache->table_lock);
    for (auto& [key, texture] : cache->textures) {
        if (!texture->loaded) continue;
        int wrap = texture->wrap;
        ENGINE_CHECK(wrap == 0 || wrap == 1, "textures_gizmo_reload", "textures");
        const std::vector<uint8_t> rgba = bytes_again(*texture);
        if (rgba.empty()) {
            // The file changed or went away: the texture stays empty rather than the game ending.
            std::fprintf(stderr, "ERROR: %s not found.\n", key.c_str());
            continue;
        }
        gl_backend_upload(texture->gl_name, rgba.data(), texture->width, texture->height);
    }
}

void textures_release_prefix(TextureCache* cache, const std::string& folder) {
    textures_release_prefix_except(cache, folder, {});
}

void textures_release_prefix_except(TextureCache* cache, const std::string& folder,
                                    const std::unordered_set<const Texture*>& keep) {
    if (!cache || folder.empty()) return;
    std::lock_guard<std::mutex> hold(cache->table_lock);
    std::lock_guard<std::mutex> hold_uploads(g.uploads.lock);
    for (auto it = cache->textures.begin(); it != cache->textures.end();) {
        // A picture still being loaded stays: its loader is about to hand it out.
        // One that something still draws stays too, or its quads would draw freed memory.
        const Texture* texture = it->second.get();
        if (folder_contains(folder, it->first) && !loading_locked(texture) && !keep.count(texture)) {
            gl_backend_delete_texture(it->second->gl_name);
            it = cache->textures.erase(it);
        } else {
            ++it;
        }
    }
}
