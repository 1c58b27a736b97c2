// The real program under Xvfb: the logo, skipping it, quitting, full screen.
#include "game_runner.h"

#include <gtest/gtest.h>

TEST(EndToEnd, TheLogoShowsAndAClickSkipsIt) {
    GameRun run = run_game("1500 screenshot @OUT@/logo.png\n"
                           "2000 click 512 384\n"
                           "2600 screenshot @OUT@/after.png\n"
                           "3000 quit\n");
    ASSERT_EQ(run.status, 0) << run.log;
    Screenshot logo = run.shot("logo.png"), after = run.shot("after.png");
    ASSERT_TRUE(logo.loaded()) << run.log;
    ASSERT_TRUE(after.loaded()) << run.log;
    EXPECT_EQ(logo.width, 1024);
    EXPECT_EQ(logo.height, 768);
    // Halfway through its animation the logo fills the window's middle.
    EXPECT_GT(logo.brightness(312, 234, 400, 300), 8.0);
    EXPECT_NE(logo.rgba, after.rgba) << "the click did not leave the logo";
}

TEST(EndToEnd, AltF4EndsTheProgramWithStatusZero) {
    GameRun run = run_game("1000 key F4 alt\n");
    EXPECT_EQ(run.status, 0) << run.log;
}

TEST(EndToEnd, AltReturnGoesFullScreenWithALetterbox) {
    GameRun run = run_game("1200 key Return alt\n"
                           "2200 screenshot @OUT@/full.png\n"
                           "2600 quit\n",
                           true);
    ASSERT_EQ(run.status, 0) << run.log;
    Screenshot full = run.shot("full.png");
    ASSERT_TRUE(full.loaded()) << run.log;
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 1024);
    // A 5:4 desktop keeps 4:3 with 32 black rows above and below the picture.
    EXPECT_LT(full.brightness(0, 0, 1280, 30), 1.0);
    EXPECT_LT(full.brightness(0, 994, 1280, 30), 1.0);
    EXPECT_GT(full.brightness(340, 312, 600, 400), 8.0);
}

TEST(EndToEnd, TheIntroVideoPlaysAndAClickSkipsIt) {
    GameRun run = run_game("500 click 512 384\n"
                           "2600 screenshot @OUT@/intro-a.png\n"
                           "3600 screenshot @OUT@/intro-b.png\n"
                           "4000 click 512 384\n"
                           "4600 screenshot @OUT@/menu.png\n"
                           "5000 quit\n");
    ASSERT_EQ(run.status, 0) << run.log;
    Screenshot a = run.shot("intro-a.png"), b = run.shot("intro-b.png"), menu = run.shot("menu.png");
    ASSERT_TRUE(a.loaded() && b.loaded() && menu.loaded()) << run.log;
    // The title card is on screen and moving: its frames differ a second apart.
    EXPECT_GT(a.brightness(0, 0, 1024, 768), 8.0);
    EXPECT_NE(a.rgba, b.rgba) << "the intro video does not play";
    // The click left the intro: the menu's picture is neither of its frames.
    EXPECT_NE(menu.rgba, a.rgba);
    EXPECT_NE(menu.rgba, b.rgba);
}
