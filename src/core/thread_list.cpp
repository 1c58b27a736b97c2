// Started threads, joined when finished or when their module stops.
#include "core/thread_list.h"

bool ThreadList::start(std::function<void()> body) {
    // Finished entries are moved here under the lock and joined only after the lock is released.
    std::list<std::unique_ptr<Entry>> finished;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (closed_) return false;
        for (auto it = entries_.begin(); it != entries_.end();) {
            // The next iterator is taken first, because splice moves it into another list. The
            // splice moves the node without copying the Entry.
            auto next = std::next(it);
            if ((*it)->finished) finished.splice(finished.end(), entries_, it);
            it = next;
        }
        auto entry = std::make_unique<Entry>();
        Entry* self = entry.get();
        // self stays valid for the thread's whole life: the Entry lives behind a unique_ptr and is
        // freed only after a join. finished is set after body returns, so a join on a finished
        // entry waits at most for the thread's exit.
        self->thread = std::thread([self, body = std::move(body)] {
            body();
            self->finished = true;
        });
        entries_.push_back(std::move(entry));
    }
    // Out of the list: finished threads are joined without holding the lock.
    for (auto& entry : finished)
        entry->thread.join();
    return true;
}

std::list<std::unique_ptr<ThreadList::Entry>> ThreadList::take_all() {
    // Swapping under the lock hands over every entry started so far. Threads started afterwards go
    // into the fresh, empty list and are not joined by this call.
    std::lock_guard<std::mutex> hold(lock_);
    std::list<std::unique_ptr<Entry>> all;
    all.swap(entries_);
    return all;
}

void ThreadList::join_all() {
    for (auto& entry : take_all())
        entry->thread.join();
}

void ThreadList::close() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // closed_ is set before joining, so a start that comes in while the join runs is refused
        // rather than left unjoined.
        closed_ = true;
    }
    join_all();
}

void ThreadList::open() {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = false;
}

int ThreadList::running() const {
    std::lock_guard<std::mutex> hold(lock_);
    // Finished but not yet joined entries are not counted.
    int running = 0;
    for (const auto& entry : entries_)
        running += entry->finished ? 0 : 1;
    return running;
}
