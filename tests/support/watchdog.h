// A time limit for code that could hang for good (a deadlock between the
// main thread and a script thread): when the guarded scope has not ended in
// time, the test program stops at once with a line naming what hung, rather
// than sitting until the suite's own limit with no clue. Cancelled when the
// scope ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    Watchdog(std::chrono::milliseconds limit, std::string what) : what_(std::move(what)) {
        thread_ = std::thread([this, limit] {
            std::unique_lock<std::mutex> hold(lock_);
            if (done_cv_.wait_for(hold, limit, [this] { return done_; })) return;
            std::fprintf(stderr, "watchdog: %s did not finish within %lld ms (a deadlock?)\n", what_.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::abort();
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string what_;
    std::mutex lock_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};
