// The game-state machine: timed states, skipping, every press of a frame, the
// same state twice, quitting and the start location.
#include "game/front/menu.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/script.h"

#include "support/watchdog.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
class GameStates : public GameFixture {
protected:
    static SDL_Event mouse_press(Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = button;
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    void dispatch_one_frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events)
            game_dispatch_event(e);
    }
};
} // namespace

TEST_F(GameStates, StartUpShowsTheAnimatedLogo) {
    EXPECT_EQ(game_get_state(), STATE_LOGO);
    Quad* logo = menu_quads().logo;
    EXPECT_FALSE(quad_is_hidden(logo));
    EXPECT_EQ(logo->anim, 6); // the logo animation
    EXPECT_TRUE(quad_is_hidden(menu_quads().intro));
}

TEST_F(GameStates, TimedStatesMoveOnWhenTheirTimeIsOver) {
    game_advance_timers(5.0f);
    EXPECT_EQ(game_get_state(), STATE_LOGO); // only "greater than 5" moves on
    game_advance_timers(0.01f);
    EXPECT_EQ(game_get_state(), STATE_INTRO);
    EXPECT_FALSE(quad_is_hidden(menu_quads().intro));
    game_advance_timers(7.01f);
    EXPECT_EQ(game_get_state(), STATE_MENU);
    EXPECT_TRUE(quad_is_hidden(menu_quads().intro));
    game_set_state(STATE_CREDITS);
    game_advance_timers(52.0f);
    EXPECT_EQ(game_get_state(), STATE_CREDITS);
    game_advance_timers(0.01f);
    EXPECT_EQ(game_get_state(), STATE_MENU);
}

// Every press counts, however many come in one frame.
TEST_F(GameStates, TwoPressesInOneFrameAreTwoClicks) {
    dispatch_one_frame({mouse_press(), mouse_press(SDL_BUTTON_RIGHT)});
    EXPECT_EQ(game_get_state(), STATE_MENU);
    EXPECT_EQ(scene_get()->button_held, 1);
}

TEST_F(GameStates, TheMiddleButtonIsNoClick) {
    dispatch_one_frame({mouse_press(SDL_BUTTON_MIDDLE)});
    EXPECT_EQ(game_get_state(), STATE_LOGO);
}

TEST_F(GameStates, AnyKeyEvenAModifierAloneSkipsLogoIntroAndCredits) {
    dispatch_one_frame({key(SDLK_LSHIFT)});
    EXPECT_EQ(game_get_state(), STATE_INTRO);
    dispatch_one_frame({key(SDLK_LCTRL)});
    EXPECT_EQ(game_get_state(), STATE_MENU);
    game_set_state(STATE_CREDITS);
    dispatch_one_frame({key(SDLK_a)});
    EXPECT_EQ(game_get_state(), STATE_MENU);
}

TEST_F(GameStates, EnteringTheCurrentStateDoesNothing) {
    game_set_state(STATE_CREDITS);
    Quad* credits = menu_quads().credits;
    game_advance_timers(10.0f);
    float y = credits->y;
    credits->y = y + 100; // as if it had scrolled
    game_set_state(STATE_CREDITS);
    EXPECT_FLOAT_EQ(game_state_timer(), 10.0f);
    EXPECT_FLOAT_EQ(credits->y, y + 100); // the credits did not restart
}

TEST_F(GameStates, CreditsScrollFromTheTopAtTheirHeightOverFiftyTwoSeconds) {
    game_set_state(STATE_CREDITS);
    Quad* credits = menu_quads().credits;
    const int h = credits->texture.get()->height;
    EXPECT_FLOAT_EQ(credits->y, 768 - h / 2.0f);
    EXPECT_EQ(credits->anim, 1);
    EXPECT_FLOAT_EQ(credits->p2, static_cast<float>((h - 768) / 52));
    EXPECT_FLOAT_EQ(credits->duration, 52.0f);
}

TEST_F(GameStates, AltF4AndTheWindowsCloseButtonQuit) {
    dispatch_one_frame({key(SDLK_F4, KMOD_LALT)});
    EXPECT_TRUE(game_quit_requested());
    game_shutdown();
    game_setup();
    EXPECT_FALSE(game_quit_requested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    dispatch_one_frame({quit});
    EXPECT_TRUE(game_quit_requested());
}

// Handlers still asking for the diary, items and variables when the game
// shuts down, one waiting and one looping in Lua without engine calls, are
// ended before the diary, the inventory and the variables are taken apart
// (the AddressSanitizer and ThreadSanitizer builds see any overlap), and
// shutdown does not hang on them.
TEST_F(GameStates, ShutdownEndsRunningHandlersBeforeTheirDataGoes) {
    game_set_state(STATE_MENU);
    game_set_state(STATE_GAMEPLAY); // Play: a game in play, whose handlers run
    ASSERT_TRUE(script_run_string("function busy() while true do diary_show(1) how_many('matches') "
                                  "profile_get_integer('map_pieces') diary_hide(1) end end\n"
                                  "function sleepy() wait(60) end\n"
                                  "function spin() while true do end end"));
    for (const char* handler : {"busy", "busy", "sleepy", "spin"})
        script_run_handler(handler, 0);
    while (script_handlers_running() < 4)
        SDL_Delay(1);
    SDL_Delay(20);
    {
        Watchdog dog(std::chrono::seconds(20), "shutdown with handlers running");
        game_shutdown();
    }
    EXPECT_EQ(script_handlers_running(), 0);
    game_setup();
}

// No handler starts outside a game in play (before the first Play, or after
// Save and Exit), so nothing of the menu's time is a game's.
TEST_F(GameStates, HandlersStartOnlyWhileAGameIsInPlay) {
    ASSERT_TRUE(script_run_string("function mark() marked = (marked or 0) + 1 end"));
    auto marked = [] { return script_run_string("assert((marked or 0) == 0)"); };
    script_run_handler("mark", 0);
    EXPECT_EQ(script_handlers_running(), 0);
    game_set_state(STATE_MENU);
    game_set_state(STATE_GAMEPLAY);
    EXPECT_TRUE(script_game_in_play());
    game_set_state(STATE_SETTINGS); // Preferences keep the game
    EXPECT_TRUE(script_game_in_play());
    game_set_state(STATE_GAMEPLAY);
    game_set_state(STATE_MENU); // Save and Exit ends it
    EXPECT_FALSE(script_game_in_play());
    script_run_handler("mark", 0);
    EXPECT_EQ(script_handlers_running(), 0);
    EXPECT_TRUE(marked());
}
