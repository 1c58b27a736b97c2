// Film grain: the noise tiles, the overlay quad, its changer thread and the switches.
#include "render/grain.h"
#include "core/random.h"

#include "core/check.h"
#include "core/relaxed.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {
constexpr int TILE_SIZE = 64;
constexpr int TILE_COUNT = 8;
constexpr std::chrono::milliseconds CHANGE_EVERY{40};

struct Grain {
    Scene* scene = nullptr;          // the Scene the overlay was added to; main thread
    Relaxed<Quad*> overlay{nullptr}; // the full-screen quad, owned by that Scene; main thread sets it
    std::vector<Texture*> tiles;  // the noise tiles, owned by the texture cache; set before the thread starts
    Relaxed<int> allowed{1};      // the current screen allows the overlay; any thread
    Relaxed<int> setting{0};      // the player's film-grain setting; any thread
    std::mutex wake_lock;         // pairs with wake for the changer's sleeps
    std::condition_variable wake; // cuts a sleep short when grain_free stops the thread
    bool stopping = false;        // the changer must end; guarded by wake_lock
    std::thread changer;          // the changer thread while the overlay exists
} g;

void change_loop() {
    std::unique_lock<std::mutex> hold(g.wake_lock);
    while (!g.stopping) {
        const float u = random_float(-1.0f, 0.0f);
        const float v = random_float(-1.0f, 0.0f);
        Texture* tile = g.tiles[random_15() % TILE_COUNT];
        quad_set_texture(g.overlay, tile);
        // The 64-texel tile repeats 8 times across and 6 times down: one texel is 2 virtual units.
        quad_set_texcoords(g.overlay, u, v, u + 8, v + 6);
        g.wake.wait_for(hold, CHANGE_EVERY, [] { return g.stopping; });
    }
}

void show_if_on() {
    Quad* overlay = g.overlay;
    // Reduced motion keeps the noise away without touching the player's grain setting.
    if (overlay && g.allowed && g.setting && !aids_reduced_motion()) quad_show(overlay);
}

void hide() {
    if (Quad* overlay = g.overlay) quad_hide(overlay);
}
} // namespace

std::vector<Texture*> textures_gizmo_get_film_grain(TextureCache* cache, int count) {
    ENGINE_CHECK(cache != nullptr, "textures_gizmo_get_film_grain", "textures");
    const int tiles = static_cast<int8_t>(count);
    std::vector<Texture*> made;
    for (int i = 0; i < tiles; ++i) {
        std::vector<uint8_t> rgba(TILE_SIZE * TILE_SIZE * 4);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            // Drawn in this order: red, alpha, green, blue. Faint coloured noise, alpha 0..11.
            const int a = random_15() % 255, b = random_15() % 12;
            rgba[p] = static_cast<uint8_t>(a);
            rgba[p + 1] = static_cast<uint8_t>(random_15() % 255);
            rgba[p + 2] = static_cast<uint8_t>(random_15() % 255);
            rgba[p + 3] = static_cast<uint8_t>(b);
        }
        made.push_back(textures_add_generated(cache, ":film:" + std::to_string(i), std::move(rgba), TILE_SIZE,
                                              TILE_SIZE, 1));
    }
    return made;
}

void grain_init() {
    Scene* scene = scene_get();
    TextureCache* cache = textures_cache();
    ENGINE_CHECK(scene != nullptr && cache != nullptr, "grain_init", "grain");
    if (g.changer.joinable()) grain_free();

    auto overlay = quad_new();
    quad_set_size(overlay.get(), 1024, 768);
    quad_set_position(overlay.get(), 512, 384);
    quad_set_depth(overlay.get(), 9.9f);
    quad_hide(overlay.get());
    g.scene = scene;
    g.overlay = scene_add_quad(scene, std::move(overlay));
    // Over every screen and under the cursor: the overlay must come last in the list.
    scene_sort(scene);
    g.tiles = textures_gizmo_get_film_grain(cache, TILE_COUNT);
    g.stopping = false;
    g.changer = std::thread(change_loop);
    show_if_on();
}

void grain_free() {
    if (g.changer.joinable()) {
        {
            std::lock_guard<std::mutex> hold(g.wake_lock);
            g.stopping = true;
        }
        g.wake.notify_all();
        g.changer.join();
    }
    Quad* overlay = g.overlay;
    if (overlay && g.scene && g.scene == scene_get()) scene_remove_node(g.scene, overlay);
    g.overlay = nullptr;
    g.scene = nullptr;
    g.tiles.clear();
}

void grain_allow() {
    g.allowed = 1;
    show_if_on();
}

void grain_forbid() {
    g.allowed = 0;
    hide();
}

void grain_set_on() {
    g.setting = 1;
    show_if_on();
}

void grain_set_off() {
    g.setting = 0;
    hide();
}

void grain_toggle() {
    if (g.setting)
        grain_set_off();
    else
        grain_set_on();
}

void grain_refresh() {
    hide();
    show_if_on();
}

int grain_setting() {
    return g.setting;
}

bool grain_visible() {
    Quad* overlay = g.overlay;
    return overlay && !quad_is_hidden(overlay);
}
