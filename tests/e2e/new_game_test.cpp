// A game of one's own, end to end on the real programs: glimmer-new-game makes the template's game in a
// temporary folder, glimmer-check passes on it without a line, and the engine, started from another
// folder with --data, plays it: its menu leads to its first location, whose key opens the chest, its
// hidden-object scene is searched, the window bears its title, and the player's profile is saved in its
// own save folder, not the demo's.
#include "game_process.h"
#include "game_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

namespace fs = std::filesystem;

namespace {
const char* const TITLE = "Lanterns Test";
const char* const SAVE_FOLDER = "My Studio/Lanterns Test"; // the template's maker, the title's folder
const char* const ROOM = "locations/01_room/room";
const char* const SEARCH = "locations/02_search/search";

struct Output {
    int status = -1;
    std::string text; // standard output and standard error together
};

Output run(const std::string& command) {
    Output out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.text.append(buffer.data(), n);
    const int raw = pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// A temporary folder that goes when the test ends.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        char name[] = "/tmp/glimmer-new-game.XXXXXX";
        path = mkdtemp(name);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The title of the game's window, read with xdotool on its X server while it runs.
std::string window_title(pid_t game) {
    const std::string x_environment = "DISPLAY='" + process_environment(game, "DISPLAY") + "' XAUTHORITY='" +
                                      process_environment(game, "XAUTHORITY") + "'";
    const std::string window = "$(" + x_environment + " timeout 30 xdotool search --sync --pid " +
                               std::to_string(game) + " 2>/dev/null | head -n 1)";
    Output out = run(x_environment + " xdotool getwindowname " + window);
    while (!out.text.empty() && out.text.back() == '\n')
        out.text.pop_back();
    return out.text;
}
} // namespace

TEST(NewGame, TheTemplatesGameIsCheckedCleanAndPlayedFromAnotherFolder) {
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing (scripts/install-deps)";
    TemporaryFolder temporary;
    const fs::path game = temporary.path / "game", elsewhere = temporary.path / "elsewhere";
    fs::create_directories(elsewhere);

    Output made = run(std::string(GLIMMER_NEW_GAME_PATH) + " '" + game.string() + "' '" + TITLE + "'");
    ASSERT_EQ(made.status, 0) << made.text;
    ASSERT_TRUE(fs::is_regular_file(game / "share/frostwick/common/game.txt")) << made.text;

    Output checked =
        run("cd '" + elsewhere.string() + "' && " + GLIMMER_CHECK_PATH + " --data '" + game.string() + "'");
    EXPECT_EQ(checked.status, 0) << checked.text;
    EXPECT_EQ(checked.text, "");

    RunOptions options;
    options.working_folder = elsewhere.string();
    options.arguments = "--data " + game.string(); // the run's command line quotes it: no blanks here
    options.save_folder = SAVE_FOLDER;
    const std::string marker = "GLIMMER_NEW_GAME_RUN=" + temporary.path.filename().string();
    options.environment = marker;
    options.timeout_s = 120;
    // Through the menu into the room; the key taken and used on the chest; through the portal into the
    // hidden-object scene, whose three finds lead back to the room.
    options.pilot = std::string("wait state LOGO 30000\n"
                                "+500 click 512 384\n"
                                "wait state INTRO 20000\n"
                                "+500 click 512 384\n"
                                "wait state MENU 30000\n"
                                "+1500 click 112 707\n"
                                "wait state DIFFICULTY 20000\n"
                                "+500 click 296 434\n"
                                "wait location ") +
                    ROOM +
                    " 60000\n"
                    "+3000 click 300 260\n"
                    "+2500 move 512 8\n"
                    "+1100 click 192 64\n"
                    "+300 move 640 300\n"
                    "+300 click 640 300\n"
                    "+2500 click 930 420\n"
                    "wait location " +
                    SEARCH +
                    " 30000\n"
                    "+2000 click 260 300\n"
                    "+1500 click 560 430\n"
                    "+1500 click 820 250\n"
                    "wait location " +
                    ROOM +
                    " 30000\n"
                    "+1500 screenshot @OUT@/room.png\n"
                    "+500 key F4 alt\n";
    std::future<GameRun> pending = std::async(std::launch::async, [options] { return run_game(options); });
    const pid_t pid = find_game_process(marker, 60000);
    const std::string title = pid > 0 ? window_title(pid) : "";
    GameRun played = pending.get();
    ASSERT_EQ(played.status, 0) << played.log;
    EXPECT_EQ(title, TITLE);
    EXPECT_EQ(played.err.find("ERROR"), std::string::npos) << played.err;
    EXPECT_TRUE(played.shot("room.png").loaded()) << played.log;
    // The profile is saved where the game's identity says; the demo's save folder is never made.
    EXPECT_NE(played.save_file("bob.jsk"), "0") << "the new game was not saved in " << SAVE_FOLDER;
    EXPECT_NE(played.save_file("bob.jsk").find(ROOM), std::string::npos);
    EXPECT_FALSE(fs::exists(played.folder + "/home/data/Korvo")) << "the demo's save folder was made";
}
