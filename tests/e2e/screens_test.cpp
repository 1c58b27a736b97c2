// The front end's screens on the real program under openbox, one after the
// other: the menu over its live street, the profile screen, the settings
// dialog, the credits and the difficulty choice. Each must show something
// other than the one before it.
//
// With GLIMMER_KEEP_SCREENS=<folder> the screenshots are copied there
// (scripts/screenshots puts them in docs/screenshots).
#include "game_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Screens, TheFrontEndScreensShowOneAfterTheOther) {
    RunOptions options;
    options.window_manager = true;
    options.save_files = {{"current", "bob"},
                          {"bob.jsk", "0"},
                          {"anna-may.jsk", new_game_profile()},
                          {"settings", SETTINGS_WINDOWED}};
    options.pilot = "wait state LOGO 30000\n"
                    "+500 click 512 384\n"
                    "wait state INTRO 20000\n"
                    "+500 click 512 384\n"
                    "wait state MENU 30000\n"
                    "+3000 move 112 707\n" // the pointer over Play lights its glow
                    "+500 screenshot @OUT@/menu.png\n"
                    "+100 click 912 665\n"
                    "wait state PROFILES 10000\n"
                    "+1500 screenshot @OUT@/profiles.png\n"
                    "+100 click 746 219\n"
                    "wait state MENU 10000\n"
                    "+1000 click 112 617\n"
                    "wait state SETTINGS 10000\n"
                    "+1500 screenshot @OUT@/settings.png\n"
                    "+100 click 608 201\n"
                    "wait state MENU 10000\n"
                    "+1000 click 112 527\n"
                    "wait state CREDITS 10000\n"
                    "+6000 screenshot @OUT@/credits.png\n"
                    "+100 click 512 384\n"
                    "wait state MENU 10000\n"
                    "+1000 click 112 707\n"
                    "wait state DIFFICULTY 10000\n"
                    "+300 move 296 434\n"
                    "+1200 screenshot @OUT@/difficulty.png\n"
                    "+100 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    const char* screens[] = {"menu.png", "profiles.png", "settings.png", "credits.png", "difficulty.png"};
    Screenshot previous;
    for (const char* name : screens) {
        Screenshot shot = run.shot(name);
        ASSERT_TRUE(shot.loaded()) << name << "\n" << run.log;
        EXPECT_EQ(shot.width, 1024) << name;
        EXPECT_GT(shot.brightness(0, 0, 1024, 768), 10.0) << name;
        if (previous.loaded()) {
            EXPECT_NE(shot.rgba, previous.rgba) << name << " shows the screen before it";
        }
        previous = std::move(shot);
    }
    if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENS"); keep && *keep) {
        std::error_code error;
        fs::create_directories(keep, error);
        for (const char* name : screens)
            fs::copy_file(run.folder + "/" + name, fs::path(keep) / name,
                          fs::copy_options::overwrite_existing, error);
    }
}
