// Saving and loading a profile of 200 variables, 50 items and 100 diary
// entries: the whole save (image, temporary file, two flushes, rename) and the
// whole load (read, reset, decode), and the image alone both ways.
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/filesystem.h"
#include "save/profiles.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/variables.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// These counts size both the catalogue files and the share of each that the fixture changes from
// its default.
constexpr int VARIABLES = 200, ITEMS = 50, DIARY_ENTRIES = 100;

void write_picture(const fs::path& path) {
    // Parent folders are created first because callers pass nested paths such as
    // inventory/item_0.png.
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A data tree and a save folder of its own in a temporary folder (never the
// real home), the catalogues read, and one profile in play with every part
// away from its default.
struct Fixture {
    fs::path dir = fs::temp_directory_path() / "glimmer-profiles-bench";
    std::string image;

    Fixture() {
        gl_backend_set_headless(true);
        fs::remove_all(dir);
        const fs::path data = dir / "share/frostwick";
        std::string variables, inventory, diary;
        for (int i = 0; i < VARIABLES; ++i) {
            const char* types[] = {"BOOLEAN", "INTEGER", "FLOAT"};
            const char* values[] = {"false", "0", "1.0"};
            // Types cycle with i % 3: story_variable_0 is BOOLEAN false, _1 is INTEGER 0 and _2 is
            // FLOAT 1.0.
            variables += std::string(types[i % 3]) + " story_variable_" + std::to_string(i) + " = " +
                         values[i % 3] + "\n";
        }
        for (int i = 0; i < ITEMS; ++i) {
            inventory += "item_" + std::to_string(i) + " #ITEM 3\n";
            write_picture(data / ("inventory/item_" + std::to_string(i) + ".png"));
        }
        for (int i = 0; i < DIARY_ENTRIES; ++i)
            diary += "#e " + std::to_string(i) + " " + std::to_string(1 + i % 2) + " " +
                     std::to_string(1 + i / 20) + " " + std::to_string(i % 20) +
                     " 0 PICTURE \"diary/line.png\"\n";
        write_picture(data / "diary/line.png");
        write_picture(data / "common/sparkle.png");
        write_picture(data / "common/star.png");
        write_text(data / "common/variables", variables);
        write_text(data / "common/inventory", inventory);
        write_text(data / "common/diary.txt", diary);
        // The data paths below are relative to dir. HOME and XDG_DATA_HOME are set before
        // filesystem_init, so the save folder it sets up lies under dir.
        fs::current_path(dir);
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "save").c_str(), 1);
        setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);

        // The scene is made before the catalogues are read; its pointer is not kept.
        scene_new(textures_new(), 0);
        script_init();
        variables_init("share/frostwick/common/variables");
        inventory_init("share/frostwick/common/inventory");
        diary_init("share/frostwick/common/diary.txt");
        filesystem_init();

        profiles_fs_create_profile("bench");
        profiles_set_current_location("locations/02_village/village_square");
        profiles_set_current_difficulty(1);
        for (int i = 0; i < VARIABLES; i += 3)
            variables_set_integer(("story_variable_" + std::to_string(i + 1)).c_str(), i * 1000);
        for (int i = 0; i < ITEMS; i += 2)
            inventory_add("item_" + std::to_string(i), 1);
        for (int i = 0; i < DIARY_ENTRIES; i += 3)
            diary_show(i);
        // Saving here leaves a profile file on disk for BM_LoadProfile, and the image is taken
        // from the same state.
        profiles_fs_save_current_profile();
        image = profiles_encode();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SaveProfile(benchmark::State& state) {
    fixture();
    for (auto _ : state)
        profiles_fs_save_current_profile();
    // This reports the size of the encoded image, not of the file written.
    state.counters["bytes"] = static_cast<double>(fixture().image.size());
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMillisecond);

void BM_LoadProfile(benchmark::State& state) {
    fixture();
    for (auto _ : state)
        if (profiles_fs_do_load_profile("bench") != 0) state.SkipWithError("the profile did not load");
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMicrosecond);

void BM_EncodeProfileImage(benchmark::State& state) {
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(profiles_encode());
}
BENCHMARK(BM_EncodeProfileImage)->Unit(benchmark::kMicrosecond);

void BM_DecodeProfileImage(benchmark::State& state) {
    // The same fixture image is decoded each iteration, so every run parses identical bytes.
    const std::string& image = fixture().image;
    for (auto _ : state)
        if (profiles_decode("bench", image) != 0) state.SkipWithError("the image did not decode");
}
BENCHMARK(BM_DecodeProfileImage)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
