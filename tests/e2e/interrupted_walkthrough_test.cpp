// The demo's walkthrough played again on the real program with one
// interruption after a step chosen by a seed: Save and Exit then Play,
// Preferences and back, the diary opened and closed, or Alt+F4 then a new
// start. It must still reach the credits with no ERROR or WARNING line, and
// the profile must be a new game again after them. After a restart the run
// resumes from the walkthrough's section for the location the game reopened in.
//
// Each of the suite's tests draws its own break from GLIMMER_INTERRUPT_SEED
// (the day's number when unset, so the tests of one run share it; printed so
// a run can be replayed) and takes the next kind of interruption in turn. GLIMMER_INTERRUPT_BREAK=<n> and
// GLIMMER_INTERRUPT_KIND=<0..3> choose one exactly (scripts/interrupted-walkthrough
// runs every break with every kind that way).
#include "demo_profile.h"
#include "game_process.h"
#include "game_runner.h"
#include "walkthrough_plan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string faults(const std::string& err) {
    std::istringstream lines(err);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.find("ERROR") != std::string::npos || line.find("WARNING") != std::string::npos)
            found += line + "\n";
    return found;
}

RunOptions walkthrough_run(const std::string& pilot, const std::map<std::string, std::string>& save_files) {
    RunOptions options;
    options.save_files = save_files;
    options.window_manager = true;
    options.timeout_s = 1200;
    options.pilot = pilot;
    options.environment = "GLIMMER_AUTOPILOT_SHOTS=@OUT@/shots";
    return options;
}

const Walkthrough& demo_walkthrough() {
    static const Walkthrough w = walkthrough_parse(read_text(GLIMMER_SOURCE_DIR "/demo/walkthrough.txt"));
    return w;
}

// Plays the walkthrough with the interruption after the break and checks the end.
void play_interrupted(size_t break_index, Interruption kind) {
    const Walkthrough& w = demo_walkthrough();
    ASSERT_LT(break_index, w.breaks.size());
    const WalkthroughBreak& b = w.breaks[break_index];
    const std::string where = "break " + std::to_string(break_index) + " (line " +
                              std::to_string(b.marker + 1) + " of demo/walkthrough.txt), " +
                              interruption_name(kind);
    std::printf("interrupted walkthrough: %s\n", where.c_str());
    SCOPED_TRACE(where);

    // Each start's folder goes with its run when the test passes.
    GameRun first = run_game(walkthrough_run(walkthrough_interrupted_pilot(w, break_index, kind),
                                             {{"settings", SETTINGS_WINDOWED}}));
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(faults(first.err), "") << first.err;
    GameRun second;
    if (kind == Interruption::NEW_START) {
        // The program saved where the player was; the next start reopens there.
        const SavedProfile saved = read_demo_profile(first.save_file("mira.jsk"));
        ASSERT_EQ(saved.result, 0) << first.log;
        const std::string pilot = walkthrough_new_start_pilot(w, break_index, saved.location);
        ASSERT_NE(pilot, "") << "the game reopens in " << saved.location << ", which no section plays";
        if (saved.location != w.sections[b.section].location)
            std::printf("interrupted walkthrough: the game reopened in %s\n", saved.location.c_str());
        second = run_game(walkthrough_run(pilot, save_folder_files(first.save_dir)));
        ASSERT_EQ(second.status, 0) << second.log;
        EXPECT_EQ(faults(second.err), "") << second.err;
    }
    const GameRun& run = kind == Interruption::NEW_START ? second : first;
    EXPECT_TRUE(run.shot("shots/walkthrough/36-credits.png").loaded()) << run.log;
    EXPECT_EQ(run.save_file("current"), "mira");
    EXPECT_EQ(run.save_file("mira.jsk"), new_game_profile()) << "game_over did not start the game over";
}

class InterruptedWalkthrough : public ::testing::TestWithParam<int> {};
} // namespace

