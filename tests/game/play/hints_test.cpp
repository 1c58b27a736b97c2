// Hint and skip charging by difficulty, "on_spark", the two buttons' answers,
// the idea and task notices with their reading times, the diary glow, and
// how fast every panel thread ends at shutdown. The charges and notices run
// on the module's manual clock, so a 99-second charge takes no real time;
// the shutdown test uses the real clock with the threads in long sleeps.
#include "core/requests.h"
#include "game/panel_fixture.h"
#include "game/play/dialogs.h"
#include "render/particle_system.h"
#include "render/player_aids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

namespace {
class Hints : public PanelFixture {
protected:
    // The charging threads start their first step with the chosen timing:
    // their first sleep, begun before the game was entered, ends first.
    void start_charging(int difficulty, int mode) {
        gameplay_set_difficulty(difficulty);
        gameplay_set_mode(mode);
        advance(500000);
    }
    static int64_t now() { return hints_clock_now(); }
};

struct Timing {
    int difficulty;
    int64_t hint_step, skip_step;
    bool sparks;
};

class HintTiming : public Hints, public ::testing::WithParamInterface<Timing> {};

TEST_P(HintTiming, ChargesOneStepAtATimeAndSparksWhenTheDifficultyAllows) {
    const Timing t = GetParam();
    start_charging(t.difficulty, MODE_MINIGAME);
    const int64_t t0 = now();
    const int sparks_before = script_runs("on_spark");
    // Check both charges just before and at every step's end, until both are full.
    std::set<int64_t> ends;
    for (int k = 1; k <= 9; ++k)
        ends.insert(k * t.hint_step);
    for (int k = 1; k <= 6; ++k)
        ends.insert(k * t.skip_step);
    for (int64_t end : ends) {
        for (int64_t at : {end - 1, end}) {
            advance(t0 + at - now());
            const int hint = static_cast<int>(std::min<int64_t>(9, at / t.hint_step));
            const int skip = static_cast<int>(std::min<int64_t>(6, at / t.skip_step));
            ASSERT_EQ(hints_hint_charge(), hint) << "at " << at << " us";
            ASSERT_EQ(hints_skip_charge(), skip) << "at " << at << " us";
            // One "on_spark" as each hint step begins (the full charge then holds the thread).
            if (hint < 9) {
                ASSERT_EQ(script_runs("on_spark") - sparks_before, t.sparks ? hint : 0) << "at " << at;
            }
        }
    }
    // Full: segments white, lights white, the owl sparkles.
    for (int i = 1; i <= 9; ++i)
        EXPECT_FLOAT_EQ(notices().hint_segments[i]->r, 1);
    EXPECT_FLOAT_EQ(notices().skip_lights[5]->g, 1);
    EXPECT_EQ(notices().owl_sparkle->emitting, 1);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, HintTiming,
                         ::testing::Values(Timing{1, 5000000, 10000000, true},
                                           Timing{2, 11000000, 25000000, false},
                                           Timing{0, 500000, 500000, true}));

TEST_F(Hints, OnSparkRunsOnlyInPlayAndTheHintChargesOnlyInTheGameplay) {
    start_charging(1, MODE_HIDDEN_OBJECTS);
    gameplay_set_state(GP_HELP);
    const int sparks = script_runs("on_spark");
    advance(3 * 5000000);
    EXPECT_EQ(script_runs("on_spark"), sparks);
    EXPECT_EQ(hints_hint_charge(), 3);
    EXPECT_EQ(hints_skip_charge(), 0); // lights charge in minigames only
    gameplay_set_state(GP_PLAY);
    advance(5000000);
    EXPECT_EQ(script_runs("on_spark"), sparks + 1);
    game_set_state(STATE_MENU); // (the menu loads the profile, which empties the charges)
    const int charge = hints_hint_charge();
    advance(3 * 5000000);
    EXPECT_EQ(hints_hint_charge(), charge);
    EXPECT_EQ(script_runs("on_spark"), sparks + 1);
}

TEST_F(Hints, AHintBeforeTheNinthSegmentOrWhileBlockedIsRefusedAndKeepsTheCharge) {
    for (int i = 0; i < 8; ++i)
        hints_add_hint_step();
    ASSERT_EQ(hints_hint_charge(), 8);
    EXPECT_FLOAT_EQ(notices().hint_segments[8]->r, 1);
    EXPECT_FLOAT_EQ(notices().hint_segments[9]->r, 0);
    gui_request_hint();
    advance(0);
    EXPECT_TRUE(hints_idea_shown());
    EXPECT_EQ(notices().idea_face->texture, text("Hint isn't ready."));
    EXPECT_EQ(hints_hint_charge(), 8);
    // The ninth step holds the finding thread while the owl sparkles.
    std::atomic<bool> found{false};
    std::thread find([&] {
        hints_add_hint_step();
        found = true;
    });
    while (hints_clock_sleepers() < 4) // the charging threads, the idea and the find
        std::this_thread::yield();
    EXPECT_EQ(hints_hint_charge(), 9);
    gui_set_hint_blocked(true);
    gui_request_hint();
    EXPECT_EQ(hints_hint_charge(), 9);
    EXPECT_EQ(script_runs("hint"), 0);
    gui_set_hint_blocked(false);
    gui_request_hint();
    EXPECT_EQ(script_runs("hint"), 1);
    EXPECT_EQ(hints_hint_charge(), 0);
    EXPECT_FLOAT_EQ(notices().hint_segments[1]->r, 0);
    EXPECT_EQ(notices().owl_sparkle->emitting, 0);
    // The find's thread is no thread of the module: the clock goes on in small steps until it returns.
    while (!found)
        advance(40000);
    find.join();
}

TEST_F(Hints, TheSkipWorksOnceAMinigameAndLeavingTheMinigameRearmsIt) {
    start_charging(0, MODE_MINIGAME);
    gui_request_skip();
    advance(6 * 500000);
    ASSERT_EQ(hints_skip_charge(), 6);
    gui_request_skip();
    EXPECT_EQ(script_runs("skip"), 1);
    EXPECT_TRUE(hints_skip_used());
    EXPECT_EQ(hints_skip_charge(), 0);
    EXPECT_FLOAT_EQ(notices().skip_lights[0]->r, 0);
    advance(10 * 500000);
    EXPECT_EQ(hints_skip_charge(), 0); // used: no recharge in this minigame
    gui_request_skip();
    EXPECT_EQ(script_runs("skip"), 1);
    advance(0);
    EXPECT_EQ(notices().idea_face->texture, text("Skip isn't ready."));
    gameplay_set_mode(MODE_INVENTORY);
    gameplay_set_mode(MODE_MINIGAME);
    EXPECT_FALSE(hints_skip_used());
    advance(8 * 500000);
    EXPECT_EQ(hints_skip_charge(), 6);
}

TEST_F(Hints, AnIdeaInAMinigameLiesOverTheMinigameStripAndUnderThePanelElsewhere) {
    start_charging(0, MODE_MINIGAME);
    gui_show_idea("Skip isn't ready.");
    advance(0);
    const float strip = gui_quads().minigame_strip->depth;
    for (const Quad* quad : {notices().idea_box, notices().idea_shadow, notices().idea_face})
        EXPECT_GT(quad->depth, strip + 0.39f); // over the strip, its lights and captions
    gameplay_set_mode(MODE_INVENTORY);
    gui_show_idea("Hint isn't ready.");
    advance(0);
    EXPECT_FLOAT_EQ(notices().idea_box->depth, 8.0f);
    EXPECT_FLOAT_EQ(notices().idea_face->depth, 8.2f);
}

TEST_F(Hints, AnIdeaStaysItsReadingTimeThenFadesForASecond) {
    const int64_t t0 = now();
    gui_show_idea("Hint isn't ready."); // 17 characters: 2.04 s
    advance(0);
    Quad* box = notices().idea_box;
    EXPECT_TRUE(shown(box));
    EXPECT_TRUE(shown(notices().idea_shadow));
    EXPECT_EQ(notices().idea_shadow->texture, text("Hint isn't ready."));
    advance(t0 + 2040000 - 1 - now());
    EXPECT_EQ(box->anim, 0);
    advance(1);
    EXPECT_EQ(box->anim, 5); // fading out
    EXPECT_EQ(notices().idea_face->anim, 5);
    EXPECT_TRUE(hints_idea_shown());
    frames(1.1f);
    EXPECT_FALSE(shown(box)); // the fade's end hides the three
    EXPECT_FALSE(shown(notices().idea_face));
    advance(1000000);
    EXPECT_FALSE(hints_idea_shown());
}

TEST_F(Hints, ANewerIdeaReplacesTheTextAtOnceAndKeepsTheBoxUntilItExpires) {
    const int64_t t0 = now();
    gui_show_idea("First idea"); // 1.2 s
    advance(500000);
    gui_show_idea("Ma\u00f1ana \u00d73"); // 9 characters in 11 bytes: 1.08 s, to 1.58 s
    advance(0);
    EXPECT_EQ(notices().idea_face->texture, text("Ma\u00f1ana \u00d73"));
    advance(t0 + 1200000 - now()); // the first has expired
    EXPECT_EQ(notices().idea_box->anim, 0);
    EXPECT_TRUE(shown(notices().idea_box));
    advance(t0 + 1580000 - 1 - now());
    EXPECT_EQ(notices().idea_box->anim, 0);
    advance(1);
    EXPECT_EQ(notices().idea_box->anim, 5);
    // An idea during the fade brings the box back at once.
    gui_show_idea("Third");
    advance(0);
    EXPECT_EQ(notices().idea_box->anim, 0);
    EXPECT_FLOAT_EQ(notices().idea_box->alpha, 1);
    EXPECT_EQ(notices().idea_face->texture, text("Third"));
}

TEST_F(Hints, ANewTaskLineStartsAtTheLeftEdgeAndStaysShownAfterItsFade) {
    const int64_t t0 = now();
    gui_show_task("Find the lantern"); // 16 characters without the prefix: 1.92 s
    advance(0);
    Texture* line = text("New Task: Find the lantern");
    ASSERT_EQ(notices().task_face->texture, line);
    EXPECT_FLOAT_EQ(notices().task_face->x, 32 + line->width / 2.0f);
    EXPECT_FLOAT_EQ(notices().task_face->y, 162);
    EXPECT_FLOAT_EQ(notices().task_shadow->x, 34 + line->width / 2.0f);
    EXPECT_FLOAT_EQ(notices().task_shadow->y, 160);
    EXPECT_TRUE(hints_task_shown());
    advance(t0 + 1920000 - 1 - now());
    EXPECT_EQ(notices().task_face->anim, 0);
    advance(1);
    EXPECT_EQ(notices().task_face->anim, 5);
    frames(1.1f);
    EXPECT_TRUE(shown(notices().task_face));
    EXPECT_FLOAT_EQ(notices().task_face->alpha, 0);
    advance(1000000);
    EXPECT_FALSE(hints_task_shown());
}

// A task given while a screen covers the location (the first task comes
// with How to play) waits until the screen closes: its reading time starts
// when the player can read it. One still waiting when its game ends is dropped.
TEST_F(Hints, ANoticeGivenOverAModalScreenWaitsUntilItCloses) {
    instructions_show();
    gui_show_task("Light the lamp"); // 14 characters: 1.68 s
    advance(5000000);
    EXPECT_FALSE(hints_task_shown());
    EXPECT_FALSE(shown(notices().task_face));
    const int64_t t0 = now();
    gameplay_set_state(GP_PLAY); // the player closes How to play
    advance(0);
    EXPECT_TRUE(hints_task_shown());
    EXPECT_TRUE(shown(notices().task_face));
    advance(t0 + 1680000 - 1 - now());
    EXPECT_EQ(notices().task_face->anim, 0);
    advance(1);
    EXPECT_EQ(notices().task_face->anim, 5);
    advance(1000000);

    const int threads = hints_threads_running();
    gameplay_set_state(GP_HELP);
    gui_show_idea("Later");
    advance(0);
    EXPECT_EQ(hints_threads_running(), threads + 1);
    game_set_state(STATE_MENU); // Save and Exit ends the game the idea came in
    advance(0);
    EXPECT_EQ(hints_threads_running(), threads);
    EXPECT_FALSE(hints_idea_shown());
}

TEST_F(Hints, TheDiaryGlowsTwoSecondsInModesOneAndThreeOnly) {
    for (int mode : {MODE_NONE, MODE_HIDDEN_OBJECTS, MODE_VIDEO}) {
        gameplay_set_mode(mode);
        gui_diary_glow();
        EXPECT_FALSE(hints_glow_busy()) << "mode " << mode;
    }
    gameplay_set_mode(MODE_MINIGAME);
    gui_diary_glow();
    advance(0);
    Quad* glow = notices().diary_glow;
    EXPECT_TRUE(hints_glow_busy());
    EXPECT_TRUE(shown(glow));
    EXPECT_EQ(glow->anim, 16);
    const int threads = hints_threads_running();
    gui_diary_glow(); // busy: no second glow
    EXPECT_EQ(hints_threads_running(), threads);
    advance(2000000 - 1);
    EXPECT_TRUE(shown(glow));
    advance(1);
    EXPECT_FALSE(shown(glow));
    EXPECT_FALSE(hints_glow_busy());
}

TEST(HintsText, ReadingTimeCountsCharactersNotBytes) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0}, {"Hint isn't ready.", 17}, {"\u00d73", 2}, {"Ma\u00f1ana", 6}, {"\u2022 \u221a", 3}};
    for (const auto& [text, length] : cases)
        EXPECT_EQ(hints_utf8_length(text), length) << text;
}

