// Pictures: parallel decoding into the cache, and the stand-ins for missing ones.
#include "pictures.h"

#include "render/textures.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace {
struct Decoded {
    std::string path;
    bool ok = false;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};
} // namespace

// Queues each path that is not known to be missing, not already cached and not queued earlier in
// this call. It decodes them on up to one thread per hardware thread, the calling thread included,
// then caches every result from the calling thread.
void PictureCheck::prepare(const std::vector<std::string>& paths) {
    std::vector<Decoded> jobs;
    std::set<std::string> queued;
    for (const std::string& path : paths)
        if (!missing_.count(path) && !textures_find(cache_, path) && queued.insert(path).second)
            jobs.emplace_back().path = path;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // Each increment of next hands an index to exactly one thread, so each job is written by
        // one thread only and needs no lock.
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].ok = textures_decode(jobs[i].path, jobs[i].rgba, jobs[i].width, jobs[i].height);
    };
    // hardware_concurrency may return 0, hence the floor of 1; with no jobs, workers is 0, no
    // thread starts and work returns at once.
    const size_t workers = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (Decoded& job : jobs) {
        if (!job.ok) {
            missing_.insert(job.path);
            job.rgba.assign(4, 255); // one white pixel stands in
            job.width = job.height = 1;
        }
        textures_insert_decoded(cache_, job.path, std::move(job.rgba), job.width, job.height, false);
    }
}

bool PictureCheck::exists(const std::string& path) {
    prepare({path});
    return !missing_.count(path);
}
