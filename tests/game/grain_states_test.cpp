// The film grain follows the game state: hidden over the logo, the intro
// video and the loading screen, shown again over the menus; Alt+G switches it.
// Runs the real start-up, so it needs the demo data tree in the build folder.
#include "game/game.h"
#include "game/game_fixture.h"
#include "render/gl_backend.h"
#include "render/grain.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
class GrainStates : public GameFixture {
protected:
    void TearDown() override {
        grain_set_off();
        GameFixture::TearDown();
    }
};
} // namespace

TEST_F(GrainStates, WithTheSettingOnTheGrainSkipsTheLogoIntroAndLoading) {
    grain_set_on();
    const struct {
        int state;
        bool visible;
    } steps[] = {{STATE_LOGO, false},   {STATE_INTRO, false},     {STATE_MENU, true},
                 {STATE_CREDITS, true}, {STATE_DIFFICULTY, true}, {STATE_LOADING, false},
                 {STATE_GAMEPLAY, true}};
    for (const auto& step : steps) {
        game_set_state(step.state);
        EXPECT_EQ(grain_visible(), step.visible) << "state " << step.state;
    }
}

TEST_F(GrainStates, AltGSwitchesTheGrain) {
    game_set_state(STATE_MENU);
    ASSERT_FALSE(grain_visible());
    on_key_down(SDLK_g, KMOD_LALT);
    EXPECT_TRUE(grain_visible());
    EXPECT_EQ(grain_setting(), 1);
    on_key_down(SDLK_g, KMOD_RALT);
    EXPECT_FALSE(grain_visible());
    on_key_down(SDLK_g, 0); // without Alt: no switch
    EXPECT_EQ(grain_setting(), 0);
}
