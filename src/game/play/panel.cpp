// The gameplay panel: its elements, the five modes, the corners, the in-game
// menu, the inventory strip with its slots and scroll arrows, and the diary
// book in the menu corner. The charges, the button requests and the notices
// live in game/play/hints.cpp; this module owns the quads they animate.
#include "game/play/panel.h"

#include "game/game.h"
#include "game/play/gameplay.h"
#include "game/play/hints.h"
#include "game/play/widgets.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "world/inventory.h"
#include "world/tags.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <string>

namespace {
constexpr const char* GAMEPLAY_PICTURES = "share/frostwick/gui/gameplay/";
constexpr const char* DATA_ROOT = "share/frostwick/";

// The corners and the slot row of the bottom strip (strict on all sides).
constexpr float CORNER_SIZE = 128;
constexpr float SLOT_ROW_RIGHT = 896;
constexpr float SLOT_WIDTH = 128;
constexpr float FIRST_SLOT_X = 192;                         // slot i is centred at 192 + 128 i
constexpr float SLOT_UP_Y = 64;                             // the slots' centre with the strip raised
constexpr float SLOT_DOWN_Y = -48;                          // and below the screen
constexpr float LABEL_SHADOW_DX = 30, LABEL_SHADOW_DY = 30; // a count label's shadow from the slot centre

// The strip slides between its lowered place (mostly below the screen) and
// its raised one in a quarter of a second, fastest at both ends.
constexpr float STRIP_X = 512, STRIP_DOWN_Y = 16, STRIP_UP_Y = 128;
constexpr float STRIP_SLIDE_SECONDS = 0.25f;
constexpr float RAISE_TRIGGER_Y = 16;  // the pointer at the bottom edge raises the strip
constexpr float LOWER_TRIGGER_Y = 160; // and above this lowers it again

// The in-game menu's captions: the hover colours a shadow while the pointer
// is over its band (x only matters for the colour, clicks go by y alone).
constexpr float MENU_CAPTION_Y[3] = {498, 402, 306}; // Continue, Preferences, Save and Exit (shadows)
constexpr float MENU_BAND_CENTRE_Y[3] = {500, 404, 308};
constexpr float MENU_BAND_HALF = 32;
constexpr float MENU_HOVER_LEFT = 384, MENU_HOVER_RIGHT = 640;
// The idea box and its text (box, shadow, face). In minigames the box lies in
// the minigame strip's place, so it is lifted over the strip (9.0), its lights
// and captions (up to 9.4) there; elsewhere it keeps its depths under the panel.
constexpr float IDEA_DEPTHS[3] = {8.0f, 8.1f, 8.2f};
constexpr float IDEA_DEPTHS_OVER_STRIP[3] = {9.45f, 9.5f, 9.55f};
// There it is only as wide as the room between the Help and Skip plates.
constexpr float IDEA_BOX_MINIGAME_WIDTH = 752;

// Sizes and places of the table's pictures.
struct Place {
    float x, y, w, h;
};
constexpr Place HINT_BASE = {957, 71, 135, 79};
constexpr Place HINT_SEGMENTS[9] = {{905, 86, 54, 58}, {908, 69, 34, 37}, {918, 54, 48, 47},
                                    {932, 44, 48, 47}, {950, 39, 41, 40}, {967, 42, 41, 40},
                                    {987, 45, 48, 48}, {998, 58, 52, 54}, {1005, 77, 38, 40}};
constexpr Place SKIP_LIGHTS[6] = {{916, 632, 62, 64}, {931, 637, 62, 64}, {947, 640, 62, 64},
                                  {962, 640, 62, 64}, {978, 637, 62, 64}, {991, 632, 62, 64}};
constexpr Place DIARY_FRAMES[6] = {{94, 71, 95, 141},  {95, 48, 95, 95},   {94, 66, 99, 131},
                                   {69, 59, 149, 117}, {70, 55, 148, 109}, {71, 55, 146, 110}};

const TextFont LABEL_FONT{FONT_CAPTIONS, 18}; // the inventory caption and the count labels
const TextFont MENU_FONT{FONT_CAPTIONS, 32};
const TextFont SKIP_FONT{FONT_CAPTIONS, 22};
// An item's name shows over the scene just above the raised strip, centred on
// its slot, as long as the pointer rests on the slot.
const TextFont ITEM_NAME_FONT{FONT_CAPTIONS, 20};
constexpr TextBox ITEM_NAME_BOX{320, 0, 0, 1};
constexpr float ITEM_NAME_Y = 174;
// The captions' boxes: the inventory tab, the in-game menu's panel, the
// plates of Skip and Help.
constexpr TextBox INVENTORY_CAPTION_BOX{170, 0, 0, 1};
constexpr TextBox MENU_CAPTION_BOX{400, 0, 0, 1};
constexpr TextBox PLATE_BOX{100, 0, 0, 1};
// The corner buttons' words, gold on their plates (above the plates' 9.5, under the hint's segments).
const TextFont BUTTON_WORD_FONT{FONT_CAPTIONS, 20};
constexpr TextBox MENU_WORD_BOX{92, 0, 0, 1};
constexpr TextBox HINT_WORD_BOX{82, 0, 0, 1};
constexpr float BUTTON_WORD_DEPTHS[2] = {9.52f, 9.54f};
constexpr float GOLD_R = 0.95f, GOLD_G = 0.78f, GOLD_B = 0.41f;

// What a click asks of other modules once the panel lock is released.
enum class ClickAction { NONE, REFRESH, SETTINGS, MAIN_MENU, DIARY, HINT, SKIP, HELP, STOP_VIDEO };

struct Panel {
    PanelQuads q;             // every element; built by gui_init on the main thread, owned by the Scene
    PanelNoticeQuads notices; // what the hints and notices animate; built with q
    std::mutex lock;          // the panel lock: modes, hover, clicks, the strip; never held across a call out
    Relaxed<int> built{0};    // between gui_init and gui_free; main thread
    Relaxed<int> mode{MODE_INVENTORY};               // the panel mode; written under lock (any thread)
    Relaxed<int> menu_open{0};                       // the in-game menu is shown; under lock
    Relaxed<int> offset{0};                          // scroll of the strip, 0 or negative; under lock
    Relaxed<int> raised{0};                          // the strip is up and its slots take clicks; under lock
    Relaxed<int> item_count{0};                      // items the player has, at the last refresh; under lock
    Relaxed<InventoryItem*> slot_items[PANEL_SLOTS]; // the item in each slot, or none; under lock
    Relaxed<int> book_open{0};                       // the book's opening was played last; under lock
    unsigned refresh_serial = 0; // under lock: the latest refresh; an older one does not draw
    // The item name: the slot under the pointer at the last move (-1 none) and
    // what the name caption shows (slot, item and the language it was made in).
    int hovered_slot = -1;                     // under lock; main thread
    int named_slot = -1;                       // under lock; main thread
    const InventoryItem* named_item = nullptr; // under lock; main thread
    unsigned named_generation = 0;             // under lock; main thread
} g;

Scene* scene() {
    return scene_get();
}

std::string picture_path(const std::string& name) {
    return name.rfind("gui/", 0) == 0 ? DATA_ROOT + name : GAMEPLAY_PICTURES + name;
}

Quad* picture(const std::string& name, float x, float y, float w, float h, float depth) {
    return widget_picture(picture_path(name), x, y, w, h, depth);
}

Quad* picture(const std::string& name, const Place& p, float depth) {
    return picture(name, p.x, p.y, p.w, p.h, depth);
}

Quad* additive(Quad* quad) {
    quad->blend = 1;
    return quad;
}

float slot_x(int i) {
    return FIRST_SLOT_X + SLOT_WIDTH * static_cast<float>(i);
}

bool in_menu_corner(float x, float y) {
    return x < CORNER_SIZE && y < CORNER_SIZE;
}

bool in_hint_corner(float x, float y) {
    return x > SLOT_ROW_RIGHT && y < CORNER_SIZE;
}

bool in_slot_row(float x, float y) {
    return x > CORNER_SIZE && x < SLOT_ROW_RIGHT && y < CORNER_SIZE;
}

// The slot of an x in the slot row.
int slot_at(float x) {
    return std::clamp(static_cast<int>((x - CORNER_SIZE) / SLOT_WIDTH), 0, PANEL_SLOTS - 1);
}

bool in_gameplay() {
    return game_get_state() == STATE_GAMEPLAY;
}

bool can_scroll_right() {
    return -g.offset < g.item_count - PANEL_SLOTS;
}

// ---------------------------------------------------------------------------
// Building, in the order the elements join the Scene

void build_strip_and_buttons() {
    PanelQuads& q = g.q;
    q.bottom = picture("background.png", 512, 64, 1024, 128, 8.7f);
    q.strip = picture("inventory.png", STRIP_X, STRIP_DOWN_Y, 1024, 256, 8.8f);
    q.list_background = picture("spotlist_background.png", 512, 65, 805, 230, 9.1f);
    q.inventory_caption = widget_caption("#TEXT_INVENTORY", LABEL_FONT, 514, 16, 9.2f, 9.3f, TEXT_CENTRED,
                                         INVENTORY_CAPTION_BOX);
    q.menu_background = picture("menu_background.png", 79, 66, 164, 169, 9.2f);
    q.hint_background = picture("hint_background.png", 959, 75, 171, 168, 9.2f);
    q.menu_label = picture("menu_label.png", 66, 106, 114, 51, 9.3f);

    // The owl's sparkle: blue stars thrown up from a ring round the owl while
    // the hint is ready. Made paused; the hint charge decides when it emits.
    auto sparkle = particle_system_new();
    ParticleSystem* s = sparkle.get();
    particle_system_pause(s);
    s->texture = textures_get(textures_cache(), "share/frostwick/common/star.png");
    s->x = 960;
    s->y = 64;
    s->width = 116;
    s->height = 116;
    s->shape = SHAPE_RING;
    s->blend = 1;
    s->speed_min = 20;
    s->speed_max = 40;
    s->spin_min = -720;
    s->spin_max = 720;
    s->angle = 90;
    s->spread = 10;
    s->lifetime_min = 2;
    s->lifetime_max = 3;
    s->alpha_start = 1.0f;
    s->alpha_end = 0.0f;
    s->size_start = 32;
    s->size_end = 8;
    s->interval_min = 0.001f;
    s->interval_max = 0.001f;
    s->start_r = 64 / 255.0f;
    s->start_g = 128 / 255.0f;
    s->start_b = 255 / 255.0f;
    s->end_r = 0;
    s->end_g = 0;
    s->end_b = 240 / 255.0f;
    s->depth = 9.4f;
    g.notices.owl_sparkle = scene_add_particle_system(scene(), std::move(sparkle));
    scene_set_node_visible(scene(), g.notices.owl_sparkle, false);

    q.owl = picture("owl.png", 953, 58, 142, 117, 9.5f);
    q.hint_label = picture("hint_label.png", 949, 107, 102, 52, 9.5f);
    q.menu_highlight = picture("menu_highlight.png", 66, 106, 120, 57, 9.5f);
    q.hint_highlight = picture("hint_highlight.png", 949, 107, 107, 58, 9.5f);
    q.menu_caption = widget_caption("#TEXT_MENU", BUTTON_WORD_FONT, 68, 104, BUTTON_WORD_DEPTHS[0],
                                    BUTTON_WORD_DEPTHS[1], TEXT_CENTRED, MENU_WORD_BOX);
    q.hint_caption = widget_caption("#TEXT_HINT", BUTTON_WORD_FONT, 951, 105, BUTTON_WORD_DEPTHS[0],
                                    BUTTON_WORD_DEPTHS[1], TEXT_CENTRED, HINT_WORD_BOX);
    for (const Caption* word : {&q.menu_caption, &q.hint_caption})
        quad_set_colour(word->front, GOLD_R, GOLD_G, GOLD_B);
}

void build_menu_and_notices() {
    PanelQuads& q = g.q;
    q.dimmer = picture("black_background.png", 512, 384, 1024, 768, 8.0f);
    q.menu_panel = picture("gui/panel.png", 512, 384, 512, 512, 9.0f);
    const char* tags[3] = {"#TEXT_CONTINUE", "#TEXT_PREFERENCES", "#TEXT_SAVE_AND_EXIT"};
    for (int i = 0; i < 3; ++i)
        q.menu_captions[i] = widget_caption(tags[i], MENU_FONT, 514, MENU_CAPTION_Y[i], 9.1f, 9.2f,
                                            TEXT_CENTRED, MENU_CAPTION_BOX);
    g.notices.idea_box =
        picture("idea_box.png", 512, 700, GUI_IDEA_BOX_WIDTH, GUI_IDEA_BOX_HEIGHT, IDEA_DEPTHS[0]);
    q.idea_text = widget_caption_empty(514, 698, IDEA_DEPTHS[1], IDEA_DEPTHS[2]);
    q.task_line = widget_caption_empty(258, 254, 9.1f, 9.2f);
    g.notices.idea_shadow = q.idea_text.shadow;
    g.notices.idea_face = q.idea_text.front;
    g.notices.task_shadow = q.task_line.shadow;
    g.notices.task_face = q.task_line.front;
}

void build_hint_segments() {
    g.notices.hint_segments[0] = picture("hint_0.png", HINT_BASE, 9.5f);
    for (int i = 9; i >= 1; --i)
        g.notices.hint_segments[i] =
            additive(picture("hint_" + std::to_string(i) + ".png", HINT_SEGMENTS[i - 1], 9.6f));
}

void build_slots_and_list() {
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        PanelSlot& slot = g.q.slots[i];
        slot.backtile = picture("inventory_backtile.png", slot_x(i), SLOT_UP_Y, 128, 128, 8.9f);
        slot.picture = widget_quad(slot_x(i), SLOT_UP_Y, 128, 128, 9.7f);
        slot.label =
            widget_caption_empty(slot_x(i) + LABEL_SHADOW_DX, SLOT_UP_Y + LABEL_SHADOW_DY, 9.8f, 9.9f);
    }
    g.q.item_name = widget_caption_empty(0, ITEM_NAME_Y, 9.8f, 9.9f);
    // The hidden-object module places and fills these.
    for (PanelListEntry& entry : g.q.list) {
        entry.shadow = widget_quad(0, 0, 0, 0, 9.1f);
        quad_set_colour(entry.shadow, 0, 0, 0);
        entry.face = widget_quad(0, 0, 0, 0, 9.2f);
        entry.stroke = widget_quad(0, 0, 0, 0, 9.3f);
    }
}

