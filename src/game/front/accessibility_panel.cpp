// The accessibility panel and the choices in effect.
#include "game/front/accessibility_panel.h"

#include "core/check.h"
#include "game/front/languages.h"
#include "game/play/clickable_spots.h"
#include "media/media.h"
#include "render/grain.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/text.h"
#include "world/diary.h"

#include <string>
#include <vector>

namespace {
constexpr const char* GUI = "share/frostwick/gui/";
constexpr const char* CLICK_SOUND = "effects/menu.ogg";
// Captions on the left half of the panel, the values a click changes on the right.
constexpr float LABEL_X = 420, VALUE_X = 622;
constexpr float TITLE_Y = 566, TEXT_SIZE_Y = 500, MOTION_Y = 440, SPOTS_Y = 376, LANGUAGE_Y = 312;
constexpr TextBox TITLE_BOX{400, 0, 0, 1};
constexpr TextBox LABEL_BOX{190, 0, 0, 2};
constexpr TextBox VALUE_BOX{170, 0, 0, 2};
constexpr TextBox BUTTON_CAPTION_BOX{90, 0, 0, 1};

struct AccessibilityPanel {
    AccessibilityPanelQuads quads;  // built at start-up; the Scene owns them
    AccessibilityRecord in_effect;  // what the game does now; start-up, OK
    AccessibilityRecord choices;    // what the open panel shows
    std::string opened_preference;  // the language preference when the panel opened; Back puts it back
    bool language_switched = false; // the panel switched the language since it opened
    bool open = false;              // between open and OK, Back or close
    void (*leave)() = nullptr;      // what OK and Back return to
} g;                                // main thread

std::string gui(const char* file) {
    return std::string(GUI) + file;
}

Caption label(const char* tag, float y) {
    return widget_caption(tag, TextFont{FONT_CAPTIONS, 20}, LABEL_X, y, 9.1f, 9.2f, TEXT_CENTRED, LABEL_BOX);
}

Caption value(const char* tag, float y) {
    return widget_caption(tag, TextFont{FONT_CAPTIONS, 20}, VALUE_X, y, 9.1f, 9.2f, TEXT_CENTRED, VALUE_BOX);
}

// The captions that a click changes, with the buttons' captions: they light up under the pointer.
std::vector<const Caption*> hoverable() {
    const AccessibilityPanelQuads& q = g.quads;
    return {&q.text_size_normal, &q.text_size_large, &q.spots_hold, &q.spots_toggle, &q.language_name};
}

// Every quad the open panel shows, whatever the choices.
std::vector<Quad*> fixed_quads() {
    const AccessibilityPanelQuads& q = g.quads;
    std::vector<Quad*> quads = {q.panel, q.motion_box, q.ok_button, q.back_button};
    std::vector<const Caption*> captions = {&q.title,         &q.text_size_caption, &q.motion_caption,
                                            &q.spots_caption, &q.ok_caption,        &q.back_caption};
    // A game in one language has nothing to switch: the control stays hidden.
    if (languages_switchable()) {
        captions.push_back(&q.language_caption);
        captions.push_back(&q.language_name);
    }
    for (const Caption* c : captions) {
        quads.push_back(c->shadow);
        quads.push_back(c->front);
    }
    return quads;
}

void show_either(const Caption& when_on, const Caption& when_off, bool on) {
    caption_show(on ? when_on : when_off);
    caption_hide(on ? when_off : when_on);
}

// The values and the mark as the choices say.
void show_choices() {
    const AccessibilityPanelQuads& q = g.quads;
    show_either(q.text_size_large, q.text_size_normal, g.choices.text_size == TextSize::LARGE);
    show_either(q.spots_toggle, q.spots_hold, g.choices.clickable_spots == SpotsMode::TOGGLE);
    if (g.choices.reduce_motion)
        quad_show(q.motion_mark);
    else
        quad_hide(q.motion_mark);
}

void hide_all() {
    const AccessibilityPanelQuads& q = g.quads;
    for (Quad* quad : fixed_quads())
        quad_hide(quad);
    quad_hide(q.motion_mark);
    for (const Caption* c : {&q.text_size_normal, &q.text_size_large, &q.spots_hold, &q.spots_toggle,
                             &q.language_caption, &q.language_name})
        caption_hide(*c);
}

void finish() {
    media_play_effect(CLICK_SOUND);
    accessibility_panel_close();
    if (g.leave) g.leave();
}

void confirm() {
    AccessibilityRecord record = g.choices;
    record.language = languages_preference();
    accessibility_apply(record);
    // NOTE: written at once, as a language switch writes this file: a write
    // left waiting could put an older language back over a newer one.
    accessibility_file_save(record);
    finish();
}

void go_back() {
    if (g.language_switched) languages_switch(g.opened_preference);
    finish();
}

bool hit(const Caption& caption, float x, float y) {
    return !quad_is_hidden(caption.shadow) && quad_hit(caption.shadow, x, y);
}
} // namespace

