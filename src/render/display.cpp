// The window, display modes, letterbox and mouse mapping on SDL2.
#include "render/display.h"

#include "core/message_box.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<Display> g_display;             // the one Display; main thread
DisplayModeHook g_before_mode_change = nullptr; // set by the layer above (video output held); main thread
DisplayModeHook g_after_mode_change = nullptr;

const char* SCREEN_TOO_SMALL =
    "Sorry. Your screen isn't supported. To run the game you need at least 640x480 resolution. ";
const char* TOO_FEW_COLOURS =
    "Sorry. Your screen isn't supported. To run the game you need at least 16 bit color mode. ";
const char* SCREEN_UNSUPPORTED = "Sorry. Your screen isn't supported. ";

// A resized window keeps at least this much room for the picture.
constexpr int MIN_WINDOW_WIDTH = 320, MIN_WINDOW_HEIGHT = 240;

void set_viewport(Display* d, const Viewport& viewport) {
    d->viewport = viewport;
    gl_backend_set_viewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void request_gl_attributes(int bits_per_pixel) {
    int r = 8, g = 8, b = 8;
    if (bits_per_pixel == 16) {
        r = 5, g = 6, b = 5;
    } else if (bits_per_pixel != 24 && bits_per_pixel != 32 && bits_per_pixel != 48) {
        // Any other depth is told to the player; 8 bits a channel is then the best guess.
        message_box_show(TOO_FEW_COLOURS);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, g);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, b);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool open_window(Display* d, bool fullscreen) {
    // The player may drag the window's border; full screen ignores the flag.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    d->window = SDL_CreateWindow(d->caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d->width,
                                 d->height, flags);
    if (!d->window) return false;
    SDL_SetWindowMinimumSize(d->window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    d->gl_context = SDL_GL_CreateContext(d->window);
    if (!d->gl_context) {
        SDL_DestroyWindow(d->window);
        d->window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(d->window, d->gl_context);
    return true;
}

void apply_letterbox(Display* d) {
    int vw = d->view_width, vh = d->view_height;
    d->viewport = display_letterbox(d->desktop_aspect, d->width, d->height, &vw, &vh);
    d->view_width = static_cast<uint16_t>(vw);
    d->view_height = static_cast<uint16_t>(vh);
    gl_backend_set_viewport(d->viewport.x, d->viewport.y, d->viewport.width, d->viewport.height);
}

// Whoever draws into memory on other threads (the video sink) is held off
// while the window changes mode.
void before_mode_change() {
    if (g_before_mode_change) g_before_mode_change();
}
void after_mode_change() {
    if (g_after_mode_change) g_after_mode_change();
}

// After a mode change: textures again, the fixed state again.
void restore_gl() {
    textures_gizmo_reload(textures_cache());
    gl_init();
}
} // namespace

int display_windowed_class(int desktop_width, int desktop_height, int* windowed_width, int* windowed_height) {
    int cls = 0, w = 0, h = 0;
    if (desktop_width >= 1280 && desktop_height >= 854)
        cls = 4, w = 1024, h = 768;
    else if (desktop_width >= 1024 && desktop_height >= 768)
        cls = 3, w = 800, h = 600;
    if (windowed_width) *windowed_width = w;
    if (windowed_height) *windowed_height = h;
    return cls;
}

Viewport display_letterbox(float aspect, int width, int height, int* view_width, int* view_height) {
    // NOTE: the thresholds are the numbers 1.34 and 1.32, compared in double
    // precision: a 1340 x 1000 desktop (float aspect 1.34000003) is wide.
    if (aspect > 1.34) {
        *view_width = static_cast<int>(height * 1.3333333333333333);
        int x = static_cast<int>((width - *view_width) * 0.5);
        return {x, 0, *view_width, height};
    }
    if (aspect < 1.32) {
        *view_height = static_cast<int>(width * 0.75);
        int y = static_cast<int>((height - *view_height) * 0.5);
        return {0, y, width, *view_height};
    }
    return {0, 0, width, height};
}

Viewport display_fit_picture(int width, int height) {
    // Integer arithmetic: a 4:3 window (800 x 600, 1024 x 768) is its own picture.
    if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
        const int view_width = height * 4 / 3;
        return {(width - view_width) / 2, 0, view_width, height};
    }
    const int view_height = width * 3 / 4;
    return {0, (height - view_height) / 2, width, view_height};
}

namespace {
// Maps a pixel into virtual units as if the picture went on past its edges;
// false when the pixel lies outside the picture.
bool map_pixel(const Display& d, bool custom_cursor, int mx, int my, float* x, float* y) {
    const float w = d.width, h = d.height;
    if (custom_cursor && d.fullscreen) {
        *x = mx * (1024.0f / w);
        *y = (h - my) * (768.0f / h);
        return true;
    }
    float left = 0, top = 0, vw = 0, vh = 0;
    if (d.fullscreen) {
        vw = d.view_width, vh = d.view_height;
        left = (w - vw) * 0.5f, top = (h - vh) * 0.5f;
    } else {
        const Viewport picture = display_fit_picture(d.width, d.height);
        vw = static_cast<float>(picture.width), vh = static_cast<float>(picture.height);
        left = static_cast<float>(picture.x);
        top = h - static_cast<float>(picture.y) - vh; // the viewport counts rows from the bottom
    }
    *x = (mx - left) * (1024.0f / vw);
    *y = (vh - (my - top)) * (768.0f / vh);
    return !(mx < left || mx > left + vw || my < top || my > top + vh);
}
} // namespace