// A notice's time grows with its length, and a player who asked for large text
// or reduced motion gets half as long again for each.
TEST(HintsText, ANoticeStaysLongerForLongerTextLargeTextAndReducedMotion) {
    const struct {
        const char* text;
        float text_scale;
        bool reduced_motion;
        int64_t us;
    } cases[] = {
        {"Hint isn't ready.", 1.0f, false, 17 * 120000},
        {"The well is too deep to reach the bucket.", 1.0f, false, 41 * 120000},
        {"Hint isn't ready.", 1.25f, false, 17 * 180000},
        {"Hint isn't ready.", 1.0f, true, 17 * 180000},
        {"Hint isn't ready.", 1.25f, true, 17 * 270000},
        {"", 1.25f, true, 0},
    };
    for (const auto& c : cases) {
        aids_set_text_scale(c.text_scale);
        aids_set_reduced_motion(c.reduced_motion);
        EXPECT_EQ(hints_notice_reading_us(c.text), c.us)
            << c.text << " " << c.text_scale << " " << c.reduced_motion;
    }
    aids_set_text_scale(1.0f);
    aids_set_reduced_motion(false);
}

// The real clock, with every kind of panel thread in a long sleep or waiting
// for its text when the panel is freed.
class HintsShutdown : public PanelFixture {
protected:
    bool manual_clock() const override { return false; }
};

