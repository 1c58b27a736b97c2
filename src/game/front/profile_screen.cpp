// The profile screen: layout, the three dialogs, typing a name, and what
// hovering and clicking do.
#include "game/front/profile_screen.h"

#include "game/game.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/quad.h"
#include "render/textures.h"
#include "save/profiles.h"

#include <SDL.h>
#include <strings.h>

#include <initializer_list>
#include <vector>

namespace {
constexpr const char* CLICK_SOUND = "effects/menu.ogg";
constexpr const char* DIALOG_PICTURES = "share/frostwick/gui/profiles/";
constexpr const char* FIRST_TYPED_NAME = "player";

// List screen depths: panel, caption shadows, caption fronts.
constexpr float DEPTH_PANEL = 9.0f;
constexpr float DEPTH_LIST_SHADOW = 9.1f;
constexpr float DEPTH_LIST_FRONT = 9.2f;
// Dialogs: backdrop and box, buttons, hovered buttons and caption shadows, caption fronts.
constexpr float DEPTH_DIALOG = 9.3f;
constexpr float DEPTH_BUTTON = 9.4f;
constexpr float DEPTH_BUTTON_OVER = 9.5f;
constexpr float DEPTH_DIALOG_FRONT = 9.6f;

// Rows: the first row's shadow centre and the step down to the next.
constexpr float ROW_SHADOW_X = 322;
constexpr float ROW_SHADOW_Y = 510;
constexpr float ROW_STEP = 48;

// The typed name is centred here; the caret sits 4 units right of it.
constexpr float NAME_X = 512;
constexpr float NAME_Y = 400;
constexpr float CARET_GAP = 4;

const TextFont ROW_FONT{FONT_CAPTIONS, 32};
const TextFont NAME_FONT{FONT_CAPTIONS, 32};

void enter_menu() {
    game_set_state(STATE_MENU);
}

struct ProfileScreen {
    ProfileScreenQuads quads;             // owned by the Scene; built at init
    int dialog = PROFILE_DIALOG_NONE;     // the open dialog
    std::string row_names[PROFILE_ROWS];  // the stored name each row shows; "" for none
    int selected = -1;                    // the row drawn yellow; -1 none
    std::string typed = FIRST_TYPED_NAME; // the name being typed; kept between dialogs
    void (*accept_action)() = enter_menu; // what accepting does after the load
} g;

void click_sound() {
    media_play_effect(CLICK_SOUND);
}

bool row_holds_profile(int row) {
    return row >= 0 && row < PROFILE_ROWS && !g.row_names[row].empty();
}

bool profiles_exist() {
    return profiles_count() > 0;
}

// ---- building ----

Caption caption(const char* tag, unsigned points, float shadow_x, float shadow_y, float shadow_depth,
                float front_depth) {
    return widget_caption(tag, TextFont{FONT_CAPTIONS, points}, shadow_x, shadow_y, shadow_depth,
                          front_depth);
}

Quad* dialog_picture(const char* name, float x, float y, float w, float h, float depth) {
    return widget_picture(std::string(DIALOG_PICTURES) + name, x, y, w, h, depth);
}

// A dialog whose pictures are named <prefix>_main, _yes, _yes_over, _no and _no_over.
ProfileDialogQuads yes_no_dialog(const char* prefix, float buttons_y) {
    const std::string p = prefix;
    ProfileDialogQuads d;
    d.box = dialog_picture((p + "_main.png").c_str(), 512, 384, 514, 262, DEPTH_DIALOG);
    d.yes = dialog_picture((p + "_yes.png").c_str(), 398.5f, buttons_y, 77, 78, DEPTH_BUTTON);
    d.yes_over = dialog_picture((p + "_yes_over.png").c_str(), 397, buttons_y + 1, 74, 72, DEPTH_BUTTON_OVER);
    d.no = dialog_picture((p + "_no.png").c_str(), 629.5f, buttons_y - 1, 75, 74, DEPTH_BUTTON);
    d.no_over =
        dialog_picture((p + "_no_over.png").c_str(), 629.5f, buttons_y - 0.5f, 71, 69, DEPTH_BUTTON_OVER);
    return d;
}

void build_list() {
    ProfileScreenQuads& q = g.quads;
    q.title = caption("#TEXT_CHOOSE_PROFILE", 26, 513, 595, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT);
    q.panel = widget_picture("share/frostwick/gui/profiles_panel.png", 512, 384, 904, 604, DEPTH_PANEL);
    q.accept = caption("#TEXT_ACCEPT", 24, 746, 219, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT);
    q.remove = caption("#TEXT_DELETE_PROFILE", 24, 746, 404, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT);
    q.create = caption("#TEXT_CREATE_PROFILE", 24, 746, 499, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT);
    for (int i = 0; i < PROFILE_ROWS; ++i)
        q.rows[i] = widget_caption_empty(ROW_SHADOW_X, ROW_SHADOW_Y - ROW_STEP * i, DEPTH_LIST_SHADOW,
                                         DEPTH_LIST_FRONT);
}

void build_dialogs() {
    ProfileScreenQuads& q = g.quads;
    // Built before the boxes, so at their equal depth the backdrop is drawn first.
    q.backdrop =
        widget_picture("share/frostwick/gui/settings_background.png", 512, 384, 1024, 768, DEPTH_DIALOG);

    q.remove_dialog = yes_no_dialog("areyoushure", 333);
    q.remove_dialog.text =
        caption("#TEXT_ARE_YOU_SHURE", 24, 513, 419, DEPTH_BUTTON_OVER, DEPTH_DIALOG_FRONT);

    q.new_dialog = yes_no_dialog("new", 315);
    q.caret = dialog_picture("carret.png", NAME_X, NAME_Y, 4, 64, DEPTH_BUTTON_OVER);
    quad_anim_blink(q.caret);
    q.name = widget_quad(NAME_X, NAME_Y, 512, 64, DEPTH_BUTTON_OVER);
    q.new_dialog.text =
        caption("#TEXT_PLEASE_INTRODUCE_YOURSELF", 20, 513, 449, DEPTH_BUTTON_OVER, DEPTH_DIALOG_FRONT);

    ProfileDialogQuads& taken = q.taken_dialog;
    taken.box = dialog_picture("already_main.png", 512, 384, 513, 262, DEPTH_DIALOG);
    taken.yes = dialog_picture("already_ok.png", 512, 335, 77, 78, DEPTH_BUTTON);
    taken.yes_over = dialog_picture("already_ok_over.png", 512, 336, 74, 72, DEPTH_BUTTON_OVER);
    taken.text = caption("#TEXT_CHOOSE_DIFFERENT_NAME", 20, 513, 429, DEPTH_BUTTON_OVER, DEPTH_DIALOG_FRONT);
}

// ---- dialogs ----

const ProfileDialogQuads* dialog_quads(int dialog) {
    switch (dialog) {
    case PROFILE_DIALOG_DELETE: return &g.quads.remove_dialog;
    case PROFILE_DIALOG_NEW: return &g.quads.new_dialog;
    case PROFILE_DIALOG_TAKEN: return &g.quads.taken_dialog;
    default: return nullptr;
    }
}

void show_quad(Quad* quad, bool shown) {
    if (!quad) return;
    shown ? quad_show(quad) : quad_hide(quad);
}

void hide_dialog(int dialog) {
    const ProfileDialogQuads* d = dialog_quads(dialog);
    if (!d) return;
    for (Quad* quad : {d->box, d->yes, d->yes_over, d->no, d->no_over, g.quads.backdrop})
        show_quad(quad, false);
    caption_hide(d->text);
    if (dialog == PROFILE_DIALOG_NEW) {
        quad_hide(g.quads.caret);
        quad_hide(g.quads.name);
    }
}

// Shows the typed name in its display form, the caret just right of it.
void update_name() {
    Quad* name = g.quads.name;
    if (g.typed.empty()) {
        quad_set_texture(name, nullptr);
        quad_set_position(g.quads.caret, NAME_X, NAME_Y);
        return;
    }
    const std::string shown = profiles_display_name(g.typed);
    Texture* text = textures_gizmo_get_text(textures_cache(), shown.c_str(), TEXT_CENTRED, NAME_FONT);
    quad_set_texture(name, text);
    const float width = text ? static_cast<float>(text->width) : 0.0f;
    if (text) quad_set_size(name, width, static_cast<float>(text->height));
    quad_set_position(g.quads.caret, 0.5f * width + NAME_X + CARET_GAP, NAME_Y);
}

// Closes the open dialog and opens another (PROFILE_DIALOG_NONE: just the list).
// Hovered buttons stay hidden until hovered; the new-profile dialog offers
// "no" only when there is a profile to go back to.
void set_dialog(int dialog) {
    hide_dialog(g.dialog);
    g.dialog = dialog;
    const ProfileDialogQuads* d = dialog_quads(dialog);
    if (!d) return;
    quad_show(g.quads.backdrop);
    quad_show(d->box);
    quad_show(d->yes);
    if (d->no && (dialog != PROFILE_DIALOG_NEW || profiles_exist())) quad_show(d->no);
    caption_show(d->text);
    if (dialog == PROFILE_DIALOG_NEW) {
        quad_show(g.quads.caret);
        quad_show(g.quads.name);
        update_name();
    }
}

// ---- actions ----

bool name_is_taken(const std::string& name) {
    for (const std::string& listed : profiles_fs_list())
        if (strcasecmp(listed.c_str(), name.c_str()) == 0) return true;
    return false;
}

// Creates the typed profile, or says the name cannot be used.
void create_typed_profile() {
    if (g.typed.empty() || g.typed[0] == '-' || name_is_taken(g.typed)) {
        set_dialog(PROFILE_DIALOG_TAKEN);
        return;
    }
    const std::string name = g.typed; // stays for the next time
    profiles_fs_create_profile(name);
    set_dialog(PROFILE_DIALOG_NONE);
    profiles_load_profile(name);
    for (int i = 0; i < PROFILE_ROWS; ++i)
        if (g.row_names[i] == name) profiles_screen_select(i);
}

// Accepting or deleting needs a chosen profile; without one these do nothing.
void accept_selected() {
    if (!row_holds_profile(g.selected)) return;
    click_sound();
    profiles_load_profile(g.row_names[g.selected]);
    g.accept_action();
}

void delete_selected() {
    if (!row_holds_profile(g.selected)) return;
    const std::string name = g.row_names[g.selected];
    profiles_fs_delete_profile(name);
    click_sound();
    set_dialog(profiles_exist() ? PROFILE_DIALOG_NONE : PROFILE_DIALOG_NEW);
}

void click_list(float x, float y) {
    const ProfileScreenQuads& q = g.quads;
    if (quad_hit(q.accept.shadow, x, y) || !quad_hit(q.panel, x, y)) accept_selected();
    if (quad_hit(q.create.front, x, y) && profiles_count() < PROFILE_ROWS) {
        click_sound();
        set_dialog(PROFILE_DIALOG_NEW);
    }
    if (quad_hit(q.remove.front, x, y) && row_holds_profile(g.selected)) {
        click_sound();
        set_dialog(PROFILE_DIALOG_DELETE);
    }
    for (int i = 0; i < PROFILE_ROWS; ++i)
        if (row_holds_profile(i) && quad_hit(q.rows[i].front, x, y)) profiles_screen_select(i);
}

void hover_shadow(const Caption& caption, bool hovered) {
    hovered ? caption_set_shadow_colour(caption, HOVER_R, HOVER_G, HOVER_B)
            : caption_set_shadow_colour(caption, 0, 0, 0);
}

void hover_list(float x, float y) {
    const ProfileScreenQuads& q = g.quads;
    hover_shadow(q.accept, quad_hit(q.accept.shadow, x, y));
    hover_shadow(q.remove, quad_hit(q.remove.shadow, x, y));
    hover_shadow(q.create, quad_hit(q.create.shadow, x, y) && profiles_count() < PROFILE_ROWS);
    for (int i = 0; i < PROFILE_ROWS; ++i)
        if (row_holds_profile(i)) hover_shadow(q.rows[i], quad_hit(q.rows[i].front, x, y));
}

// The typed name after a key: letters and digits (main row or keypad) are
// added, space adds "-", backspace takes the last one off.
void type_key(int sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        g.typed += static_cast<char>(sym);
    else if (sym >= SDLK_0 && sym <= SDLK_9)
        g.typed += static_cast<char>(sym);
    else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        g.typed += static_cast<char>('1' + (sym - SDLK_KP_1));
    else if (sym == SDLK_KP_0)
        g.typed += '0';
    else if (sym == SDLK_SPACE)
        g.typed += '-';
    else if (sym == SDLK_BACKSPACE && !g.typed.empty())
        g.typed.pop_back();
}
} // namespace

