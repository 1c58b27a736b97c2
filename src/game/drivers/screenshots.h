// Screenshots: F12 saves the picture on screen as a PNG in the "screenshots"
// folder of the save folder, on every screen (the logo, the menu, the credits,
// gameplay), and a short notice at the top of the screen says where; the file
// name goes to standard error too. The picture is the 4:3 picture as the
// player sees it, without the bars of a letterbox, the pointer and the notice
// itself.
//
// Threads: the key, the capture and the notice run on the main thread; each
// picture is encoded and written by a writer thread of its own, tracked and
// joined by screenshots_free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Viewport;

// Builds the notice and accepts writers. Main thread, at start-up, after the
// save folder and the Scene.
void screenshots_init();
// Joins the writers (every requested picture is written) and frees the notice. Main thread, at exit.
void screenshots_free();

// F12 asks for a picture of the next drawn frame: true for F12, which then
// goes no further. Main thread.
bool screenshots_treat_key(int sym);
void screenshots_request();

// Takes an asked-for picture of the frame drawn so far (width x height
// pixels, the picture inside it at the viewport) and hands it to a writer.
// The game calls it after the Scene and before the notice and the cursor.
// Main thread.
void screenshots_capture(int width, int height, const Viewport& picture);
// The same for the window's frame; nothing without a window. Main thread.
void screenshots_capture_frame();
// Shows the notice of the last picture written (or not) since the previous
// call and draws it while it lasts, over the screens and under the cursor.
// Main thread.
void screenshots_draw_notice();

// Encodes RGBA rows (top first) as a PNG file's bytes; false when it cannot.
// Any thread (benchmarks).
bool screenshots_encode_png(const std::vector<uint8_t>& rgba, int width, int height, std::string* png);

// The folder the pictures go to: "screenshots" in the save folder. Any thread.
std::string screenshots_folder();
// Waits until every picture asked for so far is written (tests). Main thread.
void screenshots_wait();
