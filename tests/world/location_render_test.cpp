// Render test: a small location with a scrolled background, an animated
// static and a particle emitter, drawn through SDL's offscreen driver with the
// hand cursor on top, read back and checked; the frame is kept on failure.
#include "render/cursor.h"
#include "render/quad.h"
#include "support/offscreen_gl.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world_fixture.h"

#include <cstdlib>

namespace {
struct Rgb {
    int r, g, b;
};

class LocationRender : public world_test::DataTree {
protected:
    void SetUp() override {
        DataTree::SetUp(); // sets the backend headless: open GL after it
        ASSERT_EQ(gl.open(), "");
        // The background is 2048 wide: red on its left half, blue on its right.
        world_test::write_png(data_path("bg.png"), 64, 8,
                              [](int x, int) { return x < 32 ? 0xFF0000FFu : 0x0000FFFFu; });
        picture("lamp.png", 8, 8, 0x00FF00FF);
        picture("spark.png", 4, 4, 0xFFFFFFFF);
        const std::string cursors = "gui/cursors/cursor_";
        for (const char* name : {"regular", "magnifier", "hand", "arrow_up", "arrow_down", "arrow_right",
                                 "arrow_left", "eye", "dialog", "frozen"}) {
            picture(cursors + name + ".png", 8, 8, std::string(name) == "hand" ? 0xFFFF00FF : 0x808080FF);
            picture(cursors + name + "_pressed.png", 8, 8, 0x404040FF);
        }
        scene_free(scene);
        scene = scene_new(cache, 1);
        location = location_new(scene, cache);
    }
    void TearDown() override {
        location_clear(location.get());
        DataTree::TearDown();
        gl.close();
    }
    void draw(float mouse_x, float mouse_y) {
        scene->mouse_x = mouse_x;
        scene->mouse_y = mouse_y;
        scene_draw(scene);
        cursor_draw(scene);
        gl_backend_flush();
        frame = gl_backend_read_frame(1024, 768);
    }
    Rgb at(int x, int y) {
        const uint8_t* p = &frame[(static_cast<size_t>(767 - y) * 1024 + x) * 4];
        return {p[0], p[1], p[2]};
    }

    OffscreenGl gl;
    std::unique_ptr<Location> location;
    std::vector<uint8_t> frame;
};

TEST_F(LocationRender, ScrolledBackgroundAnimatedStaticParticlesAndHandCursor) {
    data("room",
         "STATIC bg BEGIN POSITION 1024 384 SIZE 2048 768 SCROLLED_SCREEN 2048 TEXTURE bg.png Z 0 END\n"
         "STATIC lamp BEGIN POSITION 200 600 SIZE 200 200 TEXTURE lamp.png Z 1 ANIMATION ROTATION 4 "
         "IGNORE_ALPHA CURSOR HAND END\n"
         "PARTICLES sparks BEGIN POSITION 800 200 SIZE 40 40 Z 2 TEXTURE spark.png EMISSION_SPEED 0 0 "
         "EMISSION_INTERVAL 0.01 0.02 PARTICLES_ALPHA 1 1 PARTICLES_COLOR #ffffff #ffffff "
         "PARTICLES_SIZE 12 12 PARTICLES_LIFETIME 5 6 BLENDING ADDITIVE END\n");
    testing::internal::CaptureStderr();
    location_load(location.get(), "room", false, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    location_treat_over(location.get(), 280, 600);
    EXPECT_EQ(scene->cursor_kind, CURSOR_HAND);

    // Pointer at the left edge: the background shows its red left end.
    draw(0, 600);
    EXPECT_GT(at(100, 100).r, 200);
    EXPECT_LT(at(100, 100).b, 50);
    // Pointer at the right edge: the picture has panned to its blue right end.
    draw(1023, 600);
    EXPECT_GT(at(100, 100).b, 200);
    EXPECT_LT(at(100, 100).r, 50);

    draw(280, 600);
    // The hand cursor (yellow) covers the lamp at the pointer.
    Rgb cursor = at(280, 600);
    EXPECT_GT(cursor.r, 200);
    EXPECT_GT(cursor.g, 200);
    EXPECT_LT(cursor.b, 50);
    // The rotating lamp (green) shows beside the cursor's square.
    EXPECT_GT(at(150, 600).g, 200);
    EXPECT_LT(at(150, 600).r, 50);
    // The prefilled emitter draws white particles over the blue background.
    int white = 0;
    for (int y = 170; y <= 230; ++y)
        for (int x = 770; x <= 830; ++x)
            white += at(x, y).r > 200 && at(x, y).g > 200 && at(x, y).b > 200;
    EXPECT_GT(white, 20);
    keep_frame_on_failure(frame, (old_dir / "location_render_actual.png").string());
}
} // namespace
