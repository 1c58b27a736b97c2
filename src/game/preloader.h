// The loading screen: a location script registers picture folders, and the
// main loop then loads their pictures a few per frame behind a progress bar,
// returns to the state it came from and runs the script's "on_load". Folders
// no longer needed are released from the texture cache.
//
// Threads: begin, add, release and end run on the calling script's thread
// (usually the main thread inside location_init); preloader_frame on the main thread.
#pragma once

#include <string>

// Builds the black background and the bar (hidden). Main thread, at start-up.
void preloader_init();
// Joins the hide-later thread. Main thread, at exit.
void preloader_free();

void preloader_begin();
// Queues the ".png" files of a folder (a path below the data tree's root, already joined).
void preloader_add(const std::string& folder);
void preloader_release(const std::string& folder);
void preloader_end();
// One frame of loading. Main thread, in STATE_LOADING.
void preloader_frame();
// Hides the four quads 500 ms later (leaving STATE_LOADING).
void preloader_hide_later();
// A loading run is in progress.
bool preloader_running();