void build_video_and_minigame() {
    PanelQuads& q = g.q;
    q.video_frame = picture("gui/video_frame.png", 512, 384, 1024, 768, 9.0f);
    q.skip_panel = picture("gui/skip_panel.png", 925, 725, 118, 63, 9.1f);
    q.video_skip = widget_caption("#TEXT_SKIP", SKIP_FONT, 927, 719, 9.1f, 9.2f, TEXT_CENTRED, PLATE_BOX);
    q.minigame_strip = picture("minigame.png", 512, 686, 1024, 164, 9.0f);
    for (int i = 5; i >= 0; --i)
        g.notices.skip_lights[i] =
            additive(picture("light-" + std::to_string(i + 1) + ".png", SKIP_LIGHTS[i], 9.2f));
    for (int i = 5; i >= 0; --i)
        q.diary_frames[i] = picture("gui/diary_" + std::to_string(i + 1) + ".png", DIARY_FRAMES[i], 9.2f);
    g.notices.diary_glow = additive(picture("gui/diary_glow.png", 94, 71, 95, 141, 9.3f));
    // The minigame's Skip has the video Skip's text texture.
    q.minigame_skip = widget_caption("#TEXT_SKIP", SKIP_FONT, 956, 664, 9.2f, 9.4f, TEXT_CENTRED, PLATE_BOX);
    q.help = widget_caption("#TEXT_HELP", SKIP_FONT, 72, 664, 9.2f, 9.4f, TEXT_CENTRED, PLATE_BOX);
}

