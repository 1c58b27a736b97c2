// A press lands where it was made, even when the pointer moved there in the
// same frame: the real program runs under Xvfb with the real pointer (the
// autopilot only skips the logo and the intro with keys and waits), and the
// test stops it (SIGSTOP), moves the X pointer from an empty spot of the main
// menu onto Credits and presses there with xdotool, then lets it go on
// (SIGCONT). The move and the press wait in the game's queue together, so the
// press is often read in the very frame that moves the pointer: it must be
// judged at its own position, not at the pointer the last frame saw.
// Ten times in a row, each must open the credits. A first press made the slow
// way (the pointer rests on Credits before the press) shows that the test's
// pointer reaches the game at all.
#include "demo_profile.h"
#include "game_process.h"
#include "game_runner.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

namespace fs = std::filesystem;

namespace {
constexpr int PRESSES = 10; // with the game stopped; one more comes first, made the slow way
// Window pixels of the 1024 x 768 window (y down): an empty spot of the menu and its Credits item.
constexpr int EMPTY_X = 512, EMPTY_Y = 384;
constexpr int CREDITS_X = 112, CREDITS_Y = 768 - 527;

// The pilot: keys skip the logo and the intro (a key holds no pointer); then,
// for each press, a screenshot says the menu is up and a wait gives the
// press its time to open the credits, which a key leaves again.
std::string pilot() {
    std::string text = "wait state LOGO 60000\n+500 key Escape\nwait state INTRO 30000\n+500 key Escape\n";
    for (int i = 0; i <= PRESSES; ++i)
        text += "wait state MENU 30000\n"
                "+1500 screenshot menu-" +
                std::to_string(i) +
                ".png\n"
                "wait state CREDITS 15000\n"
                "+300 screenshot credits-" +
                std::to_string(i) +
                ".png\n"
                "+500 key Escape\n";
    return text + "wait state MENU 30000\n+500 quit\n";
}

bool wait_for_file(const fs::path& path, pid_t game, int timeout_ms) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!fs::exists(path)) {
        if (!process_alive(game) || std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Runs xdotool on the game's X server; its status.
int xdotool(const std::string& x_environment, const std::string& arguments) {
    return std::system((x_environment + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}
} // namespace

TEST(LostClick, APressMadeWhileTheGameIsStoppedLandsWhereItWasMade) {
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing (scripts/install-deps)";
    const test_support::TemporaryFolder folder("glimmer-lost-click");
    ASSERT_FALSE(folder.path().empty());
    const fs::path& shots = folder.path();
    const std::string marker = "GLIMMER_LOST_CLICK_RUN=" + std::to_string(::getpid());

    RunOptions options;
    options.pilot = pilot();
    options.environment = marker + " GLIMMER_AUTOPILOT_SHOTS=" + shots.string();
    options.save_files = {
        {"current", "bob"}, {"bob.jsk", new_game_profile()}, {"settings", SETTINGS_WINDOWED}};
    options.timeout_s = 400;
    options.window_manager = true;
    std::future<GameRun> pending = std::async(std::launch::async, [options] { return run_game(options); });
    const pid_t game = find_game_process(marker, 60000);

    int landed = 0;
    bool reached = false; // the press made the slow way opened the credits
    if (game > 0) {
        const std::string x_environment = "DISPLAY='" + process_environment(game, "DISPLAY") +
                                          "' XAUTHORITY='" + process_environment(game, "XAUTHORITY") + "'";
        const std::string window = "$(" + x_environment + " timeout 30 xdotool search --sync --pid " +
                                   std::to_string(game) + " | head -n 1)";
        const std::string to_credits = "mousemove --window " + window + " " + std::to_string(CREDITS_X) +
                                       " " + std::to_string(CREDITS_Y);
        for (int i = 0; i <= PRESSES; ++i) {
            if (!wait_for_file(shots / ("menu-" + std::to_string(i) + ".png"), game, 90000)) break;
            // The last frames saw the pointer on an empty spot.
            xdotool(x_environment, "mousemove --window " + window + " " + std::to_string(EMPTY_X) + " " +
                                       std::to_string(EMPTY_Y));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            int status = 0;
            if (i == 0) {
                // The slow way: the frames see the pointer on Credits before the press.
                xdotool(x_environment, to_credits);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                status = xdotool(x_environment, "click 1");
            } else {
                // Stopped, the game finds the move and the press queued together when it goes on.
                ::kill(game, SIGSTOP);
                status = xdotool(x_environment, to_credits + " click 1");
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ::kill(game, SIGCONT);
            }
            EXPECT_EQ(status, 0) << "xdotool could not reach the game's window";
            if (!wait_for_file(shots / ("credits-" + std::to_string(i) + ".png"), game, 20000)) break;
            if (i == 0)
                reached = true;
            else
                ++landed;
        }
    }
    GameRun run = pending.get();
    ASSERT_GT(game, 0) << "the game did not start\n" << run.log;
    ASSERT_TRUE(reached) << "a press with the pointer resting on Credits did not open them\n" << run.log;
    std::printf("lost click: %d of %d presses landed\n", landed, PRESSES);
    EXPECT_EQ(landed, PRESSES) << "a press was judged where the pointer had been before\n" << run.err;
    EXPECT_EQ(run.status, 0) << run.log;
}
