// Reading autopilot files, running their steps against the game's state, and the frame log.
#include "game/drivers/autopilot.h"
#include "game/game.h"
#include "game/play/gameplay.h"
#include "support/temporary_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// The commands of the steps due at a time, joined by spaces.
std::string due_at(unsigned now_ms, const AutopilotWorld& world = {}) {
    // Each step autopilot_take_due hands out for this time and world is written as its command,
    // with ":" and its argument when it has one, so two screenshot steps with arguments a and b
    // due together give "screenshot:a screenshot:b".
    std::string names;
    for (const AutopilotStep& step : autopilot_take_due(now_ms, world))
        names +=
            (names.empty() ? "" : " ") + step.command + (step.argument.empty() ? "" : ":" + step.argument);
    return names;
}

// Builds a world with the game state, the gameplay state (GP_PLAY unless given) and the main
// location; every other field keeps what a default AutopilotWorld holds, so the overlay and charge
// waits below set them themselves.
AutopilotWorld in_state(int state, const std::string& location = "", int gameplay = GP_PLAY) {
    AutopilotWorld world;
    world.game_state = state;
    world.gameplay_state = gameplay;
    world.location = location;
    return world;
}
} // namespace

TEST(Autopilot, ReadsEveryCommandAndSkipsWhatItCannotRead) {
    auto steps = autopilot_parse("# a comment\n"
                                 "100 move 10 20\n"
                                 "200 click 512 384\n"
                                 "300 key Return alt\n"
                                 "400 screenshot /tmp/x.png\n"
                                 "\n"
                                 "500 dance\n"
                                 "600 click 5\n"
                                 "700 quit\n");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].command, "move");
    EXPECT_FLOAT_EQ(steps[0].y, 20);
    EXPECT_EQ(steps[1].at_ms, 200u);
    EXPECT_FLOAT_EQ(steps[1].x, 512);
    EXPECT_EQ(steps[2].argument, "Return");
    // The trailing word "alt" is read into mods as the left Alt key.
    EXPECT_EQ(steps[2].mods, static_cast<unsigned>(KMOD_LALT));
    EXPECT_EQ(steps[3].argument, "/tmp/x.png");
    EXPECT_EQ(steps[4].command, "quit");
    EXPECT_EQ(steps[4].line, 9);
}

// Each row is a line read alone: whether it gives a step, whether its time is relative (a leading
// "+" or no time at all), its time, and for waits what is watched, the name waited for and the
// timeout, AUTOPILOT_WAIT_TIMEOUT_MS when none is written.
TEST(Autopilot, ReadsTimesAndWaits) {
    struct Case {
        const char* line;
        bool read;
        bool relative;
        unsigned at_ms;
        const char* argument;
        const char* target;
        unsigned timeout_ms;
    };
    const Case cases[] = {
        {"1500 click 1 2", true, false, 1500, "", "", 0},
        {"+500 click 1 2", true, true, 500, "", "", 0},
        {"click 1 2", true, true, 0, "", "", 0},
        {"wait state GAMEPLAY 20000", true, true, 0, "state", "GAMEPLAY", 20000},
        {"+10 wait gameplay CONFIRM", true, true, 10, "gameplay", "CONFIRM", AUTOPILOT_WAIT_TIMEOUT_MS},
        {"wait location locations/06_well/well 9000", true, true, 0, "location", "locations/06_well/well",
         9000},
        {"wait overlay locations/05_garden/shed", true, true, 0, "overlay", "locations/05_garden/shed",
         AUTOPILOT_WAIT_TIMEOUT_MS},
        {"wait overlay closed 4000", true, true, 0, "overlay", "closed", 4000},
        {"wait hint ready 60000", true, true, 0, "hint", "ready", 60000},
        {"wait skip ready", true, true, 0, "skip", "ready", AUTOPILOT_WAIT_TIMEOUT_MS},
        {"900 memory", true, false, 900, "", "", 0},
        {"+100 kill", true, true, 100, "", "", 0},
        {"wait hint soon", false, false, 0, "", "", 0},         // ready is the one thing to wait for
        {"wait state PLAY", false, false, 0, "", "", 0},        // a modal state is no game state
        {"wait state NONE", false, false, 0, "", "", 0},        // never waited for
        {"wait gameplay GAMEPLAY", false, false, 0, "", "", 0}, // nor a game state a modal one
        {"wait state MENU soon", false, false, 0, "", "", 0},   // the timeout is a number
        {"wait location", false, false, 0, "", "", 0},          // a name is needed
        {"wait weather SNOW", false, false, 0, "", "", 0},      // nothing to watch
        {"+ click 1 2", false, false, 0, "", "", 0},            // a time with no number
        {"12x click 1 2", false, false, 0, "", "", 0},          // nor a number with letters
        {"-5 click 1 2", false, false, 0, "", "", 0},           // nor a negative one
    };
    // A row that reads to no step is checked no further; the three wait fields are compared only
    // when the step is a wait.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto steps = autopilot_parse(c.line);
        ASSERT_EQ(steps.size(), c.read ? 1u : 0u);
        if (!c.read) continue;
        EXPECT_EQ(steps[0].relative, c.relative);
        EXPECT_EQ(steps[0].at_ms, c.at_ms);
        if (steps[0].command != "wait") continue;
        EXPECT_EQ(steps[0].argument, c.argument);
        EXPECT_EQ(steps[0].target, c.target);
        EXPECT_EQ(steps[0].timeout_ms, c.timeout_ms);
    }
}