void build_arrows() {
    PanelQuads& q = g.q;
    const std::string arrow = "gui/scroll.png", glow = "gui/scroll-highlight.png";
    q.left_arrow = picture(arrow, 132, 16, 64, 48, 9.8f);
    q.left_highlight = additive(picture(glow, 132, 16, 64, 48, 9.8f));
    q.right_arrow = picture(arrow, 892, 16, 64, 48, 9.8f);
    q.right_highlight = additive(picture(glow, 892, 16, 64, 48, 9.8f));
    for (Quad* quad : {q.right_arrow, q.right_highlight})
        quad_set_texcoords(quad, 1, 0, 0, 1);
    for (Quad* quad : {q.left_highlight, q.right_highlight})
        quad_anim_pulse(quad, 0.75f, 1.0f, 1.3f);
}

// ---------------------------------------------------------------------------
// Groups of elements the mode tables name

void hint_quads(bool shown) {
    for (Quad* quad : g.notices.hint_segments)
        shown ? quad_show(quad) : quad_hide(quad);
}

void button_quads(bool shown) {
    const PanelQuads& q = g.q;
    if (shown) {
        widgets_show({q.menu_background, q.hint_background, q.menu_label, q.hint_label});
    } else {
        widgets_hide({q.menu_background, q.hint_background, q.menu_label, q.hint_label, q.menu_highlight,
                      q.hint_highlight});
    }
    for (const Caption* word : {&q.menu_caption, &q.hint_caption})
        shown ? caption_show(*word) : caption_hide(*word);
}

