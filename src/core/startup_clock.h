// Where the time before the first frame goes: the window and GL, the media
// system, fonts, pictures and scripts. Each piece of start-up work times itself
// with a StartupTimer; the loop closes the clock when it draws its first
// frame, and later work is no longer counted. Only the thread that opened the
// clock counts (the main thread: what delays the first frame); work other
// threads do meanwhile, such as pictures decoded ahead, costs it nothing
// unless it waits for them, and then the wait counts. A timer inside another
// of the same phase on the same thread adds nothing (a picture's load includes
// its decode). The frame log prints the figures beside the first frame's time.
//
// Threads: timers run on any thread; reading is for the main thread.
#pragma once

#include <chrono>

enum class StartupPhase : int { WINDOW_AND_GL, MEDIA, TEXT, PICTURES, SCRIPTS, COUNT };

// The phase's name as the frame log prints it ("window and GL", ...).
const char* startup_phase_name(StartupPhase phase);
// Milliseconds the phase took before the first frame (summed over threads).
double startup_phase_ms(StartupPhase phase);
// Counts from nothing the timers of the calling thread.
void startup_clock_open();
// The first frame is drawn: timers that end after this add nothing.
void startup_clock_close();

// Adds the time from its making to its end to a phase, while start-up lasts.
class StartupTimer {
public:
    explicit StartupTimer(StartupPhase phase);
    ~StartupTimer();
    StartupTimer(const StartupTimer&) = delete;
    StartupTimer& operator=(const StartupTimer&) = delete;

private:
    StartupPhase phase_;
    bool outermost_; // the first timer of its phase on this thread
    std::chrono::steady_clock::time_point start_;
};
