// The lists of the engine's, the demo's and the template's data (see catalogue.h). Sizes are those at which
// the engine's quads draw the pictures; where a quad takes the picture's own size, the size here is chosen to
// fit the screen layout.
#include "catalogue.h"

#include "pictures.h"
#include "stand_ins.h"
#include "synth.h"

#include <cstdio>

#ifndef GLIMMER_FONT_SANS_BOLD
// The default path is used only when the build does not define GLIMMER_FONT_SANS_BOLD itself. A
// build can point to another font file without editing this source, and engine_fonts below pairs
// that file with the game's bold sans name.
#define GLIMMER_FONT_SANS_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif
#ifndef GLIMMER_FONT_HAND
// The same override rule applies to the hand-written face: a definition given to the compiler wins
// over this default, because the #ifndef guard then skips it.
#define GLIMMER_FONT_HAND "/usr/share/fonts/truetype/femkeklaver/femkeklaver.ttf"
#endif

namespace demo {
namespace {

// Shorthand for a Params value, where omitted arguments give zeros and empty text. So pv(1) is
// variant 1 with a = b = 0, and pv(0, 0.9) sets only a. The text is taken by value and moved into
// the result.
Params pv(int variant, double a = 0, double b = 0, std::string text = {}) {
    return Params{variant, a, b, std::move(text)};
}

// The pictures the engine itself draws, by their fixed names: every game has them.
std::vector<PictureSpec> engine_picture_table() {
    // The fixed entries come first, each as name, width, height, draw function and params, where
    // {} means default Params. The loops below append the cursors, hint segments, skip lights and
    // diary frames in that order, so the list's order is the same on every run.
    std::vector<PictureSpec> t = {
        // Logo, menu, credits and difficulty choice.
        {"gui/logos/distributor.png", 1024, 768, draw_logo, {}},
        {"gui/menu/menu-item.png", 275, 146, draw_menu_item, {}},
        {"gui/menu/menu-item-glow.png", 224, 90, draw_soft_glow, pv(0, 0.9)},
        {"gui/credits.png", 1024, 4096, draw_credits, {}},
        {"gui/level_frames.png", 900, 560, draw_level_frames, {}},
        {"gui/level_casual_over.png", 380, 460, draw_level_glow, pv(0)},
        {"gui/level_expert_over.png", 380, 460, draw_level_glow, pv(1)},
        // Settings dialog.
        {"gui/settings_background.png", 1024, 768, draw_backdrop, {}},
        {"gui/panel.png", 512, 512, draw_panel, {}},
        {"gui/check_box_mute.png", 74, 70, draw_check_box, pv(1)},
        {"gui/mute_checked.png", 41, 40, draw_check_mark, pv(1)},
        {"gui/scroller.png", 274, 44, draw_scroller, {}},
        {"gui/handle.png", 33, 30, draw_handle, {}},
        {"gui/check_box.png", 44, 43, draw_check_box, pv(0)},
        {"gui/checked.png", 29, 30, draw_check_mark, pv(0)},
        {"gui/okay_panel.png", 106, 79, draw_plaque, pv(0)},
        {"gui/cancel_panel.png", 106, 79, draw_plaque, pv(1)},
        // Pictures bound at start-up: tiles of the four materials.
        {"gui/b1.png", 256, 256, draw_tile, pv(0)},
        {"gui/b2.png", 256, 256, draw_tile, pv(1)},
        {"gui/b3.png", 256, 256, draw_tile, pv(2)},
        {"gui/b4.png", 256, 256, draw_tile, pv(3)},
        // Effect sprites; particles tint them, so they are white.
        {"common/sparkle.png", 64, 64, draw_sparkle, {}},
        {"common/star.png", 64, 64, draw_star, {}},
        {"common/halo.png", 128, 128, draw_halo, {}},
        {"common/smoke.png", 128, 128, draw_smoke, {}},
        {"common/circle.png", 128, 128, draw_circle, {}},
        {"gui/stroke.png", 256, 16, draw_stroke, {}},
        // Gameplay screens: backdrops, fade, frost and the close-up frame.
        {"gui/gameplay/frame.png", 718, 524, draw_overlay_frame, {}},
        {"gui/fade.png", 1024, 768, draw_solid, pv(0, 1.0)},
        {"gui/gameplay/frost_0.png", 1024, 768, draw_frost, pv(0)},
        {"gui/gameplay/frost_1.png", 1024, 768, draw_frost, pv(1)},
        {"gui/gameplay/frost_2.png", 1024, 768, draw_frost, pv(2)},
        {"gui/cross.png", 128, 64, draw_cross, pv(0)},
        {"gui/cross_over.png", 128, 64, draw_cross, pv(1)},
        // The panel at the bottom of the screen.
        {"gui/gameplay/background.png", 1024, 128, draw_panel_bottom, {}},
        {"gui/gameplay/inventory.png", 1024, 256, draw_inventory_strip, {}},
        {"gui/gameplay/spotlist_background.png", 805, 230, draw_spotlist, {}},
        {"gui/gameplay/menu_background.png", 164, 169, draw_corner, pv(0)},
        {"gui/gameplay/hint_background.png", 171, 168, draw_corner, pv(1)},
        // Blank plates: the engine writes "Menu" and "Hint" on them in the player's language.
        {"gui/gameplay/menu_label.png", 114, 51, draw_label, pv(0)},
        {"gui/gameplay/hint_label.png", 102, 52, draw_label, pv(0)},
        {"gui/gameplay/menu_highlight.png", 120, 57, draw_label, pv(1)},
        {"gui/gameplay/hint_highlight.png", 107, 58, draw_label, pv(1)},
        {"gui/gameplay/owl.png", 142, 117, draw_owl, {}},
        {"gui/gameplay/black_background.png", 1024, 768, draw_solid, pv(0, 0.62)},
        {"gui/gameplay/idea_box.png", 1024, 128, draw_idea_box, {}},
        {"gui/gameplay/hint_0.png", 135, 79, draw_hint_base, {}},
        {"gui/gameplay/inventory_backtile.png", 128, 128, draw_backtile, {}},
        {"gui/video_frame.png", 1024, 768, draw_video_frame, {}},
        {"gui/skip_panel.png", 118, 63, draw_plaque, pv(2)},
        {"gui/gameplay/minigame.png", 1024, 164, draw_minigame_strip, {}},
        {"gui/diary_glow.png", 95, 141, draw_diary_glow, {}},
        {"gui/scroll.png", 64, 48, draw_scroll_arrow, pv(0)},
        {"gui/scroll-highlight.png", 64, 48, draw_scroll_arrow, pv(1)},
        // Dialogs, congratulations and the confirm box.
        {"gui/gameplay/dialog.png", 604, 480, draw_dialog_panel, {}},
        {"gui/congratulations_panel.png", 600, 460, draw_congratulations, {}},
        {"gui/profiles/areyoushure_main.png", 514, 262, draw_dialog_box, pv(0)},
        {"gui/profiles/areyoushure_yes.png", 77, 78, draw_medallion, pv(0, 0)},
        {"gui/profiles/areyoushure_yes_over.png", 74, 72, draw_medallion, pv(0, 1)},
        {"gui/profiles/areyoushure_no.png", 75, 74, draw_medallion, pv(1, 0)},
        {"gui/profiles/areyoushure_no_over.png", 71, 69, draw_medallion, pv(1, 1)},
        // The diary window.
        {"gui/diary.png", 998, 605, draw_diary_book, {}},
        {"gui/next_page.png", 75, 43, draw_page_arrow, pv(0, 0)},
        {"gui/next_page_over.png", 97, 65, draw_page_arrow, pv(0, 1)},
        {"gui/prev_page.png", 75, 43, draw_page_arrow, pv(1, 0)},
        {"gui/prev_page_over.png", 97, 65, draw_page_arrow, pv(1, 1)},
        {"gui/diary_close_over.png", 44, 44, draw_close_glow, {}},
        // Loading screen.
        {"gui/black.png", 1024, 768, draw_solid, pv(0, 1.0)},
        {"gui/loading_bottom.png", 256, 64, draw_loading, pv(0)},
        {"gui/white.png", 256, 64, draw_loading, pv(1)},
        {"gui/loading_top.png", 256, 64, draw_loading, pv(2)},
        // Profile screen and its three dialogs.
        {"gui/profiles_panel.png", 904, 604, draw_profiles_panel, {}},
        {"gui/profiles/new_main.png", 514, 262, draw_dialog_box, pv(1)},
        {"gui/profiles/new_yes.png", 77, 78, draw_medallion, pv(0, 0)},
        {"gui/profiles/new_yes_over.png", 74, 72, draw_medallion, pv(0, 1)},
        {"gui/profiles/new_no.png", 75, 74, draw_medallion, pv(1, 0)},
        {"gui/profiles/new_no_over.png", 71, 69, draw_medallion, pv(1, 1)},
        {"gui/profiles/carret.png", 4, 64, draw_caret, {}},
        {"gui/profiles/already_main.png", 513, 262, draw_dialog_box, pv(2)},
        {"gui/profiles/already_ok.png", 77, 78, draw_medallion, pv(0, 0)},
        {"gui/profiles/already_ok_over.png", 74, 72, draw_medallion, pv(0, 1)},
        // The window's icon, also the desktop's.
        {"gui/icon.png", 256, 256, draw_icon, {}},
    };

    // Cursors: 128 x 128, hot spot at the centre; every kind but the dialog has a pressed picture.
    static const char* const cursor_names[] = {"regular",    "magnifier",  "hand", "arrow_right", "arrow_up",
                                               "arrow_left", "arrow_down", "eye",  "dialog",      "frozen"};
    // The ten kinds index cursor_names. Index 8 is "dialog", the one kind with no pressed picture,
    // so this loop adds 10 + 9 = 19 entries.
    for (int kind = 0; kind < 10; ++kind) {
        std::string base = std::string("gui/cursors/cursor_") + cursor_names[kind];
        // The kind goes into variant and the pressed state into a: 0 here, 1 on the next line. For
        // example, kind 2 gives "gui/cursors/cursor_hand.png" with pv(2, 0), and its pressed twin
        // gives "cursor_hand_pressed.png" with pv(2, 1).
        t.push_back({base + ".png", 128, 128, draw_cursor, pv(kind, 0)});
        if (kind != 8) t.push_back({base + "_pressed.png", 128, 128, draw_cursor, pv(kind, 1)});
    }

    // The hint ring: nine segments around the owl, each at the size of its quad.
    static const int segment_size[9][2] = {{54, 58}, {34, 37}, {48, 47}, {48, 47}, {41, 40},
                                           {41, 40}, {48, 48}, {52, 54}, {38, 40}};
    // Segments are numbered from 1 because hint_0.png, the ring's base, is drawn by draw_hint_base
    // in the fixed list above. Segment i takes its size from row i - 1, so i = 1 gives hint_1.png
    // at 54 x 58 and i = 9 gives hint_9.png at 38 x 40.
    for (int i = 1; i <= 9; ++i) {
        char name[64];
        // snprintf stops at the buffer's size instead of writing past it. Every name built here is
        // far shorter than 64 bytes; hint_9's full name is 23 characters.
        std::snprintf(name, sizeof name, "gui/gameplay/hint_%d.png", i);
        // The segment number also goes into variant. Rows that share a size, such as 3 and 4 at 48
        // x 47, still give different params and so different keys.
        t.push_back({name, segment_size[i - 1][0], segment_size[i - 1][1], draw_hint_segment, pv(i)});
    }
    // Six skip lights.
    for (int i = 1; i <= 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "gui/gameplay/light-%d.png", i);
        // All six lights share one size, 62 x 64. Only the variant i, from 1 to 6, tells their
        // params apart.
        t.push_back({name, 62, 64, draw_light, pv(i)});
    }
    // Six frames of the diary book opening, each at the size of its quad.
    static const int diary_size[6][2] = {{95, 141}, {95, 95}, {99, 131}, {149, 117}, {148, 109}, {146, 110}};
    // Frame i uses row i - 1 of diary_size. Frame 1 is 95 x 141, the same size as diary_glow.png
    // in the fixed list, and frame 4 is the widest at 149 x 117.
    for (int i = 1; i <= 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "gui/diary_%d.png", i);
        t.push_back({name, diary_size[i - 1][0], diary_size[i - 1][1], draw_diary_frame, pv(i)});
    }
    // The table is returned by value; engine_pictures keeps the only long-lived copy.
    return t;
}

