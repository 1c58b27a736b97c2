// Engine calls from a Lua loop (set_alpha on an existing object, through the
// trampoline that leaves and retakes the interpreter lock and looks the object
// up) against a trivial registered C function without the trampoline, in the
// same run. Items per second are calls per second.
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/location.h"
#include "world/script.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
constexpr int CALLS = 100000;

int trivial(lua_State*) {
    return 0;
}
// The same, reading its two arguments as every engine function must.
int trivial_reading(lua_State* L) {
    size_t length = 0;
    benchmark::DoNotOptimize(lua_tolstring(L, 1, &length));
    benchmark::DoNotOptimize(lua_tonumber(L, 2));
    return 0;
}

void write_png(const fs::path& path) {
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

struct Fixture {
    std::unique_ptr<Location> location;
    Fixture() {
        gl_backend_set_headless(true);
        const fs::path dir = fs::temp_directory_path() / "glimmer-script-bench";
        write_png(dir / "share/frostwick/common/sparkle.png");
        write_png(dir / "share/frostwick/common/star.png");
        // A location of 20 objects; the one the loop changes is the last.
        std::ofstream room(dir / "share/frostwick/room");
        for (int i = 0; i < 20; ++i)
            room << "STATIC o" << i << " BEGIN POSITION 10 10 END\n";
        room.close();
        fs::current_path(dir);
        TextureCache* cache = textures_new();
        Scene* scene = scene_new(cache, 0);
        script_init();
        script_with_state([](lua_State* L) {
            lua_register(L, "trivial", trivial);
            lua_register(L, "trivial_reading", trivial_reading);
        });
        location = location_new(scene, cache);
        location_set_main(location.get());
        location_load(location.get(), "room", false, false);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void run_loop(benchmark::State& state, const std::string& call) {
    fixture();
    const std::string code = "for i = 1, " + std::to_string(CALLS) + " do " + call + " end";
    for (auto _ : state)
        script_run_string(code);
    state.SetItemsProcessed(state.iterations() * CALLS);
}

void BM_TrivialCFunction(benchmark::State& state) {
    run_loop(state, "trivial('o19', 0.5)");
}
void BM_TrivialCFunctionReadingArguments(benchmark::State& state) {
    run_loop(state, "trivial_reading('o19', 0.5)");
}
void BM_EngineCallSetAlpha(benchmark::State& state) {
    run_loop(state, "set_alpha('o19', 0.5)");
}
void BM_EngineCallSetAlphaFirstObject(benchmark::State& state) {
    run_loop(state, "set_alpha('o0', 0.5)");
}
BENCHMARK(BM_TrivialCFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrivialCFunctionReadingArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCallSetAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCallSetAlphaFirstObject)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