void list_quads(bool shown) {
    for (const PanelListEntry& entry : g.q.list)
        for (Quad* quad : {entry.shadow, entry.face, entry.stroke})
            shown ? quad_show(quad) : quad_hide(quad);
}

void diary_frames_hide() {
    for (Quad* frame : g.q.diary_frames)
        quad_hide(frame);
}

void item_name_hide() {
    caption_hide(g.q.item_name);
    g.named_slot = -1;
    g.named_item = nullptr;
}

void slot_labels_hide() {
    for (const PanelSlot& slot : g.q.slots)
        caption_hide(slot.label);
    item_name_hide();
}

void arrows_hide() {
    const PanelQuads& q = g.q;
    widgets_hide({q.left_arrow, q.left_highlight, q.right_arrow, q.right_highlight});
}

void menu_quads(bool shown) {
    const PanelQuads& q = g.q;
    for (const Caption& caption : q.menu_captions)
        shown ? caption_show(caption) : caption_hide(caption);
    shown ? widgets_show({q.menu_panel, q.dimmer}) : widgets_hide({q.menu_panel, q.dimmer});
}

void idea_quads_hide() {
    widgets_hide({g.notices.idea_box, g.notices.idea_shadow, g.notices.idea_face});
}

// The sparkle is stopped with its mode; it emits again only in a mode that
// shows the owl while the hint is full, so no particles pile up unseen.
void sparkle_stop() {
    particle_system_pause(g.notices.owl_sparkle);
}

void sparkle_enter(int mode) {
    const bool owl_shown = mode >= MODE_INVENTORY && mode <= MODE_MINIGAME;
    scene_set_node_visible(scene(), g.notices.owl_sparkle, owl_shown);
    // Reduced motion: the lit segments say the hint is ready without a flicker.
    if (owl_shown && hints_hint_charge() >= 9 && !aids_reduced_motion())
        particle_system_resume(g.notices.owl_sparkle);
}

// ---------------------------------------------------------------------------
// The strip

void strip_slide(float middle_speed, float end_speed) {
    const PanelQuads& q = g.q;
    for (Quad* quad : {q.strip, q.inventory_caption.shadow, q.inventory_caption.front})
        quad_anim_move_eased(quad, 90, middle_speed, end_speed, STRIP_SLIDE_SECONDS);
}

void strip_place(float strip_y) {
    quad_set_position(g.q.strip, STRIP_X, strip_y);
    caption_place(g.q.inventory_caption, STRIP_X + 2, strip_y);
}

void arrows_show_locked() {
    const PanelQuads& q = g.q;
    if (!g.raised) {
        arrows_hide();
        return;
    }
    if (g.offset == 0)
        widgets_hide({q.left_arrow, q.left_highlight});
    else
        quad_show(q.left_arrow);
    if (can_scroll_right())
        quad_show(q.right_arrow);
    else
        widgets_hide({q.right_arrow, q.right_highlight});
}

// The lowered place: the slots are hidden below the screen, in every mode
// (a slide that ends after a mode change leaves none of them shown), and in
// mode 1 the strip sits at its lowered place. Also the end of the lowering slide.
void lower_place_locked() {
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        const PanelSlot& slot = g.q.slots[i];
        for (Quad* quad : {slot.picture, slot.backtile}) {
            quad_anim_stop(quad);
            quad_hide(quad);
            quad_set_position(quad, slot_x(i), SLOT_DOWN_Y);
        }
    }
    g.raised = 0;
    if (g.mode != MODE_INVENTORY) return;
    for (Quad* quad : {g.q.strip, g.q.inventory_caption.shadow, g.q.inventory_caption.front})
        quad_anim_stop(quad);
    quad_set_callback(g.q.strip, {});
    strip_place(STRIP_DOWN_Y);
}

// The end of the raising slide: everything in its raised place, labels and arrows shown.
void raise_end() {
    std::lock_guard<std::mutex> hold(g.lock);
    if (g.mode != MODE_INVENTORY || !g.raised) return;
    strip_place(STRIP_UP_Y);
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        const PanelSlot& slot = g.q.slots[i];
        for (Quad* quad : {slot.picture, slot.backtile}) {
            quad_anim_stop(quad);
            quad_set_position(quad, slot_x(i), SLOT_UP_Y);
            quad_show(quad);
        }
        caption_show(slot.label);
    }
    arrows_show_locked();
}

void raise_locked() {
    scene_set_cursor(scene(), 0);
    g.raised = 1;
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        const PanelSlot& slot = g.q.slots[i];
        for (Quad* quad : {slot.picture, slot.backtile}) {
            quad_set_position(quad, slot_x(i), SLOT_DOWN_Y);
            quad_show(quad);
            quad_anim_move_eased(quad, 90, 384, 512, STRIP_SLIDE_SECONDS);
        }
    }
    strip_place(STRIP_DOWN_Y);
    strip_slide(384, 512);
    quad_set_callback(g.q.strip, raise_end);
}

// The slide down from the raised place; the panel's own lowering step ends it.
void lower_slide_locked() {
    g.raised = 0;
    strip_place(STRIP_UP_Y);
    strip_slide(-384, -512);
    quad_set_callback(g.q.strip, gui_lower_inventory);
}

void lower_locked() {
    arrows_hide();
    slot_labels_hide();
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        const PanelSlot& slot = g.q.slots[i];
        for (Quad* quad : {slot.picture, slot.backtile}) {
            quad_set_position(quad, slot_x(i), SLOT_UP_Y);
            quad_show(quad);
            quad_anim_move_eased(quad, 90, -512, -384, STRIP_SLIDE_SECONDS);
        }
    }
    lower_slide_locked();
}

