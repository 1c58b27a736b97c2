// glimmer-startup-decode: how long the pictures the game had cached at its
// first frame take to decode one after the other, beside the time that
// frame came after launch. Both come from a frame log (GLIMMER_FRAME_LOG).
// Run it from the folder that holds share/:
//   glimmer-startup-decode FRAME_LOG
#include "frame_log.h"

#include "render/textures.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glimmer-startup-decode FRAME_LOG\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    const FrameSummary summary = summarise_frame_log(std::string(std::istreambuf_iterator<char>(in), {}));
    if (summary.startup_pictures.empty()) {
        std::fprintf(stderr, "ERROR: %s names no start-up picture.\n", argv[1]);
        return 1;
    }
    // Once to warm the file cache (the game's own start read them from disk or cache alike), then timed.
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    for (const std::string& path : summary.startup_pictures)
        textures_decode(path, rgba, width, height);
    double megapixels = 0;
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : summary.startup_pictures) {
        if (!textures_decode(path, rgba, width, height)) {
            ++failed;
            continue;
        }
        megapixels += width * static_cast<double>(height) / 1e6;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%zu start-up pictures (%.1f megapixels, %d unreadable): serial decode %.0f ms; first frame %.0f ms "
        "after launch\n",
        summary.startup_pictures.size(), megapixels, failed, ms, summary.first_frame_after_launch_ms);
    return failed ? 1 : 0;
}
