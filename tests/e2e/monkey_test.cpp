// The monkey at the real game: random play on every screen for
// GLIMMER_MONKEY_TEST_SECONDS (30 by default), the program started again
// whenever the monkey's click on the menu's Exit ends it, and at the latest
// after GLIMMER_MONKEY_TEST_START_SECONDS (240), on one save folder that
// carries over from start to start. Every other start makes a new player
// current, whose new game begins in a location of the seed's choosing, so
// long runs reach every place; the others go on with the saved games. Every
// start must end with status 0 and print no ERROR line; one whose stats stop
// advancing for a while is hung: the stacks of its threads are printed and
// it is killed. Sanitizer builds run it the same way (their reports fail it).
//
// GLIMMER_MONKEY_SEED=<n> plays a run again (start i takes the seed n + i);
// GLIMMER_MONKEY_NO_EXIT=1 (passed on to the game) keeps one process for the
// whole time (and the same player), for memory figures. The figures are printed: inputs, screens
// and states visited, errors, the resident memory of each process by minute.
#include "game/drivers/monkey.h"
#include "game_process.h"
#include "game_runner.h"
#include "support/temporary_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Where new games begin, one chosen per start ("" is the game's own start).
const char* const START_LOCATIONS[] = {
    "",
    "locations/01_girls_bedroom/game_intro",
    "locations/02_bedroom_search/bedroom_search",
    "locations/03_grandmothers_room/grandmothers_room",
    "locations/04_music_box/music_box",
    "locations/05_garden/garden",
    "locations/06_well/well",
    "locations/07_village_square/village_square",
};
// A run whose frame count stands still this long is hung (sanitizer builds
// take up to a few seconds for a location's load, never a minute).
constexpr int HANG_SECONDS = 90;

// A minute's memory figures: the second, the resident memory and what the
// game said of its texture cache then.
struct MemorySample {
    long second = 0, resident_kb = 0;
    std::string textures;
};

// One start of the program, as its stats file and output tell it.
struct MonkeyRun {
    long seconds = 0, frames = 0, inputs = 0, clicks = 0, drags = 0, moves = 0, keys = 0;
    std::map<std::string, long> screens, states; // frames on each
    std::vector<MemorySample> memory;            // each minute
};

MonkeyRun read_stats(const std::string& path) {
    MonkeyRun run;
    std::ifstream in(path);
    std::string word;
    const std::map<std::string, long*> numbers = {
        {"seconds", &run.seconds}, {"frames", &run.frames}, {"inputs", &run.inputs}, {"clicks", &run.clicks},
        {"drags", &run.drags},     {"moves", &run.moves},   {"keys", &run.keys}};
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words >> word;
        if (word == "screen" || word == "state") {
            // The name may hold blanks: the frame count is the last word.
            const size_t last = line.rfind(' ');
            const std::string name = line.substr(word.size() + 1, last - word.size() - 1);
            (word == "screen" ? run.screens : run.states)[name] = std::atol(line.c_str() + last + 1);
        } else if (auto found = numbers.find(word); found != numbers.end()) {
            words >> *found->second;
        }
    }
    return run;
}

// "monkey: 300 s: ..., resident memory 183000 kB, texture cache ..." once a minute.
std::vector<MemorySample> memory_lines(const std::string& output) {
    std::vector<MemorySample> samples;
    static const std::regex line("monkey: (\\d+) s: .*resident memory (\\d+) kB(?:, )?([^\\n]*)");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        samples.push_back({std::stol((*it)[1]), std::stol((*it)[2]), (*it)[3]});
    return samples;
}

