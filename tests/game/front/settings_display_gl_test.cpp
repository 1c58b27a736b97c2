// The settings dialog with a window from SDL's offscreen driver (EGL, Mesa
// llvmpipe; the backend stays headless): the display mode at start-up, the
// full-screen box, Cancel and a desktop without windowed mode.
#include "game/settings_fixture.h"

namespace {
// The same dialog with a window: SDL's offscreen driver gives a desktop and a
// window whose mode can change; the backend stays headless.
class SettingsDisplayTest : public SettingsDialogTest {
protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        display_ = display_init(0);
        if (!display_ || !display_->window) GTEST_SKIP() << "no offscreen window: " << SDL_GetError();
        ASSERT_NE(display_->windowed_class, 0);
    }
    void TearDown() override {
        display_free();
        SettingsDialogTest::TearDown();
    }
    Display* display_ = nullptr;
};

TEST_F(SettingsDisplayTest, WithoutAFileTheGameGoesFullScreenAndFlagsWithoutItGiveAWindow) {
    build();
    EXPECT_EQ(display_->fullscreen, 1);
    settings_release();
    SettingsRecord windowed;
    windowed.flags = 0x10;
    seed_file(windowed);
    settings_build();
    EXPECT_EQ(display_->fullscreen, 0);
    EXPECT_EQ(display_->width, display_->windowed_width);
}

TEST_F(SettingsDisplayTest, TheBoxSwitchesModesAndCancelGoesBackWithoutWriting) {
    build();
    ASSERT_EQ(display_->fullscreen, 1);
    settings_open(STATE_MENU);
    EXPECT_FLOAT_EQ(quads().fullscreen_caption.front->r, 1.0f);
    EXPECT_TRUE(shown(quads().fullscreen_mark));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    settings_on_click(FULLSCREEN_X, FULLSCREEN_Y);
    EXPECT_EQ(display_->fullscreen, 0);
    EXPECT_FALSE(shown(quads().fullscreen_mark));
    EXPECT_FALSE(on(SETTING_FULLSCREEN));
    // The system cursor shows exactly while the custom one is off.
    settings_on_click(CURSOR_X, CURSOR_Y);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    settings_on_click(CANCEL_X, BUTTON_Y);
    EXPECT_EQ(display_->fullscreen, 1);
    EXPECT_TRUE(on(SETTING_FULLSCREEN));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(file_exists());
}

TEST_F(SettingsDisplayTest, WithoutWindowedModeTheGameStaysFullScreen) {
    display_->windowed_class = 0;
    SettingsRecord windowed;
    windowed.flags = 0x10;
    seed_file(windowed);
    build();
    EXPECT_EQ(display_->fullscreen, 1);
    settings_open(STATE_MENU);
    EXPECT_FLOAT_EQ(quads().fullscreen_caption.front->r, 0.5f);
    EXPECT_FLOAT_EQ(quads().fullscreen_caption.shadow->r, 0.0f);
    settings_on_click(FULLSCREEN_X, FULLSCREEN_Y);
    EXPECT_EQ(display_->fullscreen, 1);
    EXPECT_TRUE(on(SETTING_FULLSCREEN));
}
} // namespace
