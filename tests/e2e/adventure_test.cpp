// The demo's gameplay on the real program, each run from a seeded profile so
// it is short: portals, close-ups, items taken and used, the loading screen,
// the closing film played out or skipped, the in-game menu, the inventory
// strip, the hint's refusal and the hidden-object scene played to its end.
// The saved profile is read back with the demo's catalogues.
#include "demo_profile.h"
#include "game_runner.h"

#include "render/gl_backend.h"
#include "render/text.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace {
const char* const GARDEN = "locations/05_garden/garden";
const char* const SHED = "locations/05_garden/shed";
const char* const WELL = "locations/06_well/well";
const char* const SQUARE = "locations/07_village_square/village_square";
const char* const BEDROOM = "locations/01_girls_bedroom/game_intro";
const char* const SEARCH = "locations/02_bedroom_search/bedroom_search";

// From the logo to the profile's location: the seeded difficulty is chosen, so Play goes straight in.
std::string into(const std::string& location) {
    return "wait state LOGO 30000\n"
           "+500 click 512 384\n"
           "wait state INTRO 20000\n"
           "+500 click 512 384\n"
           "wait state MENU 30000\n"
           "+1500 click 112 707\n"
           "wait location " +
           location + " 60000\n";
}

// Takes the item in strip slot k (the pointer at the bottom edge raises the strip) and clicks (x, y) with it.
std::string use_slot(int k, int x, int y) {
    std::ostringstream out;
    out << "+100 move 512 8\n+1100 click " << 192 + 128 * k << " 64\n+300 move " << x << " 300\n+300 click "
        << x << " " << y << "\n";
    return out.str();
}

// The story so far, up to Grandmother's lantern in hand and the first map piece.
void lantern_in_hand() {
    for (const char* done :
         {"intro_seen", "matches_taken", "bedroom_lamp_on", "owl_met", "ho_bedroom_done",
          "attic_door_unlocked", "gran_room_seen", "music_box_wound", "letter_read", "lantern_taken"})
        variables_set_boolean(done, 1);
    variables_set_integer("ho_bedroom_found", 0);
    variables_set_integer("map_pieces", 1);
    inventory_add("lantern", 1);
    inventory_add("matches", 1);
    inventory_add("map_piece", 1);
}

// The story up to the square: the crystals set in the great lantern, Grandmother's lantern burning in hand.
void at_the_great_lantern() {
    lantern_in_hand();
    for (const char* done : {"map_complete", "well_seen", "crystals_placed"})
        variables_set_boolean(done, 1);
    variables_set_integer("map_pieces", 7);
    variables_set_integer("crystals_found", 31);
    variables_set_float("lantern_oil", 1.0f);
    inventory_remove("matches", 1);
    inventory_remove("lantern", 1);
    inventory_add("burning_lantern", 1);
}

RunOptions seeded_run(const std::string& location, const std::function<void()>& setup,
                      const std::string& pilot) {
    RunOptions options;
    options.save_files = {
        {"current", "bob"}, {"bob.jsk", demo_profile(location, 1, setup)}, {"settings", SETTINGS_WINDOWED}};
    options.pilot = pilot;
    options.timeout_s = 300;
    return options;
}

// The lines of the game's standard error that report a fault.
std::string faults(const GameRun& run) {
    std::istringstream lines(run.err);
    std::string line, found;
    while (std::getline(lines, line))
        if (line.find("ERROR") != std::string::npos || line.find("WARNING") != std::string::npos)
            found += line + "\n";
    return found;
}

// The ink of each column of a rectangle: the sum of how far its pixels'
// darkest channel rises above a floor, so white text counts and coloured
// paper or dark wood does not.
std::vector<double> column_ink(const Screenshot& shot, int x0, int x1, int y0, int y1, int floor) {
    std::vector<double> ink;
    for (int x = x0; x < x1; ++x) {
        double sum = 0;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
            sum += std::max(0, std::min({p[0], p[1], p[2]}) - floor);
        }
        ink.push_back(sum);
    }
    return ink;
}

