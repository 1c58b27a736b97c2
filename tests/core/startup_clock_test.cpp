// The start-up clock: a nested timer of the same phase counts once, only the
// thread that opened the clock counts, and nothing counts once the first frame is drawn.
#include "core/startup_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(StartupClock, NestedTimersCountOnceAndOnlyTheOpeningThreadCounts) {
    startup_clock_open();
    {
        const StartupTimer load(StartupPhase::PICTURES);
        {
            const StartupTimer decode(StartupPhase::PICTURES); // a load's decode: counted by the load
            std::this_thread::sleep_for(5ms);
        }
        startup_clock_close(); // so the load adds nothing either
    }
    EXPECT_EQ(startup_phase_ms(StartupPhase::PICTURES), 0.0) << "the nested timer counted on its own";

    startup_clock_open();
    std::thread worker([] {
        const StartupTimer decode(StartupPhase::PICTURES); // ahead, on a worker
        std::this_thread::sleep_for(5ms);
    });
    worker.join();
    EXPECT_EQ(startup_phase_ms(StartupPhase::PICTURES), 0.0) << "another thread's work counted";
    {
        const StartupTimer load(StartupPhase::PICTURES);
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_GE(startup_phase_ms(StartupPhase::PICTURES), 30.0);
    EXPECT_EQ(startup_phase_ms(StartupPhase::SCRIPTS), 0.0);
    EXPECT_STREQ(startup_phase_name(StartupPhase::WINDOW_AND_GL), "window and GL");
}

TEST(StartupClock, NothingCountsAfterTheFirstFrame) {
    startup_clock_open();
    {
        const StartupTimer open(StartupPhase::TEXT);
        startup_clock_close(); // the first frame is drawn while the timer runs
    }
    {
        const StartupTimer later(StartupPhase::TEXT);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(startup_phase_ms(StartupPhase::TEXT), 0.0);
}
