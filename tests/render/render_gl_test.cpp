// Render test: real GL drawing through SDL's offscreen driver (EGL, Mesa
// llvmpipe), read back and checked. Depth, blending, mirrored texture windows
// and scrolling quads.
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"

#include "support/offscreen_gl.h"
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
struct Rgb {
    int r, g, b;
};

class RenderGl : public ::testing::Test {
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

    // A picture of two opaque texels side by side: left and right colour.
    Texture* two_texels(const char* key, Rgb left, Rgb right) {
        std::vector<uint8_t> px = {uint8_t(left.r),  uint8_t(left.g),  uint8_t(left.b),  255,
                                   uint8_t(right.r), uint8_t(right.g), uint8_t(right.b), 255};
        return textures_add_generated(cache, key, px, 2, 1, 0);
    }
    Quad* add(Texture* t, float x, float y, float w, float h, float depth) {
        auto q = quad_new();
        quad_set_texture(q.get(), t);
        quad_set_position(q.get(), x, y);
        quad_set_size(q.get(), w, h);
        quad_set_depth(q.get(), depth);
        return scene_add_quad(scene, std::move(q));
    }
    void draw() {
        scene_draw(scene);
        frame = gl_backend_read_frame(1024, 768);
    }
    // Colour at virtual (x, y), y up.
    Rgb at(int x, int y) {
        const uint8_t* p = &frame[(static_cast<size_t>(767 - y) * 1024 + x) * 4];
        return {p[0], p[1], p[2]};
    }
    void expect_near(Rgb got, Rgb want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 6) << where;
        EXPECT_NEAR(got.g, want.g, 6) << where;
        EXPECT_NEAR(got.b, want.b, 6) << where;
    }

    OffscreenGl gl;
    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
    std::vector<uint8_t> frame;
};
} // namespace

TEST_F(RenderGl, DepthBlendMirrorAndScroll) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    Texture* red_green = two_texels("red-green", red, green);
    Texture* blues = two_texels("blue", blue, blue);
    Texture* white = two_texels("white", Rgb{255, 255, 255}, Rgb{255, 255, 255});

    add(red_green, 200, 600, 200, 100, 1); // plain window
    Quad* mirrored = add(red_green, 500, 600, 200, 100, 1);
    quad_set_texcoords(mirrored, 1, 1, 0, 0);       // mirrored both ways
    add(blues, 200, 300, 200, 200, 2);              // near quad drawn first ...
    add(red_green, 250, 300, 200, 200, 1);          // ... hides the far one drawn later
    Quad* glow = add(white, 800, 300, 200, 100, 3); // additive half-red over green
    add(red_green, 800, 300, 200, 200, 2.5f);
    scene_sort(scene);
    glow->blend = BLEND_ADDITIVE;
    quad_set_colour(glow, 0.5f, 0, 0);
    Quad* wide = add(blues, 1024, 100, 100, 50, 4); // scrolling: 1536 wide picture
    wide->scroll = 1;
    wide->scroll_width = 1536;
    scene->mouse_x = 1024; // pointer at the right edge: 512 units left
    draw();

    expect_near(at(120, 600), red, "plain left");
    expect_near(at(280, 600), green, "plain right");
    expect_near(at(420, 600), green, "mirrored left");
    expect_near(at(580, 600), red, "mirrored right");
    expect_near(at(250, 300), blue, "near quad covers the far one drawn after it");
    expect_near(at(340, 300), green, "far quad outside the near one");
    expect_near(at(880, 300), Rgb{128, 255, 0}, "additive glow over the green half");
    expect_near(at(512, 100), blue, "scrolled quad at x - 512");
    expect_near(at(1000, 100), Rgb{0, 0, 0}, "nothing where the unscrolled quad would be");
    keep_frame_on_failure(frame, "render_gl_depth_blend_mirror_scroll-actual.png");
}

TEST_F(RenderGl, LeavingOutCoveredQuadsChangesNoPixel) {
    std::vector<uint8_t> half(4 * 4 * 4);
    for (size_t i = 0; i < half.size(); i += 4)
        half[i] = 200, half[i + 1] = 80, half[i + 2] = 40, half[i + 3] = 128;
    Texture* translucent = textures_add_generated(cache, "translucent", half, 4, 4, 0);
    Texture* backdrop = two_texels("backdrop", Rgb{30, 90, 200}, Rgb{220, 180, 20});
    Texture* panel = two_texels("panel", Rgb{90, 40, 10}, Rgb{10, 120, 60});

    add(translucent, 512, 384, 1024, 768, 0); // the live street under everything
    add(backdrop, 300, 500, 100, 100, 1);     // an object under the backdrop
    add(translucent, 512, 384, 300, 300, 0.5f)->blend = BLEND_ADDITIVE;
    add(backdrop, 512, 384, 1024, 768, 8);               // the backdrop over the street, under the panel
    add(panel, 512, 75, 1024, 150, 9);                   // the panel
    add(panel, 200, 300, 150, 150, 9.6f)->rotation = 30; // a turned opaque picture
    add(backdrop, 700, 300, 200, 200, 9.7f)->alpha = 0.5f;
    add(translucent, 512, 384, 400, 200, 9.8f); // a dialog

    draw();
    const std::vector<uint8_t> culled = frame;
    const FillFigures fill = gl_backend_fill();
    gl_backend_set_culling(false);
    draw();
    gl_backend_set_culling(true);
    const FillFigures all = gl_backend_fill();

    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        if (std::abs(frame[i] - culled[i]) > 1) ++differing;
    EXPECT_EQ(differing, 0u);
    EXPECT_LT(fill.filled, all.filled - 1.0); // the street is not drawn
    EXPECT_LT(fill.blended, all.blended - 1.8);
    EXPECT_DOUBLE_EQ(all.filled, all.blended);
    if (differing) keep_frame_on_failure(culled, "render_gl_culled-actual.png");
}
