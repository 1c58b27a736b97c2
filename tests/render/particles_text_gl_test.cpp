// Render test: a particle system and a two-line caption drawn with real GL
// through SDL's offscreen driver (EGL, Mesa llvmpipe), read back and checked.
#include "render/gl_backend.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"

#include "support/offscreen_gl.h"
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
class ParticlesAndTextGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gl.open(), "");
        cache = textures_new();
        scene = scene_new(cache, 0);
    }
    void TearDown() override {
        if (scene) scene_free(scene);
        if (cache) textures_free(cache);
        gl.close();
    }

    // Pixel at virtual (x, y), y up: R, G, B.
    const uint8_t* at(int x, int y) const { return &frame[(static_cast<size_t>(767 - y) * 1024 + x) * 4]; }
    bool white_at(int x, int y) const { return at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200; }

    OffscreenGl gl;
    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
    std::vector<uint8_t> frame;
};
} // namespace

TEST_F(ParticlesAndTextGl, ParticlesAndATwoLineCaptionAreDrawn) {
    // Five still red squares of 40 units in a row, additive over black, in one batch.
    auto owned = particle_system_new(false);
    ParticleSystem* sparks = owned.get();
    sparks->texture = textures_add_generated(cache, "white", std::vector<uint8_t>(16 * 4, 255), 4, 4, 0);
    sparks->blend = BLEND_ADDITIVE;
    sparks->depth = 5;
    sparks->lifetime_min = sparks->lifetime_max = 1000;
    sparks->alpha_start = sparks->alpha_end = 1;
    sparks->size_start = sparks->size_end = 40;
    sparks->start_r = sparks->end_r = 1;
    sparks->y = 200;
    for (int i = 0; i < 5; ++i) {
        sparks->x = 100.0f + 100.0f * i;
        particle_system_emit(sparks);
    }
    for (Particle& p : sparks->particles)
        p.rotation = p.spin = 0; // upright squares
    scene_add_particle_system(scene, std::move(owned));

    // A centred caption whose second line is half as wide as the first.
    Texture* text = textures_gizmo_get_text(cache, "MMMMMMMM\nMMMM", TEXT_CENTRED,
                                            {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 32});
    ASSERT_NE(text, nullptr);
    auto caption = quad_new();
    quad_set_texture(caption.get(), text);
    quad_set_size(caption.get(), text->width, text->height);
    quad_set_position(caption.get(), 700, 500);
    quad_set_depth(caption.get(), 6);
    scene_add_quad(scene, std::move(caption));
    scene_sort(scene);

    const unsigned long batches_before = gl_backend_batches_drawn();
    scene_draw(scene);
    const unsigned long batches = gl_backend_batches_drawn() - batches_before;
    frame = gl_backend_read_frame(1024, 768);

    EXPECT_EQ(batches, 2u); // one for the five particles, one for the caption
    for (int i = 0; i < 5; ++i) {
        const int x = 100 + 100 * i;
        EXPECT_GT(at(x, 200)[0], 240) << "particle " << i;
        EXPECT_LT(at(x, 200)[1], 15) << "particle " << i;
        EXPECT_LT(at(x + 30, 200)[0], 15) << "outside particle " << i;
    }

    // Each line's white columns: the second spans about half the first, centred on the same x.
    const int left = 700 - text->width / 2, top = 500 + text->height / 2, skip = text->height / 2;
    auto span = [&](int row_from_top) {
        int first = 1024, last = -1;
        for (int y = top - row_from_top - skip; y < top - row_from_top; ++y)
            for (int x = left; x < left + text->width; ++x)
                if (white_at(x, y)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair<int, int>{first, last};
    };
    const auto [first_left, first_right] = span(0);
    const auto [second_left, second_right] = span(skip);
    ASSERT_LT(first_left, first_right);
    ASSERT_LT(second_left, second_right);
    EXPECT_NEAR((first_left + first_right) / 2.0, 700, 4);
    EXPECT_NEAR((second_left + second_right) / 2.0, 700, 4);
    EXPECT_NEAR(second_right - second_left, (first_right - first_left) / 2.0, 8);
    EXPECT_NEAR(second_left - left, text->width / 4.0, 6); // starts a quarter of the width in
    keep_frame_on_failure(frame, "particles_text_gl-actual.png");
}
