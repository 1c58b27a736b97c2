// The recipes of the demo's pictures: one drawing function per kind of picture, parameterised by the
// catalogue entry (variant, a, b, text). Each draws on a transparent canvas of the entry's size.
#pragma once

#include "catalogue.h"

namespace demo {

void draw_logo(Canvas& cv, const Params& p);
void draw_menu_item(Canvas& cv, const Params& p);
void draw_soft_glow(Canvas& cv, const Params& p);
void draw_credits(Canvas& cv, const Params& p);
void draw_level_frames(Canvas& cv, const Params& p);
void draw_level_glow(Canvas& cv, const Params& p);
void draw_backdrop(Canvas& cv, const Params& p);
void draw_panel(Canvas& cv, const Params& p);
void draw_check_box(Canvas& cv, const Params& p);
void draw_check_mark(Canvas& cv, const Params& p);
void draw_scroller(Canvas& cv, const Params& p);
void draw_handle(Canvas& cv, const Params& p);
void draw_plaque(Canvas& cv, const Params& p);
void draw_tile(Canvas& cv, const Params& p);
void draw_sparkle(Canvas& cv, const Params& p);
void draw_star(Canvas& cv, const Params& p);
void draw_halo(Canvas& cv, const Params& p);
void draw_smoke(Canvas& cv, const Params& p);
void draw_circle(Canvas& cv, const Params& p);
void draw_stroke(Canvas& cv, const Params& p);
void draw_overlay_frame(Canvas& cv, const Params& p);
void draw_solid(Canvas& cv, const Params& p);
void draw_frost(Canvas& cv, const Params& p);
void draw_cross(Canvas& cv, const Params& p);
void draw_panel_bottom(Canvas& cv, const Params& p);
void draw_inventory_strip(Canvas& cv, const Params& p);
void draw_spotlist(Canvas& cv, const Params& p);
void draw_corner(Canvas& cv, const Params& p);
void draw_label(Canvas& cv, const Params& p);
void draw_owl(Canvas& cv, const Params& p);
void draw_idea_box(Canvas& cv, const Params& p);
void draw_hint_base(Canvas& cv, const Params& p);
void draw_hint_segment(Canvas& cv, const Params& p);
void draw_backtile(Canvas& cv, const Params& p);
void draw_video_frame(Canvas& cv, const Params& p);
void draw_minigame_strip(Canvas& cv, const Params& p);
void draw_light(Canvas& cv, const Params& p);
void draw_diary_frame(Canvas& cv, const Params& p);
void draw_diary_glow(Canvas& cv, const Params& p);
void draw_scroll_arrow(Canvas& cv, const Params& p);
void draw_dialog_panel(Canvas& cv, const Params& p);
void draw_congratulations(Canvas& cv, const Params& p);
void draw_dialog_box(Canvas& cv, const Params& p);
void draw_medallion(Canvas& cv, const Params& p);
void draw_diary_book(Canvas& cv, const Params& p);
void draw_page_arrow(Canvas& cv, const Params& p);
void draw_close_glow(Canvas& cv, const Params& p);
void draw_loading(Canvas& cv, const Params& p);
void draw_profiles_panel(Canvas& cv, const Params& p);
void draw_caret(Canvas& cv, const Params& p);
void draw_cursor(Canvas& cv, const Params& p);

// The pictures of the items the player carries, one variant per item; each object fills most of its
// 128 x 128 square on nothing, so the inventory slot's tile shows around it.
enum ItemPicture {
    ITEM_PICTURE_BRASS_KEY,
    ITEM_PICTURE_LANTERN,       // burning
    ITEM_PICTURE_EMPTY_LANTERN, // no oil yet: cold
    ITEM_PICTURE_MATCHES,
    ITEM_PICTURE_WINDING_KEY,
    ITEM_PICTURE_RIBBON,
    ITEM_PICTURE_MAP_PIECE,
    ITEM_PICTURE_FROST_CRYSTAL,
};
void draw_inventory_item(Canvas& cv, const Params& p);

// The demo's locations (scenes.cpp). Backgrounds by variant; `a` = 1 draws the lit version of a room that
// has one.
enum ScenePicture {
    SCENE_MENU,
    SCENE_BEDROOM,
    SCENE_SEARCH,
    SCENE_TOY_CHEST,
    SCENE_GRAN_ROOM,
    SCENE_PORTRAIT,
    SCENE_MUSIC_BOX,
    SCENE_GARDEN,
    SCENE_SHED,
    SCENE_WELL,
    SCENE_SQUARE,
    SCENE_INSTRUCTIONS,
    SCENE_OWL_PORTRAIT,
};
void draw_scene(Canvas& cv, const Params& p);

// The sprites that lie on the backgrounds, each filling its canvas; PROP_CLOCK takes its frame in `a`.
enum PropPicture {
    PROP_FLAKE,
    PROP_OWL,
    PROP_HANGING_LANTERN,
    PROP_WINDOW_GLOW,
    PROP_LAMP_GLOW,
    PROP_DOOR_OPEN,
    PROP_CLOCK,
    PROP_BUTTON,
    PROP_THIMBLE,
    PROP_PAPER_SNOWFLAKE,
    PROP_CANDLE,
    PROP_FEATHER,
    PROP_TEACUP,
    PROP_SPOOL,
    PROP_MITTEN,
    PROP_SLEIGH_BELL,
    PROP_ACORN,
    PROP_TIN_SOLDIER,
    PROP_SPINNING_TOP,
    PROP_RAG_DOLL,
    PROP_BOX_OPEN,
    PROP_LETTER,
    PROP_KEYHOLE_GLOW,
    PROP_KEY_IN,
    PROP_GEAR,
    PROP_GATE_GLOW,
    PROP_LANTERN_CRYSTALS,
};
void draw_prop(Canvas& cv, const Params& p);

// An item of the inventory (variant = ItemPicture) drawn at the canvas's size, for the scenes.
void draw_item_sprite(Canvas& cv, const Params& p);

// The closing film's frames: the great lantern catches and the light runs over the square (film.cpp).
void draw_lanterns_frame(Canvas& cv, int frame, int frames, const Params& p);

// The intro video's frames: an animated title card.
void draw_intro_frame(Canvas& cv, int frame, int frames, const Params& p);

} // namespace demo