// The demo story's pictures: its items and locations.
std::vector<PictureSpec> story_picture_table() {
    // The demo story's locations: backgrounds at the screen's size, sprites at the size they are drawn,
    // close-ups at the overlay window's size (600 x 450), the portrait close-up at 800 x 600.
    const std::string loc = "locations/";
    // Every location path is loc followed by the location's folder and file, e.g. "locations/" +
    // "05_garden/shed.png". Item sprites reuse the inventory's ITEM_PICTURE_* ids at scene sizes,
    // so one id can appear several times: the map piece is drawn at 72 x 72 in two places. Paired
    // pictures such as the bedroom and its lit version, or the three clock pictures, share a
    // variant and differ only in a.
    return {
        // The items of the inventory catalogue, one picture each, drawn in the panel's slots.
        {"inventory/brass_key.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_BRASS_KEY)},
        {"inventory/lantern.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_EMPTY_LANTERN)},
        {"inventory/burning_lantern.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_LANTERN)},
        {"inventory/matches.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_MATCHES)},
        {"inventory/winding_key.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_WINDING_KEY)},
        {"inventory/map_piece.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_MAP_PIECE)},
        {"inventory/frost_crystal.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_FROST_CRYSTAL)},
        {"common/flake.png", 32, 32, draw_prop, pv(PROP_FLAKE)},
        {"common/owl_perched.png", 130, 107, draw_prop, pv(PROP_OWL)},
        {"characters/owl.png", 1024, 768, draw_scene, pv(SCENE_OWL_PORTRAIT)},
        {loc + "00_menu_background/background.png", 1024, 768, draw_scene, pv(SCENE_MENU)},
        {loc + "00_menu_background/lantern.png", 110, 190, draw_prop, pv(PROP_HANGING_LANTERN)},
        {loc + "00_menu_background/window_glow.png", 96, 96, draw_prop, pv(PROP_WINDOW_GLOW)},
        {loc + "01_girls_bedroom/background.png", 1024, 768, draw_scene, pv(SCENE_BEDROOM, 0)},
        {loc + "01_girls_bedroom/background_lit.png", 1024, 768, draw_scene, pv(SCENE_BEDROOM, 1)},
        {loc + "01_girls_bedroom/lamp_glow.png", 256, 256, draw_prop, pv(PROP_LAMP_GLOW)},
        {loc + "01_girls_bedroom/matches.png", 64, 64, draw_item_sprite, pv(ITEM_PICTURE_MATCHES)},
        {loc + "01_girls_bedroom/door_open.png", 150, 312, draw_prop, pv(PROP_DOOR_OPEN)},
        {loc + "01_girls_bedroom/clock.png", 90, 150, draw_prop, pv(PROP_CLOCK, 0)},
        {loc + "01_girls_bedroom/clock_1.png", 90, 150, draw_prop, pv(PROP_CLOCK, 1)},
        {loc + "01_girls_bedroom/clock_2.png", 90, 150, draw_prop, pv(PROP_CLOCK, 2)},
        {loc + "01_girls_bedroom/instructions.png", 1024, 768, draw_scene, pv(SCENE_INSTRUCTIONS)},
        {loc + "02_bedroom_search/background.png", 1024, 768, draw_scene, pv(SCENE_SEARCH)},
        {loc + "02_bedroom_search/button.png", 48, 48, draw_prop, pv(PROP_BUTTON)},
        {loc + "02_bedroom_search/thimble.png", 48, 56, draw_prop, pv(PROP_THIMBLE)},
        {loc + "02_bedroom_search/snowflake.png", 64, 64, draw_prop, pv(PROP_PAPER_SNOWFLAKE)},
        {loc + "02_bedroom_search/candle.png", 44, 96, draw_prop, pv(PROP_CANDLE)},
        {loc + "02_bedroom_search/feather.png", 96, 52, draw_prop, pv(PROP_FEATHER)},
        {loc + "02_bedroom_search/teacup.png", 72, 58, draw_prop, pv(PROP_TEACUP)},
        {loc + "02_bedroom_search/spool.png", 56, 64, draw_prop, pv(PROP_SPOOL)},
        {loc + "02_bedroom_search/mitten.png", 64, 76, draw_prop, pv(PROP_MITTEN)},
        {loc + "02_bedroom_search/bell.png", 60, 60, draw_prop, pv(PROP_SLEIGH_BELL)},
        {loc + "02_bedroom_search/acorn.png", 48, 56, draw_prop, pv(PROP_ACORN)},
        {loc + "02_bedroom_search/winding_key.png", 84, 84, draw_item_sprite, pv(ITEM_PICTURE_WINDING_KEY)},
        {loc + "02_bedroom_search/toy_chest.png", 600, 450, draw_scene, pv(SCENE_TOY_CHEST)},
        {loc + "02_bedroom_search/soldier.png", 50, 100, draw_prop, pv(PROP_TIN_SOLDIER)},
        {loc + "02_bedroom_search/top.png", 80, 80, draw_prop, pv(PROP_SPINNING_TOP)},
        {loc + "02_bedroom_search/doll.png", 80, 110, draw_prop, pv(PROP_RAG_DOLL)},
        {loc + "02_bedroom_search/brass_key.png", 96, 96, draw_item_sprite, pv(ITEM_PICTURE_BRASS_KEY)},
        {loc + "03_grandmothers_room/background.png", 1024, 768, draw_scene, pv(SCENE_GRAN_ROOM)},
        {loc + "03_grandmothers_room/portrait.png", 800, 600, draw_scene, pv(SCENE_PORTRAIT)},
        {loc + "03_grandmothers_room/box_open.png", 180, 150, draw_prop, pv(PROP_BOX_OPEN)},
        {loc + "03_grandmothers_room/letter.png", 80, 60, draw_prop, pv(PROP_LETTER)},
        {loc + "03_grandmothers_room/map_piece.png", 72, 72, draw_item_sprite, pv(ITEM_PICTURE_MAP_PIECE)},
        {loc + "03_grandmothers_room/lantern.png", 96, 96, draw_item_sprite, pv(ITEM_PICTURE_EMPTY_LANTERN)},
        {loc + "04_music_box/background.png", 1024, 768, draw_scene, pv(SCENE_MUSIC_BOX)},
        {loc + "04_music_box/key.png", 110, 110, draw_item_sprite, pv(ITEM_PICTURE_WINDING_KEY)},
        {loc + "04_music_box/keyhole.png", 96, 96, draw_prop, pv(PROP_KEYHOLE_GLOW)},
        {loc + "04_music_box/key_in.png", 110, 110, draw_prop, pv(PROP_KEY_IN)},
        {loc + "04_music_box/gear.png", 128, 128, draw_prop, pv(PROP_GEAR)},
        {loc + "05_garden/background.png", 1024, 768, draw_scene, pv(SCENE_GARDEN)},
        {loc + "05_garden/map_piece.png", 72, 72, draw_item_sprite, pv(ITEM_PICTURE_MAP_PIECE)},
        {loc + "05_garden/gate_glow.png", 160, 200, draw_prop, pv(PROP_GATE_GLOW)},
        {loc + "05_garden/shed.png", 600, 450, draw_scene, pv(SCENE_SHED)},
        {loc + "06_well/background.png", 1024, 768, draw_scene, pv(SCENE_WELL)},
        {loc + "06_well/crystal.png", 80, 80, draw_item_sprite, pv(ITEM_PICTURE_FROST_CRYSTAL)},
        {loc + "07_village_square/background.png", 1024, 768, draw_scene, pv(SCENE_SQUARE, 0)},
        {loc + "07_village_square/background_lit.png", 1024, 768, draw_scene, pv(SCENE_SQUARE, 1)},
        {loc + "07_village_square/crystals.png", 130, 130, draw_prop, pv(PROP_LANTERN_CRYSTALS)},
    };
}

// The template game's own pictures: captioned stand-ins for its backdrops, and sprites from the demo's
// recipes for its key and the three things its hidden-object scene hides.
std::vector<PictureSpec> template_picture_table() {
    // This uses the same prefix, but the folder names (00_menu, 01_room, 02_search) differ from
    // the story's folders.
    const std::string loc = "locations/";
    return {
        {"inventory/key.png", 128, 128, draw_inventory_item, pv(ITEM_PICTURE_BRASS_KEY)},
        {loc + "00_menu/background.png", 1024, 768, draw_stand_in,
         pv(0, 0, 0, "The menu's backdrop: locations/00_menu/background.png")},
        {loc + "01_room/background.png", 1024, 768, draw_stand_in,
         pv(1, 0, 0, "A room: locations/01_room/background.png")},
        {loc + "01_room/key.png", 64, 64, draw_item_sprite, pv(ITEM_PICTURE_BRASS_KEY)},
        {loc + "01_room/chest.png", 180, 150, draw_stand_in, pv(1, 0, 0, "chest")},
        {loc + "01_room/chest_open.png", 180, 150, draw_prop, pv(PROP_BOX_OPEN)},
        {loc + "02_search/background.png", 1024, 768, draw_stand_in,
         pv(2, 0, 0, "A hidden-object scene: locations/02_search/background.png")},
        {loc + "02_search/button.png", 48, 48, draw_prop, pv(PROP_BUTTON)},
        {loc + "02_search/thimble.png", 48, 56, draw_prop, pv(PROP_THIMBLE)},
        {loc + "02_search/acorn.png", 48, 56, draw_prop, pv(PROP_ACORN)},
    };
}

// The sounds the engine itself plays, by their fixed names: every game has them.
std::vector<SoundSpec> engine_sound_table() {
    // Each sound entry holds a name, a synth function, params and two numbers. The music uses
    // synth_music with default Params, and each effect uses synth_effect with its EFFECT_* id as
    // variant.
    std::vector<SoundSpec> t = {
        {"music/background.ogg", synth_music, {}, 40.0, 120.0},
        {"effects/menu.ogg", synth_effect, pv(EFFECT_MENU), 0.05, 3.0},
        {"effects/magic.ogg", synth_effect, pv(EFFECT_MAGIC), 0.05, 3.0},
        {"effects/dialog.ogg", synth_effect, pv(EFFECT_DIALOG), 0.05, 3.0},
        {"effects/hint.ogg", synth_effect, pv(EFFECT_HINT), 0.05, 3.0},
        {"effects/skip.ogg", synth_effect, pv(EFFECT_SKIP), 0.05, 3.0},
        {"effects/freeze.ogg", synth_effect, pv(EFFECT_FREEZE), 0.05, 3.0},
        {"effects/paper.ogg", synth_effect, pv(EFFECT_PAPER), 0.05, 3.0},
        {"effects/hint_click.ogg", synth_effect, pv(EFFECT_HINT_CLICK), 0.05, 3.0},
        {"effects/HO_find_last.ogg", synth_effect, pv(EFFECT_FIND_LAST), 0.05, 3.0},
    };
    // The six find sounds share EFFECT_FIND as variant and differ by a = i. For example,
    // find_obj_ho_3.ogg gets pv(EFFECT_FIND, 3) and so a key of its own.
    for (int i = 1; i <= 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "effects/find_obj_ho_%d.ogg", i);
        t.push_back({name, synth_effect, pv(EFFECT_FIND, i), 0.05, 3.0});
    }
    return t;
}

// The sounds of the demo story's places.
std::vector<SoundSpec> story_sound_table() {
    // These story effects also go through synth_effect with their own EFFECT_* ids. Unlike the
    // engine's effects, each one has its own pair of numbers, e.g. 3.5 and 5.5 for the music box.
    return {
        {"effects/door_creak.ogg", synth_effect, pv(EFFECT_DOOR_CREAK), 1.0, 3.0},
        {"effects/music_box.ogg", synth_effect, pv(EFFECT_MUSIC_BOX), 3.5, 5.5},
        {"effects/wind.ogg", synth_effect, pv(EFFECT_WIND), 2.0, 4.0},
        {"effects/lantern_roar.ogg", synth_effect, pv(EFFECT_LANTERN_ROAR), 1.5, 3.0},
        {"effects/match_strike.ogg", synth_effect, pv(EFFECT_MATCH), 0.5, 2.0},
        {"effects/crystal.ogg", synth_effect, pv(EFFECT_CRYSTAL), 0.5, 2.0},
        {"effects/key_wind.ogg", synth_effect, pv(EFFECT_KEY_WIND), 0.3, 1.5},
        {"effects/owl_hoot.ogg", synth_effect, pv(EFFECT_OWL), 0.8, 2.0},
        {"effects/pour.ogg", synth_effect, pv(EFFECT_POUR), 1.0, 2.5},
    };
}

// The result is a copy of first with second appended, keeping both orders. Nothing is merged or
// checked, so a name present in both lists would appear twice.
template <typename T> std::vector<T> joined(const std::vector<T>& first, const std::vector<T>& second) {
    std::vector<T> all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

} // namespace

// A function-local static is built on the first call only, and C++11 makes that initialisation
// thread-safe. Every call returns a reference to the same vector, which stays valid until the
// program exits.
const std::vector<PictureSpec>& engine_pictures() {
    static const std::vector<PictureSpec> t = engine_picture_table();
    return t;
}

// This follows the same build-once rule as engine_pictures: the sound table is built on the first
// call and shared afterwards.
const std::vector<SoundSpec>& engine_sounds() {
    static const std::vector<SoundSpec> t = engine_sound_table();
    return t;
}

// The story table is appended after engine_pictures(), so the demo list starts with exactly the
// engine's entries in their order. The first call here also builds the engine list if no earlier
// call has done so.
const std::vector<PictureSpec>& demo_pictures() {
    static const std::vector<PictureSpec> t = joined(engine_pictures(), story_picture_table());
    return t;
}

// This works the same way for sounds: the engine's sounds come first, then the story's nine.
const std::vector<SoundSpec>& demo_sounds() {
    static const std::vector<SoundSpec> t = joined(engine_sounds(), story_sound_table());
    return t;
}

// Unlike demo_pictures, this list holds only the template's own table; the engine's pictures are
// not joined in.
const std::vector<PictureSpec>& template_pictures() {
    static const std::vector<PictureSpec> t = template_picture_table();
    return t;
}

const std::vector<VideoSpec>& template_videos() {
    static const std::vector<VideoSpec> t = {
        {"videos/intro.ogg", 1024, 768, 25, 75, draw_stand_in_frame, synth_silence,
         pv(0, 3.0, 0, "videos/intro.ogg: the intro film")},
    };
    return t;
}

const std::vector<VideoSpec>& demo_videos() {
    // Both demo films are full-screen and have their own frame and sound functions with default
    // Params. Their keys therefore depend only on name, size and the two counts.
    static const std::vector<VideoSpec> t = {
        {"videos/intro.ogg", 1024, 768, 25, 175, draw_intro_frame, synth_intro, {}},
        {"videos/lanterns.ogg", 1024, 768, 25, 187, draw_lanterns_frame, synth_lanterns, {}},
    };
    return t;
}

const std::vector<FontSpec>& engine_fonts() {
    // Each entry pairs the name the game looks the font up by with the source file chosen by the
    // macros at the top.
    static const std::vector<FontSpec> t = {
        {"fonts/ubuntu-b.ttf", GLIMMER_FONT_SANS_BOLD},
        {"fonts/j.ttf", GLIMMER_FONT_HAND},
    };
    return t;
}

// %.17g prints enough significant digits for any double to round-trip, so any change to a or b
// changes the key. For example, pv(0, 0.9) gives "0|0.90000000000000002|0|", followed by the text.
static std::string params_key(const Params& p) {
    // An int needs at most 11 characters and each %.17g at most 24, so the numeric part always
    // fits in 160 bytes. The text is appended outside the buffer, so its length is not limited by
    // it.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d|%.17g|%.17g|", p.variant, p.a, p.b);
    return buf + p.text;
}

// The key joins name, size and params. For example, the check box entry gives
// "gui/check_box.png|44x43|0|0|0|". The draw function is not part of the key.
std::string picture_key(const PictureSpec& p) {
    return p.name + "|" + std::to_string(p.width) + "x" + std::to_string(p.height) + "|" +
           params_key(p.params);
}

// A sound's key holds only its name and params; the spec's two numbers do not enter it.
std::string sound_key(const SoundSpec& s) {
    return s.name + "|" + params_key(s.params);
}

// Besides name, size and params, a video's key includes its fps and frame count, each written with
// std::to_string.
std::string video_key(const VideoSpec& v) {
    return v.name + "|" + std::to_string(v.width) + "x" + std::to_string(v.height) + "|" +
           std::to_string(v.fps) + "|" + std::to_string(v.frames) + "|" + params_key(v.params);
}

// This runs the spec's draw function on cv with the spec's own params. The canvas, with its size
// and seed, is chosen by the caller; this call does not compare it with p.width and p.height.
void render_picture(const PictureSpec& p, Canvas& cv) {
    p.draw(cv, p.params);
}

} // namespace demo
