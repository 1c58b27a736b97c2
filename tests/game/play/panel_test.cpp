// The gameplay panel over the real start-up: the five modes' tables, the
// corners and the slot row, the strip's slide up and down, the slots' labels,
// scrolling with seven items, the in-game menu, the diary book, that the
// panel keeps still outside the gameplay state, that over a modal screen only
// its in-game menu answers, and that Preferences and back keep the screen,
// the charges and the used skip.
#include "core/requests.h"
#include "game/panel_fixture.h"
#include "game/play/dialogs.h"
#include "game/play/diary_window.h"
#include "render/particle_system.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/tags.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {
class Panel : public PanelFixture {
protected:
    // The element groups the mode tables name: each is all shown, all hidden,
    // or "mixed" (a fault in itself).
    std::map<std::string, std::string> groups() {
        const PanelQuads& p = q();
        std::vector<Quad*> hints(std::begin(notices().hint_segments), std::end(notices().hint_segments));
        std::vector<Quad*> slots, list,
            minigame = {p.minigame_strip, p.minigame_skip.shadow, p.minigame_skip.front, p.help.shadow,
                        p.help.front};
        for (const PanelSlot& slot : p.slots)
            slots.insert(slots.end(), {slot.backtile, slot.picture});
        for (const PanelListEntry& entry : p.list)
            list.insert(list.end(), {entry.shadow, entry.face, entry.stroke});
        list.push_back(p.list_background);
        minigame.insert(minigame.end(), std::begin(notices().skip_lights), std::end(notices().skip_lights));
        const std::map<std::string, std::vector<Quad*>> named = {
            {"bottom", {p.bottom}},
            {"buttons", {p.menu_background, p.hint_background, p.menu_label, p.hint_label}},
            {"hints", hints},
            {"owl", {p.owl}},
            {"strip", {p.strip, p.inventory_caption.shadow, p.inventory_caption.front}},
            {"slots", slots},
            {"list", list},
            {"minigame", minigame},
            {"video", {p.video_frame, p.skip_panel, p.video_skip.shadow, p.video_skip.front}},
            {"book", {p.diary_frames[0]}},
            {"open book",
             {p.diary_frames[1], p.diary_frames[2], p.diary_frames[3], p.diary_frames[4], p.diary_frames[5]}},
            {"menu", {p.menu_panel, p.dimmer, p.menu_captions[0].front, p.menu_captions[2].shadow}},
        };
        std::map<std::string, std::string> state;
        for (const auto& [name, quads] : named) {
            const auto n = std::count_if(quads.begin(), quads.end(), shown);
            if (n > 0) state[name] = n == static_cast<long>(quads.size()) ? "shown" : "mixed";
        }
        return state;
    }
    static std::map<std::string, std::string> all_shown(std::initializer_list<const char*> names) {
        std::map<std::string, std::string> state;
        for (const char* name : names)
            state[name] = "shown";
        return state;
    }

    void hover(float x, float y) { gameplay_treat_over(x, y); }
    // A caption plate's left (side -1) or right (side +1) edge: its text's box of 100 units.
    static float quad_edge(const Quad* caption, int side) { return caption->x + side * 50.0f; }
    void click(float x, float y) { gameplay_treat_click(x, y); }
    // The strip up and still, its slots and labels in their raised place.
    void raise_strip() {
        hover(500, 5);
        frames(0.4f);
        ASSERT_TRUE(gui_inventory_raised());
    }
    static void give_every_item() {
        inventory_for_each([](InventoryItem& item) { inventory_add(item.name, 1); });
        gui_refresh_inventory();
    }
};