// ---------------------------------------------------------------------------
// The diary book in the menu corner: six frames flashed in turn

void book_flash(bool opening) {
    if (opening) quad_hide(g.notices.diary_glow);
    for (int i = 0; i < 6; ++i) {
        Quad* frame = g.q.diary_frames[i];
        quad_show(frame);
        const float delay = opening ? 0.1f * static_cast<float>(i) : 0.5f - 0.1f * static_cast<float>(i);
        quad_anim_flash(frame, delay, 0.1f, opening ? 0.5f : 0.6f, 0);
        frame->loop = 0; // played once
    }
}

void book_open_locked() {
    if (g.book_open) return;
    g.book_open = 1;
    book_flash(true);
}

void book_close_locked() {
    if (!g.book_open) return;
    g.book_open = 0;
    book_flash(false);
}

// The closed book alone: frame 1 steady, whatever the last flash left.
void book_reset_locked() {
    for (Quad* frame : g.q.diary_frames) {
        quad_anim_stop(frame);
        frame->alpha = 1.0f;
        frame->progress = 0.0f;
    }
    g.book_open = 0;
}

// ---------------------------------------------------------------------------
// Modes

// The in-game menu's quads are hidden with any mode change, so the menu is closed with them.
void leave_mode_locked(int mode) {
    const PanelQuads& q = g.q;
    idea_quads_hide();
    menu_quads(false);
    quad_hide(g.notices.diary_glow);
    g.menu_open = 0;
    switch (mode) {
    case MODE_INVENTORY:
        widgets_hide({q.bottom, q.owl, q.strip});
        hint_quads(false);
        button_quads(false);
        caption_hide(q.inventory_caption);
        arrows_hide();
        for (const PanelSlot& slot : q.slots) {
            widgets_hide({slot.backtile, slot.picture});
            caption_hide(slot.label);
        }
        item_name_hide();
        diary_frames_hide();
        sparkle_stop();
        break;
    case MODE_HIDDEN_OBJECTS:
        widgets_hide({q.bottom, q.owl, q.list_background});
        hint_quads(false);
        button_quads(false);
        list_quads(false);
        diary_frames_hide();
        sparkle_stop();
        break;
    case MODE_MINIGAME:
        widgets_hide({q.bottom, q.owl, q.minigame_strip});
        hint_quads(false);
        button_quads(false);
        for (Quad* light : g.notices.skip_lights)
            quad_hide(light);
        caption_hide(q.minigame_skip);
        caption_hide(q.help);
        diary_frames_hide();
        sparkle_stop();
        break;
    case MODE_VIDEO:
        widgets_hide({q.video_frame, q.skip_panel});
        caption_hide(q.video_skip);
        break;
    default: break;
    }
}

