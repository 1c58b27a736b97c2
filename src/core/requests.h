// Requests to the main thread. Only the main thread calls OpenGL, so other
// threads that need a text texture queue a request here and wait; the main
// loop serves the queue at the start of every frame. (Pictures decoded off the
// main thread use the texture cache's upload list the same way.)
#pragma once

struct Texture;

// Creates the request queue and records the calling thread as the main one.
void requests_init();
// Records the calling thread as the one that runs the main loop.
void requests_record_main_thread();
// True on the thread that runs the main loop (also before any is recorded).
bool on_main_thread();

// A centred text texture of the text in the current font. On the main thread
// it is made at once; on another thread the request waits about one second
// for the main loop and gives up, leaving the destination as it was. A null
// destination or text does nothing. Any thread.
void main_request_text(Texture** destination, const char* text);
// Serves every queued text request in order. Main thread.
void requests_serve_text();
// Number of text requests waiting (tests).
int requests_pending_text();
// Drops the queue. Main thread, at exit.
void requests_free();
