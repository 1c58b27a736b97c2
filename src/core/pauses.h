// The length of the engine's timed pauses: a script's wait, a dialog's
// opening pause, the congratulations' wait and the steps of the sparkle and
// hidden-object effects. In the game each lasts its time in real time. A
// harness that drives the clock itself (the script-functions fuzz target)
// makes them instant: each still checks what would have ended it early, then
// goes on at once, so a call that pauses costs no real time.
//
// Threads: any. The switch is meant to be set once, before the pauses it
// shortens begin.
#pragma once

#include <atomic>

namespace pauses_detail {
inline std::atomic<bool> instant{false}; // every timed pause ends at once
} // namespace pauses_detail

// Timed pauses end at once (on) or last their time (off, the default).
inline void pauses_set_instant(bool on) {
    pauses_detail::instant.store(on, std::memory_order_relaxed);
}

// The time a pause of this length lasts: zero while pauses are instant.
template <typename Duration> Duration pause_length(Duration time) {
    return pauses_detail::instant.load(std::memory_order_relaxed) ? Duration::zero() : time;
}
