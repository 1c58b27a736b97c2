// Relaxed<T>: a field that one thread writes and another reads, where only the
// value matters (quad positions, flags, counters). Reads and writes are atomic
// with relaxed ordering, so the engine stays free of data races while the
// code still reads like plain field access.
#pragma once

#include <atomic>

template <typename T> class Relaxed {
public:
    constexpr Relaxed() noexcept : value_{} {}
    constexpr Relaxed(T v) noexcept : value_{v} {}
    Relaxed(const Relaxed& other) noexcept : value_{other.get()} {}
    Relaxed& operator=(const Relaxed& other) noexcept {
        set(other.get());
        return *this;
    }
    Relaxed& operator=(T v) noexcept {
        set(v);
        return *this;
    }
    operator T() const noexcept { return get(); }
    T get() const noexcept { return value_.load(std::memory_order_relaxed); }
    void set(T v) noexcept { value_.store(v, std::memory_order_relaxed); }
    // Read-modify-write for counters shared between threads.
    T exchange(T v) noexcept { return value_.exchange(v, std::memory_order_relaxed); }
    // Atomic add (counters that two threads change); returns the old value.
    T add(T delta) noexcept { return value_.fetch_add(delta, std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};