void profiles_screen_init() {
    profiles_choose_current();
    g.dialog = PROFILE_DIALOG_NONE;
    g.selected = -1;
    for (std::string& name : g.row_names)
        name.clear();
    build_list();
    build_dialogs();
    profiles_set_current_location(profiles_start_location());
    g.typed = FIRST_TYPED_NAME;
    ProfileHooks hooks = profiles_hooks();
    hooks.screen_refresh = profiles_screen_refresh;
    hooks.screen_select = profiles_screen_select;
    profiles_set_hooks(hooks);
}

void profiles_screen_free() {
    ProfileHooks hooks = profiles_hooks();
    hooks.screen_refresh = nullptr;
    hooks.screen_select = nullptr;
    profiles_set_hooks(hooks);
    g.quads = ProfileScreenQuads{};
    g.dialog = PROFILE_DIALOG_NONE;
    g.selected = -1;
    for (std::string& name : g.row_names)
        name.clear();
}

void profiles_screen_show() {
    const ProfileScreenQuads& q = g.quads;
    caption_show(q.title);
    quad_show(q.panel);
    for (const Caption* c : {&q.accept, &q.remove, &q.create})
        caption_show(*c);
    profiles_fs_save_current_profile();
    profiles_screen_refresh();
}

void profiles_screen_hide() {
    const ProfileScreenQuads& q = g.quads;
    caption_hide(q.title);
    quad_hide(q.panel);
    for (const Caption* c : {&q.accept, &q.remove, &q.create})
        caption_hide(*c);
    for (const Caption& row : q.rows)
        caption_hide(row);
    // A dialog left open (the state changed under it) closes with the screen.
    for (int dialog : {PROFILE_DIALOG_DELETE, PROFILE_DIALOG_NEW, PROFILE_DIALOG_TAKEN})
        hide_dialog(dialog);
    g.dialog = PROFILE_DIALOG_NONE;
}

