// The demo in its second language on the real program: started in German
// from the locale, and switched to German in Preferences without a restart.
// The screenshots are kept with GLIMMER_KEEP_LANGUAGES=<folder>, to look at.
#include "game_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {
// The locale of a German player; LC_ALL and LC_MESSAGES would come first.
const char* const GERMAN_LOCALE = "LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8";
const char* const ENGLISH_LOCALE = "LC_ALL= LC_MESSAGES= LANG=C.UTF-8";

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The walkthrough's lines up to the one that takes that screenshot, then a quit.
std::string walkthrough_up_to(const std::string& screenshot) {
    const std::string pilot = pilot_up_to(read_text(GLIMMER_SOURCE_DIR "/demo/walkthrough.txt"), screenshot);
    return pilot.empty() ? "" : pilot + "+500 key F4 alt\n";
}

void keep_shots(const std::string& from) {
    keep_run_files("GLIMMER_KEEP_LANGUAGES", from);
}
} // namespace

TEST(Languages, TheDemoStartsInTheLanguageOfTheLocale) {
    RunOptions options;
    options.save_files = {{"settings", SETTINGS_WINDOWED}};
    options.window_manager = true;
    options.timeout_s = 600;
    options.pilot = walkthrough_up_to("walkthrough/13-search-struck.png");
    ASSERT_FALSE(options.pilot.empty());
    options.environment = "GLIMMER_AUTOPILOT_SHOTS=@OUT@/shots";
    options.game_environment = GERMAN_LOCALE;
    GameRun run = run_game(options);

    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
    for (const char* name : {"05-menu.png", "11-owl.png", "13-search-struck.png"})
        EXPECT_TRUE(run.shot("shots/walkthrough/" + std::string(name)).loaded()) << name;
    // The locale chose; the player chose nothing, so nothing is kept for the next start.
    EXPECT_FALSE(run.has_save_file("accessibility"));
    keep_shots(run.folder + "/shots/walkthrough");
}

TEST(Languages, TheWalkthroughInGermanReachesTheCredits) {
    RunOptions options = walkthrough_options(read_text(GLIMMER_SOURCE_DIR "/demo/walkthrough.txt"));
    ASSERT_FALSE(options.pilot.empty());
    options.environment = "GLIMMER_AUTOPILOT_SHOTS=@OUT@/shots";
    options.game_environment = GERMAN_LOCALE;
    GameRun run = run_game(options);

    // A wait that gave up exits with status 1: nothing in the walkthrough depends on the language.
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.shot("shots/walkthrough/36-credits.png").loaded()) << run.log;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
    keep_shots(run.folder + "/shots/walkthrough");
}

TEST(Languages, PreferencesSwitchTheLanguageAtOnceAndKeepTheChoice) {
    RunOptions options;
    options.window_manager = true;
    options.game_environment = ENGLISH_LOCALE;
    options.pilot = "wait state LOGO 30000\n"
                    "+500 click 512 384\n"
                    "wait state INTRO 20000\n"
                    "+500 click 512 384\n"
                    "wait state MENU 30000\n"
                    "+1500 screenshot @OUT@/menu-en.png\n"
                    "+100 click 112 617\n"
                    "wait state SETTINGS 10000\n"
                    "+1000 screenshot @OUT@/settings-en.png\n"
                    "+100 click 640 512\n" // the language's name: the next language
                    "+1000 screenshot @OUT@/settings-de.png\n"
                    "+100 click 421 201\n" // OK
                    "wait state MENU 10000\n"
                    "+1500 screenshot @OUT@/menu-de.png\n"
                    "+100 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    EXPECT_EQ(run.save_file("accessibility").find("language=de\n") != std::string::npos, true)
        << run.save_file("accessibility");
    const Screenshot before = run.shot("settings-en.png"), after = run.shot("settings-de.png");
    ASSERT_TRUE(before.loaded() && after.loaded()) << run.log;
    // The panel's captions changed where they are; the backdrop did not.
    EXPECT_NE(before.rgba, after.rgba);
    EXPECT_NEAR(before.brightness(0, 0, 200, 200), after.brightness(0, 0, 200, 200), 3.0);
    const Screenshot menu_before = run.shot("menu-en.png"), menu_after = run.shot("menu-de.png");
    ASSERT_TRUE(menu_before.loaded() && menu_after.loaded()) << run.log;
    // The plank of the second item says "Einstellungen" instead of "Preferences".
    EXPECT_GT(std::abs(menu_before.brightness(16, 135, 170, 36) - menu_after.brightness(16, 135, 170, 36)),
              0.5);
    keep_shots(run.folder);

    // The next start speaks the language chosen, whatever the locale says.
    options.save_files = {{"current", "bob"},
                          {"bob.jsk", "0"},
                          {"settings", SETTINGS_WINDOWED},
                          {"accessibility", run.save_file("accessibility")}};
    options.pilot = "wait state LOGO 30000\n"
                    "+500 click 512 384\n"
                    "wait state INTRO 20000\n"
                    "+500 click 512 384\n"
                    "wait state MENU 30000\n"
                    "+1500 screenshot @OUT@/menu-next-start.png\n"
                    "+100 key F4 alt\n";
    GameRun next = run_game(options);
    ASSERT_EQ(next.status, 0) << next.log;
    const Screenshot again = next.shot("menu-next-start.png");
    ASSERT_TRUE(again.loaded()) << next.log;
    EXPECT_NEAR(again.brightness(16, 135, 170, 36), menu_after.brightness(16, 135, 170, 36), 0.5);
}