// The lines that report a fault: the game's own ERROR lines and a sanitizer's report.
std::string error_lines(const std::string& output) {
    static const char* const SIGNS[] = {
        "ERROR",         "runtime error:", "ThreadSanitizer", "AddressSanitizer",
        "LeakSanitizer", "Assertion",      "terminate called"};
    std::istringstream lines(output);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        for (const char* sign : SIGNS)
            if (line.find(sign) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

long frames_in(const std::string& stats_path) {
    return read_stats(stats_path).frames;
}

// Waits for the run; a run whose frames stand still is killed after its stacks are printed.
GameRun watch(std::future<GameRun>& pending, const std::string& marker, const std::string& stats_path,
              std::string* hang) {
    const pid_t pid = find_game_process(marker, 60000);
    long frames = -1;
    auto moved = Clock::now();
    while (pending.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        const long now = frames_in(stats_path);
        if (now != frames) {
            frames = now;
            moved = Clock::now();
        } else if (Clock::now() - moved > std::chrono::seconds(HANG_SECONDS) && process_alive(pid)) {
            *hang =
                "no frame for " + std::to_string(HANG_SECONDS) + " s; the threads:\n" + process_stacks(pid);
            ::kill(pid, SIGKILL);
            break;
        }
    }
    return pending.get();
}

// The start makes a new player current (a new game); the players earlier
// starts made go, those of the monkey's own typing stay.
void make_new_player(std::map<std::string, std::string>* save_files, int start) {
    for (auto it = save_files->begin(); it != save_files->end();)
        it = it->first.rfind("start-", 0) == 0 ? save_files->erase(it) : std::next(it);
    const std::string name = "start-" + std::to_string(start);
    (*save_files)[name + ".jsk"] = "0";
    (*save_files)["current"] = name;
}

std::string describe(const std::map<std::string, long>& names) {
    std::string text;
    for (const auto& [name, frames] : names)
        text += "  " + name + " (" + std::to_string(frames) + " frames)\n";
    return text;
}
} // namespace

TEST(Monkey, NeverPressesAltF4TheScreenshotKeyOrTheAuthorsKeys) {
    std::mt19937 rng(17);
    std::set<int> seen;
    for (int i = 0; i < 200000; ++i) {
        const MonkeyKey key = monkey_pick_key(rng, i % 2 == 0);
        ASSERT_TRUE(monkey_key_allowed(key.sym, key.mod)) << SDL_GetKeyName(key.sym) << " " << key.mod;
        seen.insert(key.sym);
    }
    // It still types names and uses the keys the screens answer.
    for (int sym : {SDLK_a, SDLK_z, SDLK_0, SDLK_SPACE, SDLK_BACKSPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_g})
        EXPECT_TRUE(seen.count(sym)) << SDL_GetKeyName(sym);
    for (auto [sym, mod] : {std::pair<int, unsigned>{SDLK_F4, KMOD_LALT},
                            {SDLK_F4, KMOD_RALT},
                            {SDLK_F2, 0},
                            {SDLK_F5, 0},
                            {SDLK_F12, 0},
                            {SDLK_F12, KMOD_LSHIFT}})
        EXPECT_FALSE(monkey_key_allowed(sym, mod)) << SDL_GetKeyName(sym) << " " << mod;
    EXPECT_TRUE(monkey_key_allowed(SDLK_F4, 0));
}

TEST(Monkey, NamesScreensByStateDialogModalStateAndPanel) {
    MonkeyView settings;
    settings.game_state = 5; // STATE_SETTINGS
    settings.from_state = 9; // over the gameplay
    EXPECT_EQ(monkey_state_name(settings), "settings/over-gameplay");

    MonkeyView profiles;
    profiles.game_state = 7; // STATE_PROFILES
    profiles.profile_dialog = 2;
    EXPECT_EQ(monkey_screen_name(profiles), "profiles/new");

    MonkeyView play;
    play.game_state = 9;
    play.gameplay_state = 1; // GP_DIALOG
    play.panel_mode = 1;
    play.overlay_open = true;
    play.menu_open = true;
    play.location = "locations/05_garden/garden";
    play.overlay = "locations/05_garden/shed";
    EXPECT_EQ(monkey_screen_name(play), "gameplay/dialog/inventory/close-up/in-game-menu");
    EXPECT_EQ(monkey_state_name(play), "gameplay/dialog/inventory/close-up/in-game-menu @ garden+shed");
}

TEST(Monkey, PlaysEveryScreenWithoutAnErrorAndStartsTheGameAgainAfterExit) {
    const long total_s = environment_number("GLIMMER_MONKEY_TEST_SECONDS", 30);
    const char* no_exit = std::getenv("GLIMMER_MONKEY_NO_EXIT");
    const bool one_process = no_exit && *no_exit && std::string(no_exit) != "0";
    const long start_s = one_process ? total_s : environment_number("GLIMMER_MONKEY_TEST_START_SECONDS", 240);
    const long base_seed =
        environment_number("GLIMMER_MONKEY_SEED", static_cast<long>(std::time(nullptr) % 100000));
    std::printf("monkey: %ld s from seed %ld (GLIMMER_MONKEY_SEED=%ld plays them again)\n", total_s,
                base_seed, base_seed);
    const test_support::TemporaryFolder monkey_folder("glimmer-monkey");
    const std::string folder = monkey_folder.path().string();

    MonkeyRun sum;
    std::string errors;
    std::map<std::string, std::string> save_files = RunOptions().save_files;
    const auto start = Clock::now();
    int runs = 0;
    for (;; ++runs) {
        const long elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
        const long remaining = total_s - elapsed;
        if (remaining < 5 || (runs > 0 && !errors.empty())) break;
        const long seed = base_seed + runs;
        const long length = std::min(remaining, start_s);
        const std::string stats_path = folder + "/stats-" + std::to_string(runs);
        if (runs % 2 == 1) make_new_player(&save_files, runs);
        RunOptions options;
        options.save_files = save_files;
        options.arguments = START_LOCATIONS[seed % std::size(START_LOCATIONS)];
        options.environment = "GLIMMER_MONKEY=" + std::to_string(seed) +
                              " GLIMMER_MONKEY_SECONDS=" + std::to_string(length) +
                              " GLIMMER_MONKEY_STATS=" + stats_path;
        options.timeout_s = static_cast<int>(length) + 300;
        std::future<GameRun> pending =
            std::async(std::launch::async, [options] { return run_game(options); });
        std::string hang;
        GameRun run = watch(pending, "GLIMMER_MONKEY_STATS=" + stats_path, stats_path, &hang);

        const std::string where = "start " + std::to_string(runs) + " (seed " + std::to_string(seed) +
                                  (options.arguments.empty() ? "" : ", new games in " + options.arguments) +
                                  ")";
        if (!hang.empty()) errors += where + ": hung: " + hang + "\n";
        if (run.status != 0) errors += where + ": exit status " + std::to_string(run.status) + "\n";
        const std::string faults = error_lines(run.err);
        if (!faults.empty()) errors += where + ":\n" + faults;
        if (!errors.empty()) std::printf("%s\n%s\n", where.c_str(), run.log.c_str());

        MonkeyRun one = read_stats(stats_path);
        one.memory = memory_lines(run.log);
        std::printf("monkey: %s: %ld s, %ld inputs, %zu screens, %zu states%s\n", where.c_str(), one.seconds,
                    one.inputs, one.screens.size(), one.states.size(),
                    one.seconds + 5 < length ? ", ended by the menu's Exit" : "");
        for (const MemorySample& sample : one.memory)
            std::printf("monkey: %s: %ld s: resident memory %ld kB %s\n", where.c_str(), sample.second,
                        sample.resident_kb, sample.textures.c_str());
        sum.seconds += one.seconds;
        sum.inputs += one.inputs;
        sum.clicks += one.clicks;
        sum.drags += one.drags;
        sum.moves += one.moves;
        sum.keys += one.keys;
        for (const auto& [name, frames] : one.screens)
            sum.screens[name] += frames;
        for (const auto& [name, frames] : one.states)
            sum.states[name] += frames;
        save_files = save_folder_files(run.save_dir);
    }

    std::printf("monkey: %ld s in %d starts: %ld inputs (%ld clicks, %ld drags, %ld moves, %ld keys), "
                "%zu screens and %zu states visited, %s\nmonkey: screens:\n%s",
                sum.seconds, runs, sum.inputs, sum.clicks, sum.drags, sum.moves, sum.keys, sum.screens.size(),
                sum.states.size(), errors.empty() ? "no error" : "ERRORS", describe(sum.screens).c_str());
    EXPECT_EQ(errors, "");
    EXPECT_GT(sum.inputs, 0);
    // Even half a minute goes past the logo and the intro to the menu and beyond.
    EXPECT_GE(sum.screens.size(), 4u) << describe(sum.screens);
}
