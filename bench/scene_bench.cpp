// Drawing and texture loading costs: scene_draw of 1000 visible quads with the
// headless backend (the engine's own per-frame work) and with GL (the total,
// Mesa llvmpipe through SDL's offscreen driver), and a 1024 x 768 picture's
// load split into decode and upload.
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {
// Sets up a real GL target for one benchmark. The environment is set before SDL_Init so that SDL
// picks the offscreen driver and Mesa renders in software. The backend then leaves headless mode
// and gets a viewport that matches the 1024 x 768 window.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        gl_backend_set_headless(false);
        gl_backend_init_state();
        gl_backend_set_viewport(0, 0, 1024, 768);
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        // Leaves the backend headless again for whatever benchmark runs next.
        gl_backend_set_headless(true);
    }
};

// 1000 small quads over ten 64 x 64 pictures, in depth order.
Scene* build_scene(TextureCache* cache) {
    Scene* scene = scene_new(cache, 0);
    std::vector<Texture*> pictures;
    // Ten flat 64 x 64 RGBA textures with distinct keys and grey levels 40 + i * 20, so from 40 to
    // 220 and never past 255.
    for (int i = 0; i < 10; ++i)
        pictures.push_back(textures_add_generated(cache, "bench:" + std::to_string(i),
                                                  std::vector<uint8_t>(64 * 64 * 4, uint8_t(40 + i * 20)), 64,
                                                  64, 0));
    for (int i = 0; i < 1000; ++i) {
        auto q = quad_new();
        // i / 100 gives ten runs of 100 quads per texture, so quad 250 uses pictures[2]; the depth
        // below gives each run its own layer, 0, 0.5 and so on up to 4.5.
        quad_set_texture(q.get(), pictures[i / 100]);
        // The factors 37 and 53 scatter the quads: x lies in 32..991 and y in 32..735, so quad 1
        // sits at (69, 85).
        quad_set_position(q.get(), static_cast<float>(32 + (i * 37) % 960),
                          static_cast<float>(32 + (i * 53) % 704));
        quad_set_size(q.get(), 48, 48);
        quad_set_depth(q.get(), (i / 100) * 0.5f);
        q->alpha = 0.8f;
        scene_add_quad(scene, std::move(q));
    }
    scene_sort(scene);
    return scene;
}

void BM_SceneDraw1000QuadsHeadless(benchmark::State& state) {
    gl_backend_set_headless(true);
    TextureCache* cache = textures_new();
    Scene* scene = build_scene(cache);
    for (auto _ : state) {
        // Starts each iteration from an empty record, so every iteration records one frame.
        gl_backend_clear_recorded();
        scene_draw(scene);
    }
    scene_free(scene);
    textures_free(cache);
}
BENCHMARK(BM_SceneDraw1000QuadsHeadless)->Unit(benchmark::kMicrosecond);

void BM_SceneDraw1000QuadsGl(benchmark::State& state) {
    // Declared first, so it is destroyed last, and the scene and textures are freed while the GL
    // context still exists.
    GlWindow gl;
    TextureCache* cache = textures_new();
    Scene* scene = build_scene(cache);
    for (auto _ : state) {
        scene_draw(scene);
        // Waits for the software rasteriser to finish, so the time covers the drawing and not just
        // the queued commands; real time is used because that wait is not this thread's CPU time.
        glFinish();
    }
    scene_free(scene);
    textures_free(cache);
}
BENCHMARK(BM_SceneDraw1000QuadsGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1024 x 768 picture with a painted-looking gradient and noise, as PNG.
std::string make_picture() {
    std::string path = (std::filesystem::temp_directory_path() / "glimmer-bench-1024x768.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    // Fixed seed, so every run writes the same picture.
    std::mt19937 random(1);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Rows are addressed by pitch, which can be wider than 1024 * 4 bytes.
            uint8_t* p = px + y * s->pitch + x * 4;
            int noise = static_cast<int>(random() % 24);
            // Noise is 0..23 and the sums wrap modulo 256: at x = 1023 with noise 5, red is (255 +
            // 5) % 256 = 4.
            p[0] = uint8_t((x / 4 + noise) % 256), p[1] = uint8_t((y / 3 + noise) % 256);
            // Alpha ramps from 0 to 252 across the first 64 columns, so the picture is not fully
            // opaque.
            p[2] = uint8_t(120 + noise), p[3] = uint8_t(x < 64 ? x * 4 : 255);
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

void BM_TextureDecode1024x768(benchmark::State& state) {
    std::string path = make_picture();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    for (auto _ : state) {
        textures_decode(path, rgba, w, h);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_TextureDecode1024x768)->Unit(benchmark::kMillisecond);

void BM_TextureUpload1024x768(benchmark::State& state) {
    std::string path = make_picture();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Decoded once before timing; only the upload of the same pixels into one texture name
    // repeats.
    textures_decode(path, rgba, w, h);
    GlWindow gl;
    unsigned name = gl_backend_new_texture_name();
    for (auto _ : state) {
        gl_backend_upload(name, rgba.data(), w, h);
        glFinish();
    }
    gl_backend_delete_texture(name);
}
BENCHMARK(BM_TextureUpload1024x768)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