// The same for a text rendered in the captions' font at a size: its coverage per column.
std::vector<double> column_ink(const char* text, unsigned size) {
    gl_backend_set_headless(true);
    TextureCache* cache = textures_new();
    const Texture* texture = textures_gizmo_get_text(cache, text, TEXT_CENTRED, {FONT_CAPTIONS, size});
    // The bytes went to the GL texture; the text is rendered again to read them.
    const std::vector<uint8_t> pixels =
        texture && texture->remake ? texture->remake() : std::vector<uint8_t>{};
    std::vector<double> ink;
    for (int x = 0; pixels.size() == size_t(texture->width) * texture->height * 4 && x < texture->width;
         ++x) {
        double sum = 0;
        for (int y = 0; y < texture->height; ++y)
            sum += pixels[(static_cast<size_t>(y) * texture->width + x) * 4 + 3];
        ink.push_back(sum);
    }
    text_close_fonts();
    textures_free(cache);
    return ink;
}

// How well a text's column profile matches a stretch of the screen's, at the
// best place in it: the correlation (1 for the same shape).
// Both are smoothed over three columns first: a text drawn at a half pixel is spread over two.
double best_match(std::vector<double> screen, std::vector<double> text) {
    for (std::vector<double>* profile : {&screen, &text}) {
        std::vector<double> smooth(profile->size());
        for (size_t i = 0; i < smooth.size(); ++i)
            smooth[i] = (*profile)[i] + (i > 0 ? (*profile)[i - 1] : 0) +
                        (i + 1 < smooth.size() ? (*profile)[i + 1] : 0);
        *profile = smooth;
    }
    double best = -1;
    for (size_t at = 0; at + text.size() <= screen.size(); ++at) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        const double n = static_cast<double>(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const double a = screen[at + i], b = text[i];
            sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
        }
        const double var = (saa - sa * sa / n) * (sbb - sb * sb / n);
        if (var > 0) best = std::max(best, (sab - sa * sb / n) / std::sqrt(var));
    }
    return best;
}

// Mean difference of two screenshots over a rectangle (pixels, y from the top).
double difference(const Screenshot& a, const Screenshot& b, int x, int y, int w, int h) {
    double sum = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(row) * a.width + col) * 4 + c;
                sum += std::abs(a.rgba[i] - b.rgba[i]);
            }
    return sum / (3.0 * w * h);
}
} // namespace

TEST(Adventure, ThroughTheGardenAndTheShedToTheWellBehindTheLoadingScreen) {
    RunOptions options =
        seeded_run(GARDEN, lantern_in_hand,
                   into(GARDEN) +
                       "+1500 click 360 215\n" // map piece 3 in the snow: the script adds it
                       "+1500 move 512 300\n"
                       "+800 screenshot @OUT@/lowered.png\n"
                       "+100 move 512 8\n"
                       "+1100 screenshot @OUT@/raised.png\n"
                       "+100 move 512 300\n"
                       "+1000 click 820 330\n" // the shed: a close-up
                       "wait overlay " +
                       std::string(SHED) + " 30000\n" + use_slot(0, 642, 339) + // lantern on barrel
                       "+3000 click 362 489\n" // map piece 2: the map is whole
                       "+1500 click 825 526\n" // the close-up's cross
                       "wait overlay closed 10000\n"
                       "+1500 click 561 400\n" // the gate: a portal into the well
                       "wait state LOADING 60000\n"
                       "+300 screenshot @OUT@/loading.png\n"
                       "wait state GAMEPLAY 120000\n"
                       "wait location " +
                       WELL +
                       " 10000\n"
                       "+1500 click 190 250\n" // a frost crystal
                       "+2500 key F4 alt\n");
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(faults(run), "") << run.err;

    const SavedProfile saved = read_demo_profile(run.save_file("bob.jsk"));
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(saved.location, WELL);
    EXPECT_EQ(saved.items.at("map_piece"), 3);
    EXPECT_EQ(saved.items.at("frost_crystal"), 1);
    EXPECT_EQ(saved.items.at("lantern"), 0);
    EXPECT_EQ(saved.items.at("burning_lantern"), 1) << "the oil and the last match light the lantern";
    EXPECT_EQ(saved.items.at("matches"), 0) << "the shed's barrel takes the last match";
    // The barrel's handler saw the lantern taken from the strip.
    EXPECT_FLOAT_EQ(saved.floats.at("lantern_oil"), 1.0f);
    EXPECT_EQ(saved.integers.at("map_pieces"), 7);
    EXPECT_EQ(saved.integers.at("map_complete"), 1);
    EXPECT_EQ(saved.integers.at("crystals_found"), 1);
    EXPECT_EQ(saved.integers.at("well_seen"), 1) << "on_load ran after the loading screen";

    // The pointer at the bottom edge raised the strip, showing the map piece
    // the script added in the third slot (empty lantern, matches, map piece) with its "2/3".
    Screenshot lowered = run.shot("lowered.png"), raised = run.shot("raised.png"),
               loading = run.shot("loading.png");
    ASSERT_TRUE(lowered.loaded() && raised.loaded() && loading.loaded()) << run.log;
    EXPECT_GT(difference(lowered, raised, 128, 640, 768, 128), 10.0) << "the strip did not rise";
    // The label's white face, beside the map's paper (which is not white).
    EXPECT_GT(best_match(column_ink(raised, 440, 512, 660, 684, 200), column_ink("2/3", 18)), 0.85);
    // The loading screen: black, with its bar in the middle.
    EXPECT_LT(loading.brightness(0, 0, 1024, 300), 4.0);
    EXPECT_GT(loading.brightness(384, 352, 256, 64), loading.brightness(0, 0, 1024, 300) + 10);
}

