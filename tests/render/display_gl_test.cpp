// The display with a real window from SDL's offscreen driver (EGL, Mesa
// llvmpipe): a window the player resized keeps the picture at 4:3 between
// black bars, and the mouse mapping follows it. Outlines drawn by the GL
// backend land on the rectangle's edges.
#include "render/display.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
class DisplayGl : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        gl_backend_set_headless(false);
        display = display_init(0);
        if (!display || !display->window) GTEST_SKIP() << "no offscreen window: " << SDL_GetError();
        if (display->windowed_class == 0) GTEST_SKIP() << "the offscreen desktop has no windowed mode";
        gl_init();
        cache = textures_new();
        white = textures_add_generated(cache, ":white", std::vector<uint8_t>(4, 255), 1, 1, 0);
    }
    void TearDown() override {
        if (cache) textures_free(cache);
        display_free();
        gl_backend_set_headless(true);
    }

    // The whole virtual screen in white, read back at the window's size.
    std::vector<uint8_t> draw_white_screen(int w, int h) {
        gl_backend_clear();
        DrawItem item{white->gl_name,
                      0,
                      BLEND_NORMAL,
                      1,
                      1,
                      1,
                      1,
                      {{0, 768, 0, 0, 0}, {1024, 768, 0, 1, 0}, {1024, 0, 0, 1, 1}, {0, 0, 0, 0, 1}}};
        gl_backend_draw(item);
        gl_backend_flush();
        return gl_backend_read_frame(w, h);
    }
    static int red(const std::vector<uint8_t>& frame, int w, int x, int y) {
        return frame[(static_cast<size_t>(y) * w + x) * 4];
    }

    Display* display = nullptr;
    TextureCache* cache = nullptr;
    Texture* white = nullptr;
};
} // namespace

// NOTE: the offscreen driver keeps the surface it made for the first window
// size, so the resized windows here are smaller than that one (800 x 600).
TEST_F(DisplayGl, AResizedWindowKeepsFourThirdsBetweenBarsThatTakeNoClicks) {
    struct Case {
        int w, h;       // the window the player made
        Viewport shown; // where the picture lies (rows from the bottom)
    } cases[] = {{800, 300, {200, 0, 400, 300}}, {600, 600, {0, 75, 600, 450}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetWindowSize(display->window, c.w, c.h);
        display_window_resized(display);
        ASSERT_EQ(display->width, c.w);
        ASSERT_EQ(display->height, c.h);
        EXPECT_EQ(display->viewport.x, c.shown.x);
        EXPECT_EQ(display->viewport.y, c.shown.y);
        EXPECT_EQ(display->viewport.width, c.shown.width);
        EXPECT_EQ(display->viewport.height, c.shown.height);

        const std::vector<uint8_t> frame = draw_white_screen(c.w, c.h);
        const int left = c.shown.x, right = c.shown.x + c.shown.width - 1;
        const int top = c.h - c.shown.y - c.shown.height, bottom = c.h - c.shown.y - 1;
        EXPECT_EQ(red(frame, c.w, left, top), 255); // the picture's corners
        EXPECT_EQ(red(frame, c.w, right, bottom), 255);
        // The bars stay black.
        if (left > 0) {
            EXPECT_EQ(red(frame, c.w, left - 1, c.h / 2), 0);
        }
        if (right < c.w - 1) {
            EXPECT_EQ(red(frame, c.w, right + 1, c.h / 2), 0);
        }
        if (top > 0) {
            EXPECT_EQ(red(frame, c.w, c.w / 2, top - 1), 0);
        }
        if (bottom < c.h - 1) {
            EXPECT_EQ(red(frame, c.w, c.w / 2, bottom + 1), 0);
        }

        // The picture's corners are the virtual screen's corners, with either cursor.
        float x = -1, y = -1;
        ASSERT_TRUE(display_map_mouse(*display, true, left, top, &x, &y));
        EXPECT_FLOAT_EQ(x, 0);
        EXPECT_FLOAT_EQ(y, 768);
        ASSERT_TRUE(display_map_mouse(*display, false, left + c.shown.width, top + c.shown.height, &x, &y));
        EXPECT_FLOAT_EQ(x, 1024);
        EXPECT_FLOAT_EQ(y, 0);
        // The bars report no pointer and take no clicks; the picture does.
        const int bar_x = left > 0 ? left / 2 : c.w / 2, bar_y = top > 0 ? top / 2 : c.h / 2;
        EXPECT_FALSE(display_map_mouse(*display, true, bar_x, bar_y, &x, &y));
        EXPECT_FALSE(display_takes_click(*display, bar_x, bar_y));
        EXPECT_TRUE(display_takes_click(*display, c.w / 2, c.h / 2));
    }

    // Back to the standard window: the whole window is the picture again.
    display_set_windowed(display);
    display_window_resized(display);
    EXPECT_EQ(display->viewport.x, 0);
    EXPECT_EQ(display->viewport.y, 0);
    EXPECT_EQ(display->viewport.width, display->windowed_width);
    EXPECT_TRUE(display_takes_click(*display, 0, 0));
}

TEST_F(DisplayGl, FullScreenIgnoresTheWindowsSizeEvents) {
    display_set_fullscreen(display);
    const Viewport letterbox = display->viewport;
    SDL_SetWindowSize(display->window, 700, 300);
    display_window_resized(display);
    EXPECT_EQ(display->width, display->desktop_width);
    EXPECT_EQ(display->viewport.x, letterbox.x);
    EXPECT_EQ(display->viewport.width, letterbox.width);
}

TEST_F(DisplayGl, AnOutlineDrawsTheRectanglesEdgesOverWhatWasDrawn) {
    display_set_windowed(display);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(display->window, &w, &h);
    gl_backend_clear();
    gl_backend_draw_outline({100, 100, 300, 200, 9.95f, 1, 0, 0, 1});
    const std::vector<uint8_t> frame = gl_backend_read_frame(w, h);
    // The reddest and the greenest pixel within 2 pixels of a virtual point.
    auto near = [&](float vx, float vy, int channel) {
        const int cx = static_cast<int>(vx * w / 1024), cy = static_cast<int>(h - vy * h / 768);
        int best = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                best = std::max<int>(best, frame[(static_cast<size_t>(y) * w + x) * 4 + channel]);
        return best;
    };
    EXPECT_GT(near(200, 100, 0), 200); // bottom edge
    EXPECT_GT(near(200, 200, 0), 200); // top edge
    EXPECT_GT(near(100, 150, 0), 200); // left edge
    EXPECT_GT(near(300, 150, 0), 200); // right edge
    EXPECT_EQ(near(200, 150, 0), 0);   // inside: only the outline is drawn
    EXPECT_EQ(near(200, 100, 1), 0);   // red, not white
}