bool display_map_mouse(const Display& d, bool custom_cursor, int mx, int my, float* x, float* y) {
    float px = 0, py = 0;
    if (!map_pixel(d, custom_cursor, mx, my, &px, &py)) return false;
    *x = px;
    *y = py;
    return true;
}

bool display_takes_click(const Display& d, int mx, int my) {
    if (d.fullscreen) return true;
    float x = 0, y = 0;
    return display_map_mouse(d, false, mx, my, &x, &y);
}

bool display_map_press(const Display& d, bool custom_cursor, int mx, int my, float* x, float* y) {
    if (!display_takes_click(d, mx, my)) return false;
    float px = 0, py = 0;
    map_pixel(d, custom_cursor, mx, my, &px, &py);
    // Full screen reports presses on its bars too: at the picture's nearest edge.
    *x = std::clamp(px, 0.0f, static_cast<float>(VIRTUAL_WIDTH));
    *y = std::clamp(py, 0.0f, static_cast<float>(VIRTUAL_HEIGHT));
    return true;
}

Display* display_init(int fullscreen) {
    if (g_display) return g_display.get();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) return nullptr;
    auto d = std::make_unique<Display>();

    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    d->desktop_width = static_cast<uint16_t>(desktop.w);
    d->desktop_height = static_cast<uint16_t>(desktop.h);
    d->bits_per_pixel = static_cast<uint8_t>(SDL_BITSPERPIXEL(desktop.format));
    if (desktop.w < 640 || desktop.h < 480) message_box_show(SCREEN_TOO_SMALL);

    int ww = 0, wh = 0;
    d->windowed_class = display_windowed_class(desktop.w, desktop.h, &ww, &wh);
    if (d->windowed_class == 0) {
        // No windowed mode on this desktop: the settings go full screen moments later;
        // start in a window of at most 640 x 480 meanwhile.
        ww = desktop.w < 640 ? desktop.w : 640;
        wh = desktop.h < 480 ? desktop.h : 480;
    }
    d->windowed_width = static_cast<uint16_t>(ww);
    d->windowed_height = static_cast<uint16_t>(wh);
    d->desktop_aspect = static_cast<float>(desktop.w * (1.0 / desktop.h));
    request_gl_attributes(d->bits_per_pixel);

    d->fullscreen = fullscreen;
    d->width = fullscreen ? d->desktop_width : d->windowed_width;
    d->height = fullscreen ? d->desktop_height : d->windowed_height;
    if (!open_window(d.get(), fullscreen)) {
        d->fullscreen = 0;
        d->width = d->windowed_width;
        d->height = d->windowed_height;
        if (!open_window(d.get(), false)) message_box_show(SCREEN_UNSUPPORTED);
    }
    d->view_width = d->width;
    d->view_height = d->height;
    g_display = std::move(d);
    apply_letterbox(g_display.get());
    return g_display.get();
}

Display* display_get() {
    return g_display.get();
}

void display_set_caption(Display* d, const char* text) {
    d->caption = text;
    if (d->window) SDL_SetWindowTitle(d->window, text);
}

bool display_set_icon(Display* d, const std::string& path) {
    SDL_Surface* picture = IMG_Load(path.c_str());
    if (!picture) return false;
    if (d->window) SDL_SetWindowIcon(d->window, picture);
    SDL_FreeSurface(picture);
    return true;
}

void display_set_fullscreen(Display* d) {
    d->width = d->desktop_width;
    d->height = d->desktop_height;
    d->view_width = d->width;
    d->view_height = d->height;
    d->fullscreen = 1;
    before_mode_change();
    bool ok = d->window && SDL_SetWindowFullscreen(d->window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    after_mode_change();
    if (!ok) display_set_windowed(d);
    restore_gl();
    apply_letterbox(d);
}

void display_set_windowed(Display* d) {
    if (d->windowed_class == 0) return;
    d->width = d->windowed_width;
    d->height = d->windowed_height;
    d->view_width = d->width;
    d->view_height = d->height;
    d->fullscreen = 0;
    before_mode_change();
    if (d->window) {
        SDL_SetWindowFullscreen(d->window, 0);
        SDL_SetWindowSize(d->window, d->width, d->height);
    }
    after_mode_change();
    restore_gl();
    set_viewport(d, {0, 0, d->width, d->height});
}

void display_window_resized(Display* d) {
    if (!d || !d->window || d->fullscreen) return;
    // The window's own size, not the event's: an event queued before a mode
    // change may name the size of the mode that was left.
    int w = 0, h = 0;
    SDL_GetWindowSize(d->window, &w, &h);
    if (w <= 0 || h <= 0 || w > UINT16_MAX || h > UINT16_MAX) return;
    d->width = static_cast<uint16_t>(w);
    d->height = static_cast<uint16_t>(h);
    const Viewport picture = display_fit_picture(w, h);
    d->view_width = static_cast<uint16_t>(picture.width);
    d->view_height = static_cast<uint16_t>(picture.height);
    set_viewport(d, picture);
}

void display_set_mode_change_hooks(DisplayModeHook before, DisplayModeHook after) {
    g_before_mode_change = before;
    g_after_mode_change = after;
}

void display_toggle(Display* d) {
    if (d->fullscreen == 0)
        display_set_fullscreen(d);
    else
        display_set_windowed(d);
}

void gl_init() {
    gl_backend_init_state();
}

void display_swap(Display* d) {
    gl_backend_flush();
    if (d && d->window) SDL_GL_SwapWindow(d->window);
}

void display_free() {
    if (!g_display) return;
    if (g_display->gl_context) SDL_GL_DeleteContext(g_display->gl_context);
    if (g_display->window) SDL_DestroyWindow(g_display->window);
    g_display.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
}
