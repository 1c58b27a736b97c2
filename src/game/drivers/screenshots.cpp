// Screenshots: the capture of a drawn frame, the writers that encode and save
// it, and the notice that says where it went.
#include "game/drivers/screenshots.h"

#include "core/thread_list.h"
#include "render/display.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/filesystem.h"
#include "world/tags.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {
constexpr float NOTICE_DEPTH = 9.99f; // over every screen and the outlines, under the cursor (10)
constexpr float NOTICE_X = 512, NOTICE_Y = 728;
constexpr float NOTICE_MAX_WIDTH = 1000;
constexpr uint32_t NOTICE_HOLD_MS = 3000; // fully shown
constexpr uint32_t NOTICE_FADE_MS = 500;  // then fading out
constexpr unsigned NOTICE_POINTS = 16;
const char* SAVED_TAG = "#TEXT_SCREENSHOT_SAVED";
const char* SAVED_TEXT = "Screenshot saved in";
const char* FAILED_TAG = "#TEXT_SCREENSHOT_FAILED";
const char* FAILED_TEXT = "The screenshot could not be saved in";

// One picture on its way to disk.
struct Picture {
    std::string path;          // the file it becomes
    int width = 0, height = 0; // in pixels
    std::vector<uint8_t> rgba; // rows top first, opaque
};

struct Screenshots {
    bool requested = false;              // F12 asked for the next frame; main thread
    std::unique_ptr<Quad> shadow;        // the notice's black copy; never in the Scene; main thread
    std::unique_ptr<Quad> front;         // its white copy, 2 left and 2 up; main thread
    uint32_t notice_since = 0;           // SDL ticks when the notice appeared; 0 = none; main thread
    ThreadList writers;                  // one thread per picture, joined by screenshots_free
    std::mutex lock;                     // guards the two fields below
    std::set<std::string> being_written; // paths handed to writers and not yet written
    std::vector<bool> finished;          // results of written pictures (true: saved), not yet noticed
} g;

// ---------------------------------------------------------------------------
// Writing

// A write-only SDL stream into a string: the PNG is made in memory, then
// written the safe way (never half a file under the final name).
SDL_RWops* string_writer(std::string* bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = bytes;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<std::string*>(ctx->hidden.unknown.data1)->size();
    };
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        return static_cast<std::string*>(ctx->hidden.unknown.data1)->size(); // only appending is supported
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

void write_picture(const Picture& picture) {
    ::mkdir(screenshots_folder().c_str(), 0755); // beside the profiles, with the same mode
    std::string png;
    const bool saved = screenshots_encode_png(picture.rgba, picture.width, picture.height, &png) &&
                       filesystem_write_file(picture.path, png);
    if (saved)
        std::fprintf(stderr, "screenshot: saved %s\n", picture.path.c_str());
    else
        std::fprintf(stderr, "ERROR: screenshot: cannot write %s.\n", picture.path.c_str());
    std::lock_guard<std::mutex> hold(g.lock);
    g.being_written.erase(picture.path);
    g.finished.push_back(saved);
}

// "glimmerhollow-YYYYMMDD-HHMMSS.png", with "-2", "-3", ... for more in one second.
std::string new_path() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = screenshots_folder() + "/glimmerhollow-" + stamp;
    std::lock_guard<std::mutex> hold(g.lock);
    for (int n = 1;; ++n) {
        const std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        std::error_code ec;
        if (!g.being_written.count(path) && !std::filesystem::exists(path, ec)) {
            g.being_written.insert(path);
            return path;
        }
    }
}

// The picture inside the frame, rows top first; the viewport counts rows from the bottom.
Picture capture(int width, int height, const Viewport& view) {
    Picture p;
    const int left = std::clamp(view.x, 0, width), bottom = std::clamp(view.y, 0, height);
    p.width = std::clamp(view.width, 0, width - left);
    p.height = std::clamp(view.height, 0, height - bottom);
    const std::vector<uint8_t> frame = gl_backend_read_frame(width, height);
    const int top = height - bottom - p.height;
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int row = 0; row < p.height; ++row)
        std::memcpy(&p.rgba[static_cast<size_t>(row) * p.width * 4],
                    &frame[(static_cast<size_t>(top + row) * width + left) * 4],
                    static_cast<size_t>(p.width) * 4);
    // The frame's alpha is whatever blending left; a picture is opaque.
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        p.rgba[i] = 255;
    return p;
}

// ---------------------------------------------------------------------------
// The notice