TEST(WalkthroughPlan, SectionsBreaksAndResumedLinesAreReadAsTheHeaderSays) {
    const Walkthrough w = walkthrough_parse("wait state MENU\n"
                                            "#@ section room\n"
                                            "+100 click 1 1\n"
                                            "#@ step DIALOG\n"
                                            "+100 click 2 2\n"
                                            "#@ section hall FILM\n"
                                            "#@ resumed: +100 click 9 9\n"
                                            "+100 click 3 3\n"
                                            "#@ step\n"
                                            "+100 click 4 4\n"
                                            "#@ section room\n"
                                            "+100 click 5 5\n");
    ASSERT_EQ(w.sections.size(), 3u);
    ASSERT_EQ(w.breaks.size(), 5u);
    EXPECT_EQ(w.breaks[1].screen, "DIALOG");
    EXPECT_EQ(w.breaks[2].screen, "FILM");
    EXPECT_EQ(w.breaks[3].screen, "");
    // The break's own section; another location's nearest section before the break, else after it.
    EXPECT_EQ(walkthrough_resume_section(w, 3, "hall"), 1);
    EXPECT_EQ(walkthrough_resume_section(w, 3, "room"), 0);
    EXPECT_EQ(walkthrough_resume_section(w, 0, "hall"), 1);
    EXPECT_EQ(walkthrough_resume_section(w, 4, "room"), 2);
    EXPECT_EQ(walkthrough_resume_section(w, 3, "cellar"), -1);

    // Resumed in the hall: its resumed line instead of its own lines up to the first step, then the rest.
    const std::string resumed = walkthrough_new_start_pilot(w, 3, "hall");
    EXPECT_NE(resumed.find("wait location hall"), std::string::npos);
    EXPECT_NE(resumed.find("click 9 9"), std::string::npos);
    EXPECT_EQ(resumed.find("click 3 3"), std::string::npos);
    EXPECT_LT(resumed.find("click 9 9"), resumed.find("click 4 4"));
    EXPECT_NE(resumed.find("click 5 5"), std::string::npos);
    EXPECT_EQ(resumed.find("click 1 1"), std::string::npos);

    // Interruptions that carry on play every line after the break; the diary over a dialog expects it kept.
    const std::string diary = walkthrough_interrupted_pilot(w, 1, Interruption::DIARY);
    EXPECT_LT(diary.find("click 1 1"), diary.find("click 60 40"));
    EXPECT_LT(diary.find("wait gameplay DIALOG"), diary.find("click 2 2"));
    EXPECT_EQ(diary.find("wait gameplay DIARY"), std::string::npos);
    // Save and Exit resumes from the break's section start: the room's first click comes again.
    const std::string saved = walkthrough_interrupted_pilot(w, 1, Interruption::SAVE_AND_EXIT);
    EXPECT_NE(saved.find("click 1 1", saved.find("click 512 308")), std::string::npos);
}

TEST(WalkthroughPlan, TheDemoWalkthroughHasItsSectionsInEveryLocationItPlays) {
    const Walkthrough& w = demo_walkthrough();
    ASSERT_GE(w.breaks.size(), 30u);
    for (const WalkthroughSection& s : w.sections) {
        SCOPED_TRACE(s.location);
        EXPECT_EQ(s.location.rfind("locations/", 0), 0u);
        EXPECT_GT(s.own_end, s.marker);
    }
    for (const WalkthroughBreak& b : w.breaks)
        EXPECT_TRUE(b.screen.empty() || b.screen == "FILM" || b.screen == "DIALOG" || b.screen == "CONFIRM" ||
                    b.screen == "HELP" || b.screen == "CONGRATULATIONS")
            << "line " << b.marker + 1 << ": " << b.screen;
}

TEST_P(InterruptedWalkthrough, StillReachesTheCredits) {
    const Walkthrough& w = demo_walkthrough();
    const long chosen_break = environment_number("GLIMMER_INTERRUPT_BREAK", -1);
    const long chosen_kind = environment_number("GLIMMER_INTERRUPT_KIND", -1);
    if (chosen_break >= 0 || chosen_kind >= 0) {
        if (GetParam() != 0) GTEST_SKIP() << "one chosen interruption is played by the first test";
        ASSERT_TRUE(chosen_break >= 0 && chosen_kind >= 0 && chosen_kind < INTERRUPTION_KINDS)
            << "GLIMMER_INTERRUPT_BREAK and GLIMMER_INTERRUPT_KIND go together";
        play_interrupted(static_cast<size_t>(chosen_break), static_cast<Interruption>(chosen_kind));
        return;
    }
    const long seed =
        environment_number("GLIMMER_INTERRUPT_SEED", static_cast<long>(std::time(nullptr) / 86400));
    std::printf("interrupted walkthrough: seed %ld (GLIMMER_INTERRUPT_SEED=%ld plays the same breaks)\n",
                seed, seed);
    std::mt19937 rng(static_cast<uint32_t>(seed + GetParam()));
    const size_t break_index = std::uniform_int_distribution<size_t>(0, w.breaks.size() - 1)(rng);
    play_interrupted(break_index, static_cast<Interruption>((seed + GetParam()) % INTERRUPTION_KINDS));
}

// A few seeds in CI, each kind of interruption in turn.
INSTANTIATE_TEST_SUITE_P(Seeds, InterruptedWalkthrough, ::testing::Range(0, 3));
