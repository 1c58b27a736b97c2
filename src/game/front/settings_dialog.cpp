// The settings dialog, the live settings it reads and changes, and the record
// that goes to the settings file.
#include "game/front/settings_dialog.h"

#include "core/check.h"
#include "game/front/accessibility_panel.h"
#include "game/front/languages.h"
#include "game/game.h"
#include "media/media.h"
#include "render/display.h"
#include "render/grain.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {
// The panel: a click beyond these edges closes the dialog like OK.
constexpr float PANEL_LEFT = 256, PANEL_RIGHT = 768, PANEL_BOTTOM = 128, PANEL_TOP = 640;
// A handle sits at HANDLE_LEFT + HANDLE_RANGE × volume.
constexpr float HANDLE_LEFT = 412, HANDLE_RANGE = 200;
constexpr float MUSIC_Y = 450, EFFECTS_Y = 384;
constexpr float GREY = 0.5f;
constexpr const char* GUI = "share/frostwick/gui/";
constexpr const char* CLICK_SOUND = "effects/menu.ogg";
// Played when the player lets go of the effects slider, at the volume just chosen.
constexpr const char* EFFECTS_SAMPLE = "effects/find_obj_ho_1.ogg";
// The captions' boxes: the sliders' titles span the panel, the boxes' titles
// end before their boxes, the buttons' fit their plates; the language control
// takes the free place right of the mute box.
constexpr TextBox SLIDER_CAPTION_BOX{380, 0, 0, 1};
constexpr TextBox BOX_CAPTION_BOX{210, 0, 0, 1};
constexpr TextBox BUTTON_CAPTION_BOX{90, 0, 0, 1};
constexpr TextBox LANGUAGE_BOX{150, 0, 0, 1};
constexpr float LANGUAGE_X = 640, LANGUAGE_CAPTION_Y = 542, LANGUAGE_NAME_Y = 512;
// The accessibility panel's button mirrors the language control left of the mute box.
constexpr float ACCESSIBILITY_X = 384, ACCESSIBILITY_Y = 527;

// The live settings, as the dialog remembers them on opening for Cancel.
struct LiveSettings {
    bool fullscreen = false;
    int grain = 0;
    int custom_cursor = 0;
    int mute = 0;
    float music_volume = 0;
    float effects_volume = 0;
};

struct SettingsDialog {
    SettingsQuads quads;   // built at start-up; the Scene owns them; main thread
    SettingsRecord record; // what settings_save writes; loaded at start-up, synced by the dialog
    SettingsRecord
        record_before; // the record as the dialog opened, synced with the live settings; Cancel puts it back
    LiveSettings opened;            // the live settings when the dialog opened; Cancel puts them back
    std::string opened_preference;  // the player's language when the dialog opened; Cancel puts it back
    bool language_switched = false; // the language was switched since the dialog opened
    int return_state = STATE_NONE;  // where OK, Cancel and a click outside go; set on opening
    bool open = false;              // between settings_open and settings_close
    // The press that opened the dialog may still be held when it shows: only
    // a press the dialog itself received lets the held button drag a slider.
    bool pressed_inside = false;
    bool effects_moved = false; // the held button set the effects volume; its release plays the sample
    void (*set_state)(int) = game_set_state; // how the dialog returns; tests put a recorder here
} g;

std::string gui(const char* file) {
    return std::string(GUI) + file;
}

// Every quad of the dialog, the backdrop included.
std::vector<Quad*> dialog_quads() {
    const SettingsQuads& q = g.quads;
    std::vector<Quad*> quads = {q.backdrop,       q.panel,           q.mute_box,       q.mute_mark,
                                q.music_slider,   q.music_handle,    q.effects_slider, q.effects_handle,
                                q.fullscreen_box, q.fullscreen_mark, q.cursor_box,     q.cursor_mark,
                                q.grain_box,      q.grain_mark,      q.ok_button,      q.cancel_button};
    for (const Caption* c : {&q.music_caption, &q.effects_caption, &q.fullscreen_caption, &q.cursor_caption,
                             &q.grain_caption, &q.ok_caption, &q.cancel_caption, &q.accessibility}) {
        quads.push_back(c->shadow);
        quads.push_back(c->front);
    }
    // A game in one language has nothing to switch: the control stays hidden.
    if (languages_switchable())
        for (const Caption* c : {&q.language_caption, &q.language_name}) {
            quads.push_back(c->shadow);
            quads.push_back(c->front);
        }
    return quads;
}

// A check box with its mark centred on it.
void build_box(Quad** box, Quad** mark, float x, float y) {
    *box = widget_picture(gui("check_box.png"), x, y, 44, 43, 9.1f);
    *mark = widget_picture(gui("checked.png"), x, y, 29, 30, 9.2f);
}

