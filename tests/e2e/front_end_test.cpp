// The front end of the real program: a new player's first start, the
// profile screen, the settings file, the difficulty choice and the credits.
// Each run has a save folder of its own, seeded as the test says.
#include "game_runner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// Virtual places of the screens' hot spots.
const char* const CLICK_PLAY = "click 112 707";
const char* const CLICK_PREFERENCES = "click 112 617";
const char* const CLICK_CREDITS = "click 112 527";
const char* const CLICK_EXIT = "click 112 437";
const char* const CLICK_PROFILES = "click 912 665";
const char* const CLICK_ACCEPT = "click 746 219";
const char* const CLICK_CREATE = "click 744 501";
const char* const CLICK_DELETE = "click 744 406";
const char* const CLICK_DELETE_YES = "click 397 334";

// Autopilot lines from a list of commands, one every step_ms from start_ms.
std::string steps(std::initializer_list<std::string> commands, unsigned start_ms, unsigned step_ms = 250) {
    std::ostringstream out;
    unsigned at = start_ms;
    for (const std::string& command : commands) {
        out << at << " " << command << "\n";
        at += step_ms;
    }
    return out.str();
}

// Clicks through the logo and the intro.
const std::string PAST_THE_INTRO = "800 click 512 384\n1800 click 512 384\n";

// Keys that type a text (letters only) after clearing the name field.
std::string typing(const std::string& text, unsigned start_ms) {
    std::ostringstream out;
    unsigned at = start_ms;
    for (int i = 0; i < 6; ++i, at += 80)
        out << at << " key Backspace\n";
    for (char c : text) {
        out << at << " key " << (c == ' ' ? std::string("Space") : std::string(1, c)) << "\n";
        at += 80;
    }
    return out.str();
}

uint8_t last_byte(const std::string& bytes) {
    return bytes.empty() ? 0xFF : static_cast<uint8_t>(bytes.back());
}
} // namespace

TEST(FrontEnd, ANewPlayerCreatesAProfileAndIsWelcomed) {
    RunOptions options;
    options.save_files.clear(); // an empty save folder: no profile, no settings
    options.window_manager = true;
    options.pilot = PAST_THE_INTRO + "3000 screenshot @OUT@/new.png\n" + typing("anna may", 3300) +
                    "5000 key Return\n"
                    "5600 " +
                    CLICK_ACCEPT +
                    "\n"
                    "6800 screenshot @OUT@/menu.png\n"
                    "7200 " +
                    CLICK_EXIT + "\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.save_file("current"), "anna-may");
    EXPECT_EQ(run.save_file("anna-may.jsk"), new_game_profile());
    EXPECT_EQ(run.save_file("settings"), SETTINGS_DEFAULT);
    Screenshot menu = run.shot("menu.png");
    ASSERT_TRUE(menu.loaded());
    EXPECT_EQ(menu.width, 1280) << "with no settings file the game goes full screen";
    // The welcome line ends 16 units from the right edge, 43 units from the top
    // (full screen on 1280 x 1024: a 1280 x 960 picture 32 rows down).
    EXPECT_GT(menu.brightness(1000, 32 + 40, 240, 30), 10.0) << "no welcome line";
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

TEST(FrontEnd, ANewGameProfileIsSavedWholeAtExit) {
    // "current" names bob, whose file is the single byte of a new profile.
    GameRun run = run_game(PAST_THE_INTRO + "3000 key F4 alt\n");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.save_file("bob.jsk"), new_game_profile());
    EXPECT_EQ(run.save_file("current"), "bob");
}

TEST(FrontEnd, ANameTakesSixteenCharactersAtMost) {
    RunOptions options;
    options.save_files = {{"settings", SETTINGS_WINDOWED}};
    options.pilot =
        PAST_THE_INTRO + typing("abcdefghijklmnopqrst", 3000) + "5200 key Return\n5800 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.has_save_file("abcdefghijklmnop.jsk"));
    EXPECT_EQ(run.save_file("current"), "abcdefghijklmnop");
}

TEST(FrontEnd, ATakenNameOpensTheTakenDialogWhateverItsCase) {
    RunOptions options;
    options.save_files = {{"current", "Bob"}, {"Bob.jsk", "0"}, {"settings", SETTINGS_WINDOWED}};
    options.pilot = PAST_THE_INTRO + "3000 " + CLICK_PROFILES + "\n3600 " + CLICK_CREATE + "\n" +
                    typing("bob", 4000) +
                    "5000 key Return\n5600 screenshot @OUT@/taken.png\n6000 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_FALSE(run.has_save_file("bob.jsk")) << "a second file for the same player";
    EXPECT_TRUE(run.has_save_file("Bob.jsk"));
    EXPECT_EQ(run.save_file("current"), "Bob");
}