TEST_F(Panel, EachModeShowsItsTableAndModeZeroShowsNothing) {
    const std::map<int, std::map<std::string, std::string>> table = {
        {MODE_INVENTORY, all_shown({"bottom", "buttons", "hints", "owl", "strip", "book"})},
        {MODE_HIDDEN_OBJECTS, all_shown({"bottom", "buttons", "hints", "owl", "list", "book"})},
        {MODE_MINIGAME, all_shown({"bottom", "buttons", "hints", "owl", "minigame", "book"})},
        {MODE_VIDEO, all_shown({"video"})},
    };
    for (const auto& [mode, expected] : table) {
        gameplay_set_mode(mode);
        EXPECT_EQ(gameplay_get_mode(), mode);
        EXPECT_EQ(groups(), expected) << "mode " << mode;
        // The owl's sparkle is drawn only where the owl is.
        EXPECT_EQ(notices().owl_sparkle->skipped, mode == MODE_VIDEO ? 1 : 0) << "mode " << mode;
        gameplay_set_mode(MODE_NONE);
        EXPECT_TRUE(groups().empty()) << "leaving mode " << mode;
        EXPECT_EQ(notices().owl_sparkle->skipped, 1);
    }
    // Entering mode 1 puts the slots below the screen, hidden, under the lowered strip.
    gameplay_set_mode(MODE_INVENTORY);
    EXPECT_FLOAT_EQ(q().slots[3].backtile->y, -48);
    EXPECT_FALSE(shown(q().slots[3].backtile));
    EXPECT_FLOAT_EQ(q().strip->y, 16);
    EXPECT_FALSE(gui_inventory_raised());
}

TEST_F(Panel, ModeChangesReturnToPlayAndIgnoreModesOutsideZeroToFour) {
    gameplay_set_mode(MODE_HIDDEN_OBJECTS);
    gameplay_set_state(GP_HELP);
    for (int bad : {-1, 5, 99}) {
        gameplay_set_mode(bad);
        EXPECT_EQ(gameplay_get_mode(), MODE_HIDDEN_OBJECTS);
    }
    EXPECT_EQ(gameplay_get_state(), GP_HELP);
    EXPECT_EQ(groups()["list"], "shown");
    gameplay_set_mode(MODE_MINIGAME);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
}

TEST_F(Panel, TheCornersAndTheSlotRowAreStrictAndTheMenuButtonOpensTheMenu) {
    // The menu corner: the highlight opens the menu, the rest of it the diary.
    click(127, 20);
    EXPECT_EQ(gameplay_get_state(), GP_DIARY);
    gameplay_set_state(GP_PLAY);
    click(128, 20); // on the edge: the slot row's, and the strip is down
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(gui_menu_open());
    click(66, 106);
    EXPECT_TRUE(gui_menu_open());
    EXPECT_EQ(groups()["menu"], "shown");
    click(500, 500); // Continue
    EXPECT_FALSE(gui_menu_open());
    EXPECT_TRUE(groups()["menu"].empty());
    // The hint corner answers at once; an empty hint shows the refusal.
    EXPECT_EQ(gui_handle_click(896, 20), 0);
    EXPECT_EQ(gui_handle_click(897, 20), 1);
    advance(0);
    EXPECT_TRUE(hints_idea_shown());
    EXPECT_EQ(notices().idea_face->texture, text("Hint isn't ready."));
    EXPECT_EQ(script_runs("hint"), 0);
    // The slot row takes clicks only while the strip is up; an empty slot takes it too.
    inventory_add("lantern", 1);
    gui_refresh_inventory();
    EXPECT_EQ(gui_handle_click(192, 64), 0);
    raise_strip();
    EXPECT_EQ(gui_handle_click(129, 64), 1);
    EXPECT_EQ(inventory_is_held("lantern"), 1);
    EXPECT_EQ(scene_get()->cursor_override, inventory_find("lantern")->picture);
    inventory_hold("");
    EXPECT_EQ(gui_handle_click(895, 64), 1); // the sixth slot, empty
    EXPECT_EQ(inventory_is_held(""), 1);
    EXPECT_EQ(gui_handle_click(500, 128), 0); // above the row
}

