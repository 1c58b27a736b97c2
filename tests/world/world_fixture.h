// Shared by the world tests: a temporary folder holding share/frostwick/, made
// the working directory while a test runs, with helpers that write location
// files, scripts and small PNG pictures into it, and a headless cache and Scene.
#pragma once

#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace world_test {
namespace fs = std::filesystem;

// A w x h picture whose pixels come from colour(x, y) as 0xRRGGBBAA, rows top first.
inline void write_png(const fs::path& path, int w, int h, const std::function<uint32_t(int, int)>& colour) {
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colour(x, y);
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = c >> 24, p[1] = (c >> 16) & 255, p[2] = (c >> 8) & 255, p[3] = c & 255;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

inline void write_png(const fs::path& path, int w, int h, uint32_t rgba = 0xFFFFFFFF) {
    write_png(path, w, h, [rgba](int, int) { return rgba; });
}

inline void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs each test in a fresh data tree with a headless cache and Scene.
class DataTree : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        gl_backend_set_headless(true);
        old_dir = fs::current_path();
        const bool death_test_child = !GTEST_FLAG_GET(internal_run_death_test).empty();
        dir = death_test_child ? children_folder(::getppid()) / std::to_string(::getpid())
                               : fs::temp_directory_path() / ("glimmer-world-" + std::to_string(::getpid()) +
                                                              "-" + std::to_string(counter++));
        fs::create_directories(dir / "share/frostwick");
        fs::current_path(dir);
        cache = textures_new();
        scene = scene_new(cache, 0);
    }
    void TearDown() override {
        scene_free(scene);
        textures_free(cache);
        fs::current_path(old_dir);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        fs::remove_all(children_folder(::getpid()), ignored);
    }
    // A death test's child (threadsafe style) runs SetUp again and ends
    // without TearDown (exit, _Exit or abort), so its tree lies in a folder
    // of its parent's, which the parent's TearDown removes.
    static fs::path children_folder(pid_t parent) {
        return fs::temp_directory_path() / ("glimmer-world-" + std::to_string(parent) + "-children");
    }
    // A file under share/frostwick/.
    void data(const std::string& name, const std::string& text) { write_text(data_path(name), text); }
    void picture(const std::string& name, int w, int h, uint32_t rgba = 0xFFFFFFFF) {
        write_png(data_path(name), w, h, rgba);
    }
    fs::path data_path(const std::string& name) const { return dir / "share/frostwick" / name; }
    size_t scene_nodes() {
        std::lock_guard<std::mutex> hold(scene->list_lock);
        return scene->nodes.size();
    }

    fs::path old_dir, dir;
    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
};
} // namespace world_test