// A slider with its handle at volume 0 (settings_sync places it).
void build_slider(Quad** slider, Quad** handle, float y) {
    *slider = widget_picture(gui("scroller.png"), 515, y, 274, 44, 9.1f);
    *handle = widget_picture(gui("handle.png"), HANDLE_LEFT, y, 33, 30, 9.2f);
}

// ---------------------------------------------------------------------------
// The live settings: the media's mute and volumes, the display mode, the
// Scene's custom cursor and the film grain. Without a window (tools, tests)
// there is no mode to switch, as on a desktop without windowed mode.

int windowed_class() {
    const Display* d = display_get();
    return d ? d->windowed_class : 0;
}

bool live_fullscreen() {
    const Display* d = display_get();
    return d && d->fullscreen;
}

void set_fullscreen(bool on) {
    Display* d = display_get();
    if (!d) return;
    if (on)
        display_set_fullscreen(d);
    else
        display_set_windowed(d);
}

// The system cursor shows exactly when the game draws none of its own.
void set_custom_cursor(int on) {
    scene_get()->custom_cursor = on ? 1 : 0;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

LiveSettings read_live() {
    LiveSettings live;
    live.fullscreen = live_fullscreen();
    live.grain = grain_setting();
    live.custom_cursor = scene_get()->custom_cursor;
    live.mute = media_is_muted();
    live.music_volume = media_get_music_volume();
    live.effects_volume = media_get_effects_volume();
    return live;
}

// Where on a slider x lies, as a volume.
double slider_volume(float x) {
    const double volume = (x - HANDLE_LEFT) / HANDLE_RANGE;
    return volume < 0 ? 0 : volume > 1 ? 1 : volume;
}

void set_mark(Quad* mark, SettingsField field, bool on) {
    settings_set_field(&g.record, field, on);
    if (on)
        quad_show(mark);
    else
        quad_hide(mark);
}

void play_click() {
    media_play_effect(CLICK_SOUND);
}

void leave_dialog() {
    g.set_state(g.return_state);
}

// Puts back every live setting the dialog may have changed, and the record,
// so that not even the save at shutdown keeps the cancelled changes.
void cancel() {
    play_click();
    const LiveSettings& was = g.opened;
    if (live_fullscreen() != was.fullscreen) set_fullscreen(was.fullscreen);
    if (was.grain)
        grain_set_on();
    else
        grain_set_off();
    set_custom_cursor(was.custom_cursor);
    if ((media_is_muted() != 0) != (was.mute != 0)) media_toggle_mute();
    media_set_music_volume(was.music_volume);
    media_set_effects_volume(was.effects_volume);
    if (g.language_switched) languages_switch(g.opened_preference);
    g.record = g.record_before;
    leave_dialog();
}

// The dialog's controls as settings_open shows them, marks and handles synced.
void show_dialog() {
    for (Quad* quad : dialog_quads())
        quad_show(quad);
    const float front = windowed_class() == 0 ? GREY : 1.0f;
    quad_set_colour(g.quads.fullscreen_caption.front, front, front, front);
    for (const Caption* c :
         {&g.quads.ok_caption, &g.quads.cancel_caption, &g.quads.language_name, &g.quads.accessibility})
        caption_set_shadow_colour(*c, 0, 0, 0);
    settings_sync();
}

// The accessibility panel takes the dialog's place over the backdrop; the
// dialog comes back as it was, its Cancel still undoing what it undid before.
void open_accessibility_panel() {
    play_click();
    for (Quad* quad : dialog_quads())
        if (quad != g.quads.backdrop) quad_hide(quad);
    accessibility_panel_open([] {
        if (g.open) show_dialog();
    });
}

void set_effects_volume(float x) {
    media_set_effects_volume(slider_volume(x));
    g.effects_moved = true;
}

// Acts on the box or slider under (x, y); false when there is none.
bool click_control(float x, float y) {
    const SettingsQuads& q = g.quads;
    if (quad_hit(q.mute_box, x, y)) {
        media_toggle_mute();
    } else if (quad_hit(q.fullscreen_box, x, y)) {
        if (windowed_class() != 0) set_fullscreen(!live_fullscreen());
    } else if (quad_hit(q.cursor_box, x, y)) {
        set_custom_cursor(!scene_get()->custom_cursor);
    } else if (quad_hit(q.grain_box, x, y)) {
        grain_toggle();
    } else if (quad_hit(q.music_slider, x, y)) {
        media_set_music_volume(slider_volume(x));
    } else if (quad_hit(q.effects_slider, x, y)) {
        set_effects_volume(x);
    } else if (languages_switchable() && quad_hit(q.language_name.shadow, x, y)) {
        languages_switch(languages_next());
        g.language_switched = true;
    } else {
        return false;
    }
    return true;
}
} // namespace

