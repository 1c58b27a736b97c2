// The save writer: one thread that writes the game's files (profiles,
// "current", settings) in the order they are handed to it, so that no frame
// waits for the disk's fsyncs. A write handed over while an earlier one of the
// same file still waits takes its place: only the newest bytes matter, and the
// newer write goes to the end of the line so that different files keep their
// order.
//
// Until save_writer_start, and again after save_writer_stop, a write runs at
// once on the caller's thread: tools and tests find their files written when
// the call returns.
//
// Threads: any thread submits and waits; start and stop on the main thread.
// A write must not wait for the writer, and no caller may wait while holding a
// lock that a write takes.
#pragma once

#include <functional>
#include <string>

// Starts the writer thread (nothing when it runs already).
void save_writer_start();
// Hands write over; key names the file it writes (a path).
void save_writer_submit(const std::string& key, std::function<void()> write);
// Returns once every write handed over before the call has been done (or
// replaced by a newer one of its file, which is then done too).
void save_writer_wait();
// Waits for every write handed over, then ends the thread.
void save_writer_stop();
// Whether the writer thread runs.
bool save_writer_running();
// How many writes were handed over since the program started (the frame log
// marks the frames that handed one over). Any thread.
long save_writer_handed_over();
