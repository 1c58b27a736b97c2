// The accessibility panel and its choices on the real program: the panel in
// English and German, reached from Preferences; a dialog in large text; the
// clickable spots outlined in plain play and nothing outlined in a
// hidden-object scene. The screenshots are kept with
// GLIMMER_KEEP_ACCESSIBILITY=<folder>, to look at.
#include "game_runner.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
const char* const ENGLISH_LOCALE = "LC_ALL= LC_MESSAGES= LANG=C.UTF-8";
const char* const MENU = "wait state LOGO 30000\n"
                         "+500 click 512 384\n"
                         "wait state INTRO 20000\n"
                         "+500 click 512 384\n"
                         "wait state MENU 30000\n";

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The walkthrough's lines up to the one that takes that screenshot.
std::string walkthrough_up_to(const std::string& screenshot) {
    return pilot_up_to(read_text(GLIMMER_SOURCE_DIR "/demo/walkthrough.txt"), screenshot);
}

void keep_shots(const std::string& from) {
    keep_run_files("GLIMMER_KEEP_ACCESSIBILITY", from);
}

// Pixels of the outlines' bright yellow (the paintings have next to none).
int outline_pixels(const Screenshot& shot) {
    int count = 0;
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
        if (shot.rgba[i] > 240 && shot.rgba[i + 1] > 215 && shot.rgba[i + 1] < 245 && shot.rgba[i + 2] < 20)
            ++count;
    return count;
}
} // namespace

TEST(Accessibility, ThePanelOpensFromPreferencesKeepsItsChoicesAndReturns) {
    RunOptions options;
    options.window_manager = true;
    options.game_environment = ENGLISH_LOCALE;
    options.pilot = std::string(MENU) + "+1500 click 112 617\n" // Preferences
                                        "wait state SETTINGS 10000\n"
                                        "+1000 screenshot @OUT@/settings-en.png\n"
                                        "+100 click 384 527\n" // Accessibility
                                        "+1000 screenshot @OUT@/panel-en.png\n"
                                        "+100 click 622 312\n" // the next language
                                        "+100 click 622 500\n" // large text
                                        "+100 click 622 440\n" // reduce motion
                                        "+100 click 622 376\n" // Space toggles
                                        "+1000 screenshot @OUT@/panel-de.png\n"
                                        "+100 click 421 201\n" // OK: back in Preferences
                                        "+1000 screenshot @OUT@/settings-de.png\n"
                                        "+100 click 421 201\n" // Preferences' OK
                                        "wait state MENU 10000\n"
                                        "+100 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    EXPECT_EQ(run.save_file("accessibility"),
              "text_size=large\nreduce_motion=on\nclickable_spots=toggle\nlanguage=de\n");
    const Screenshot settings = run.shot("settings-en.png"), panel = run.shot("panel-en.png");
    ASSERT_TRUE(settings.loaded() && panel.loaded() && run.shot("panel-de.png").loaded()) << run.log;
    EXPECT_NE(settings.rgba, panel.rgba);
    keep_shots(run.folder);
}

TEST(Accessibility, ADialogAndTheDiaryInLargeTextAndTheClickableSpotsOutlined) {
    RunOptions options =
        walkthrough_options(walkthrough_up_to("walkthrough/24-diary.png") + "+100 key F4 alt\n");
    ASSERT_FALSE(options.pilot.empty());
    // The lamp is lit: the spots are shown, then the owl speaks in large text, and the diary opens in it.
    const std::string lit = "walkthrough/10-lamp-lit.png\n";
    const size_t at = options.pilot.find(lit);
    ASSERT_NE(at, std::string::npos);
    options.pilot.insert(at + lit.size(), "+100 key Space\n"
                                          "+800 screenshot @OUT@/shots/spots-bedroom.png\n"
                                          "+100 key Space\n"
                                          "+800 screenshot @OUT@/shots/spots-gone.png\n");
    options.environment = "GLIMMER_AUTOPILOT_SHOTS=@OUT@/shots";
    options.game_environment = ENGLISH_LOCALE;
    options.save_files["accessibility"] = "text_size=large\nclickable_spots=toggle\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    const Screenshot spots = run.shot("shots/spots-bedroom.png"), gone = run.shot("shots/spots-gone.png");
    ASSERT_TRUE(spots.loaded() && gone.loaded()) << run.log;
    EXPECT_GT(outline_pixels(spots), 200);
    EXPECT_LT(outline_pixels(gone), 20);
    for (const char* name : {"11-owl.png", "16-congratulations.png", "24-diary.png"})
        EXPECT_TRUE(run.shot("shots/walkthrough/" + std::string(name)).loaded()) << name;
    keep_shots(run.folder + "/shots");
}

// The eye above the hint corner shows the spots for two seconds; a search shows none.
TEST(Accessibility, TheSpotsButtonShowsThemForTwoSecondsAndASearchOutlinesNothing) {
    RunOptions options = walkthrough_options(walkthrough_up_to("walkthrough/12-search.png") +
                                             "+100 key Space\n"
                                             "+800 screenshot @OUT@/shots/spots-search.png\n"
                                             "+100 key F4 alt\n");
    ASSERT_FALSE(options.pilot.empty());
    const std::string lit = "walkthrough/10-lamp-lit.png\n";
    const size_t at = options.pilot.find(lit);
    ASSERT_NE(at, std::string::npos);
    options.pilot.insert(at + lit.size(), "+100 click 980 172\n"
                                          "+500 screenshot @OUT@/shots/spots-button.png\n"
                                          "+2500 screenshot @OUT@/shots/spots-button-gone.png\n");
    options.environment = "GLIMMER_AUTOPILOT_SHOTS=@OUT@/shots";
    options.game_environment = ENGLISH_LOCALE;
    options.save_files["accessibility"] = "clickable_spots=toggle\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    const Screenshot search = run.shot("shots/spots-search.png"),
                     before = run.shot("shots/walkthrough/12-search.png");
    ASSERT_TRUE(search.loaded() && before.loaded()) << run.log;
    EXPECT_GT(outline_pixels(run.shot("shots/spots-button.png")), 200);
    EXPECT_LT(outline_pixels(run.shot("shots/spots-button-gone.png")), 20);
    EXPECT_LT(outline_pixels(search), outline_pixels(before) + 20);
    keep_shots(run.folder + "/shots");
}
