// Film grain: the noise tiles, the overlay's switches, and the changer thread
// that picks a tile and an offset every 40 ms until grain_free joins it.
#include "render/gl_backend.h"
#include "render/grain.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {
using namespace std::chrono_literals;

class FilmGrain : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        cache = textures_new();
        scene = scene_new(cache, 0);
    }
    void TearDown() override {
        grain_free();
        grain_set_off();
        grain_allow();
        scene_free(scene);
        textures_free(cache);
    }
    // The overlay: the quad at depth 9.9 in the Scene.
    Quad* overlay() {
        for (SceneNode& node : scene->nodes)
            if (node.kind == NODE_QUAD && node.quad->depth == 9.9f) return node.quad.get();
        return nullptr;
    }

    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
};

TEST_F(FilmGrain, TilesAreFaintNoiseInTheDocumentedOrder) {
    std::srand(5);
    std::vector<Texture*> tiles = textures_gizmo_get_film_grain(cache, 8);
    ASSERT_EQ(tiles.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        Texture* tile = tiles[i];
        EXPECT_EQ(textures_find(cache, ":film:" + std::to_string(i)), tile);
        EXPECT_EQ(tile->width, 64);
        EXPECT_EQ(tile->height, 64);
        EXPECT_EQ(tile->wrap, 1);
        EXPECT_EQ(tile->loaded, 1);
        const auto [low, high] = std::minmax_element(tile->pixels.begin(), tile->pixels.end());
        EXPECT_LE(*high, 254);
        (void)low;
        for (size_t p = 3; p < tile->pixels.size(); p += 4)
            ASSERT_LE(tile->pixels[p], 11);
    }
    std::srand(5);
    // The engine's rand() yields 0..32767: the low 15 bits of the C library's.
    auto rand15 = [] { return std::rand() & 0x7FFF; };
    const int a = rand15() % 255, b = rand15() % 12, g = rand15() % 255, blue = rand15() % 255;
    const std::vector<uint8_t> first(tiles[0]->pixels.begin(), tiles[0]->pixels.begin() + 4);
    EXPECT_EQ(first, (std::vector<uint8_t>{uint8_t(a), uint8_t(g), uint8_t(blue), uint8_t(b)}));
}

TEST_F(FilmGrain, TheCountIsASigned8BitNumber) {
    EXPECT_EQ(textures_gizmo_get_film_grain(cache, 264).size(), 8u); // 264 is 8 in 8 bits
    EXPECT_TRUE(textures_gizmo_get_film_grain(cache, 255).empty());  // -1
    EXPECT_TRUE(textures_gizmo_get_film_grain(cache, 0).empty());
}

TEST_F(FilmGrain, TheOverlayShowsOnlyWhileAllowedAndSwitchedOn) {
    grain_init();
    Quad* quad = overlay();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->width, 1024);
    EXPECT_EQ(quad->height, 768);
    EXPECT_EQ(quad->x, 512);
    EXPECT_EQ(quad->y, 384);
    EXPECT_FALSE(grain_visible()); // setting off at start

    struct Step {
        void (*operation)();
        bool visible;
        const char* name;
    };
    const Step steps[] = {
        {grain_set_on, true, "on"},           {grain_forbid, false, "logo forbids"},
        {grain_toggle, false, "toggle off"},  {grain_allow, false, "menu allows, setting off"},
        {grain_toggle, true, "toggle on"},    {grain_set_off, false, "off"},
        {grain_forbid, false, "forbid"},      {grain_set_on, false, "on while forbidden"},
        {grain_allow, true, "allowed again"},
    };
    for (const Step& step : steps) {
        step.operation();
        EXPECT_EQ(grain_visible(), step.visible) << step.name;
        EXPECT_EQ(quad_is_hidden(quad), !step.visible) << step.name;
    }
}

TEST_F(FilmGrain, TheOverlayIsDrawnAfterEveryScreenQuad) {
    auto near = quad_new();
    quad_set_depth(near.get(), 9.8f);
    scene_add_quad(scene, std::move(near));
    grain_init();
    scene_add_quad(scene, quad_new()); // a later quad at depth 0
    scene_sort(scene);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(scene->nodes.back().quad.get(), overlay());
}

TEST_F(FilmGrain, TheChangerPicksTilesAndOffsetsUntilFreed) {
    grain_init();
    Quad* quad = overlay();
    ASSERT_NE(quad, nullptr);
    std::vector<Texture*> tiles;
    for (int i = 0; i < 8; ++i)
        tiles.push_back(textures_find(cache, ":film:" + std::to_string(i)));

    // Sample the fields while the thread writes them (ThreadSanitizer checks this).
    int changes = 0, whole_windows = 0;
    float last_u = 1;
    for (int i = 0; i < 50 && changes < 3; ++i) {
        std::this_thread::sleep_for(20ms);
        Texture* tile = quad->texture;
        const float u = quad->u_left, v = quad->v_top;
        if (!tile) continue;
        EXPECT_NE(std::find(tiles.begin(), tiles.end(), tile), tiles.end());
        EXPECT_GE(u, -1.0f);
        EXPECT_LE(u, 0.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 0.0f);
        if (u != last_u) ++changes;
        // The tile repeats 8 times across and 6 times down (a sample may fall between two writes).
        const float across = quad->u_right - quad->u_left, down = quad->v_bottom - quad->v_top;
        whole_windows += std::abs(across - 8) < 1e-5f && std::abs(down - 6) < 1e-5f;
        last_u = u;
    }
    EXPECT_GE(changes, 3);
    EXPECT_GT(whole_windows, 0);

    const size_t nodes = scene->nodes.size();
    grain_free(); // stops and joins the changer, takes the overlay out
    EXPECT_EQ(scene->nodes.size(), nodes - 1);
    EXPECT_FALSE(grain_visible());
    grain_set_on(); // no overlay: nothing to show, nothing breaks

    grain_init(); // works again after a free
    EXPECT_TRUE(grain_visible());
    EXPECT_EQ(scene->nodes.size(), nodes);
}
} // namespace
