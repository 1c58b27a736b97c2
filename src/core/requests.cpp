// The main-thread job queue and the thread identity test.
#include "core/requests.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace {
struct Job {
    std::function<void()> work; // what the main thread runs
    bool done = false;          // ran; guarded by Requests::lock
};

struct Requests {
    std::mutex lock;                       // the request lock: guards queue, the jobs' flags, open
    std::condition_variable served;        // wakes requesters when jobs ran or the queue closed
    std::list<std::shared_ptr<Job>> queue; // pending jobs in order; a dropped job leaves it
    bool open = false;                     // new jobs from other threads are taken
    std::atomic<bool> main_known{false};   // main_thread has been recorded
    std::thread::id main_thread;           // written before main_known is set
} g;

constexpr auto GIVE_UP_AFTER = std::chrono::seconds(1);
} // namespace

void requests_init() {
    requests_record_main_thread();
    std::lock_guard<std::mutex> hold(g.lock);
    g.open = true;
}

void requests_record_main_thread() {
    g.main_thread = std::this_thread::get_id();
    g.main_known.store(true, std::memory_order_release);
}

bool on_main_thread() {
    if (!g.main_known.load(std::memory_order_acquire)) return true;
    return g.main_thread == std::this_thread::get_id();
}

bool main_request_run(std::function<void()> job) {
    if (!job) return false;
    if (on_main_thread()) {
        job();
        return true;
    }
    auto request = std::make_shared<Job>();
    request->work = std::move(job);
    std::unique_lock<std::mutex> hold(g.lock);
    if (!g.open) return false;
    g.queue.push_back(request);
    g.served.wait_for(hold, GIVE_UP_AFTER, [&] { return request->done || !g.open; });
    // Jobs run under the lock, so a job that did not run by now never will.
    if (!request->done) g.queue.remove(request);
    return request->done;
}

void requests_serve() {
    std::lock_guard<std::mutex> hold(g.lock);
    while (!g.queue.empty()) {
        std::shared_ptr<Job> job = std::move(g.queue.front());
        g.queue.pop_front();
        job->work();
        job->done = true;
    }
    g.served.notify_all();
}

int requests_pending() {
    std::lock_guard<std::mutex> hold(g.lock);
    return static_cast<int>(g.queue.size());
}

void requests_free() {
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.open = false;
        g.queue.clear();
    }
    g.served.notify_all();
}