void settings_build() {
    const TextFont label{FONT_CAPTIONS, 20};
    const TextFont button{FONT_CAPTIONS, 18};
    SettingsQuads& q = g.quads;
    q.backdrop = widget_picture(gui("settings_background.png"), 512, 384, 1024, 768, 8.9f);
    if (Texture* backdrop = q.backdrop->texture) backdrop->wrap = 1;
    q.panel = widget_picture(gui("panel.png"), 512, 384, 512, 512, 9.0f);
    q.mute_box = widget_picture(gui("check_box_mute.png"), 512, 524, 74, 70, 9.1f);
    q.mute_mark = widget_picture(gui("mute_checked.png"), 512, 524, 41, 40, 9.1f);
    build_slider(&q.music_slider, &q.music_handle, MUSIC_Y);
    q.music_caption =
        widget_caption("#TEXT_MUSIC_VOLUME", label, 514, 478, 9.1f, 9.2f, TEXT_CENTRED, SLIDER_CAPTION_BOX);
    build_slider(&q.effects_slider, &q.effects_handle, EFFECTS_Y);
    q.effects_caption =
        widget_caption("#TEXT_EFFECTS_VOLUME", label, 514, 412, 9.1f, 9.2f, TEXT_CENTRED, SLIDER_CAPTION_BOX);
    build_box(&q.fullscreen_box, &q.fullscreen_mark, 617, 343);
    q.fullscreen_caption =
        widget_caption("#TEXT_FULL_SCREEN", label, 482, 341, 9.1f, 9.2f, TEXT_CENTRED, BOX_CAPTION_BOX);
    build_box(&q.cursor_box, &q.cursor_mark, 615, 303);
    q.cursor_caption =
        widget_caption("#TEXT_CUSTOM_CURSOR", label, 482, 301, 9.1f, 9.2f, TEXT_CENTRED, BOX_CAPTION_BOX);
    build_box(&q.grain_box, &q.grain_mark, 613, 263);
    q.grain_caption =
        widget_caption("#TEXT_FILM_GRAIN", label, 482, 261, 9.1f, 9.2f, TEXT_CENTRED, BOX_CAPTION_BOX);
    q.ok_button = widget_picture(gui("okay_panel.png"), 421, 201, 106, 79, 9.1f);
    q.ok_caption = widget_caption("#TEXT_OK", button, 423, 196, 9.2f, 9.3f, TEXT_CENTRED, BUTTON_CAPTION_BOX);
    q.cancel_button = widget_picture(gui("cancel_panel.png"), 608, 201, 106, 79, 9.1f);
    q.cancel_caption =
        widget_caption("#TEXT_CANCEL", button, 610, 196, 9.2f, 9.3f, TEXT_CENTRED, BUTTON_CAPTION_BOX);
    q.language_caption = widget_caption("#TEXT_LANGUAGE", TextFont{FONT_CAPTIONS, 16}, LANGUAGE_X,
                                        LANGUAGE_CAPTION_Y, 9.1f, 9.2f, TEXT_CENTRED, LANGUAGE_BOX);
    q.language_name = widget_caption("#LANGUAGE_NAME", label, LANGUAGE_X, LANGUAGE_NAME_Y, 9.1f, 9.2f,
                                     TEXT_CENTRED, LANGUAGE_BOX);
    q.accessibility = widget_caption("#TEXT_ACCESSIBILITY", label, ACCESSIBILITY_X, ACCESSIBILITY_Y, 9.1f,
                                     9.2f, TEXT_CENTRED, LANGUAGE_BOX);
    g.open = false;
    settings_load();
}

void settings_load() {
    g.record = settings_file_load();
    const SettingsRecord& r = g.record;
    if (!media_is_muted() && settings_field_on(r, SETTING_MUTE)) media_toggle_mute();
    media_set_music_volume(r.music_volume);
    media_set_effects_volume(r.effects_volume);
    set_custom_cursor(settings_field_on(r, SETTING_CUSTOM_CURSOR));
    if (settings_field_on(r, SETTING_FILM_GRAIN))
        grain_set_on();
    else
        grain_set_off();
    // Without windowed mode the game can only run full screen.
    set_fullscreen(windowed_class() == 0 || settings_field_on(r, SETTING_FULLSCREEN));
}

void settings_save() {
    // A failed write leaves the old file; the game goes on with its settings.
    // The writer writes it, so closing the dialog never waits for the disk.
    settings_file_save_later(g.record);
}

