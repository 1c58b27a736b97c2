// Picture prefetch: a table of listed pictures, each waiting, being decoded,
// decoded, or gone (taken, or claimed by a load that came first).
#include "render/picture_prefetch.h"

#include "render/textures.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {
enum class Stage { WAITING, DECODING, DECODED, GONE };

struct Entry {
    Stage stage = Stage::WAITING;
    bool decoded = false;      // the decode worked (DECODED only)
    std::vector<uint8_t> rgba; // the bytes until taken
    int width = 0, height = 0;
};

struct Prefetch {
    std::mutex lock;                                // guards everything below
    std::condition_variable decoded;                // a decode ended
    std::vector<std::string> order;                 // the listed paths, in decoding order
    size_t next = 0;                                // the next path a worker looks at
    std::unordered_map<std::string, Entry> entries; // path → its entry
    bool stopping = false;                          // workers take no new path
    int takers = 0;                                 // loads waiting for a worker's decode
    std::vector<std::thread> workers;               // main thread starts and joins them
} g;

// A worker: claims waiting pictures in order and decodes them outside the lock.
void decode_listed() {
    std::unique_lock<std::mutex> hold(g.lock);
    while (!g.stopping && g.next < g.order.size()) {
        const std::string path = g.order[g.next++];
        Entry& entry = g.entries[path];
        if (entry.stage != Stage::WAITING) continue;
        entry.stage = Stage::DECODING;
        hold.unlock();
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        const bool decoded = textures_decode(path, rgba, width, height);
        hold.lock();
        Entry& done = g.entries[path]; // the table does not change shape while workers run
        done = {Stage::DECODED, decoded, std::move(rgba), width, height};
        g.decoded.notify_all();
    }
}

bool is_picture(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}
} // namespace

std::vector<std::string> picture_prefetch_list(const std::string& folder, bool deep) {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code error;
    auto add = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file(error) && is_picture(entry.path())) paths.push_back(entry.path().string());
    };
    if (deep) {
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            add(*it);
    } else {
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            add(*it);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void picture_prefetch_start(std::vector<std::string> paths, int workers) {
    picture_prefetch_finish();
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.stopping = false;
        g.next = 0;
        g.order = std::move(paths);
        for (const std::string& path : g.order)
            g.entries.try_emplace(path);
    }
    for (int i = 0; i < workers && i < static_cast<int>(g.order.size()); ++i)
        g.workers.emplace_back(decode_listed);
}

bool picture_prefetch_take(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    std::unique_lock<std::mutex> hold(g.lock);
    auto found = g.entries.find(path);
    if (found == g.entries.end()) return false;
    Entry& entry = found->second;
    ++g.takers;
    g.decoded.wait(hold, [&] { return entry.stage != Stage::DECODING; });
    --g.takers;
    const bool ready = entry.stage == Stage::DECODED && entry.decoded;
    if (ready) {
        rgba = std::move(entry.rgba);
        width = entry.width;
        height = entry.height;
    }
    entry = Entry{};
    entry.stage = Stage::GONE;
    g.decoded.notify_all(); // finish may wait for the last taker
    return ready;
}

void picture_prefetch_finish() {
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.stopping = true;
    }
    for (std::thread& worker : g.workers)
        worker.join();
    std::unique_lock<std::mutex> hold(g.lock);
    // A load woken by the last decode still reads its entry.
    g.decoded.wait(hold, [] { return g.takers == 0; });
    g.workers.clear();
    g.entries.clear();
    g.order.clear();
    g.next = 0;
}
