// The start-up clock: one microsecond counter per phase.
#include "core/startup_clock.h"

#include "core/relaxed.h"

#include <atomic>
#include <thread>

namespace {
constexpr int PHASES = static_cast<int>(StartupPhase::COUNT);
// One name per StartupPhase, in the enum's order. startup_phase_name indexes this table directly,
// so a new phase needs its name added here.
const char* const NAMES[PHASES] = {"window and GL", "media system", "fonts and text", "pictures", "scripts"};

struct {
    Relaxed<long long> microseconds[PHASES];
    // Starts closed, so timers count nothing until startup_clock_open.
    Relaxed<bool> closed{true};
    // Atomic because timer destructors on other threads read it while startup_clock_open writes
    // it.
    std::atomic<std::thread::id> counted; // the thread whose timers count
} g;

// Nesting depth per phase on this thread. A load timer wrapping a decode timer of the same phase
// gives the inner one a depth of 1 on entry, so only the outer one adds its time.
thread_local int running[PHASES]; // timers of each phase running on this thread
} // namespace

const char* startup_phase_name(StartupPhase phase) {
    return NAMES[static_cast<int>(phase)];
}

double startup_phase_ms(StartupPhase phase) {
    return static_cast<double>(g.microseconds[static_cast<int>(phase)].get()) / 1000.0;
}

void startup_clock_close() {
    g.closed = true;
}

// Zeroes every counter before opening, so figures from an earlier opening do not carry over.
void startup_clock_open() {
    for (Relaxed<long long>& counter : g.microseconds)
        counter = 0;
    g.counted = std::this_thread::get_id();
    g.closed = false;
}

StartupTimer::StartupTimer(StartupPhase phase)
    : phase_(phase), outermost_(running[static_cast<int>(phase)]++ == 0),
      start_(std::chrono::steady_clock::now()) {}

StartupTimer::~StartupTimer() {
    // The depth is lowered before the early return, so it stays balanced on uncounted threads and
    // after the clock closes.
    --running[static_cast<int>(phase_)];
    if (!outermost_ || g.closed || std::this_thread::get_id() != g.counted.load()) return;
    const auto spent = std::chrono::steady_clock::now() - start_;
    g.microseconds[static_cast<int>(phase_)].add(
        std::chrono::duration_cast<std::chrono::microseconds>(spent).count());
}
