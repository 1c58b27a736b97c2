// Screenshots: encoding a 1024 x 768 frame as a PNG (the writer thread's
// work) for a painted picture and for a flat one. Run from the build folder,
// which holds the demo's pictures.
#include "game/drivers/screenshots.h"
#include "render/textures.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
// The distributor's logo, a full-screen painting, as the frame.
std::vector<uint8_t> painted_frame() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!textures_decode("share/frostwick/gui/logos/distributor.png", rgba, w, h) || w != 1024 || h != 768)
        rgba.assign(1024u * 768 * 4, 128);
    return rgba;
}

void BM_EncodePaintedFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = painted_frame();
    std::string png;
    for (auto _ : state) {
        png.clear();
        benchmark::DoNotOptimize(screenshots_encode_png(frame, 1024, 768, &png));
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodePaintedFrame)->Unit(benchmark::kMillisecond);

void BM_EncodeBlackFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame(1024u * 768 * 4, 0);
    std::string png;
    for (auto _ : state) {
        png.clear();
        benchmark::DoNotOptimize(screenshots_encode_png(frame, 1024, 768, &png));
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodeBlackFrame)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
