// Requests to the main thread. Only the main thread calls OpenGL, so a thread
// that needs GL work done (a text texture, above all) hands it over here as a
// job and waits; the main loop serves the queue at the start of every frame.
// The queue knows nothing of what the jobs do: the render layer builds its
// text requests on it, and pictures decoded off the main thread go through the
// texture cache's own upload list the same way.
//
// Threads: any thread may ask; the main loop serves.
#pragma once

#include <functional>

// Opens the queue and records the calling thread as the main one.
void requests_init();
// Records the calling thread as the one that runs the main loop.
void requests_record_main_thread();
// True on the thread that runs the main loop (also before any is recorded).
bool on_main_thread();

// Runs job on the main thread and returns whether it ran. On the main thread
// it runs at once. On another thread it is queued and the caller waits about
// one second for the main loop; if the loop does not come (a long synchronous
// load, shutdown), the job is dropped, never runs, and false is returned.
bool main_request_run(std::function<void()> job);
// Runs every queued job in order. Main thread, once per frame.
void requests_serve();
// Number of jobs waiting (tests).
int requests_pending();
// Ends every wait at once (their jobs are dropped) and refuses new jobs from
// other threads until requests_init. Main thread, at exit, before the modules
// whose threads may be waiting are joined.
void requests_free();