void accessibility_panel_build() {
    AccessibilityPanelQuads& q = g.quads;
    q.panel = widget_picture(gui("panel.png"), 512, 384, 512, 512, 9.0f);
    q.title = widget_caption("#TEXT_FOR_EVERY_PLAYER", TextFont{FONT_CAPTIONS, 24}, 514, TITLE_Y, 9.1f, 9.2f,
                             TEXT_CENTRED, TITLE_BOX);
    q.text_size_caption = label("#TEXT_TEXT_SIZE", TEXT_SIZE_Y);
    q.text_size_normal = value("#TEXT_SIZE_NORMAL", TEXT_SIZE_Y);
    q.text_size_large = value("#TEXT_SIZE_LARGE", TEXT_SIZE_Y);
    q.motion_caption = label("#TEXT_REDUCE_MOTION", MOTION_Y);
    q.motion_box = widget_picture(gui("check_box.png"), VALUE_X, MOTION_Y, 44, 43, 9.1f);
    q.motion_mark = widget_picture(gui("checked.png"), VALUE_X, MOTION_Y, 29, 30, 9.2f);
    q.spots_caption = label("#TEXT_CLICKABLE_SPOTS", SPOTS_Y);
    q.spots_hold = value("#TEXT_SPOTS_HOLD", SPOTS_Y);
    q.spots_toggle = value("#TEXT_SPOTS_TOGGLE", SPOTS_Y);
    q.language_caption = label("#TEXT_LANGUAGE", LANGUAGE_Y);
    q.language_name = value("#LANGUAGE_NAME", LANGUAGE_Y);
    const TextFont button{FONT_CAPTIONS, 18};
    q.ok_button = widget_picture(gui("okay_panel.png"), 421, 201, 106, 79, 9.1f);
    q.ok_caption = widget_caption("#TEXT_OK", button, 423, 196, 9.2f, 9.3f, TEXT_CENTRED, BUTTON_CAPTION_BOX);
    q.back_button = widget_picture(gui("cancel_panel.png"), 608, 201, 106, 79, 9.1f);
    q.back_caption =
        widget_caption("#TEXT_BACK", button, 610, 196, 9.2f, 9.3f, TEXT_CENTRED, BUTTON_CAPTION_BOX);
    g.open = false;
    accessibility_apply(accessibility_file_load());
}

void accessibility_panel_open(void (*leave)()) {
    ENGINE_CHECK(g.quads.panel != nullptr, "accessibility_panel_open", "accessibility_panel");
    g.leave = leave;
    g.choices = g.in_effect;
    g.opened_preference = languages_preference();
    g.language_switched = false;
    for (Quad* quad : fixed_quads())
        quad_show(quad);
    show_choices();
    for (const Caption* c : hoverable())
        caption_set_shadow_colour(*c, 0, 0, 0);
    caption_set_shadow_colour(g.quads.ok_caption, 0, 0, 0);
    caption_set_shadow_colour(g.quads.back_caption, 0, 0, 0);
    g.open = true;
}

void accessibility_panel_close() {
    if (g.quads.panel) hide_all();
    g.open = false;
}

bool accessibility_panel_is_open() {
    return g.open;
}

void accessibility_panel_on_move(float x, float y) {
    if (!g.open) return;
    const AccessibilityPanelQuads& q = g.quads;
    for (const Caption* c : hoverable()) {
        const bool over = hit(*c, x, y);
        caption_set_shadow_colour(*c, over ? HOVER_R : 0, over ? HOVER_G : 0, over ? HOVER_B : 0);
    }
    const bool over_ok = quad_hit(q.ok_button, x, y), over_back = quad_hit(q.back_button, x, y);
    caption_set_shadow_colour(q.ok_caption, over_ok ? HOVER_R : 0, over_ok ? HOVER_G : 0,
                              over_ok ? HOVER_B : 0);
    caption_set_shadow_colour(q.back_caption, over_back ? HOVER_R : 0, over_back ? HOVER_G : 0,
                              over_back ? HOVER_B : 0);
}

void accessibility_panel_on_click(float x, float y) {
    if (!g.open) return;
    const AccessibilityPanelQuads& q = g.quads;
    AccessibilityRecord& c = g.choices;
    if (hit(q.text_size_normal, x, y) || hit(q.text_size_large, x, y)) {
        c.text_size = c.text_size == TextSize::LARGE ? TextSize::NORMAL : TextSize::LARGE;
    } else if (quad_hit(q.motion_box, x, y)) {
        c.reduce_motion = !c.reduce_motion;
    } else if (hit(q.spots_hold, x, y) || hit(q.spots_toggle, x, y)) {
        c.clickable_spots = c.clickable_spots == SpotsMode::TOGGLE ? SpotsMode::HOLD : SpotsMode::TOGGLE;
    } else if (languages_switchable() && hit(q.language_name, x, y)) {
        // The panel's own captions follow at once, so the player reads the choice in its language.
        languages_switch(languages_next());
        g.language_switched = true;
    } else if (quad_hit(q.ok_button, x, y)) {
        confirm();
        return;
    } else if (quad_hit(q.back_button, x, y)) {
        go_back();
        return;
    } else {
        return;
    }
    media_play_effect(CLICK_SOUND);
    show_choices();
    accessibility_panel_on_move(x, y);
}

void accessibility_panel_release() {
    g.quads = AccessibilityPanelQuads{};
    g.open = false;
}

void accessibility_apply(const AccessibilityRecord& record) {
    const bool size_changed = record.text_size != g.in_effect.text_size;
    g.in_effect = record;
    aids_set_text_scale(record.text_size == TextSize::LARGE ? LARGE_TEXT_SCALE : 1.0f);
    aids_set_reduced_motion(record.reduce_motion);
    grain_refresh();
    clickable_spots_set_mode(record.clickable_spots);
    // The diary's pages are made once; the texts made when they show follow by themselves.
    if (size_changed) diary_retext();
}

const AccessibilityRecord& accessibility_in_effect() {
    return g.in_effect;
}

const AccessibilityPanelQuads& accessibility_panel_quads() {
    return g.quads;
}

const AccessibilityRecord& accessibility_panel_choices() {
    return g.choices;
}