TEST_F(Panel, TheStripRisesAtTheBottomEdgeAndSlidesBackWhenThePointerLeaves) {
    inventory_add("brass_key", 1);
    gui_refresh_inventory();
    hover(500, 40); // not yet at the edge
    EXPECT_FALSE(gui_inventory_raised());
    hover(500, 15);
    EXPECT_TRUE(gui_inventory_raised());
    EXPECT_EQ(q().strip->anim, 3);
    EXPECT_EQ(q().slots[0].picture->anim, 3);
    frames(0.4f);
    EXPECT_FLOAT_EQ(q().strip->y, 128);
    EXPECT_FLOAT_EQ(q().inventory_caption.shadow->x, 514);
    EXPECT_FLOAT_EQ(q().inventory_caption.shadow->y, 128);
    EXPECT_FLOAT_EQ(q().inventory_caption.front->y, 130);
    for (const PanelSlot& slot : q().slots) {
        EXPECT_FLOAT_EQ(slot.picture->y, 64);
        EXPECT_TRUE(shown(slot.backtile));
        EXPECT_TRUE(shown(slot.label.front));
    }
    EXPECT_EQ(q().slots[0].picture->texture, inventory_find("brass_key")->picture);
    // In the slot row the strip stays; above 160 it slides down.
    hover(500, 150);
    EXPECT_TRUE(gui_inventory_raised());
    hover(500, 161);
    EXPECT_FALSE(gui_inventory_raised());
    EXPECT_FALSE(shown(q().slots[0].label.front));
    frames(0.4f);
    EXPECT_FLOAT_EQ(q().strip->y, 16);
    EXPECT_FLOAT_EQ(q().inventory_caption.front->y, 18);
    EXPECT_FALSE(shown(q().slots[0].picture));
    EXPECT_TRUE(shown(q().strip));
    // A location load puts a raised strip down at once.
    raise_strip();
    gui_lower_inventory();
    EXPECT_FALSE(gui_inventory_raised());
    EXPECT_FLOAT_EQ(q().strip->y, 16);
    frames(0.4f);
    EXPECT_FLOAT_EQ(q().strip->y, 16);
}

TEST_F(Panel, SlotsShowCountsOfSingleItemsAndProgressTowardsATotal) {
    inventory_add("brass_key", 1);     // one of one: no label
    inventory_add("matches", 3);       // three of a single item
    inventory_add("map_piece", 2);     // two of three pieces
    inventory_add("frost_crystal", 1); // one of five
    gui_refresh_inventory();
    EXPECT_EQ(gui_item_count(), 4);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"brass_key", ""}, {"matches", "\u00d73"}, {"map_piece", "2/3"}, {"frost_crystal", "1/5"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const PanelSlot& slot = q().slots[i];
        ASSERT_NE(gui_slot_item(static_cast<int>(i)), nullptr);
        EXPECT_EQ(gui_slot_item(static_cast<int>(i))->name, expected[i].first);
        Texture* label = expected[i].second.empty() ? nullptr : text(expected[i].second);
        EXPECT_EQ(slot.label.front->texture, label) << expected[i].first;
        EXPECT_EQ(slot.label.shadow->texture, label);
        if (label) {
            EXPECT_FLOAT_EQ(slot.label.front->width, label->width);
        }
    }
    EXPECT_EQ(gui_slot_item(4), nullptr);
    EXPECT_EQ(q().slots[4].picture->texture, nullptr);
    // An item used up leaves the strip; the ones behind it move up a slot.
    inventory_remove("brass_key", 1);
    gui_refresh_inventory();
    EXPECT_EQ(gui_slot_item(0)->name, "matches");
    EXPECT_EQ(q().slots[0].label.front->texture, text("\u00d73"));
    EXPECT_EQ(gui_slot_item(3), nullptr);
    EXPECT_EQ(q().slots[3].label.front->texture, nullptr);
}

TEST_F(Panel, AnItemsNameShowsAboveItsSlotWhileThePointerRestsThereInTheLanguageInUse) {
    inventory_add("brass_key", 1);
    inventory_add("matches", 1);
    gui_refresh_inventory();
    raise_strip();
    const Caption& name = q().item_name;
    const float slot_y = 64;
    struct Case {
        float x;
        int slot; // -1: no name shows
        const char* language;
        const char* title;
    };
    const Case cases[] = {
        {200, 0, "en", "Brass key"},
        {320, 1, "en", "Box of matches"},
        {330, 1, "de", "Streichholzschachtel"},
        {448, -1, "de", nullptr}, // an empty slot names nothing
        {200, 0, "de", "Messingschl\u00fcssel"},
    };
    for (const Case& c : cases) {
        tags_set_language(c.language);
        hover(c.x, slot_y);
        EXPECT_EQ(gui_named_slot(), c.slot) << c.x;
        EXPECT_EQ(shown(name.front), c.slot >= 0) << c.x;
        if (c.slot < 0) continue;
        Texture* title = widget_text(c.title, TextFont{FONT_CAPTIONS, 20}, TextBox{320, 0, 0, 1});
        EXPECT_EQ(name.front->texture, title) << c.title;
        EXPECT_FLOAT_EQ(name.shadow->x, 192 + 128 * c.slot) << c.title;
        EXPECT_GT(name.shadow->y, 128) << "above the strip's slots";
    }
    // Leaving the slot row, or the strip going down, takes the name away.
    hover(500, 400);
    EXPECT_FALSE(shown(name.front));
    EXPECT_EQ(gui_named_slot(), -1);
    tags_set_language("en");
}

