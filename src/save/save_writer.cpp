#include "save/save_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

struct Job {
    std::string key;
    std::function<void()> write;
    uint64_t ticket = 0; // the oldest submission this job stands for
};

struct Writer {
    std::mutex lock;              // guards everything below
    std::condition_variable wake; // a job came, or the thread is asked to stop
    std::condition_variable done; // a job ended
    std::deque<Job> queue;
    std::optional<uint64_t> writing; // the ticket of the job being written
    uint64_t last_ticket = 0;
    bool running = false;  // the thread takes jobs
    bool stopping = false; // the thread ends once the queue is empty
    std::thread thread;
    std::atomic<long> handed_over{0}; // writes handed over, ever; any thread
    ~Writer();                        // at exit, what was handed over is still written
} w;

// The thread's loop: a job at a time, in order; it ends itself (under the
// lock, so no submit can slip in after its last look) once asked to stop and
// the queue is empty.
void write_jobs() {
    std::unique_lock<std::mutex> hold(w.lock);
    for (;;) {
        w.wake.wait(hold, [] { return !w.queue.empty() || w.stopping; });
        if (w.queue.empty()) {
            w.running = false;
            w.done.notify_all();
            return;
        }
        Job job = std::move(w.queue.front());
        w.queue.pop_front();
        w.writing = job.ticket;
        hold.unlock();
        job.write();
        hold.lock();
        w.writing.reset();
        w.done.notify_all();
    }
}

// Whether a job standing for a submission up to ticket still waits or runs.
bool pending_up_to(uint64_t ticket) {
    if (w.writing && *w.writing <= ticket) return true;
    return std::any_of(w.queue.begin(), w.queue.end(), [&](const Job& job) { return job.ticket <= ticket; });
}

Writer::~Writer() {
    save_writer_stop();
}

} // namespace

void save_writer_start() {
    std::lock_guard<std::mutex> hold(w.lock);
    if (w.running || w.thread.joinable()) return;
    w.running = true;
    w.stopping = false;
    w.thread = std::thread(write_jobs);
}

void save_writer_submit(const std::string& key, std::function<void()> write) {
    w.handed_over.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> hold(w.lock);
        if (w.running) {
            uint64_t ticket = ++w.last_ticket;
            const auto earlier =
                std::find_if(w.queue.begin(), w.queue.end(), [&](const Job& job) { return job.key == key; });
            if (earlier != w.queue.end()) {
                ticket = earlier->ticket;
                w.queue.erase(earlier);
            }
            w.queue.push_back({key, std::move(write), ticket});
            w.wake.notify_one();
            return;
        }
    }
    write();
}

long save_writer_handed_over() {
    return w.handed_over.load(std::memory_order_relaxed);
}

void save_writer_wait() {
    std::unique_lock<std::mutex> hold(w.lock);
    const uint64_t ticket = w.last_ticket;
    w.done.wait(hold, [&] { return !pending_up_to(ticket); });
}

void save_writer_stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.stopping = true;
        w.wake.notify_one();
        thread = std::move(w.thread);
    }
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> hold(w.lock);
    w.stopping = false;
}

bool save_writer_running() {
    std::lock_guard<std::mutex> hold(w.lock);
    return w.running;
}