void profiles_screen_refresh() {
    const std::vector<std::string> names = profiles_fs_list();
    const std::string current = profiles_current_name();
    ProfileScreenQuads& q = g.quads;
    int selected = -1;
    for (int i = 0; i < PROFILE_ROWS; ++i) {
        const Caption& row = q.rows[i];
        caption_place(row, ROW_SHADOW_X, ROW_SHADOW_Y - ROW_STEP * i);
        caption_set_texture(row, nullptr);
        quad_set_size(row.shadow, 0, 0);
        quad_set_size(row.front, 0, 0);
        caption_show(row);
        g.row_names[i].clear();
        if (i >= static_cast<int>(names.size())) continue;
        const std::string shown = profiles_display_name(names[i]);
        caption_set_texture(row,
                            textures_gizmo_get_text(textures_cache(), shown.c_str(), TEXT_LEFT, ROW_FONT));
        g.row_names[i] = names[i];
        if (names[i] == current) selected = i;
    }
    profiles_screen_select(selected);
    names.size() < PROFILE_ROWS ? caption_show(q.create) : caption_hide(q.create);
    if (selected >= 0) return;
    if (!names.empty()) {
        profiles_screen_select(0);
        profiles_load_profile(names[0]);
    } else {
        set_dialog(PROFILE_DIALOG_NEW);
    }
}