TEST(FrontEnd, DeletingTheOnlyProfileReopensTheNewProfileDialog) {
    RunOptions options;
    options.pilot = PAST_THE_INTRO + "3000 " + CLICK_PROFILES + "\n3600 " + CLICK_DELETE + "\n4200 " +
                    CLICK_DELETE_YES + "\n" + typing("carla", 5000) + "6000 key Return\n6600 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_FALSE(run.has_save_file("bob.jsk"));
    // The dialog that reopened took the new name.
    EXPECT_TRUE(run.has_save_file("carla.jsk"));
    EXPECT_EQ(run.save_file("current"), "carla");
}

TEST(FrontEnd, SettingsFileFollowsTheDialogOnly) {
    struct Case {
        const char* name;
        std::string seeded; // "" for no file
        std::string pilot;  // after the intro
        std::string expected;
    } cases[] = {
        // No file: full screen, and the defaults are written at exit.
        {"defaults", "", "3000 key F4 alt\n", SETTINGS_DEFAULT},
        // Alt+Return outside the dialog changes the mode but not the file.
        {"alt return", SETTINGS_WINDOWED, "3000 key Return alt\n4000 key F4 alt\n", SETTINGS_WINDOWED},
        // Mute, grain and the music slider at x 512 (volume 0.5), then OK.
        {"ok", SETTINGS_WINDOWED,
         steps({CLICK_PREFERENCES, "click 512 524", "click 613 263", "click 512 450", "click 421 201",
                "key F4 alt"},
               3000, 400),
         std::string("\x00\x00\x00\x3F\xCD\xCC\x4C\x3F\x51\x00\x00\x00", 12)},
        // Cancel puts everything back and writes nothing.
        {"cancel", SETTINGS_WINDOWED,
         steps({CLICK_PREFERENCES, "click 512 524", "click 613 263", "click 608 201", "key F4 alt"}, 3000,
               400),
         SETTINGS_WINDOWED},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.window_manager = true;
        options.save_files = {{"current", "bob"}, {"bob.jsk", "0"}};
        if (!c.seeded.empty()) options.save_files["settings"] = c.seeded;
        options.pilot = PAST_THE_INTRO + "2600 screenshot @OUT@/start.png\n" + c.pilot;
        GameRun run = run_game(options);
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.log;
        EXPECT_EQ(run.save_file("settings"), c.expected) << c.name;
        Screenshot start = run.shot("start.png");
        ASSERT_TRUE(start.loaded()) << c.name;
        EXPECT_EQ(start.width, c.seeded.empty() ? 1280 : 1024) << c.name;
    }
}

TEST(FrontEnd, TheDifficultyChoiceIsSavedInTheProfilesLastByte) {
    struct Case {
        const char* click;
        uint8_t difficulty;
    } cases[] = {{"click 296 434", 1}, {"click 722 431", 2}, {"click 512 60", 0}};
    for (const Case& c : cases) {
        RunOptions options;
        options.pilot = PAST_THE_INTRO + "3000 " + CLICK_PLAY +
                        "\n3600 screenshot @OUT@/difficulty.png\n4000 " + c.click + "\n5500 key F4 alt\n";
        GameRun run = run_game(options);
        ASSERT_EQ(run.status, 0) << c.click << "\n" << run.log;
        EXPECT_EQ(last_byte(run.save_file("bob.jsk")), c.difficulty) << c.click;
    }
}

TEST(FrontEnd, TheCreditsScrollAndAnyKeyReturnsToTheMenu) {
    RunOptions options;
    options.pilot = PAST_THE_INTRO + "3000 " + CLICK_CREDITS +
                    "\n4000 screenshot @OUT@/credits-a.png\n"
                    "5500 screenshot @OUT@/credits-b.png\n"
                    "6000 key a\n"
                    "6800 screenshot @OUT@/menu.png\n"
                    "7200 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    Screenshot a = run.shot("credits-a.png"), b = run.shot("credits-b.png"), menu = run.shot("menu.png");
    ASSERT_TRUE(a.loaded() && b.loaded() && menu.loaded());
    EXPECT_NE(a.rgba, b.rgba) << "the credits do not scroll";
    EXPECT_NE(b.rgba, menu.rgba) << "a key did not leave the credits";
}
