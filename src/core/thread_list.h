// ThreadList: the threads a module starts and must join before it frees what
// they use (script handlers, sparkle workers). A thread that has finished is
// joined when the next one starts, so the list stays short; join_all waits for
// every thread started so far; close refuses new threads, atomically with
// respect to start, and joins them all. Any thread, but never from one of the
// list's own threads.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class ThreadList {
public:
    ThreadList() = default;
    ThreadList(const ThreadList&) = delete;
    ThreadList& operator=(const ThreadList&) = delete;
    ~ThreadList() { close(); }

    // Runs body on a new thread; false (and body not run) while closed.
    bool start(std::function<void()> body);
    // Joins every thread started before the call.
    void join_all();
    // Refuses new threads from now on, then joins every one.
    void close();
    // Accepts new threads again.
    void open();
    // Threads started and not yet finished.
    int running() const;

private:
    struct Entry {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    std::list<std::unique_ptr<Entry>> take_all();

    mutable std::mutex lock_;                   // guards entries_ and closed_
    std::list<std::unique_ptr<Entry>> entries_; // started and not yet joined
    bool closed_ = false;                       // start refuses new threads
};