// The panel is shown only in the gameplay state: a script that sets a mode
// under the main menu or the settings stores it, and entering the gameplay shows it.
void enter_mode_locked(int mode) {
    if (!in_gameplay()) return;
    const PanelQuads& q = g.q;
    sparkle_enter(mode);
    if (mode >= MODE_INVENTORY && mode <= MODE_MINIGAME) {
        book_reset_locked();
        quad_show(q.diary_frames[0]);
        quad_show(q.bottom);
        button_quads(true);
        quad_show(q.owl);
        hint_quads(true);
    }
    switch (mode) {
    case MODE_INVENTORY:
        // Every location starts with the strip down, whatever the last one
        // left; the slots wait below the screen, hidden (shown there, their
        // tops would peek over the strip's lower edge).
        lower_place_locked();
        widgets_show({q.strip});
        caption_show(q.inventory_caption);
        break;
    case MODE_HIDDEN_OBJECTS:
        quad_show(q.list_background);
        list_quads(true);
        break;
    case MODE_MINIGAME:
        quad_show(q.minigame_strip);
        for (Quad* light : g.notices.skip_lights)
            quad_show(light);
        caption_show(q.minigame_skip);
        caption_show(q.help);
        break;
    case MODE_VIDEO:
        widgets_show({q.video_frame, q.skip_panel});
        caption_show(q.video_skip);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// The in-game menu

void open_menu_locked() {
    const PanelQuads& q = g.q;
    menu_quads(true);
    idea_quads_hide();
    caption_hide(q.task_line);
    quad_hide(q.list_background);
    list_quads(false);
    arrows_hide();
    slot_labels_hide();
    g.menu_open = 1;
}

void close_menu_locked() {
    menu_quads(false);
    idea_quads_hide();
    if (g.mode == MODE_HIDDEN_OBJECTS) {
        quad_show(g.q.list_background);
        list_quads(true);
    }
    g.menu_open = 0;
}

bool in_menu_band(int i, float y) {
    return y > MENU_BAND_CENTRE_Y[i] - MENU_BAND_HALF && y < MENU_BAND_CENTRE_Y[i] + MENU_BAND_HALF;
}

// ---------------------------------------------------------------------------
// Pointer moves

void shadow_lit(const Caption& caption, bool lit) {
    if (lit)
        caption_set_shadow_colour(caption, HOVER_R, HOVER_G, HOVER_B);
    else
        caption_set_shadow_colour(caption, 0, 0, 0);
}

void over_menu_locked(float x, float y) {
    const PanelQuads& q = g.q;
    const int mode = g.mode;
    if (mode >= MODE_INVENTORY && mode <= MODE_MINIGAME) {
        scene_set_cursor(scene(), 0);
        widgets_hide({q.menu_highlight, q.hint_highlight});
        widgets_show({q.menu_label, q.hint_label, q.owl});
    } else if (mode == MODE_VIDEO) {
        widgets_hide({q.menu_label, q.hint_label, q.menu_highlight, q.hint_highlight, q.owl});
    }
    if (g.raised) {
        quad_hide(q.list_background);
        lower_slide_locked();
    }
    const bool in_column = x > MENU_HOVER_LEFT && x < MENU_HOVER_RIGHT;
    for (int i = 0; i < 3; ++i)
        shadow_lit(q.menu_captions[i], in_column && in_menu_band(i, y));
}

// A caption whose shadow lights under the pointer; true when the pointer is on it.
bool hover_caption(const Caption& caption, float x, float y) {
    const bool on = quad_hit(caption.shadow, x, y) != 0;
    shadow_lit(caption, on);
    return on;
}

bool over_corners_locked(float x, float y) {
    const PanelQuads& q = g.q;
    if (in_menu_corner(x, y)) {
        scene_set_cursor(scene(), 0);
        if (quad_hit(q.menu_highlight, x, y)) {
            quad_show(q.menu_highlight);
            quad_hide(q.menu_label);
            book_close_locked();
        } else {
            quad_hide(q.menu_highlight);
            quad_show(q.menu_label);
            book_open_locked();
        }
        return true;
    }
    book_close_locked();
    quad_hide(q.menu_highlight);
    quad_show(q.menu_label);
    if (in_hint_corner(x, y)) {
        scene_set_cursor(scene(), 0);
        quad_show(q.hint_highlight);
        quad_hide(q.hint_label);
        return true;
    }
    quad_hide(q.hint_highlight);
    quad_show(q.hint_label);
    return false;
}

bool over_strip_locked(float x, float y) {
    const PanelQuads& q = g.q;
    if (!g.raised) {
        widgets_hide({q.left_highlight, q.right_highlight});
    } else {
        if (quad_hit(q.left_highlight, x, y) && g.offset != 0) {
            quad_show(q.left_highlight);
            return true;
        }
        quad_hide(q.left_highlight);
        if (quad_hit(q.right_highlight, x, y) && can_scroll_right()) {
            quad_show(q.right_highlight);
            return true;
        }
        quad_hide(q.right_highlight);
    }
    if (in_slot_row(x, y) && g.raised) {
        scene_set_cursor(scene(), 0);
        g.hovered_slot = slot_at(x);
        return true;
    }
    if (x > CORNER_SIZE && x < SLOT_ROW_RIGHT && y < RAISE_TRIGGER_Y && !g.raised) raise_locked();
    if (y > LOWER_TRIGGER_Y && g.raised) lower_locked();
    return false;
}

// Over a modal screen only the menu button answers the pointer: the book
// does not open, the hint does not light, and a raised strip slides down.
int over_under_screen_locked(float x, float y) {
    const PanelQuads& q = g.q;
    const int mode = g.mode;
    if (g.raised) lower_locked();
    if (mode < MODE_INVENTORY || mode > MODE_MINIGAME) return 0;
    book_close_locked();
    quad_hide(q.hint_highlight);
    quad_show(q.hint_label);
    if (in_menu_corner(x, y) && quad_hit(q.menu_highlight, x, y)) {
        scene_set_cursor(scene(), 0);
        quad_show(q.menu_highlight);
        quad_hide(q.menu_label);
        return 1;
    }
    quad_hide(q.menu_highlight);
    quad_show(q.menu_label);
    return 0;
}

int over_locked(float x, float y) {
    const int mode = g.mode;
    g.hovered_slot = -1;
    if (g.menu_open) {
        over_menu_locked(x, y);
        return 1;
    }
    if (gameplay_get_state() != GP_PLAY) return over_under_screen_locked(x, y);
    if (mode == MODE_VIDEO) {
        const bool on = quad_hit(g.q.skip_panel, x, y) != 0;
        shadow_lit(g.q.video_skip, on);
        return on ? 1 : 0;
    }
    if (mode == MODE_MINIGAME) {
        const bool on_skip = hover_caption(g.q.minigame_skip, x, y);
        const bool on_help = hover_caption(g.q.help, x, y);
        if (on_skip || on_help) {
            scene_set_cursor(scene(), 0);
            return 1;
        }
    }
    if (mode < MODE_INVENTORY || mode > MODE_MINIGAME) return 0;
    if (over_corners_locked(x, y)) return 1;
    if (mode != MODE_INVENTORY) return 0;
    return over_strip_locked(x, y) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Clicks

int click_locked(float x, float y, ClickAction* action) {
    const PanelQuads& q = g.q;
    if (g.menu_open) {
        close_menu_locked();
        if (in_menu_band(1, y)) *action = ClickAction::SETTINGS;
        if (in_menu_band(2, y)) *action = ClickAction::MAIN_MENU;
        return 1;
    }
    const int mode = g.mode;
    if (gameplay_get_state() != GP_PLAY) {
        // A modal screen waits for its answer: the panel answers only through
        // its in-game menu, and any other click is the screen's.
        if (mode >= MODE_INVENTORY && mode <= MODE_MINIGAME && in_menu_corner(x, y) &&
            quad_hit(q.menu_highlight, x, y)) {
            open_menu_locked();
            return 1;
        }
        return 0;
    }
    if (mode == MODE_INVENTORY) {
        // Hit tests ignore visibility: a hidden arrow still scrolls.
        if (quad_hit(q.left_highlight, x, y) && g.offset != 0) {
            g.offset = g.offset + 1;
            *action = ClickAction::REFRESH;
            return 1;
        }
        if (quad_hit(q.right_highlight, x, y) && can_scroll_right()) {
            g.offset = g.offset - 1;
            *action = ClickAction::REFRESH;
            return 1;
        }
    }
    if (mode >= MODE_INVENTORY && mode <= MODE_MINIGAME) {
        if (in_menu_corner(x, y)) {
            if (quad_hit(q.menu_highlight, x, y))
                open_menu_locked();
            else
                *action = ClickAction::DIARY;
            return 1;
        }
        if (in_hint_corner(x, y)) {
            *action = ClickAction::HINT;
            return 1;
        }
    }
    if (mode == MODE_INVENTORY && in_slot_row(x, y) && g.raised) {
        if (InventoryItem* item = g.slot_items[slot_at(x)]) {
            inventory_hold(item->name);
            scene()->cursor_override = item->picture;
        }
        return 1; // an empty slot takes the click too
    }
    if (mode == MODE_MINIGAME) {
        if (quad_hit(q.minigame_skip.front, x, y)) {
            *action = ClickAction::SKIP;
            return 1;
        }
        if (quad_hit(q.help.front, x, y)) {
            *action = ClickAction::HELP;
            return 1;
        }
    }
    if (mode == MODE_VIDEO && quad_hit(q.skip_panel, x, y)) *action = ClickAction::STOP_VIDEO;
    return 0;
}

void run_click_action(ClickAction action) {
    switch (action) {
    case ClickAction::REFRESH: gui_refresh_inventory(); break;
    case ClickAction::SETTINGS: game_set_state(STATE_SETTINGS); break;
    case ClickAction::MAIN_MENU: game_set_state(STATE_MENU); break;
    case ClickAction::DIARY: gameplay_set_state(GP_DIARY); break;
    case ClickAction::HINT: gui_request_hint(); break;
    case ClickAction::SKIP: gui_request_skip(); break;
    case ClickAction::HELP: hints_run_script("on_help"); break;
    case ClickAction::STOP_VIDEO: media_stop_video(); break;
    case ClickAction::NONE: break;
    }
}

// ---------------------------------------------------------------------------
// The inventory refresh

// "×3" for a count of a single item, "2/5" for items that count up to a total.
std::string label_text(const InventoryItem& item) {
    const int count = item.count, total = item.total;
    if (count < 2 && total < 2) return "";
    if (total < 2) return "\u00d7" + std::to_string(count);
    return std::to_string(count) + "/" + std::to_string(total);
}

// Shows the name of the item under the pointer above its slot, or hides the
// name when the pointer rests on no item. The text is made without the panel
// lock (a script thread may hold it while it waits for the main loop) and
// shown only if the pointer is still on that item. Main thread.
void show_item_name() {
    int slot = -1;
    const InventoryItem* item = nullptr;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        slot = g.hovered_slot;
        item = slot >= 0 ? g.slot_items[slot].get() : nullptr;
        if (!item) {
            if (g.named_slot >= 0) item_name_hide();
            return;
        }
        if (slot == g.named_slot && item == g.named_item && g.named_generation == tags_generation()) return;
    }
    const unsigned generation = tags_generation();
    Texture* name = widget_text(inventory_title(*item), ITEM_NAME_FONT, ITEM_NAME_BOX);
    std::lock_guard<std::mutex> hold(g.lock);
    if (g.hovered_slot != slot || g.slot_items[slot] != item) return;
    caption_set_texture(g.q.item_name, name);
    caption_place(g.q.item_name, slot_x(slot), ITEM_NAME_Y);
    caption_show(g.q.item_name);
    g.named_slot = slot;
    g.named_item = item;
    g.named_generation = generation;
}

struct SlotPlan {
    InventoryItem* item = nullptr;
    std::string label;
    Texture* label_texture = nullptr;
};
} // namespace

void gui_init() {
    g.built = 0;
    g.q = PanelQuads{};
    g.notices = PanelNoticeQuads{};
    build_strip_and_buttons();
    build_menu_and_notices();
    build_hint_segments();
    build_slots_and_list();
    build_video_and_minigame();
    build_arrows();
    // The hidden-object list strikes found names with this picture.
    textures_get(textures_cache(), "share/frostwick/gui/stroke.png");
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.mode = MODE_INVENTORY;
        g.menu_open = 0;
        g.offset = 0;
        g.raised = 0;
        g.item_count = 0;
        for (auto& item : g.slot_items)
            item = nullptr;
        g.book_open = 0;
    }
    g.built = 1;
    hints_init();
}

