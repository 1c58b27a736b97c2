// The game's own cursor: one picture per kind, the pressed variant, the
// override picture, the focus rule and the pulse of the context cursors.
#include "render/cursor.h"
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
const char* const NAMES[10] = {"regular",    "magnifier",  "hand", "arrow_right", "arrow_up",
                               "arrow_left", "arrow_down", "eye",  "dialog",      "frozen"};

// Each picture gets its own width, so a test can tell them apart.
void write_png(const fs::path& path, int w) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        old_dir = fs::current_path();
        dir = fs::temp_directory_path() / ("glimmer-cursor-" + std::to_string(::getpid()));
        const fs::path folder = dir / "share/frostwick/gui/cursors";
        fs::create_directories(folder);
        for (int kind = 0; kind < 10; ++kind) {
            write_png(folder / (std::string("cursor_") + NAMES[kind] + ".png"), 10 + kind);
            if (kind != 8)
                write_png(folder / (std::string("cursor_") + NAMES[kind] + "_pressed.png"), 30 + kind);
        }
        fs::current_path(dir);
        cache = textures_new();
        scene = scene_new(cache, 1);
        scene->has_mouse_focus = 1;
    }
    void TearDown() override {
        scene_free(scene);
        textures_free(cache);
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    int picture_width() {
        Texture* t = cursor_picture(scene);
        return t ? t->width : -1;
    }

    fs::path old_dir, dir;
    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
};

TEST_F(Cursor, EachKindHasItsPictureAndPressedVariant) {
    for (int kind = 0; kind < 10; ++kind) {
        scene_set_cursor(scene, kind);
        scene->button_held = 0;
        EXPECT_EQ(picture_width(), 10 + kind) << NAMES[kind];
        scene->button_held = 1;
        // The dialog cursor looks the same pressed.
        EXPECT_EQ(picture_width(), kind == 8 ? 18 : 30 + kind) << NAMES[kind];
    }
}

TEST_F(Cursor, OverrideAndFocusRules) {
    Texture* carried = cache->textures.begin()->second.get();
    scene_set_cursor(scene, 2);
    scene->cursor_override = carried;
    EXPECT_EQ(cursor_picture(scene), carried); // over any kind, pressed or not
    scene->button_held = 1;
    EXPECT_EQ(cursor_picture(scene), carried);
    scene->button_held = 0;

    // Without the mouse, or with the custom cursor off, only a carried item is drawn.
    scene->has_mouse_focus = 0;
    EXPECT_EQ(cursor_picture(scene), carried);
    scene->cursor_override = nullptr;
    EXPECT_EQ(cursor_picture(scene), nullptr);
    scene->has_mouse_focus = 1;
    scene->custom_cursor = 0;
    EXPECT_EQ(cursor_picture(scene), nullptr);
    scene->cursor_override = carried;
    EXPECT_EQ(cursor_picture(scene), carried);

    // On the bars beside the picture the system pointer shows and the game draws nothing.
    scene->custom_cursor = 1;
    scene->pointer_on_bars = 1;
    EXPECT_EQ(cursor_picture(scene), nullptr);
    scene->cursor_override = nullptr;
    EXPECT_EQ(cursor_picture(scene), nullptr);
    scene->pointer_on_bars = 0;
    EXPECT_NE(cursor_picture(scene), nullptr);
}

TEST_F(Cursor, ContextCursorsPulseAboutFourPercent) {
    for (int kind : {0, 9})
        EXPECT_FLOAT_EQ(cursor_pulse(kind, 314), 1.0f);
    for (int kind = 1; kind <= 8; ++kind) {
        EXPECT_NEAR(cursor_pulse(kind, 314), 1.04f, 1e-4) << kind; // sin(pi/2) at 314 ms
        EXPECT_NEAR(cursor_pulse(kind, 942), 0.96f, 1e-4) << kind;
    }
    // One period is 2 pi / 0.005 ms, about 1.26 s.
    EXPECT_NEAR(cursor_pulse(2, 100), cursor_pulse(2, 100 + 1257), 2e-4);
}

TEST_F(Cursor, DrawsA128SquareCentredOnThePointerInFront) {
    scene_set_cursor(scene, 2); // hand: pulses
    scene->mouse_x = 300;
    scene->mouse_y = 200;
    scene->draw_ticks = 314;
    gl_backend_clear_recorded();
    cursor_draw(scene);
    ASSERT_EQ(gl_backend_recorded().size(), 1u);
    const DrawItem& item = gl_backend_recorded()[0];
    const float half = 64 * cursor_pulse(2, 314);
    EXPECT_NEAR(item.corners[0].x, 300 - half, 1e-3);
    EXPECT_NEAR(item.corners[0].y, 200 + half, 1e-3);
    EXPECT_NEAR(item.corners[2].x, 300 + half, 1e-3);
    EXPECT_FLOAT_EQ(item.corners[0].z, 10);
    EXPECT_FLOAT_EQ(item.corners[1].u, 1);
    EXPECT_FLOAT_EQ(item.corners[2].v, 1);
    EXPECT_EQ(item.blend, BLEND_NORMAL);
    EXPECT_EQ(item.wrap, 1);
    EXPECT_EQ(item.texture, scene->cursor_pictures[2]->gl_name);

    scene->custom_cursor = 0; // nothing to draw
    gl_backend_clear_recorded();
    cursor_draw(scene);
    EXPECT_TRUE(gl_backend_recorded().empty());
}
} // namespace