// The folder as a player reads it: the home folder written "~".
std::string shown_folder() {
    std::string folder = screenshots_folder();
    const char* home = std::getenv("HOME");
    const size_t n = home ? std::strlen(home) : 0;
    if (n > 1 && folder.compare(0, n, home) == 0 && folder.size() > n && folder[n] == '/')
        folder = "~" + folder.substr(n);
    return folder;
}

// A tag of the game's text table, or the engine's own words when the table lacks it.
std::string text_of(const char* tag, const char* fallback) {
    const std::string text = tags_get(std::string(tag));
    return text == tag ? fallback : text;
}

void show_notice(bool saved) {
    const std::string text =
        (saved ? text_of(SAVED_TAG, SAVED_TEXT) : text_of(FAILED_TAG, FAILED_TEXT)) + "\n" + shown_folder();
    TextFont font;
    font.size = NOTICE_POINTS;
    Texture* texture = textures_gizmo_get_text(textures_cache(), text.c_str(), TEXT_CENTRED, font);
    if (!texture) return;
    const float scale = std::min(1.0f, NOTICE_MAX_WIDTH / std::max<float>(1, texture->width));
    for (Quad* q : {g.shadow.get(), g.front.get()}) {
        quad_set_texture(q, texture);
        quad_set_size(q, texture->width * scale, texture->height * scale);
    }
    g.notice_since = std::max<uint32_t>(1, SDL_GetTicks());
}

void draw_notice() {
    if (!g.notice_since) return;
    const uint32_t age = SDL_GetTicks() - g.notice_since;
    if (age >= NOTICE_HOLD_MS + NOTICE_FADE_MS) {
        g.notice_since = 0;
        return;
    }
    const float alpha =
        age <= NOTICE_HOLD_MS ? 1.0f : 1.0f - static_cast<float>(age - NOTICE_HOLD_MS) / NOTICE_FADE_MS;
    Scene* scene = scene_get();
    const float mx = scene ? static_cast<float>(scene->mouse_x) : 0,
                my = scene ? static_cast<float>(scene->mouse_y) : 0;
    for (Quad* q : {g.shadow.get(), g.front.get()}) {
        q->alpha = alpha;
        quad_draw(q, 0, mx, my);
    }
    gl_backend_flush();
}
} // namespace

void screenshots_init() {
    g.requested = false;
    g.notice_since = 0;
    g.shadow = quad_new();
    g.front = quad_new();
    quad_set_colour(g.shadow.get(), 0, 0, 0);
    quad_set_position(g.shadow.get(), NOTICE_X, NOTICE_Y);
    quad_set_position(g.front.get(), NOTICE_X - 2, NOTICE_Y + 2);
    for (Quad* q : {g.shadow.get(), g.front.get()})
        quad_set_depth(q, NOTICE_DEPTH);
    g.writers.open();
}

void screenshots_free() {
    g.writers.close();
    g.requested = false;
    g.notice_since = 0;
    g.shadow.reset();
    g.front.reset();
    std::lock_guard<std::mutex> hold(g.lock);
    g.finished.clear();
}

bool screenshots_treat_key(int sym) {
    if (sym != SDLK_F12) return false;
    screenshots_request();
    return true;
}

void screenshots_request() {
    g.requested = true;
}

void screenshots_capture(int width, int height, const Viewport& picture) {
    if (!g.requested || !g.shadow) return;
    g.requested = false;
    if (screenshots_folder().empty()) {
        std::fprintf(stderr, "ERROR: screenshot: there is no save folder.\n");
        std::lock_guard<std::mutex> hold(g.lock);
        g.finished.push_back(false);
        return;
    }
    auto shot = std::make_shared<Picture>(capture(width, height, picture));
    shot->path = new_path();
    if (!g.writers.start([shot] { write_picture(*shot); })) {
        std::lock_guard<std::mutex> hold(g.lock);
        g.being_written.erase(shot->path);
    }
}

void screenshots_capture_frame() {
    Display* d = display_get();
    if (!g.requested || !d || !d->window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(d->window, &w, &h);
    screenshots_capture(w, h, d->viewport);
}

void screenshots_draw_notice() {
    std::vector<bool> finished;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        finished.swap(g.finished);
    }
    if (!finished.empty() && g.shadow) show_notice(finished.back());
    draw_notice();
}

bool screenshots_encode_png(const std::vector<uint8_t>& rgba, int width, int height, std::string* png) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_RWops* rw = string_writer(png);
    const bool ok = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

std::string screenshots_folder() {
    const std::string& save_dir = filesystem_get_save_dir();
    return save_dir.empty() ? std::string() : save_dir + "/screenshots";
}

void screenshots_wait() {
    g.writers.join_all();
}