void gui_free() {
    if (!g.built) return;
    hints_free();
    g.built = 0;
}

void gameplay_set_mode(int mode) {
    if (mode < MODE_NONE || mode > MODE_VIDEO || !g.built) return;
    int old = MODE_NONE;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        old = g.mode;
        leave_mode_locked(old);
        g.mode = mode;
    }
    if (old == MODE_MINIGAME) hints_minigame_left();
    gameplay_set_state(GP_PLAY);
    std::lock_guard<std::mutex> hold(g.lock);
    // A later change that overtook this one has shown its own mode.
    if (g.mode == mode) enter_mode_locked(mode);
}

int gameplay_get_mode() {
    return g.mode;
}

void gui_show_mode() {
    if (!g.built) return;
    std::lock_guard<std::mutex> hold(g.lock);
    enter_mode_locked(g.mode);
}

void gameplay_gui_show() {
    if (!g.built) return;
    std::lock_guard<std::mutex> hold(g.lock);
    const PanelQuads& q = g.q;
    g.offset = 0;
    const int mode = g.mode;
    if (mode < MODE_INVENTORY || mode > MODE_MINIGAME) return;
    button_quads(true);
    quad_show(q.bottom);
    hint_quads(true);
    switch (mode) {
    case MODE_INVENTORY:
        quad_show(q.strip);
        caption_show(q.inventory_caption);
        break;
    case MODE_HIDDEN_OBJECTS:
        quad_show(q.list_background);
        list_quads(true);
        break;
    case MODE_MINIGAME:
        widgets_show({q.owl, q.minigame_strip});
        for (Quad* light : g.notices.skip_lights)
            quad_show(light);
        caption_show(q.minigame_skip);
        caption_show(q.help);
        break;
    default: break;
    }
}

