// The main-thread request queue for text textures and the thread identity test.
#include "core/requests.h"

#include "render/text.h"
#include "render/textures.h"

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace {
struct TextRequest {
    Texture** destination;    // where the main thread stores the texture
    std::string text;         // owned copy of the text
    std::atomic<int> done{0}; // 1 once the main thread stored the result
};

struct Requests {
    std::mutex lock;                     // the request lock: guards queue
    std::list<TextRequest*> queue;       // pending requests; each lives on its requester's stack
    std::atomic<bool> main_known{false}; // main_thread has been recorded
    std::thread::id main_thread;         // written before main_known is set
} g;

constexpr int POLL_MS = 10;
constexpr int POLL_TRIES = 100;
} // namespace

void requests_init() {
    requests_record_main_thread();
}

void requests_record_main_thread() {
    g.main_thread = std::this_thread::get_id();
    g.main_known.store(true, std::memory_order_release);
}

bool on_main_thread() {
    if (!g.main_known.load(std::memory_order_acquire)) return true;
    return g.main_thread == std::this_thread::get_id();
}

void main_request_text(Texture** destination, const char* text) {
    if (!destination || !text) return;
    if (on_main_thread()) {
        *destination = textures_gizmo_get_text(textures_cache(), text, TEXT_CENTRED);
        return;
    }
    TextRequest request{destination, text};
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.queue.push_back(&request);
    }
    for (int i = 0; i < POLL_TRIES && !request.done.load(std::memory_order_acquire); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    std::lock_guard<std::mutex> hold(g.lock);
    g.queue.remove(&request);
}

void requests_serve_text() {
    std::lock_guard<std::mutex> hold(g.lock);
    for (TextRequest* request : g.queue) {
        if (request->done.load(std::memory_order_relaxed)) continue;
        *request->destination =
            textures_gizmo_get_text(textures_cache(), request->text.c_str(), TEXT_CENTRED);
        request->done.store(1, std::memory_order_release);
    }
}

int requests_pending_text() {
    std::lock_guard<std::mutex> hold(g.lock);
    int n = 0;
    for (TextRequest* request : g.queue)
        if (!request->done.load(std::memory_order_relaxed)) ++n;
    return n;
}

void requests_free() {
    std::lock_guard<std::mutex> hold(g.lock);
    g.queue.clear();
}