// The corner buttons' words are captions of their tags on blank plates: shown
// with the buttons, and in the language in use.
TEST_F(Panel, TheCornerButtonsWordsComeFromTheTagsAndShowWithTheButtons) {
    const TextFont font{FONT_CAPTIONS, 20};
    struct Case {
        const char* language;
        const char* menu;
        const char* hint;
    };
    for (const Case& c : {Case{"de", "Men\u00fc", "Tipp"}, Case{"en", "Menu", "Hint"}}) {
        tags_set_language(c.language);
        widgets_retext();
        EXPECT_EQ(q().menu_caption.front->texture, widget_text(c.menu, font, TextBox{92, 0, 0, 1}))
            << c.language;
        EXPECT_EQ(q().hint_caption.front->texture, widget_text(c.hint, font, TextBox{82, 0, 0, 1}))
            << c.language;
    }
    gameplay_set_mode(MODE_INVENTORY);
    EXPECT_TRUE(shown(q().menu_caption.front) && shown(q().hint_caption.shadow));
    gameplay_set_mode(MODE_VIDEO);
    EXPECT_FALSE(shown(q().menu_caption.front) || shown(q().hint_caption.shadow));
}

TEST_F(Panel, AScriptThreadsRefreshGetsItsLabelsFromTheMainLoop) {
    inventory_add("map_piece", 1);
    std::thread script([] { gui_refresh_inventory(); });
    while (gui_slot_item(0) == nullptr) // the main loop serves the label's text
        requests_serve();
    script.join();
    EXPECT_EQ(q().slots[0].label.front->texture, text("1/3"));
}

// A catalogue of seven items of its own (the demo's may hold fewer), each
// with a copy of a demo item's picture; the demo's comes back afterwards.
class SevenItems {
public:
    // The name of item i of the catalogue.
    std::string name(int i) const { return prefix_ + std::to_string(i); }