void gui_hide_all() {
    if (!g.built) return;
    std::lock_guard<std::mutex> hold(g.lock);
    const PanelQuads& q = g.q;
    widgets_hide({q.bottom, q.strip, q.list_background, q.menu_background, q.hint_background, q.menu_label,
                  q.owl, q.hint_label, q.menu_highlight, q.hint_highlight, q.dimmer, q.menu_panel,
                  q.video_frame, q.skip_panel, q.minigame_strip});
    for (const Caption* caption :
         {&q.inventory_caption, &q.idea_text, &q.task_line, &q.video_skip, &q.minigame_skip, &q.help,
          &q.menu_captions[0], &q.menu_captions[1], &q.menu_captions[2]})
        caption_hide(*caption);
    for (const PanelSlot& slot : q.slots) {
        widgets_hide({slot.backtile, slot.picture});
        caption_hide(slot.label);
    }
    item_name_hide();
    for (const Caption* word : {&q.menu_caption, &q.hint_caption})
        caption_hide(*word);
    list_quads(false);
    hint_quads(false);
    for (Quad* light : g.notices.skip_lights)
        quad_hide(light);
    widgets_hide({g.notices.idea_box, g.notices.diary_glow});
    arrows_hide();
    diary_frames_hide();
    book_reset_locked();
    sparkle_stop();
    scene_set_node_visible(scene(), g.notices.owl_sparkle, false);
    g.menu_open = 0;
    g.raised = 0;
}

int gui_handle_click(float x, float y) {
    if (!g.built || !in_gameplay()) return 0;
    ClickAction action = ClickAction::NONE;
    int taken = 0;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        taken = click_locked(x, y, &action);
    }
    run_click_action(action);
    return taken;
}

int gui_handle_over(float x, float y) {
    if (!g.built || !in_gameplay()) return 0;
    int taken = 0;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        taken = over_locked(x, y);
    }
    show_item_name();
    return taken;
}

TextLayout gui_item_name_layout(const std::string& title) {
    return text_layout(title.c_str(), ITEM_NAME_FONT, ITEM_NAME_BOX);
}

int gui_named_slot() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.named_slot;
}

void gui_open_menu() {
    if (!g.built) return;
    std::lock_guard<std::mutex> hold(g.lock);
    open_menu_locked();
}

void gui_close_menu() {
    if (!g.built) return;
    std::lock_guard<std::mutex> hold(g.lock);
    close_menu_locked();
}

bool gui_menu_open() {
    return g.menu_open != 0;
}

// The plan is made under the panel lock, the labels' texts are asked for
// without it (a script thread waits for the main loop there, and the main
// loop may be clicking the panel), and the result is drawn only if no later
// refresh started in between.
void gui_place_idea_for_mode() {
    const bool minigame = g.mode == MODE_MINIGAME;
    const float* depths = minigame ? IDEA_DEPTHS_OVER_STRIP : IDEA_DEPTHS;
    Quad* quads[3] = {g.notices.idea_box, g.notices.idea_shadow, g.notices.idea_face};
    if (!quads[0] || quads[0]->depth == depths[0]) return;
    // Over the minigame strip the box leaves the Help and Skip plates free: it
    // shows only its middle, the text's place between the two ornaments.
    const float width = minigame ? IDEA_BOX_MINIGAME_WIDTH : GUI_IDEA_BOX_WIDTH;
    const float margin = (GUI_IDEA_BOX_WIDTH - width) / 2 / GUI_IDEA_BOX_WIDTH;
    quad_set_size(quads[0], width, GUI_IDEA_BOX_HEIGHT);
    quad_set_texcoords(quads[0], margin, 0, 1 - margin, 1);
    for (int i = 0; i < 3; ++i)
        quad_set_depth(quads[i], depths[i]);
    scene_sort(scene_get());
}

void gui_refresh_inventory() {
    if (!g.built) return;
    unsigned serial = 0;
    int skip = 0;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        serial = ++g.refresh_serial;
        skip = -g.offset;
    }
    SlotPlan plan[PANEL_SLOTS];
    int count = 0, filled = 0;
    inventory_for_each([&](InventoryItem& item) {
        if (item.count < 1) return;
        ++count;
        if (skip > 0) {
            --skip;
            return;
        }
        if (filled == PANEL_SLOTS) return;
        plan[filled].item = &item;
        plan[filled].label = label_text(item);
        ++filled;
    });
    for (SlotPlan& slot : plan)
        if (!slot.label.empty()) main_request_text(&slot.label_texture, slot.label.c_str(), LABEL_FONT);

    std::lock_guard<std::mutex> hold(g.lock);
    if (serial != g.refresh_serial) return;
    g.item_count = count;
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        const PanelSlot& slot = g.q.slots[i];
        quad_anim_stop(slot.label.shadow);
        quad_anim_stop(slot.label.front);
        g.slot_items[i] = plan[i].item;
        quad_set_texture(slot.picture, plan[i].item ? plan[i].item->picture : nullptr);
        caption_set_texture(slot.label, plan[i].label_texture);
    }
    arrows_show_locked();
}

void gui_lower_inventory() {
    if (!g.built) return;
    std::lock_guard<std::mutex> hold(g.lock);
    lower_place_locked();
}

PanelListEntry gui_list_entry(int index) {
    if (index < 0 || index >= PANEL_LIST_ENTRIES) return {};
    return g.q.list[index];
}

const PanelNoticeQuads& gui_notice_quads() {
    return g.notices;
}

const PanelQuads& gui_quads() {
    return g.q;
}

bool gui_inventory_raised() {
    return g.raised != 0;
}

int gui_inventory_offset() {
    return g.offset;
}

int gui_item_count() {
    return g.item_count;
}

const InventoryItem* gui_slot_item(int slot) {
    if (slot < 0 || slot >= PANEL_SLOTS) return nullptr;
    return g.slot_items[slot];
}
