// The loading screen: a location script registers picture folders, and the
// main loop then loads their pictures a few per frame behind a progress bar,
// returns to the state it came from and runs the script's "on_load". Folders
// no longer needed are released from the texture cache.
//
// Threads: begin, add, release and end run on the calling script's thread
// (usually the main thread inside location_init); preloader_frame on the main
// thread. The lists are guarded by the module's lock; the hide-later threads
// are tracked and joined by preloader_free.
#pragma once

#include <string>
#include <vector>

struct Quad;

// Builds the black background and the bar (hidden). Main thread, at start-up.
void preloader_init();
// Ends and joins the hide-later threads and forgets the lists. Main thread, at exit.
void preloader_free();

// Empties the queue of pictures.
void preloader_begin();
// Registers a folder (a path below the data tree's root, already joined) and
// queues its ".png" files, once per folder whatever its letter case.
void preloader_add(const std::string& folder);
// Frees the cached pictures of a registered folder that nothing draws any
// more and forgets the folder, so it can be added again. Any thread (the GL
// work is done on the main thread).
void preloader_release(const std::string& folder);
// Starts the loading screen; with nothing queued runs "on_load" at once on
// the calling thread instead. Ignored while a run is in progress.
void preloader_end();
// One frame of loading: two steps. Main thread, in STATE_LOADING.
void preloader_frame();
// Hides the four quads 500 ms later (leaving STATE_LOADING). A run still in
// progress is abandoned (its "on_load" never runs, the sound resumes). Main thread.
void preloader_hide_later();
// A loading run is in progress.
bool preloader_running();

// What tests look at: the screen's quads and the queued picture paths.
struct PreloaderQuads {
    Quad* background = nullptr; // black, full screen
    Quad* bottom = nullptr;     // the bar's frame, under the fill
    Quad* fill = nullptr;       // grows rightwards from x = 384
    Quad* top = nullptr;        // the bar's frame, over the fill
};
PreloaderQuads preloader_quads();
std::vector<std::string> preloader_pending_pictures();