// Every game state listed, and every gameplay state from GP_PLAY to GP_DIARY, turns into a name
// and back into the same number.
TEST(Autopilot, StateNamesRoundTrip) {
    for (int state : {STATE_LOGO, STATE_INTRO, STATE_MENU, STATE_CREDITS, STATE_SETTINGS, STATE_DIFFICULTY,
                      STATE_PROFILES, STATE_GAMEPLAY, STATE_LOADING})
        EXPECT_EQ(autopilot_state_from_name(autopilot_state_name(state)), state);
    EXPECT_EQ(autopilot_state_name(STATE_GAMEPLAY), "GAMEPLAY");
    // An empty name matches no game state and gives -1.
    EXPECT_EQ(autopilot_state_from_name(""), -1); // the unused number 8 has no name
    for (int state = GP_PLAY; state <= GP_DIARY; ++state)
        EXPECT_EQ(autopilot_gameplay_state_from_name(autopilot_gameplay_state_name(state)), state);
    EXPECT_EQ(autopilot_gameplay_state_name(GP_CONGRATULATIONS), "CONGRATULATIONS");
}

// The move is due at 1000 but taken at 1300, so "+500" falls at 1800; "screenshot b" has no time,
// which counts as +0 and lands in the same call as a; "+200" then falls at 2000.
TEST(Autopilot, RelativeStepsCountFromTheEndOfTheOneBefore) {
    autopilot_load(autopilot_parse("1000 move 1 1\n"
                                   "+500 screenshot a\n"
                                   "screenshot b\n"
                                   "+200 quit\n"));
    EXPECT_EQ(due_at(999), "");
    // The first step runs late: the ones after it are timed from when it ran.
    EXPECT_EQ(due_at(1300), "move");
    EXPECT_EQ(due_at(1799), "");
    EXPECT_EQ(due_at(1800), "screenshot:a screenshot:b");
    EXPECT_EQ(due_at(1999), "");
    EXPECT_EQ(due_at(2000), "quit");
}

// At 9000 the state wait is met but the location wait is not; it is met at 12000, so the "+500"
// click is due at 12500, and the DIALOG wait met at 12600 lets quit out in the same call.
TEST(Autopilot, AWaitHoldsTheStepsAfterItUntilItIsMet) {
    autopilot_load(autopilot_parse("100 click 112 707\n"
                                   "wait state GAMEPLAY 20000\n"
                                   "wait location locations/02_x/y\n"
                                   "+500 click 10 10\n"
                                   "wait gameplay DIALOG 1000\n"
                                   "quit\n"));
    EXPECT_EQ(due_at(100, in_state(STATE_MENU)), "click");
    EXPECT_EQ(due_at(5000, in_state(STATE_DIFFICULTY)), "");
    EXPECT_EQ(due_at(9000, in_state(STATE_GAMEPLAY, "locations/01_a/b")), "");
    // Met at 12 s: the click comes 500 ms after that, however long the load took.
    EXPECT_EQ(due_at(12000, in_state(STATE_GAMEPLAY, "locations/02_x/y")), "");
    EXPECT_EQ(due_at(12499, in_state(STATE_GAMEPLAY, "locations/02_x/y")), "");
    EXPECT_EQ(due_at(12500, in_state(STATE_GAMEPLAY, "locations/02_x/y")), "click");
    EXPECT_EQ(due_at(12600, in_state(STATE_GAMEPLAY, "locations/02_x/y", GP_DIALOG)), "quit");
    // No wait ran past its timeout, so the run counts as passed and the exit status is 0.
    EXPECT_FALSE(autopilot_failed());
    EXPECT_EQ(autopilot_exit_status(), 0);
}

// Waits on the close-up's name, on its closing, and on the hint and skip charges; per the world
// values below, a hint charge of 8 is not ready and 9 is, and a skip charge of 6 is ready only
// while skip_used is false.
TEST(Autopilot, WaitsForTheCloseUpAndTheCharges) {
    autopilot_load(autopilot_parse("wait overlay locations/05_garden/shed\n"
                                   "screenshot open\n"
                                   "wait overlay closed\n"
                                   "wait hint ready\n"
                                   "wait skip ready\n"
                                   "quit\n"));
    AutopilotWorld world = in_state(STATE_GAMEPLAY, "locations/05_garden/garden");
    EXPECT_EQ(due_at(100, world), "");
    world.overlay = "locations/05_garden/shed";
    EXPECT_EQ(due_at(200, world), "screenshot:open");
    // The close-up is still open, so "wait overlay closed" holds the rest.
    EXPECT_EQ(due_at(300, world), "");
    world.overlay = "";
    world.hint_charge = 8;
    EXPECT_EQ(due_at(400, world), "");
    world.hint_charge = 9;
    world.skip_charge = 6;
    world.skip_used = true; // lit again after a use: no skip until the minigame is left
    EXPECT_EQ(due_at(500, world), "");
    world.skip_used = false;
    EXPECT_EQ(due_at(600, world), "quit");
}

