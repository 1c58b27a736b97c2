// Saves under kills: the real program plays through location changes (every
// one hands the profile to the save writer), the settings dialog's OK
// (the settings file), the in-game menu's Save and Exit and the main menu,
// and is killed with SIGKILL at a random moment. Every time, the profile it
// leaves loads with result 0, the settings file is 12 bytes equal to the
// record before the run or to one the run wrote, and "current" still names
// the player. The next run starts on what the kill left, so its main menu
// loads that profile as a player's next start would (no ERROR line), and
// once a start has run to the menu no temporary file is left. Each kill's
// result is printed as it happens, so a long run's figures survive its end.
//
// GLIMMER_KILL_COUNT=<n> kills (3 by default), GLIMMER_KILL_SEED=<n> replays
// their moments, GLIMMER_KILL_SPAN_MS=<ms> the span they are drawn from (from
// the program's start; the play below lasts longer).
#include "demo_profile.h"
#include "game_process.h"
#include "game_runner.h"
#include "save/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace {
const char* const GRANDMOTHERS_ROOM = "locations/03_grandmothers_room/grandmothers_room";

// New games start in Grandmother's room, whose stairs (975, 330) lead to the
// garden, whose door (123, 298) leads back; each point hits nothing in the
// other place, so the play goes on wherever a kill left the profile. Casual
// is chosen at (300, 184), which hits nothing in either place when the
// profile has its difficulty already and Play leads straight into the game.
// The in-game menu's bands: Preferences at y 404, Save and Exit at y 308;
// the dialog's music slider gives 0.3 at x 472 and 0.7 at x 552; OK at (421, 201).
const char* const PLAY = R"(
wait state LOGO 60000
+300 click 512 384
wait state INTRO 30000
+300 click 512 384
wait state MENU 30000
+1500 click 112 707
+1500 click 300 184
wait state GAMEPLAY 30000
+5500 click 975 330
+5500 click 123 298
+5500 click 975 330
+1500 key Escape
+600 click 512 404
+800 click 472 450
+600 click 421 201
+1500 click 123 298
+5500 click 975 330
+1500 key Escape
+600 click 512 308
wait state MENU 30000
+1500 click 112 707
wait state GAMEPLAY 30000
+3000 click 123 298
+5500 click 975 330
+1500 key Escape
+600 click 512 404
+800 click 552 450
+600 click 421 201
+1500 click 123 298
+5500 click 975 330
+5500 click 123 298
+5500 quit
)";

// The start a player makes after the kill: the main menu loads the profile.
const char* const NEXT_START = R"(
wait state LOGO 60000
+300 click 512 384
wait state INTRO 30000
+300 click 512 384
wait state MENU 30000
+1500 quit
)";

std::string windowed_settings(float music_volume) {
    SettingsRecord record;
    record.music_volume = music_volume;
    record.flags = 0x10; // in a window, the custom cursor on
    return settings_file_encode(record);
}

std::string error_lines(const std::string& output) {
    std::istringstream lines(output);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.find("ERROR") != std::string::npos) found += line + "\n";
    return found;
}

// Temporary files a save left behind when the kill came between its write and its rename.
int leftovers(const std::map<std::string, std::string>& files) {
    int count = 0;
    for (const auto& entry : files)
        count += entry.first[0] == '.';
    return count;
}

GameRun run_to_menu(const std::map<std::string, std::string>& save_files) {
    RunOptions options;
    options.pilot = NEXT_START;
    options.save_files = save_files;
    options.timeout_s = 180;
    return run_game(options);
}
} // namespace

TEST(Kills, EverySaveSurvivesAKillAtARandomMoment) {
    const long kills = environment_number("GLIMMER_KILL_COUNT", 3);
    const long seed = environment_number("GLIMMER_KILL_SEED", static_cast<long>(std::time(nullptr) % 100000));
    const long span_ms = environment_number("GLIMMER_KILL_SPAN_MS", 50000);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("kills: %ld kills from seed %ld (GLIMMER_KILL_SEED=%ld draws the same moments)\n", kills,
                seed, seed);
    std::mt19937 rng(static_cast<uint32_t>(seed));

    ASSERT_EQ(windowed_settings(0.2f), SETTINGS_WINDOWED);
    const std::set<std::string> written = {windowed_settings(0.3f), windowed_settings(0.7f)};
    std::map<std::string, std::string> save_files = RunOptions().save_files;
    int settings_changed = 0, profiles_changed = 0, most_leftovers = 0;
    for (long i = 0; i < kills && !::testing::Test::HasFailure(); ++i) {
        const long moment_ms = std::uniform_int_distribution<long>(500, span_ms)(rng);
        const std::string marker = "GLIMMER_KILL_RUN=" + std::to_string(::getpid()) + "-" + std::to_string(i);
        RunOptions options;
        options.pilot = PLAY;
        options.arguments = GRANDMOTHERS_ROOM;
        options.environment = marker;
        options.save_files = save_files;
        options.timeout_s = 300;
        std::future<GameRun> pending =
            std::async(std::launch::async, [options] { return run_game(options); });
        const pid_t pid = find_game_process(marker, 60000);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms));
        const bool killed = process_alive(pid) && ::kill(pid, SIGKILL) == 0;
        GameRun run = pending.get();
        const std::string where = "kill " + std::to_string(i) + " at " + std::to_string(moment_ms) + " ms";
        ASSERT_GT(pid, 0) << where << ": the game did not start\n" << run.log;
        ASSERT_TRUE(killed) << where << ": the game had ended (status " << run.status << ")\n" << run.log;
        // The profile the last kill left was loaded at the menu without a word.
        EXPECT_EQ(error_lines(run.err), "") << where;

        const std::map<std::string, std::string> files = save_folder_files(run.save_dir);
        ASSERT_TRUE(files.count("bob.jsk")) << where;
        const SavedProfile profile = read_demo_profile(files.at("bob.jsk"));
        EXPECT_EQ(profile.result, 0) << where;
        const std::string& settings = files.count("settings") ? files.at("settings") : "";
        EXPECT_EQ(settings.size(), 12u) << where;
        EXPECT_TRUE(settings == save_files.at("settings") || written.count(settings)) << where;
        EXPECT_EQ(files.count("current") ? files.at("current") : "", "bob") << where;

        settings_changed += settings != save_files.at("settings");
        profiles_changed += files.at("bob.jsk") != save_files.at("bob.jsk");
        most_leftovers = std::max(most_leftovers, leftovers(files));
        std::printf("kills: %ld of %ld at %ld ms: %s; profile %s, settings %s, %d temporary files\n", i + 1,
                    kills, moment_ms, ::testing::Test::HasFailure() ? "FAILED" : "passed",
                    files.at("bob.jsk") != save_files.at("bob.jsk") ? "changed" : "kept",
                    settings != save_files.at("settings") ? "changed" : "kept", leftovers(files));
        save_files = files;
    }
    // The last kill's profile, loaded by a start of its own.
    GameRun next = run_to_menu(save_files);
    EXPECT_EQ(next.status, 0) << next.log;
    EXPECT_EQ(error_lines(next.err), "") << next.err;
    EXPECT_EQ(leftovers(save_folder_files(next.save_dir)), 0) << "a start leaves no temporary file behind";
    std::printf(
        "kills: %ld kills: the profile changed in %d runs, the settings in %d; at most %d temporary files "
        "left in the save folder\n",
        kills, profiles_changed, settings_changed, most_leftovers);
}
