// Windowed classes, the letterbox rule and the mouse mapping.
#include "render/display.h"

#include <gtest/gtest.h>

namespace {
// Builds a full-screen Display by hand. Desktop and window sizes are equal, the aspect comes from
// w / h, and the viewport and picture size come from display_letterbox.
Display full_screen(int w, int h) {
    Display d;
    d.desktop_width = d.width = static_cast<uint16_t>(w);
    d.desktop_height = d.height = static_cast<uint16_t>(h);
    d.desktop_aspect = static_cast<float>(w * (1.0 / h));
    d.fullscreen = 1;
    int vw = w, vh = h;
    d.viewport = display_letterbox(d.desktop_aspect, w, h, &vw, &vh);
    d.view_width = static_cast<uint16_t>(vw);
    d.view_height = static_cast<uint16_t>(vh);
    return d;
}
} // namespace

TEST(DisplayClass, WindowedClassFollowsTheDesktop) {
    struct Case {
        int w, h, cls, ww, wh;
    } cases[] = {{1920, 1080, 4, 1024, 768}, {1280, 854, 4, 1024, 768}, {1280, 800, 3, 800, 600},
                 {1024, 768, 3, 800, 600},   {1023, 768, 0, 0, 0},      {800, 600, 0, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -1 lets the desktops below 1024 x 768 show that class 0 still writes zero
        // sizes.
        int ww = -1, wh = -1;
        EXPECT_EQ(display_windowed_class(c.w, c.h, &ww, &wh), c.cls) << c.w << "x" << c.h;
        EXPECT_EQ(ww, c.ww);
        EXPECT_EQ(wh, c.wh);
    }
}

TEST(DisplayLetterbox, WideTallAndFourThirdsDesktops) {
    Display wide = full_screen(1920, 1080);
    // 4:3 at 1080 rows is 1440 wide, leaving (1920 - 1440) / 2 = 240 on each side.
    EXPECT_EQ(wide.view_width, 1440);
    EXPECT_EQ(wide.viewport.x, 240);
    EXPECT_EQ(wide.viewport.width, 1440);
    EXPECT_EQ(wide.viewport.height, 1080);

    Display tall = full_screen(1280, 1024);
    // 4:3 at 1280 columns is 960 rows, leaving (1024 - 960) / 2 = 32 below and above.
    EXPECT_EQ(tall.view_height, 960);
    EXPECT_EQ(tall.viewport.y, 32);

    Display square = full_screen(1400, 1050);
    EXPECT_EQ(square.viewport.x, 0);
    EXPECT_EQ(square.viewport.y, 0);
    EXPECT_EQ(square.viewport.width, 1400);
    EXPECT_EQ(square.viewport.height, 1050);

    // The float aspect of 1340 x 1000 lies just above the number 1.34.
    Display barely_wide = full_screen(1340, 1000);
    // 1000 * 4 / 3 is 1333.3, kept as 1333, and (1340 - 1333) / 2 = 3.5 becomes 3.
    EXPECT_EQ(barely_wide.view_width, 1333);
    EXPECT_EQ(barely_wide.viewport.x, 3);
}

TEST(DisplayMouse, FullScreenSystemCursorMapsOnlyInsideThePicture) {
    Display d = full_screen(1920, 1080);
    float x = -1, y = -1;
    // The centre maps to (512, 384). Window row 0 maps to virtual y 768, so y is flipped.
    ASSERT_TRUE(display_map_mouse(d, false, 960, 540, &x, &y));
    EXPECT_FLOAT_EQ(x, 512);
    EXPECT_FLOAT_EQ(y, 384);
    // x 100 lies in the 240-wide left bar.
    EXPECT_FALSE(display_map_mouse(d, false, 100, 500, &x, &y));
    EXPECT_TRUE(display_map_mouse(d, false, 240, 0, &x, &y)); // the picture's edge counts
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 768);
}

TEST(DisplayMouse, CustomCursorOrWindowMapsTheWholeWindow) {
    Display d = full_screen(1920, 1080);
    float x = -1, y = -1;
    ASSERT_TRUE(display_map_mouse(d, true, 960, 540, &x, &y));
    EXPECT_FLOAT_EQ(x, 512);
    EXPECT_FLOAT_EQ(y, 384);
    // (0, 0) lies in the left bar yet still maps, to (0, 768), with the custom cursor.
    ASSERT_TRUE(display_map_mouse(d, true, 0, 0, &x, &y));
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 768);

    Display window;
    window.width = 800, window.height = 600, window.fullscreen = 0;
    // An 800 x 600 window maps linearly: 400 * 1024 / 800 = 512, and 768 - 150 * 768 / 600 = 576.
    ASSERT_TRUE(display_map_mouse(window, false, 400, 150, &x, &y));
    EXPECT_FLOAT_EQ(x, 512);
    EXPECT_FLOAT_EQ(y, 576);
}

TEST(DisplayMouse, AResizedWindowMapsThroughItsPictureAndFullScreenTakesEveryClick) {
    struct Case {
        int w, h;
        Viewport picture;
    } cases[] = {{1024, 768, {0, 0, 1024, 768}},
                 {800, 600, {0, 0, 800, 600}},
                 {1001, 500, {167, 0, 666, 500}},
                 {640, 900, {0, 210, 640, 480}}};
    for (const Case& c : cases) {
        // For 1001 x 500, the height is 500, the width 666 from 666.7, and x is (1001 - 666) / 2 =
        // 167. For 640 x 900, the picture is 480 rows and y is (900 - 480) / 2 = 210.
        const Viewport v = display_fit_picture(c.w, c.h);
        EXPECT_EQ(v.x, c.picture.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.picture.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.picture.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.picture.height) << c.w << "x" << c.h;
    }
    Display window;
    window.width = 640, window.height = 900, window.fullscreen = 0;
    float x = -1, y = -1;
    // The 210-row bar above the picture puts its top edge at window row 210.
    ASSERT_TRUE(display_map_mouse(window, true, 640, 210, &x, &y)); // the picture's top right corner
    EXPECT_FLOAT_EQ(x, 1024);
    EXPECT_FLOAT_EQ(y, 768);
    // (320, 100) is in the top bar, so it gives no pointer and no click.
    EXPECT_FALSE(display_map_mouse(window, true, 320, 100, &x, &y));
    EXPECT_FALSE(display_takes_click(window, 320, 100));
    // Full screen keeps reporting presses on its letterbox's bars.
    EXPECT_TRUE(display_takes_click(full_screen(1920, 1080), 100, 500));
}