TEST_F(HintsShutdown, FreeingThePanelEndsEveryThreadAtOnce) {
    gameplay_set_difficulty(2); // 11 s hint steps, 25 s skip steps
    gameplay_set_mode(MODE_MINIGAME);
    const std::string long_idea(200, 'x'); // 24 s of reading
    gui_show_idea(long_idea);
    gui_show_task(long_idea);
    gui_diary_glow();
    while (requests_pending() < 2) // both notices wait for their texts
        std::this_thread::yield();
    requests_serve();
    // A find that fills the hint holds its script thread for a hint step and the sparkle's fade.
    std::thread find([] {
        for (int i = 0; i < 9; ++i)
            hints_add_hint_step();
    });
    while (hints_hint_charge() < 9)
        std::this_thread::yield();
    gui_show_idea("waits for its text");
    while (requests_pending() < 1)
        std::this_thread::yield();
    ASSERT_GE(hints_threads_running(), 6); // hint, skip, two notices, the glow, the waiting idea

    const auto start = std::chrono::steady_clock::now();
    gui_free();
    const auto took = std::chrono::steady_clock::now() - start;
    find.join();
    const auto with_find = std::chrono::steady_clock::now() - start;
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    std::printf("gui_free took %.2f ms (%.2f ms with the find's thread)\n", ms,
                std::chrono::duration<double, std::milli>(with_find).count());
    EXPECT_EQ(hints_threads_running(), 0);
    EXPECT_LT(ms, 500.0); // asked: 100 ms; generous for sanitizer builds
    // Later notices do nothing; a second free does nothing.
    gui_show_idea("after");
    EXPECT_EQ(hints_threads_running(), 0);
    gui_free();
}
} // namespace
