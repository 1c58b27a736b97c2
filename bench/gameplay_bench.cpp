// A location change as the player meets it, over the real start-up with a
// GL window from SDL's offscreen driver (Mesa llvmpipe): a click on a portal,
// the fade to black, the load of a location naming 30 distinct 1024 x 768
// pictures (none cached), the fade back. Reported:
// - stall_ms: the main thread's time from the click to the first frame of the
//   new location, the fade's frames excluded (the click itself plus the frame
//   that loads and draws), against decode_serial_ms, the time to decode the
//   location's pictures one after another (ratio = stall / serial decode);
// - the same in the main thread's CPU time (stall_cpu_ms, decode_serial_cpu_ms,
//   ratio_cpu), which other programs on a shared machine do not inflate;
// - fade_frame_max_ms and fade_frame_mean_ms: every other frame of the change
//   (fading out and in), each with its buffer swap.
// Run from the build folder, which holds the demo's share/ tree.
#include "core/requests.h"
#include "game/game.h"
#include "game/play/gameplay.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/location.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int PICTURES = 30;
const std::string LINK = "bench-gameplay"; // below share/frostwick, for the run only
const std::string PICTURE_FOLDER = "share/frostwick/" + LINK + "/pictures";

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time of the calling thread: on a shared machine the main thread's own
// work, whatever else runs beside it.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// A painted-looking picture: gradients with noise, so it compresses like art.
void write_picture(const fs::path& path, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    uint32_t state = 12345u + seed * 7919u;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = uint8_t((x / 4 + seed * 9) + (state >> 29));
            p[1] = uint8_t((y / 3 + seed * 5) + ((state >> 26) & 7));
            p[2] = uint8_t(((x + y) / 8) ^ seed);
            p[3] = 255;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// "start" holds one portal to "room"; "room" a full-screen background and
// 29 objects drawn at 160 x 120, each its own 1024 x 768 picture.
void write_locations(const fs::path& dir) {
    std::ofstream(dir / "start")
        << "PORTAL door BEGIN Z 1 POSITION 512 384 SIZE 200 200 TEXTURE gui/black.png "
        << "DESTINATION " << LINK << "/room DIRECTION FORWARD END\n";
    std::ofstream room(dir / "room");
    room << "STATIC back BEGIN Z 0.5 POSITION 512 384 SIZE 1024 768 TEXTURE " << LINK
         << "/pictures/p0.png END\n";
    for (int i = 1; i < PICTURES; ++i) {
        const int x = 100 + (i % 6) * 165, y = 150 + (i / 6) * 120;
        room << "STATIC o" << i << " BEGIN Z " << 1 + i % 5 << " POSITION " << x << " " << y
             << " SIZE 160 120 TEXTURE " << LINK << "/pictures/p" << i << ".png";
        if (i % 3 == 0) room << " ANIMATION SINEALPHA 0.6 1 3";
        room << " CURSOR HAND END\n";
    }
}

struct Bench {
    fs::path home, data;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    double decode_serial_ms = 0;
    double decode_serial_cpu_ms = 0;

    Bench() {
        home = fs::temp_directory_path() / ("glimmer-gameplay-bench-home-" + std::to_string(::getpid()));
        fs::create_directories(home / "data");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);
        if (!fs::exists("share/frostwick/gui")) {
            std::fprintf(stderr, "run from the build folder (share/frostwick is missing)\n");
            std::exit(1);
        }
        // The pictures are made once and kept between runs; the run only links them in.
        data = fs::temp_directory_path() / "glimmer-gameplay-bench";
        fs::create_directories(data / "pictures");
        for (int i = 0; i < PICTURES; ++i) {
            const fs::path p = data / "pictures" / ("p" + std::to_string(i) + ".png");
            if (!fs::exists(p)) write_picture(p, i);
        }
        write_locations(data);
        std::error_code ignored;
        fs::remove("share/frostwick/" + LINK, ignored);
        fs::create_directory_symlink(data, "share/frostwick/" + LINK);
        open_window();
        MediaOptions options;
        options.audio_sink = "fakesink";
        media_init_with(0, nullptr, options);
        game_setup();
        requests_record_main_thread();
        // A player whose profile is saved at each change, beside the fade.
        profiles_fs_create_profile("bench");
        game_set_state(STATE_GAMEPLAY);
        measure_serial_decode();
    }
    ~Bench() {
        game_shutdown();
        media_shutdown();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        std::error_code ignored;
        fs::remove("share/frostwick/" + LINK, ignored);
        fs::remove_all(home, ignored);
    }

    void open_window() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
            window = SDL_CreateWindow("gameplay bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
            if (window) context = SDL_GL_CreateContext(window);
        }
        if (!context) {
            std::fprintf(stderr, "no offscreen GL (%s): drawing is not measured\n", SDL_GetError());
            gl_backend_set_headless(true);
            return;
        }
        gl_backend_set_headless(false);
        gl_backend_init_state();
        gl_backend_set_viewport(0, 0, 1024, 768);
    }

    void measure_serial_decode() {
        const int rounds = 3;
        const Clock::time_point start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < PICTURES; ++i) {
                std::vector<uint8_t> rgba;
                int w = 0, h = 0;
                textures_decode(PICTURE_FOLDER + "/p" + std::to_string(i) + ".png", rgba, w, h);
                benchmark::DoNotOptimize(rgba.data());
            }
        decode_serial_ms = ms_between(start, Clock::now()) / rounds;
        decode_serial_cpu_ms = (thread_cpu_ms() - cpu_start) / rounds;
    }

    // One frame of the main loop (without window events), paced to 30 ms like
    // the loop; returns its work time and whether it loaded a location.
    double frame(bool* loaded, double* cpu_ms = nullptr) {
        const Clock::time_point start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        game_apply_queued_states();
        requests_serve();
        textures_serve_uploads();
        *loaded = gameplay_update() != 0;
        scene_draw(scene_get());
        if (window) SDL_GL_SwapWindow(window);
        const double work = ms_between(start, Clock::now());
        if (cpu_ms) *cpu_ms = thread_cpu_ms() - cpu_start;
        if (work < FRAME_MS)
            std::this_thread::sleep_for(std::chrono::microseconds(int((FRAME_MS - work) * 1000)));
        return work;
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_LocationChange(benchmark::State& state) {
    Bench& b = bench();
    double stall_sum = 0, click_sum = 0, load_sum = 0, fade_sum = 0, fade_max = 0;
    double fade_in_max = 0, fade_out_max = 0; // to black (pictures decoding) and back
    double stall_cpu_sum = 0;                 // the main thread's own work in the stall
    LocationLoadTimes parts;                  // where the loading frame's time goes
    int fade_frames = 0;
    for (auto _ : state) {
        // Untimed: back in "start", with the room's pictures out of the cache.
        location_load(gameplay_main_location(), LINK + "/start", false, false);
        textures_release_prefix(textures_cache(), PICTURE_FOLDER);
        bool loaded = false;
        for (int i = 0; i < 3; ++i)
            b.frame(&loaded);

        const Clock::time_point click = Clock::now();
        const double click_cpu = thread_cpu_ms();
        gameplay_treat_click(512, 384);
        const double click_ms = ms_between(click, Clock::now());
        stall_cpu_sum += thread_cpu_ms() - click_cpu;
        double load_ms = 0;
        for (int i = 0; i < 200 && !loaded; ++i) {
            double cpu = 0;
            const double work = b.frame(&loaded, &cpu);
            if (loaded) {
                load_ms = work;
                stall_cpu_sum += cpu;
                const LocationLoadTimes t = location_last_load_times();
                parts.decode_wait_ms += t.decode_wait_ms, parts.decode_ms += t.decode_ms;
                parts.upload_ms += t.upload_ms, parts.total_ms += t.total_ms;
            } else {
                fade_sum += work, fade_max = std::max(fade_max, work), ++fade_frames;
                fade_in_max = std::max(fade_in_max, work);
            }
        }
        if (!loaded || location_name(gameplay_main_location()) != LINK + "/room") {
            state.SkipWithError("the portal did not lead to the room");
            return;
        }
        // The fade back to the room, 0.8 s.
        Quad* fade = gameplay_quads().fade;
        for (int i = 0; i < 100 && fade->anim != QUAD_ANIM_NONE; ++i) {
            const double work = b.frame(&loaded);
            fade_sum += work, fade_max = std::max(fade_max, work), ++fade_frames;
            fade_out_max = std::max(fade_out_max, work);
        }
        const double stall = click_ms + load_ms;
        state.SetIterationTime(stall / 1000.0);
        stall_sum += stall, click_sum += click_ms, load_sum += load_ms;
        profiles_wait_saves();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["stall_ms"] = stall_sum / n;
    state.counters["click_ms"] = click_sum / n;
    state.counters["load_frame_ms"] = load_sum / n;
    state.counters["decode_serial_ms"] = b.decode_serial_ms;
    state.counters["ratio"] = stall_sum / n / b.decode_serial_ms;
    state.counters["stall_cpu_ms"] = stall_cpu_sum / n;
    state.counters["decode_serial_cpu_ms"] = b.decode_serial_cpu_ms;
    state.counters["ratio_cpu"] = stall_cpu_sum / n / b.decode_serial_cpu_ms;
    state.counters["load_wait_decode_ms"] = parts.decode_wait_ms / n;
    state.counters["load_decode_ms"] = parts.decode_ms / n;
    state.counters["load_upload_ms"] = parts.upload_ms / n;
    state.counters["load_total_ms"] = parts.total_ms / n;
    state.counters["fade_frames"] = fade_frames / n;
    state.counters["fade_frame_mean_ms"] = fade_frames ? fade_sum / fade_frames : 0;
    state.counters["fade_frame_max_ms"] = fade_max;
    state.counters["fade_in_frame_max_ms"] = fade_in_max;
    state.counters["fade_out_frame_max_ms"] = fade_out_max;
}
BENCHMARK(BM_LocationChange)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
