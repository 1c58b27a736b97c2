// Particle systems: the per-frame update of 10 000 live particles in one
// system and in twenty (headless backend), the same frame drawn with GL
// (offscreen driver, llvmpipe), and how often an emission thread wakes.
#include "render/gl_backend.h"
#include "render/particle_system.h"
#include "render/textures.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
constexpr int LIVE_PARTICLES = 10000;

// Systems without threads holding `total` long-lived particles between them.
std::vector<std::unique_ptr<ParticleSystem>> make_systems(TextureCache* cache, int systems, int total) {
    // One opaque white 16 x 16 texture is shared by every system; it belongs to the cache, not to
    // the systems.
    Texture* texture =
        textures_add_generated(cache, "spark", std::vector<uint8_t>(16 * 16 * 4, 255), 16, 16, 0);
    std::vector<std::unique_ptr<ParticleSystem>> made;
    for (int i = 0; i < systems; ++i) {
        auto s = particle_system_new(false);
        s->texture = texture;
        // With 20 systems the centres run from x = 100 to 860, 40 apart.
        s->x = 100.0f + 40.0f * i;
        s->y = 384;
        s->width = 200;
        s->height = 200;
        s->shape = SHAPE_ELLIPSE;
        s->spread = 360;
        s->speed_min = 1;
        s->speed_max = 5;
        s->spin_min = -90;
        s->spin_max = 90;
        s->lifetime_min = s->lifetime_max = 1e6f; // none dies during the run
        s->alpha_start = 1;
        s->size_start = 8;
        s->size_end = 2;
        s->start_r = s->start_g = s->start_b = 1;
        s->blend = BLEND_ADDITIVE;
        // Integer division: 20 systems get 500 each. A total that does not divide evenly loses the
        // remainder, so 3 systems would hold 9999 particles.
        for (int n = 0; n < total / systems; ++n)
            particle_system_emit(s.get());
        made.push_back(std::move(s));
    }
    return made;
}

// The update is timed through particle_system_draw on the headless backend, which records calls
// instead of drawing.
void update(benchmark::State& state) {
    gl_backend_set_headless(true);
    TextureCache* cache = textures_new();
    const int systems = static_cast<int>(state.range(0));
    auto all = make_systems(cache, systems, LIVE_PARTICLES);
    for (auto _ : state) {
        // The record is cleared every iteration so it does not grow across iterations.
        gl_backend_clear_recorded();
        for (auto& s : all)
            particle_system_draw(s.get(), 0.03f);
        // Keeps the recorded output in use so its production is not discarded.
        benchmark::DoNotOptimize(gl_backend_recorded().data());
    }
    // This reports the fixed total made at setup, not a count of particles alive at the end.
    state.counters["particles"] = LIVE_PARTICLES;
    // Systems are freed before the cache, because they point at its texture.
    all.clear();
    textures_free(cache);
}
BENCHMARK(update)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void draw_gl(benchmark::State& state) {
    // Both variables must be set before SDL_Init for the offscreen driver and software GL to be
    // picked.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // The depth attribute only counts if it is set before the window is created.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError(SDL_GetError());
        SDL_Quit();
        return;
    }
    gl_backend_set_headless(false);
    gl_backend_init_state();
    gl_backend_set_viewport(0, 0, 1024, 768);
    TextureCache* cache = textures_new();
    const int systems = static_cast<int>(state.range(0));
    auto all = make_systems(cache, systems, LIVE_PARTICLES);
    // The batch counter is cumulative, so only the difference over the loop is used. For example,
    // 1200 batches in 100 iterations gives 12 per frame.
    const unsigned long batches_before = gl_backend_batches_drawn();
    for (auto _ : state) {
        gl_backend_clear();
        for (auto& s : all)
            particle_system_draw(s.get(), 0.03f);
        gl_backend_flush();
        glFinish(); // the frame is rasterised, not only queued
    }
    state.counters["batches_per_frame"] =
        static_cast<double>(gl_backend_batches_drawn() - batches_before) / state.iterations();
    all.clear();
    textures_free(cache);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    // The backend goes back to headless, so benchmarks run after this one issue no GL calls once
    // the context is gone.
    gl_backend_set_headless(true);
}
BENCHMARK(draw_gl)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Wake-ups of one emission thread per second, for an interval in milliseconds.
void emission_wakeups(benchmark::State& state) {
    // The argument is in milliseconds; Arg 40 gives an interval of 0.04.
    const float interval = static_cast<float>(state.range(0)) / 1000.0f;
    double per_second = 0;
    for (auto _ : state) {
        // Default construction, unlike make_systems' false, which is the case with an emission
        // thread.
        auto threaded = particle_system_new();
        threaded->interval_min = threaded->interval_max = interval;
        threaded->lifetime_min = threaded->lifetime_max = 1;
        const unsigned before = threaded->turns;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // turns is read before and after two seconds of real time, so 50 turns gives 25 per
        // second. With Iterations(1), the value comes from that single run.
        per_second = (threaded->turns - before) / 2.0;
        particle_system_free(std::move(threaded));
    }
    state.counters["wakeups_per_s"] = per_second;
}
BENCHMARK(emission_wakeups)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