TEST(Autopilot, AWaitThatTimesOutReportsItsLineAndQuitsWithAFailure) {
    autopilot_load(autopilot_parse("# the menu first\n"
                                   "1000 wait state CREDITS 3000\n"
                                   "+100 click 1 1\n"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(due_at(1000, in_state(STATE_MENU)), "");
    EXPECT_EQ(due_at(3999, in_state(STATE_MENU)), "");
    // The failed wait hands out a quit step in place of the click, and the report gives the state
    // seen at that moment.
    EXPECT_EQ(due_at(4000, in_state(STATE_MENU, "locations/00_menu_background/menu_background")), "quit");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ERROR: autopilot: line 2: wait state CREDITS: not reached in 3000 ms (state MENU"),
              std::string::npos)
        << err;
    EXPECT_TRUE(autopilot_failed());
    // A failed wait makes the exit status 1.
    EXPECT_EQ(autopilot_exit_status(), 1);
    // Nothing after the failed wait runs.
    EXPECT_EQ(due_at(60000, in_state(STATE_CREDITS)), "");
}

// All five steps are due at 100, yet each call yields a single click or key press; the screenshot
// behind the last key comes only on the call after it.
TEST(Autopilot, OneClickOrKeyAFrame) {
    // Steps that fell due together: the loop would drop a second press in one frame.
    autopilot_load(autopilot_parse("100 click 1 1\n"
                                   "100 click 2 2\n"
                                   "100 key a\n"
                                   "100 key b\n"
                                   "100 screenshot s\n"));
    EXPECT_EQ(due_at(500), "click");
    EXPECT_EQ(due_at(530), "click");
    EXPECT_EQ(due_at(560), "key:a");
    EXPECT_EQ(due_at(590), "key:b");
    EXPECT_EQ(due_at(620), "screenshot:s");
}

// The log path is read from GLIMMER_FRAME_LOG by autopilot_init, so the variable can be unset
// straight after; the first frame works about 5 ms, then 20 ms pass before the next frame begins.
TEST(Autopilot, TheFrameLogHasALinePerFrameWithItsLoads) {
    const test_support::TemporaryFolder folder("glimmer-frame-log");
    const std::string path = (folder.path() / "frames").string();
    setenv("GLIMMER_FRAME_LOG", path.c_str(), 1);
    autopilot_init();
    unsetenv("GLIMMER_FRAME_LOG");
    autopilot_frame_begin();
    SDL_Delay(5);
    autopilot_frame_end(true);
    SDL_Delay(20);
    autopilot_frame_begin();
    autopilot_frame_end(false);
    autopilot_free();

    std::ifstream in(path);
    std::string line;
    std::vector<std::string> frames;
    int notes = 0;
    while (std::getline(in, line))
        (line[0] == '#' ? (void)++notes : frames.push_back(line));
    EXPECT_GE(notes, 2) << "the header and the first frame's time since launch";
    ASSERT_EQ(frames.size(), 2u);
    double frame_ms = 0, work_ms = 0;
    char state[32] = {};
    int load = -1, shot = -1;
    // A frame line holds the whole frame's ms, the work ms, the game state's name, the load flag
    // passed to autopilot_frame_end and a screenshot flag.
    ASSERT_EQ(std::sscanf(frames[0].c_str(), "%lf %lf %31s %d %d", &frame_ms, &work_ms, state, &load, &shot),
              5)
        << frames[0];
    EXPECT_GE(work_ms, 4.0);
    // The first frame's length runs from its begin to the second frame's begin, so it takes in the
    // 20 ms delay after its work ended.
    EXPECT_GE(frame_ms, work_ms + 15.0) << "the whole frame runs to the next one's start";
    // No game has been started in this test, so the state is logged as NONE.
    EXPECT_STREQ(state, "NONE");
    EXPECT_EQ(load, 1);
    EXPECT_EQ(shot, 0);
    ASSERT_EQ(std::sscanf(frames[1].c_str(), "%lf %lf %31s %d %d", &frame_ms, &work_ms, state, &load, &shot),
              5);
    EXPECT_EQ(load, 0);
}

// The process's resident size is given in kilobytes, and any running test process holds more than
// 1000 of them.
TEST(Autopilot, ResidentMemoryIsKnown) {
    EXPECT_GT(autopilot_resident_kb(), 1000);
}
