// Loading a location of 60 objects naming 30 distinct 1024 x 768 pictures:
// the serial decode time of the pictures against the whole load, serial and
// with the prefetch workers, with the load split into its parts.
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/location.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Each of the 60 objects takes picture i % 30, so every picture is named by exactly two objects;
// o0 and o30 both use p0.
constexpr int PICTURES = 30;

// A painted-looking picture: gradients with noise, so it compresses like art.
void write_picture(const fs::path& path, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    // The noise state starts from the seed, so each picture differs from the others but comes out
    // the same on every run.
    uint32_t state = 12345u + seed * 7919u;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t* p = px + y * s->pitch + x * 4;
            // The shifted state adds 0 to 7 to red and green; the sums wrap through the uint8_t
            // casts.
            p[0] = uint8_t((x / 4 + seed * 9) + (state >> 29));
            p[1] = uint8_t((y / 3 + seed * 5) + ((state >> 26) & 7));
            p[2] = uint8_t(((x + y) / 8) ^ seed);
            // The leftmost 40 columns ramp their alpha from 0 up to 234 (x = 10 gives 60), so part
            // of every picture is translucent; all other pixels are opaque.
            p[3] = uint8_t(x < 40 ? x * 6 : 255);
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// Built once, on the first call to fixture(), and shared by both benchmarks.
struct Fixture {
    fs::path dir;
    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
    std::unique_ptr<Location> location;

    Fixture() {
        // This fixture opens no window or GL context, so drawing goes through the headless
        // backend.
        gl_backend_set_headless(true);
        dir = fs::temp_directory_path() / "glimmer-location-bench";
        fs::create_directories(dir / "share/frostwick/bench");
        std::string text;
        for (int i = 0; i < PICTURES; ++i) {
            const std::string name = "bench/p" + std::to_string(i) + ".png";
            // Pictures are written only when missing, so they stay in the temporary folder between
            // runs; a change to write_picture takes effect only after that folder is removed.
            if (!fs::exists(dir / "share/frostwick" / name)) write_picture(dir / "share/frostwick" / name, i);
        }
        for (int i = 0; i < 60; ++i) {
            const int picture = i % PICTURES;
            // All objects sit at the same full-screen position, with Z cycling through 0 to 6.
            text += "STATIC o" + std::to_string(i) + " BEGIN Z " + std::to_string(i % 7) +
                    " POSITION 512 384 " + "SIZE 1024 768 TEXTURE bench/p" + std::to_string(picture) +
                    ".png ANIMATION SINEALPHA 0.5 1 " + "3 CURSOR HAND END\n";
        }
        std::ofstream(dir / "share/frostwick/bench/room") << text;
        // Every later relative path, including the decodes in BM_SerialDecodeOfThePictures,
        // resolves under dir. The process stays in that folder for the whole run.
        fs::current_path(dir);
        cache = textures_new();
        scene = scene_new(cache, 0);
        // Order matters: the scene needs the cache, and the location needs both.
        location = location_new(scene, cache);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SerialDecodeOfThePictures(benchmark::State& state) {
    // Called only for its setup, which creates the pictures and changes the working folder before
    // the relative paths below are read.
    fixture();
    for (auto _ : state) {
        for (int i = 0; i < PICTURES; ++i) {
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            textures_decode("share/frostwick/bench/p" + std::to_string(i) + ".png", rgba, w, h);
            benchmark::DoNotOptimize(rgba.data());
        }
    }
}
BENCHMARK(BM_SerialDecodeOfThePictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: prefetch workers (0 = serial load, -1 = one per core).
void BM_LoadLocation(benchmark::State& state) {
    Fixture& f = fixture();
    // range(0) is 0 for the serial load, or -1 for one worker per core.
    location_set_decode_workers(static_cast<int>(state.range(0)));
    LocationLoadTimes sum;
    for (auto _ : state) {
        // Untimed: the location is emptied and its pictures are dropped from the cache, so each
        // timed load decodes all 30 from disk.
        state.PauseTiming();
        location_clear(f.location.get());
        textures_release_prefix(f.cache, "share/frostwick/bench");
        state.ResumeTiming();
        location_load(f.location.get(), "bench/room", false, false);
        // These are the times of the load just finished; they are summed here and averaged per
        // iteration below.
        LocationLoadTimes t = location_last_load_times();
        sum.decode_wait_ms += t.decode_wait_ms;
        sum.decode_ms += t.decode_ms;
        sum.upload_ms += t.upload_ms;
        sum.sort_ms += t.sort_ms;
        sum.total_ms += t.total_ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["total_ms"] = sum.total_ms / n;
    state.counters["wait_decode_ms"] = sum.decode_wait_ms / n;
    state.counters["decode_on_loader_ms"] = sum.decode_ms / n;
    state.counters["upload_ms"] = sum.upload_ms / n;
    state.counters["sort_ms"] = sum.sort_ms / n;
    // Parsing is whatever the four measured parts leave over. For example, total 120, wait 40,
    // decode 30, upload 20, sort 5 gives parse 25.
    state.counters["parse_ms"] =
        (sum.total_ms - sum.decode_wait_ms - sum.decode_ms - sum.upload_ms - sum.sort_ms) / n;
    location_clear(f.location.get());
    // The worker count goes back to -1 after each argument, whichever one ran.
    location_set_decode_workers(-1);
}
BENCHMARK(BM_LoadLocation)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
