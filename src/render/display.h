// Display: the one window with its OpenGL context, the windowed and
// full-screen sizes chosen from the desktop, switching between them, the 4:3
// letterbox of the 1024 x 768 virtual screen, and the mouse mapping into
// virtual units. The player may resize the window: the picture then keeps
// 4:3 inside it, with bars that take no clicks. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

// The virtual screen every picture is placed on, y upwards.
inline constexpr int VIRTUAL_WIDTH = 1024;
inline constexpr int VIRTUAL_HEIGHT = 768;

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Display {
    uint16_t width = 0, height = 0;                   // current window or screen size in pixels
    uint16_t desktop_width = 0, desktop_height = 0;   // the desktop when the program started
    uint16_t windowed_width = 0, windowed_height = 0; // the window size of windowed mode
    uint16_t view_width = 0, view_height = 0;         // the 4:3 picture inside the current mode
    uint8_t bits_per_pixel = 0;                       // the desktop's colour depth
    float desktop_aspect = 0;                         // desktop width / height
    int fullscreen = 0;                               // 1 in full-screen mode
    int windowed_class = 0;                           // 4, 3 or 0 (no windowed mode)
    std::string caption;                              // the window caption
    Viewport viewport;                                // the GL viewport in force
    SDL_Window* window = nullptr;                     // the window
    void* gl_context = nullptr;                       // its OpenGL context
};

// Windowed class and size for a desktop: 4 (1024 x 768) for at least 1280 x 854,
// 3 (800 x 600) for at least 1024 x 768, else 0 (no windowed mode).
int display_windowed_class(int desktop_width, int desktop_height, int* windowed_width, int* windowed_height);
// The letterbox rule: depends on the desktop aspect only. Updates view size.
Viewport display_letterbox(float desktop_aspect, int width, int height, int* view_width, int* view_height);
// The largest 4:3 rectangle centred in a window of that size (GL viewport:
// y counted from the bottom). A 4:3 window is the whole window.
Viewport display_fit_picture(int width, int height);
// Maps a pointer pixel (y from the top) into virtual units; false when the
// pointer lies on the bars beside the picture (no move that frame). A window
// maps through the 4:3 picture inside it, which is the whole window unless the
// player resized it to another shape. In full screen the system cursor maps
// through the letterbox's picture, and the game's own cursor maps the whole
// screen onto the virtual screen.
bool display_map_mouse(const Display& display, bool custom_cursor, int mx, int my, float* x, float* y);
// False when a press at the pixel lies on the bars of a resized window: such a
// click is not reported. Full screen keeps reporting every press.
bool display_takes_click(const Display& display, int mx, int my);
// Maps a mouse press at its own pixel into virtual units; false when it is no
// click (the bars of a resized window). A full-screen press on the bars
// beside the picture lands on the picture's nearest edge.
bool display_map_press(const Display& display, bool custom_cursor, int mx, int my, float* x, float* y);

// Opens SDL's video and the window; returns the Display (the same one on later
// calls), or none when SDL cannot start.
Display* display_init(int fullscreen);
Display* display_get();
void display_set_caption(Display* display, const char* text);
// The window's icon from a picture file; false when it cannot be read (the
// icon stays as it was). Main thread.
bool display_set_icon(Display* display, const std::string& path);
void display_set_fullscreen(Display* display);
void display_set_windowed(Display* display);
// Run just before and just after every mode change (the game holds the video
// output off meanwhile); none by default. Main thread.
using DisplayModeHook = void (*)();
void display_set_mode_change_hooks(DisplayModeHook before, DisplayModeHook after);
// Full screen when windowed, windowed otherwise.
void display_toggle(Display* display);
// The window changed size (the player dragged its border): in windowed mode
// the current size follows the window and the 4:3 picture is fitted into it.
// Full screen ignores it (its letterbox depends on the desktop alone).
void display_window_resized(Display* display);
// The fixed GL state and the projection; after the first mode and every change.
void gl_init();
void display_swap(Display* display);
// Closes the window and SDL's video.
void display_free();