TEST(Adventure, TheClosingFilmRunsItsHandlerPlayedOutOrSkipped) {
    struct Case {
        const char* name;
        std::string after_yes;
    } cases[] = {
        // The film lasts 7.5 s; its end handler brings the owl's goodbye 2 s later.
        {"played to its end", "wait gameplay DIALOG 60000\n"},
        // Skip ends it at once: the goodbye comes long before the film would have ended.
        {"skipped", "+2500 screenshot @OUT@/film.png\n+100 click 925 725\nwait gameplay DIALOG 5000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run =
            run_game(seeded_run(SQUARE, at_the_great_lantern,
                                into(SQUARE) + use_slot(0, 512, 500) +
                                    "wait gameplay CONFIRM 10000\n"
                                    "+1000 click 398 333\n" +
                                    c.after_yes + "+1000 screenshot @OUT@/goodbye.png\n+100 key F4 alt\n"));
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(faults(run), "") << run.err;
        const SavedProfile saved = read_demo_profile(run.save_file("bob.jsk"));
        EXPECT_EQ(saved.integers.at("lantern_relit"), 1);
        EXPECT_EQ(saved.items.at("burning_lantern"), 0);
        EXPECT_TRUE(saved.diary.at(21)) << "the yes reveals the last diary entry";
        EXPECT_EQ(saved.location, SQUARE);
    }
}

TEST(Adventure, AGameLeftDuringTheClosingFilmComesBackToTheLitSquareAndTheCredits) {
    // What the yes saved before the film: the lantern relit and given up, the last diary entry shown.
    auto relit = [] {
        at_the_great_lantern();
        variables_set_boolean("lantern_relit", 1);
        inventory_remove("burning_lantern", 1);
        diary_show(21);
    };
    GameRun run = run_game(seeded_run(SQUARE, relit,
                                      into(SQUARE) + "+1500 screenshot @OUT@/lit.png\n"
                                                     "+100 click 512 500\n"  // the great lantern: it burns
                                                     "+1500 click 797 554\n" // the owl waits for its goodbye
                                                     "wait gameplay DIALOG 10000\n"
                                                     "+1500 click 512 384\n"
                                                     "wait state CREDITS 30000\n"
                                                     "+1000 key F4 alt\n"));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(faults(run), "") << run.err;
    EXPECT_EQ(read_demo_profile(run.save_file("bob.jsk")).location, BEDROOM)
        << "game_over starts the game over";
    // The square is lit: the great lantern's head burns (about 50 in the dark square, 200 lit).
    Screenshot lit = run.shot("lit.png");
    ASSERT_TRUE(lit.loaded()) << run.log;
    EXPECT_GT(lit.brightness(452, 150, 120, 150), 150.0);
}

TEST(Adventure, EscapeOpensTheMenuAndSaveAndExitWritesTheProfile) {
    auto dark_bedroom = [] { variables_set_boolean("intro_seen", 1); };
    // The matches are taken, then Save and Exit; the program is then killed,
    // so only the save of Save and Exit can have written the profile.
    RunOptions options = seeded_run(BEDROOM, dark_bedroom,
                                    into(BEDROOM) + "+1500 click 785 348\n"
                                                    "+2500 key Escape\n"
                                                    "+1000 screenshot @OUT@/menu.png\n"
                                                    "+100 click 512 308\n"
                                                    "wait state MENU 20000\n"
                                                    "+1500 kill\n");
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.err.find("autopilot: killed"), std::string::npos) << run.log;
    EXPECT_EQ(faults(run), "") << run.err;
    const SavedProfile saved = read_demo_profile(run.save_file("bob.jsk"));
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(saved.integers.at("matches_taken"), 1);
    EXPECT_EQ(saved.items.at("matches"), 1);
    EXPECT_EQ(saved.location, BEDROOM);
    EXPECT_EQ(saved.difficulty, 1);
    // The menu: its panel over the dimmed room.
    Screenshot menu = run.shot("menu.png");
    ASSERT_TRUE(menu.loaded());
    EXPECT_GT(menu.brightness(384, 200, 256, 368), menu.brightness(0, 200, 200, 368));
}