void profiles_screen_select(int row) {
    g.selected = row;
    for (int i = 0; i < PROFILE_ROWS; ++i)
        if (Quad* front = g.quads.rows[i].front)
            i == row ? quad_set_colour(front, 1, 1, 0) : quad_set_colour(front, 1, 1, 1);
}

void profiles_screen_treat_click(float x, float y) {
    const ProfileDialogQuads* d = dialog_quads(g.dialog);
    switch (g.dialog) {
    case PROFILE_DIALOG_NONE: click_list(x, y); break;
    case PROFILE_DIALOG_DELETE:
        if (quad_hit(d->yes_over, x, y)) {
            delete_selected();
        } else if (quad_hit(d->no_over, x, y)) {
            click_sound();
            set_dialog(PROFILE_DIALOG_NONE);
        }
        break;
    case PROFILE_DIALOG_NEW:
        if (quad_hit(d->yes_over, x, y)) {
            click_sound();
            create_typed_profile();
        } else if (quad_hit(d->no_over, x, y) && profiles_exist()) {
            click_sound();
            set_dialog(PROFILE_DIALOG_NONE);
        }
        break;
    case PROFILE_DIALOG_TAKEN:
        if (quad_hit(d->yes_over, x, y)) {
            click_sound();
            set_dialog(PROFILE_DIALOG_NEW);
        }
        break;
    default: break;
    }
}