void settings_open(int state) {
    ENGINE_CHECK(g.quads.panel != nullptr, "settings_open", "settings_dialog");
    g.return_state = state;
    show_dialog();
    // Taken after the sync: what Cancel puts back is what was live on opening,
    // a switch made with a shortcut (Alt+G, Alt+Return) before it included.
    g.record_before = g.record;
    g.opened = read_live();
    g.opened_preference = languages_preference();
    g.language_switched = false;
    scene_get()->button_held = 0;
    g.pressed_inside = false;
    g.effects_moved = false;
    g.open = true;
}

void settings_close() {
    accessibility_panel_close();
    for (Quad* quad : dialog_quads())
        quad_hide(quad);
    g.open = false;
}

void settings_sync() {
    const SettingsQuads& q = g.quads;
    set_mark(q.mute_mark, SETTING_MUTE, media_is_muted() != 0);
    set_mark(q.fullscreen_mark, SETTING_FULLSCREEN, live_fullscreen());
    set_mark(q.cursor_mark, SETTING_CUSTOM_CURSOR, scene_get()->custom_cursor != 0);
    set_mark(q.grain_mark, SETTING_FILM_GRAIN, grain_setting() != 0);
    g.record.music_volume = media_get_music_volume();
    g.record.effects_volume = media_get_effects_volume();
    quad_set_position(q.music_handle, HANDLE_LEFT + HANDLE_RANGE * g.record.music_volume, MUSIC_Y);
    quad_set_position(q.effects_handle, HANDLE_LEFT + HANDLE_RANGE * g.record.effects_volume, EFFECTS_Y);
}

void settings_on_move(float x, float y) {
    if (!g.open) return;
    if (accessibility_panel_is_open()) {
        accessibility_panel_on_move(x, y);
        return;
    }
    const SettingsQuads& q = g.quads;
    if (g.pressed_inside && scene_get()->button_held) {
        if (quad_hit(q.music_slider, x, y))
            media_set_music_volume(slider_volume(x));
        else if (quad_hit(q.effects_slider, x, y))
            set_effects_volume(x);
        settings_sync();
    }
    // NOTE: OK lights up over its whole button, Cancel only over its caption.
    const bool over_ok = quad_hit(q.ok_button, x, y);
    const bool over_cancel = quad_hit(q.cancel_caption.shadow, x, y);
    caption_set_shadow_colour(q.ok_caption, over_ok ? HOVER_R : 0, over_ok ? HOVER_G : 0,
                              over_ok ? HOVER_B : 0);
    caption_set_shadow_colour(q.cancel_caption, over_cancel ? HOVER_R : 0, over_cancel ? HOVER_G : 0,
                              over_cancel ? HOVER_B : 0);
    const bool over_language = quad_hit(q.language_name.shadow, x, y);
    caption_set_shadow_colour(q.language_name, over_language ? HOVER_R : 0, over_language ? HOVER_G : 0,
                              over_language ? HOVER_B : 0);
    const bool over_aids = quad_hit(q.accessibility.shadow, x, y);
    caption_set_shadow_colour(q.accessibility, over_aids ? HOVER_R : 0, over_aids ? HOVER_G : 0,
                              over_aids ? HOVER_B : 0);
}

void settings_on_click(float x, float y) {
    if (!g.open) return;
    if (accessibility_panel_is_open()) {
        accessibility_panel_on_click(x, y);
        return;
    }
    g.pressed_inside = true;
    if (x > PANEL_RIGHT || x < PANEL_LEFT || y > PANEL_TOP || y < PANEL_BOTTOM) {
        settings_save();
        leave_dialog();
        return;
    }
    if (!click_control(x, y)) {
        if (quad_hit(g.quads.accessibility.shadow, x, y)) {
            open_accessibility_panel();
            return;
        }
        if (quad_hit(g.quads.cancel_button, x, y)) {
            cancel();
            return;
        }
        if (quad_hit(g.quads.ok_button, x, y)) {
            play_click();
            settings_save();
            leave_dialog();
            return;
        }
    }
    settings_sync();
}

void settings_on_release() {
    if (!g.open || !g.effects_moved) return;
    g.effects_moved = false;
    media_play_effect(EFFECTS_SAMPLE);
}

void settings_backdrop_show() {
    if (g.quads.backdrop) quad_show(g.quads.backdrop);
}

void settings_backdrop_hide() {
    if (g.quads.backdrop) quad_hide(g.quads.backdrop);
}

void settings_release() {
    g.quads = SettingsQuads{};
    g.open = false;
}

void settings_set_state_hook(void (*set_state)(int)) {
    g.set_state = set_state ? set_state : game_set_state;
}

const SettingsQuads& settings_quads() {
    return g.quads;
}

const SettingsRecord& settings_record() {
    return g.record;
}