TEST(Adventure, AHintPressedAtOnceIsNotReady) {
    auto dark_bedroom = [] { variables_set_boolean("intro_seen", 1); };
    GameRun run = run_game(seeded_run(BEDROOM, dark_bedroom,
                                      into(BEDROOM) + "+1000 screenshot @OUT@/before.png\n"
                                                      "+100 click 960 60\n"
                                                      "+700 screenshot @OUT@/refused.png\n"
                                                      "+100 key F4 alt\n"));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(faults(run), "") << run.err;
    Screenshot before = run.shot("before.png"), refused = run.shot("refused.png");
    ASSERT_TRUE(before.loaded() && refused.loaded()) << run.log;
    // The idea box at the top holds one centred line as wide as "Hint isn't ready.".
    const std::vector<double> nothing = column_ink(before, 200, 824, 56, 80, 120);
    EXPECT_EQ(*std::max_element(nothing.begin(), nothing.end()), 0) << "a notice was up before the press";
    const std::vector<double> line = column_ink(refused, 200, 824, 56, 80, 120);
    const double hint = best_match(line, column_ink("Hint isn't ready.", 18));
    EXPECT_GT(hint, 0.8);
    EXPECT_GT(hint, best_match(line, column_ink("Skip isn't ready.", 18)) + 0.2) << "the other refusal";
}

TEST(Adventure, TheHiddenObjectSceneIsPlayedToItsEnd) {
    auto before_the_search = [] {
        for (const char* done : {"intro_seen", "matches_taken", "bedroom_lamp_on", "owl_met"})
            variables_set_boolean(done, 1);
        inventory_add("matches", 1);
    };
    std::string pilot = into(SEARCH) + "+1500 screenshot @OUT@/search.png\n";
    for (const char* find :
         {"190 540", "655 215", "905 470", "265 235", "430 600", "935 300", "760 556", "150 320", "585 430",
          "820 245", "250 430", "700 372", "385 352", "520 570", "870 590"})
        pilot += std::string("+1200 click ") + find + "\n";
    pilot += "+1500 click 470 250\n"
             "wait overlay locations/02_bedroom_search/toy_chest 30000\n";
    for (const char* find : {"362 409", "512 309", "682 439", "612 269"})
        pilot += std::string("+1200 click ") + find + "\n";
    pilot += "wait overlay closed 20000\n"
             "wait gameplay CONGRATULATIONS 30000\n"
             "+1000 screenshot @OUT@/congratulations.png\n"
             "+100 key F4 alt\n";
    GameRun run = run_game(seeded_run(SEARCH, before_the_search, pilot));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(faults(run), "") << run.err;
    const SavedProfile saved = read_demo_profile(run.save_file("bob.jsk"));
    ASSERT_EQ(saved.result, 0);
    // Each name has four bits from 4 x its index, one per instance, cleared when found:
    // buttons (3), thimble, snowflakes (2), candle, feather, teacup, thread, mittens (2),
    // bell, acorn, winding key, then the chest's soldier, top, doll and brass key.
    const int instances[] = {3, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1};
    uint64_t found_bits = ~uint64_t{0};
    for (int index = 0; index < 15; ++index)
        for (int instance = 0; instance < instances[index]; ++instance)
            found_bits &= ~(uint64_t{1} << (4 * index + instance));
    EXPECT_EQ(static_cast<uint64_t>(saved.integers.at("ho_bedroom_found")), found_bits);
    EXPECT_EQ(saved.integers.at("ho_bedroom_done"), 1) << "on_complete did not run";
    EXPECT_EQ(saved.items.at("winding_key"), 1);
    EXPECT_EQ(saved.items.at("brass_key"), 1);
    EXPECT_EQ(saved.location, SEARCH);
    EXPECT_TRUE(run.shot("congratulations.png").loaded());
}