    SevenItems() {
        namespace fs = std::filesystem;
        const fs::path pictures = "share/frostwick/inventory";
        std::ofstream catalogue(folder_ / "inventory");
        for (int i = 0; i < 7; ++i) {
            const std::string name = this->name(i);
            fs::copy_file(pictures / "brass_key.png", pictures / (name + ".png"),
                          fs::copy_options::overwrite_existing);
            copies_.push_back(pictures / (name + ".png"));
            catalogue << name << " #NO_SUCH_TAG 1\n";
        }
        catalogue.close();
        inventory_cleanup();
        inventory_init((folder_ / "inventory").string());
    }
    ~SevenItems() {
        inventory_cleanup();
        inventory_init("share/frostwick/common/inventory");
        std::error_code ignored;
        for (const auto& copy : copies_)
            std::filesystem::remove(copy, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_ = [] {
        auto folder =
            std::filesystem::temp_directory_path() / ("glimmer-panel-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder;
    }();
    std::vector<std::filesystem::path> copies_;
    std::string prefix_ = "panel-test-" + std::to_string(::getpid()) + "-";
};

TEST_F(Panel, SevenItemsScrollOneSlotAndTheArrowsFollowWhetherTheyAreShownOrNot) {
    SevenItems seven;
    // One picture for both arrows, the right one mirrored left to right.
    EXPECT_EQ(q().right_arrow->texture, q().left_arrow->texture);
    EXPECT_FLOAT_EQ(q().right_arrow->u_left, 1);
    EXPECT_FLOAT_EQ(q().right_arrow->u_right, 0);
    EXPECT_FLOAT_EQ(q().right_highlight->u_left, 1);
    EXPECT_FLOAT_EQ(q().left_arrow->u_left, 0);
    give_every_item();
    ASSERT_EQ(gui_item_count(), 7);
    raise_strip();
    EXPECT_FALSE(shown(q().left_arrow));
    EXPECT_TRUE(shown(q().right_arrow));
    hover(892, 16);
    EXPECT_TRUE(shown(q().right_highlight));
    EXPECT_EQ(gui_handle_click(892, 16), 1);
    EXPECT_EQ(gui_inventory_offset(), -1);
    EXPECT_EQ(gui_slot_item(0)->name, seven.name(1));
    EXPECT_EQ(gui_slot_item(5)->name, seven.name(6));
    EXPECT_FALSE(shown(q().right_arrow));
    EXPECT_FALSE(shown(q().right_highlight));
    EXPECT_TRUE(shown(q().left_arrow));
    // Fully scrolled: the right arrow does nothing (the click is the last slot's).
    gui_handle_click(892, 16);
    EXPECT_EQ(gui_inventory_offset(), -1);
    hover(892, 16);
    EXPECT_FALSE(shown(q().right_highlight));
    EXPECT_EQ(gui_handle_click(132, 16), 1);
    EXPECT_EQ(gui_inventory_offset(), 0);
    EXPECT_EQ(gui_slot_item(0)->name, seven.name(0));
    // With the strip down the arrows are hidden, and still scroll.
    hover(500, 300);
    frames(0.4f);
    ASSERT_FALSE(gui_inventory_raised());
    EXPECT_FALSE(shown(q().right_arrow));
    EXPECT_EQ(gui_handle_click(892, 16), 1);
    EXPECT_EQ(gui_inventory_offset(), -1);
    EXPECT_FALSE(shown(q().left_arrow));
    // Entering the gameplay scrolls back to the start.
    gameplay_gui_show();
    EXPECT_EQ(gui_inventory_offset(), 0);
}

TEST_F(Panel, TheInGameMenuGoesByTheClicksHeightAndClosesBeforeTheStateChanges) {
    gui_open_menu();
    hover(500, 404);
    EXPECT_FLOAT_EQ(q().menu_captions[1].shadow->r, HOVER_R);
    EXPECT_FLOAT_EQ(q().menu_captions[0].shadow->r, 0);
    hover(100, 404); // x only matters for the colour
    EXPECT_FLOAT_EQ(q().menu_captions[1].shadow->r, 0);
    click(100, 404);
    EXPECT_EQ(game_get_state(), STATE_SETTINGS);
    EXPECT_FALSE(gui_menu_open());
    EXPECT_TRUE(groups().empty());
    game_set_state(STATE_GAMEPLAY);
    EXPECT_EQ(groups()["strip"], "shown");
    gui_open_menu();
    click(900, 310);
    EXPECT_EQ(game_get_state(), STATE_MENU);
    EXPECT_FALSE(gui_menu_open());
    EXPECT_TRUE(groups().empty());
}

TEST_F(Panel, TheMenuHidesNoticesAndArrowsAndAModeChangeClosesIt) {
    give_every_item();
    raise_strip();
    gui_open_menu();
    EXPECT_FALSE(shown(q().right_arrow));
    EXPECT_FALSE(shown(q().slots[0].label.front));
    // A move with the menu open slides the strip down.
    hover(500, 500);
    EXPECT_FALSE(gui_inventory_raised());
    frames(0.4f);
    EXPECT_FLOAT_EQ(q().strip->y, 16);
    // A script's mode change hides the menu and closes it, so the next click is the game's.
    gameplay_set_mode(MODE_MINIGAME);
    EXPECT_FALSE(gui_menu_open());
    EXPECT_TRUE(groups()["menu"].empty());
    click(500, 308);
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
}

TEST_F(Panel, OutsideTheGameplayThePanelTakesNothingAndShowsNothing) {
    game_set_state(STATE_MENU);
    ASSERT_TRUE(groups().empty());
    // The main menu's live background passes its hover through the gameplay.
    gameplay_treat_over(500, 5);
    gameplay_treat_over(20, 20);
    EXPECT_FALSE(gui_inventory_raised());
    EXPECT_EQ(gui_handle_over(500, 5), 0);
    EXPECT_EQ(gui_handle_click(66, 106), 0);
    EXPECT_FALSE(gui_menu_open());
    // A script's mode is kept for the gameplay, not shown over the menu.
    gameplay_set_mode(MODE_MINIGAME);
    EXPECT_TRUE(groups().empty());
    game_set_state(STATE_GAMEPLAY);
    EXPECT_EQ(groups()["minigame"], "shown");
}

TEST_F(Panel, TheBookOpensInTheMenuCornerAndAModeChangeLeavesTheClosedBookAlone) {
    hover(20, 20);
    for (Quad* frame : q().diary_frames) {
        EXPECT_TRUE(shown(frame));
        EXPECT_EQ(frame->anim, 13);
        EXPECT_EQ(frame->loop, 0);
    }
    EXPECT_FLOAT_EQ(q().diary_frames[5]->p1, 0.5f); // the last frame flashes last
    frames(0.1f);
    gameplay_set_mode(MODE_NONE);
    gameplay_set_mode(MODE_INVENTORY);
    EXPECT_EQ(groups()["book"], "shown");
    EXPECT_EQ(groups().count("open book"), 0u);
    EXPECT_EQ(q().diary_frames[0]->anim, 0);
    EXPECT_FLOAT_EQ(q().diary_frames[0]->alpha, 1);
    // The menu button's highlight closes the book; leaving the corner too.
    hover(20, 20);
    hover(66, 106);
    EXPECT_TRUE(shown(q().menu_highlight));
    EXPECT_FALSE(shown(q().menu_label));
    EXPECT_FLOAT_EQ(q().diary_frames[0]->p1, 0.5f); // closing: the closed book flashes last
    EXPECT_FLOAT_EQ(q().diary_frames[0]->duration, 0.6f);
}

TEST_F(Panel, MinigameCaptionsAndTheVideosSkipAnswerThePointer) {
    gameplay_set_mode(MODE_MINIGAME);
    hover(954, 666);
    EXPECT_FLOAT_EQ(q().minigame_skip.shadow->r, HOVER_R);
    EXPECT_EQ(gui_handle_over(954, 666), 1);
    EXPECT_EQ(gui_handle_click(954, 666), 1);
    advance(0);
    EXPECT_EQ(notices().idea_face->texture, text("Skip isn't ready."));
    // Over the strip the idea box keeps clear of the Help and Skip plates.
    const Quad* box = notices().idea_box;
    EXPECT_GT(box->x - box->width / 2, quad_edge(q().help.shadow, +1));
    EXPECT_LT(box->x + box->width / 2, quad_edge(q().minigame_skip.shadow, -1));
    EXPECT_GT(box->u_left, 0);
    EXPECT_EQ(gui_handle_click(70, 666), 1);
    EXPECT_EQ(script_runs("on_help"), 1);
    hover(500, 400);
    EXPECT_FLOAT_EQ(q().minigame_skip.shadow->r, 0);
    gameplay_set_mode(MODE_VIDEO);
    EXPECT_EQ(gui_handle_over(925, 725), 1);
    EXPECT_FLOAT_EQ(q().video_skip.shadow->r, HOVER_R);
    EXPECT_EQ(gui_handle_click(925, 725), 0); // stops the video and lets the click go on
    EXPECT_EQ(gui_handle_over(500, 400), 0);
    EXPECT_FLOAT_EQ(q().video_skip.shadow->r, 0);
    gameplay_set_mode(MODE_INVENTORY);
    gui_place_idea_for_mode(); // elsewhere the whole box shows again
    EXPECT_FLOAT_EQ(box->width, GUI_IDEA_BOX_WIDTH);
    EXPECT_FLOAT_EQ(box->u_left, 0);
}

// After the strip was used and the mode changed (a script's set_mode while
// the strip was up, or while it slid down), no slot stays shown below the
// strip: their tops would peek over its lower edge.
TEST_F(Panel, NoSlotStaysShownUnderTheStripAfterAModeChange) {
    give_every_item();
    raise_strip();
    hover(500, 161); // the slide down begins
    gameplay_set_mode(MODE_MINIGAME);
    frames(0.4f); // and ends after the mode change
    gameplay_set_mode(MODE_INVENTORY);
    frames(0.4f);
    raise_strip();
    gameplay_set_mode(MODE_INVENTORY); // the script sets the mode it is in
    frames(0.4f);
    for (const PanelSlot& slot : q().slots) {
        EXPECT_FALSE(shown(slot.backtile));
        EXPECT_FALSE(shown(slot.picture));
    }
    EXPECT_FALSE(gui_inventory_raised());
    raise_strip(); // and the strip still rises with its slots
    EXPECT_TRUE(shown(q().slots[0].picture));
}

// Every modal screen waits for its own answer: the panel's hint, skip, help,
// book, strip and slots do nothing over it, and the click is the screen's as
// any click there would be (a dialog's line is answered, help closes, a
// confirm and the congratulations keep waiting, the diary closes off its book).
class PanelUnderScreens : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        ASSERT_TRUE(script_run_string("function answered() answers = (answers or 0) + 1 end"));
        inventory_add("brass_key", 1);
        gui_refresh_inventory();
    }
    void TearDown() override {
        wait_for_handlers();
        Panel::TearDown();
    }
    static void open_screen(int screen) {
        switch (screen) {
        case GP_DIALOG: dialog_show("", 0, "A line", "answered"); break;
        case GP_CONGRATULATIONS: congratulations_show("brass_key", "somewhere"); break;
        case GP_HELP: help_show("Some help"); break;
        case GP_INSTRUCTIONS: instructions_show(); break;
        case GP_CONFIRM: confirm_show("Sure?", "answered"); break;
        case GP_DIARY: gameplay_set_state(GP_DIARY); break;
        default: break;
        }
        ASSERT_EQ(gameplay_get_state(), screen);
    }
    // A quad that shows while the screen is open.
    static Quad* screen_quad(int screen) {
        const DialogQuads& d = dialogs_quads();
        switch (screen) {
        case GP_DIALOG: return d.portrait;
        case GP_CONGRATULATIONS: return d.congratulations_panel;
        case GP_HELP: return d.help_text.front;
        case GP_INSTRUCTIONS: return d.instruction_picture;
        case GP_CONFIRM: return d.confirm_box;
        default: return diary_window_quads().book;
        }
    }
    static int answers() {
        int n = 0;
        script_with_state([&](lua_State* L) {
            lua_getglobal(L, "answers");
            n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        });
        return n;
    }
    static void wait_for_handlers() {
        for (int i = 0; i < 2000 && script_handlers_running() > 0; ++i) {
            requests_serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(script_handlers_running(), 0);
    }
};

constexpr int SCREENS[] = {GP_DIALOG, GP_CONGRATULATIONS, GP_HELP, GP_INSTRUCTIONS, GP_CONFIRM, GP_DIARY};

TEST_F(PanelUnderScreens, ThePanelsButtonsDoNothingOverAModalScreen) {
    // What each screen does with a click that is not on its own controls.
    constexpr int ANSWERED =
        -1; // the dialog's line was answered (the screen stays until its callback ends it)
    struct Input {
        const char* name;
        int mode;
        float x, y;
        int after[6]; // the state after the click, per screen in SCREENS' order
    } inputs[] = {
        {"hint button",
         MODE_INVENTORY,
         960,
         60,
         {ANSWERED, GP_CONGRATULATIONS, GP_PLAY, GP_PLAY, GP_CONFIRM, GP_PLAY}},
        {"diary book",
         MODE_INVENTORY,
         40,
         40,
         {ANSWERED, GP_CONGRATULATIONS, GP_PLAY, GP_PLAY, GP_CONFIRM, GP_PLAY}},
        {"strip and slot",
         MODE_INVENTORY,
         192,
         64,
         {ANSWERED, GP_CONGRATULATIONS, GP_PLAY, GP_PLAY, GP_CONFIRM, GP_PLAY}},
        {"skip caption",
         MODE_MINIGAME,
         954,
         666,
         {ANSWERED, GP_CONGRATULATIONS, GP_PLAY, GP_PLAY, GP_CONFIRM, GP_PLAY}}, // the diary's close button
        {"help caption",
         MODE_MINIGAME,
         70,
         666,
         {ANSWERED, GP_CONGRATULATIONS, GP_PLAY, GP_PLAY, GP_CONFIRM, GP_DIARY}}, // on the diary's page
    };
    const int threads = hints_threads_running();
    for (const Input& input : inputs) {
        for (int k = 0; k < 6; ++k) {
            const int screen = SCREENS[k];
            SCOPED_TRACE(std::string(input.name) + " over screen " + std::to_string(screen));
            gameplay_set_mode(input.mode);
            open_screen(screen);
            const int answers_before = answers();
            hover(input.x, 5); // the strip's edge
            hover(input.x, input.y);
            click(input.x, input.y);
            wait_for_handlers();
            advance(0);
            EXPECT_FALSE(gui_inventory_raised());
            EXPECT_EQ(inventory_is_held(""), 1);
            EXPECT_EQ(hints_threads_running(), threads); // no refusal notice either
            EXPECT_EQ(script_runs("hint") + script_runs("skip") + script_runs("on_help"), 0);
            if (input.after[k] == ANSWERED) {
                EXPECT_EQ(answers(), answers_before + 1);
                EXPECT_TRUE(dialog_closing());
            } else {
                EXPECT_EQ(gameplay_get_state(), input.after[k]);
                EXPECT_EQ(answers(), answers_before);
            }
            gameplay_set_state(GP_PLAY);
        }
    }
}

// Over every screen the menu button and Escape open the in-game menu;
// Continue leaves the screen as it was, and so do Preferences and back:
// the screen is still open and still takes its answer.
TEST_F(PanelUnderScreens, TheInGameMenuAndPreferencesKeepTheScreenAndItsAnswer) {
    for (int screen : SCREENS) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        gameplay_set_mode(MODE_INVENTORY);
        open_screen(screen);
        hover(66, 106);
        EXPECT_TRUE(shown(q().menu_highlight));
        click(66, 106);
        EXPECT_TRUE(gui_menu_open());
        click(512, 500); // Continue
        EXPECT_FALSE(gui_menu_open());
        EXPECT_EQ(gameplay_get_state(), screen);
        on_key_down(SDLK_ESCAPE, 0);
        EXPECT_TRUE(gui_menu_open());
        click(512, 404); // Preferences
        EXPECT_EQ(game_get_state(), STATE_SETTINGS);
        game_set_state(STATE_GAMEPLAY);
        EXPECT_EQ(gameplay_get_state(), screen);
        EXPECT_TRUE(shown(screen_quad(screen)));
        EXPECT_EQ(groups()["strip"], "shown");
        if (screen == GP_DIALOG) {
            const int before = answers();
            click(512, 384);
            wait_for_handlers();
            EXPECT_EQ(answers(), before + 1);
        }
        if (screen == GP_CONFIRM) {
            click(397, 334); // yes
            EXPECT_EQ(gameplay_get_state(), GP_PLAY);
        }
        gameplay_set_state(GP_PLAY);
    }
}

// Preferences and back in a minigame whose skip was used: the skip stays
// used (no second skip this visit), and the charges are what they were.
TEST_F(Panel, PreferencesAndBackKeepAMinigamesUsedSkipAndTheCharges) {
    gameplay_set_difficulty(0);
    gameplay_set_mode(MODE_MINIGAME);
    advance(500000); // the threads' first sleeps, begun before, end
    advance(6 * 500000);
    ASSERT_EQ(hints_skip_charge(), 6);
    click(954, 666);
    ASSERT_EQ(script_runs("skip"), 1);
    ASSERT_TRUE(hints_skip_used());
    const int hint = hints_hint_charge();
    gui_open_menu();
    click(512, 404);
    ASSERT_EQ(game_get_state(), STATE_SETTINGS);
    game_set_state(STATE_GAMEPLAY);
    EXPECT_EQ(gameplay_get_mode(), MODE_MINIGAME);
    EXPECT_EQ(groups()["minigame"], "shown");
    EXPECT_TRUE(hints_skip_used());
    EXPECT_EQ(hints_hint_charge(), hint);
    advance(6 * 500000);
    EXPECT_EQ(hints_skip_charge(), 0); // a used skip does not charge again this visit
    click(954, 666);
    EXPECT_EQ(script_runs("skip"), 1);
}
} // namespace