void profiles_screen_treat_over(float x, float y) {
    const ProfileDialogQuads* d = dialog_quads(g.dialog);
    switch (g.dialog) {
    case PROFILE_DIALOG_NONE: hover_list(x, y); break;
    case PROFILE_DIALOG_DELETE:
        show_quad(d->yes_over, quad_hit(d->yes_over, x, y));
        show_quad(d->no_over, quad_hit(d->no_over, x, y));
        break;
    case PROFILE_DIALOG_NEW:
        show_quad(d->yes_over, quad_hit(d->yes_over, x, y));
        show_quad(d->no_over, quad_hit(d->no_over, x, y) && profiles_exist());
        break;
    case PROFILE_DIALOG_TAKEN: show_quad(d->yes_over, quad_hit(d->yes_over, x, y)); break;
    default: break;
    }
}

void profiles_screen_treat_key(int sym) {
    if (g.dialog != PROFILE_DIALOG_NEW) return;
    if (sym == SDLK_RETURN)
        create_typed_profile();
    else
        type_key(sym);
    if (g.typed.size() > PROFILE_NAME_MAX) g.typed.resize(PROFILE_NAME_MAX);
    update_name();
}

void profiles_screen_set_accept_action(void (*action)()) {
    g.accept_action = action ? action : enter_menu;
}

const ProfileScreenQuads& profiles_screen_quads() {
    return g.quads;
}
int profiles_screen_dialog() {
    return g.dialog;
}
int profiles_screen_selected() {
    return g.selected;
}
const std::string& profiles_screen_row_name(int row) {
    static const std::string none;
    return row >= 0 && row < PROFILE_ROWS ? g.row_names[row] : none;
}
const std::string& profiles_screen_typed_name() {
    return g.typed;
}
