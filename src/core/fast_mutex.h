// FastMutex: a plain, non-recursive mutex whose uncontended lock and unlock are
// one inlined atomic instruction each; a contended lock sleeps on a futex
// (std::atomic::wait). For locks taken on every engine call from scripts,
// where a library call per lock and unlock is a measurable share of the cost.
// Meets the Lockable requirements (std::lock_guard, std::unique_lock), not
// those of std::condition_variable.
#pragma once

#include <atomic>

class FastMutex {
public:
    void lock() noexcept {
        int expected = FREE;
        if (state_.compare_exchange_strong(expected, LOCKED, std::memory_order_acquire)) return;
        lock_contended(expected);
    }
    bool try_lock() noexcept {
        int expected = FREE;
        return state_.compare_exchange_strong(expected, LOCKED, std::memory_order_acquire);
    }
    void unlock() noexcept {
        if (state_.exchange(FREE, std::memory_order_release) == CONTENDED) state_.notify_one();
    }

private:
    enum : int { FREE = 0, LOCKED = 1, CONTENDED = 2 };

    void lock_contended(int seen) noexcept {
        // Mark the lock contended so that its holder wakes a sleeper on unlock.
        if (seen != CONTENDED) seen = state_.exchange(CONTENDED, std::memory_order_acquire);
        while (seen != FREE) {
            state_.wait(CONTENDED, std::memory_order_relaxed);
            seen = state_.exchange(CONTENDED, std::memory_order_acquire);
        }
    }

    std::atomic<int> state_{FREE};
};
