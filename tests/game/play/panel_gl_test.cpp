// The panel drawn with real GL through SDL's offscreen driver (EGL, Mesa
// llvmpipe): the raised strip with its labels, the in-game menu and the
// notices land where a player reads them. With GLIMMER_PANEL_SHOTS set to a
// folder, a frame of every mode is written there as a PNG for a look.
#include "game/panel_fixture.h"
#include "render/gl_backend.h"
#include "world/inventory.h"

#include "support/offscreen_gl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// The game set up over a GL context (GameFixture's set-up is headless).
class PanelGl : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::temp_directory_path() / ("glimmer-panel-gl-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home / "data");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        const std::string error = gl.open();
        if (!error.empty()) GTEST_SKIP() << "no offscreen GL: " << error;
        hints_use_manual_clock(true);
        hints_set_script_runner([](const std::string&, int) {});
        MediaOptions options;
        options.audio_sink = "fakesink";
        media_init_with(0, nullptr, options);
        game_setup();
        started = true;
        game_set_state(STATE_GAMEPLAY);
    }
    void TearDown() override {
        if (started) {
            game_shutdown();
            media_shutdown();
        }
        hints_set_script_runner(nullptr);
        hints_use_manual_clock(false);
        gl.close();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // Draws a few frames and reads the last one.
    void draw(const std::string& name, float seconds = 0.1f) {
        Scene* scene = scene_get();
        for (float t = 0; t < seconds; t += 0.03f) {
            scene->last_ticks = SDL_GetTicks() - 30;
            scene_draw(scene);
        }
        frame = gl_backend_read_frame(1024, 768);
        if (const char* folder = std::getenv("GLIMMER_PANEL_SHOTS")) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), 1024, 768, 32, 1024 * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            IMG_SavePNG(s, (std::string(folder) + "/panel-" + name + ".png").c_str());
            SDL_FreeSurface(s);
        }
    }
    // Pixel at virtual (x, y), y up.
    const uint8_t* at(int x, int y) const { return &frame[(static_cast<size_t>(767 - y) * 1024 + x) * 4]; }
    // Near-white pixels (a caption's face) in the box of half size w, h around (x, y).
    int white_in(int x, int y, int w, int h) const {
        int n = 0;
        for (int py = y - h; py <= y + h; ++py)
            for (int px = x - w; px <= x + w; ++px)
                n += at(px, py)[0] > 220 && at(px, py)[1] > 220 && at(px, py)[2] > 220;
        return n;
    }

    // Mean of red, green and blue in the square of half size r around (x, y).
    double brightness(int x, int y, int r) const {
        double sum = 0;
        for (int py = y - r; py <= y + r; ++py)
            for (int px = x - r; px <= x + r; ++px)
                sum += (at(px, py)[0] + at(px, py)[1] + at(px, py)[2]) / 3.0;
        return sum / ((2 * r + 1) * (2 * r + 1));
    }

    std::filesystem::path home;
    OffscreenGl gl;
    bool started = false;
    std::vector<uint8_t> frame;
};

TEST_F(PanelGl, LabelsMenuCaptionsAndNoticesAreDrawnWhereTheyBelong) {
    inventory_add("matches", 3);
    inventory_add("map_piece", 2);
    inventory_add("lantern", 1);
    gui_refresh_inventory();
    draw("1-lowered");
    gameplay_treat_over(500, 5);
    draw("1-raised", 0.5f);
    ASSERT_TRUE(gui_inventory_raised());
    // The labels sit on the top right of their slots, inside the strip's picture.
    // (The strip keeps the catalogue's order: lantern, matches, map piece.)
    EXPECT_EQ(white_in(220, 96, 20, 10), 0) << "no label for a single lantern";
    EXPECT_GT(white_in(348, 96, 20, 10), 8) << "×3 on the second slot";
    EXPECT_GT(white_in(476, 96, 20, 10), 8) << "2/3 on the third slot";
    // The inventory caption on the raised strip stays on screen.
    EXPECT_GT(white_in(512, 130, 40, 8), 8);

    gui_open_menu();
    draw("1-menu");
    for (int y : {500, 404, 308})
        EXPECT_GT(white_in(512, y, 60, 12), 40) << "menu caption at " << y;

    gui_close_menu();
    gui_show_task("Find the lantern");
    gui_show_idea("Hint isn't ready.");
    ASSERT_TRUE(hints_clock_advance(0));
    draw("1-notices");
    EXPECT_GT(white_in(512, 700, 100, 10), 40) << "idea text in its box";
    EXPECT_GT(white_in(140, 162, 100, 8), 40) << "task line from the left edge";

    // Eight of nine hint segments lit; the ninth stays dark.
    for (int i = 0; i < 8; ++i)
        hints_add_hint_step();
    draw("1-hint-8");
    EXPECT_GT(brightness(998, 58, 5), brightness(1005, 77, 5) + 60) << "segment 8 lit, segment 9 dark";
    EXPECT_GT(brightness(905, 86, 5), brightness(1005, 77, 5) + 60) << "segment 1 lit, segment 9 dark";

    gameplay_set_mode(MODE_HIDDEN_OBJECTS);
    draw("2-hidden-objects");
    gameplay_set_mode(MODE_MINIGAME);
    draw("3-minigame");
    EXPECT_GT(white_in(954, 666, 20, 8), 8) << "minigame Skip";
    EXPECT_GT(white_in(70, 666, 20, 8), 8) << "Help";
    gameplay_set_mode(MODE_VIDEO);
    draw("4-video");
    EXPECT_GT(white_in(925, 721, 20, 8), 8) << "video Skip";
    keep_frame_on_failure(frame, "panel_gl_test-actual.png");

    // Seven items, the strip up, then scrolled by one: the right arrow, then the left one.
    gameplay_set_mode(MODE_INVENTORY);
    inventory_for_each([](InventoryItem& item) { inventory_add(item.name, 1); });
    gui_refresh_inventory();
    gameplay_treat_over(500, 5);
    draw("1-seven", 0.5f);
    gui_handle_click(892, 16);
    draw("1-scrolled");
}
} // namespace
