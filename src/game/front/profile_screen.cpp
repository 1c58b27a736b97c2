// The profile screen: layout, the three dialogs, typing a name, and what
// hovering and clicking do.
#include "game/front/profile_screen.h"

#include "game/game.h"
#include "game/play/hints.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/quad.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/tags.h"

#include <SDL.h>
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
const TextFont QUESTION_FONT{FONT_CAPTIONS, 24}; // the delete question
const TextFont MESSAGE_FONT{FONT_CAPTIONS, 20};  // the name-taken dialog's messages and the note
// The texts' boxes: the title's plank, the buttons' plates, a row of the list,
// the name field, the dialogs' boxes above their buttons and the line under them.
constexpr TextBox TITLE_BOX{400, 0, 0, 1};
constexpr TextBox BUTTON_BOX{270, 0, 0, 1};
constexpr TextBox ROW_BOX{380, 0, 0, 1};
constexpr TextBox NAME_BOX{500, 0, 0, 1};
constexpr TextBox DIALOG_TEXT_BOX{470, 110};
constexpr TextBox NOTE_BOX{900, 0, 0, 3};

// The note sits on the backdrop just under the new-profile dialog's box; a
// sign about a key fades out over this many seconds.
constexpr float NOTE_SHADOW_X = 513, NOTE_SHADOW_Y = 226;
constexpr float SIGN_FADE_SECONDS = 2.5f;

// Texts of the game's table, each with the engine's own words for a table that lacks it.
struct Text {
    const char* tag;
    const char* fallback;
};
constexpr Text TEXT_TAKEN = {"#TEXT_CHOOSE_DIFFERENT_NAME",
                             "That name is taken.\nPlease choose another one."};
constexpr Text TEXT_EMPTY = {"#TEXT_NAME_EMPTY", "Please type a name first."};
constexpr Text TEXT_SPACE_FIRST = {"#TEXT_NAME_SPACE_FIRST", "A name cannot begin with a space."};
constexpr Text TEXT_KEY_REFUSED = {"#TEXT_NAME_KEY_REFUSED", "Names take letters, digits and spaces."};
constexpr Text TEXT_TOO_LONG = {"#TEXT_NAME_TOO_LONG", "A name has 16 characters at most."};
constexpr Text TEXT_NOT_CREATED = {"#TEXT_PROFILE_NOT_CREATED",
                                   "The profile cannot be made:\nthe save folder cannot be written."};
constexpr Text TEXT_FULL = {"#TEXT_PROFILES_FULL", "Eight players at most"};
constexpr Text TEXT_DELETE_WHO = {"#TEXT_DELETE_WHO", "Delete {name}?"};
constexpr Text TEXT_SURE = {"#TEXT_ARE_YOU_SHURE", "Are you sure?"};
// The damage notice is read in the idea box over the main menu, whose plates
// leave about 44 characters a line free in its middle: three short lines.
constexpr Text TEXT_DAMAGED = {"#TEXT_PROFILE_DAMAGED", "{name}'s saved game was damaged."};
constexpr Text TEXT_COPY_KEPT = {"#TEXT_PROFILE_COPY_KEPT", "A copy of the old file is kept in\n{folder}"};
constexpr Text TEXT_COPY_FAILED = {"#TEXT_PROFILE_COPY_FAILED",
                                   "Its old file cannot be copied,\nso the game does not save over it."};

std::string text_of(const Text& text) {
    return tags_get_or(text.tag, text.fallback);
}

// What a caption is built from: the tag when the game has it, so the caption
// follows a language switch, else the English fallback.
std::string caption_source(const Text& text) {
    return tags_get(std::string(text.tag)) == text.tag ? text.fallback : text.tag;
}

// The text with every "{key}" replaced by value; the value is never read as a format.
std::string fill(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// A path as a player reads it: the home folder written "~".
std::string shown_path(const std::string& path) {
    const char* home = std::getenv("HOME");
    const size_t n = home ? std::strlen(home) : 0;
    if (n > 1 && path.compare(0, n, home) == 0 && path.size() > n && path[n] == '/')
        return "~" + path.substr(n);
    return path;
}

// ---- typing ----

// Accented Latin letters type as their base letters ("ë" → "e", "ß" → "ss").
struct Fold {
    uint32_t first, last; // a range of code points (SDL's key symbol of a character key)
    const char* base;
};
constexpr Fold LATIN_FOLDS[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},    {0xCC, 0xCF, "i"},
    {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},   {0xD8, 0xD8, "o"},    {0xD9, 0xDC, "u"},
    {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},  {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},    {0xE6, 0xE6, "ae"},
    {0xE7, 0xE7, "c"},   {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},   {0xF0, 0xF0, "d"},    {0xF1, 0xF1, "n"},
    {0xF2, 0xF6, "o"},   {0xF8, 0xF8, "o"},   {0xF9, 0xFC, "u"},   {0xFD, 0xFD, "y"},    {0xFE, 0xFE, "th"},
    {0xFF, 0xFF, "y"},   {0x100, 0x105, "a"}, {0x106, 0x10D, "c"}, {0x10E, 0x111, "d"},  {0x112, 0x11B, "e"},
    {0x11C, 0x123, "g"}, {0x124, 0x127, "h"}, {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"},
    {0x136, 0x138, "k"}, {0x139, 0x142, "l"}, {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"},  {0x152, 0x153, "oe"},
    {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"}, {0x168, 0x173, "u"},  {0x174, 0x175, "w"},
    {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"}, {0x218, 0x219, "s"},  {0x21A, 0x21B, "t"},
};

// Keypad keys that print a character no name takes.
constexpr int KEYPAD_SIGNS[] = {SDLK_KP_PERIOD, SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS,
                                SDLK_KP_PLUS,   SDLK_KP_COMMA,  SDLK_KP_EQUALS};

enum class KeyText { TYPES, REFUSED, NOTHING };

// What a key types into a name: letters and digits (main row or keypad) as
// they are, a space as "-", accented letters as their base letters. A key
// that would print another character is refused; any other key (shift, the
// arrows, F1 ...) types nothing and says nothing.
KeyText key_text(int sym, std::string* text) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        *text = std::string(1, static_cast<char>(sym));
    } else if (sym >= 'A' && sym <= 'Z') {
        *text = std::string(1, static_cast<char>(sym - 'A' + 'a'));
    } else if (sym >= SDLK_0 && sym <= SDLK_9) {
        *text = std::string(1, static_cast<char>(sym));
    } else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        *text = std::string(1, static_cast<char>('1' + (sym - SDLK_KP_1)));
    } else if (sym == SDLK_KP_0) {
        *text = "0";
    } else if (sym == SDLK_SPACE) {
        *text = "-";
    } else {
        for (const Fold& fold : LATIN_FOLDS)
            if (static_cast<uint32_t>(sym) >= fold.first && static_cast<uint32_t>(sym) <= fold.last) {
                *text = fold.base;
                return KeyText::TYPES;
            }
        for (int keypad : KEYPAD_SIGNS)
            if (sym == keypad) return KeyText::REFUSED;
        // SDL gives a character key the character itself; other keys carry the scancode mask.
        const bool prints = sym > SDLK_SPACE && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0;
        return prints ? KeyText::REFUSED : KeyText::NOTHING;
    }
    return KeyText::TYPES;
}

void enter_menu() {
    game_set_state(STATE_MENU);
}

struct ProfileScreen {
    ProfileScreenQuads quads;             // owned by the Scene; built at init
    int dialog = PROFILE_DIALOG_NONE;     // the open dialog
    ProfileListing rows[PROFILE_ROWS];    // the profile each row shows and acts on; "" for none
    int selected = -1;                    // the row drawn yellow; -1 none
    std::string typed = FIRST_TYPED_NAME; // the name being typed; kept between dialogs
    std::string dialog_text;              // what the open dialog's caption says
    std::string note;                     // what the note says while it is shown; "" when hidden
    void (*accept_action)() = enter_menu; // what accepting does after the load
} g;

void click_sound() {
    media_play_effect(CLICK_SOUND);
}

bool row_holds_profile(int row) {
    return row >= 0 && row < PROFILE_ROWS && !g.rows[row].file.empty();
}

bool eight_profiles() {
    return profiles_count() >= PROFILE_ROWS;
}

bool profiles_exist() {
    return profiles_count() > 0;
}

// ---- building ----

Caption caption(const std::string& tag, unsigned points, float shadow_x, float shadow_y, float shadow_depth,
                float front_depth, const TextBox& box) {
    return widget_caption(tag, TextFont{FONT_CAPTIONS, points}, shadow_x, shadow_y, shadow_depth, front_depth,
                          TEXT_CENTRED, box);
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
    q.title = caption("#TEXT_CHOOSE_PROFILE", 26, 513, 595, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT, TITLE_BOX);
    q.panel = widget_picture("share/frostwick/gui/profiles_panel.png", 512, 384, 904, 604, DEPTH_PANEL);
    q.accept = caption("#TEXT_ACCEPT", 24, 746, 219, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT, BUTTON_BOX);
    q.remove = caption("#TEXT_DELETE_PROFILE", 24, 746, 404, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT, BUTTON_BOX);
    q.create = caption("#TEXT_CREATE_PROFILE", 24, 746, 499, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT, BUTTON_BOX);
    q.full =
        caption(caption_source(TEXT_FULL), 20, 746, 499, DEPTH_LIST_SHADOW, DEPTH_LIST_FRONT, BUTTON_BOX);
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
        caption("#TEXT_ARE_YOU_SHURE", 24, 513, 419, DEPTH_BUTTON_OVER, DEPTH_DIALOG_FRONT, DIALOG_TEXT_BOX);

    q.new_dialog = yes_no_dialog("new", 315);
    q.caret = dialog_picture("carret.png", NAME_X, NAME_Y, 4, 64, DEPTH_BUTTON_OVER);
    quad_anim_blink(q.caret);
    q.name = widget_quad(NAME_X, NAME_Y, 512, 64, DEPTH_BUTTON_OVER);
    q.new_dialog.text = caption("#TEXT_PLEASE_INTRODUCE_YOURSELF", 20, 513, 449, DEPTH_BUTTON_OVER,
                                DEPTH_DIALOG_FRONT, DIALOG_TEXT_BOX);

    ProfileDialogQuads& taken = q.taken_dialog;
    taken.box = dialog_picture("already_main.png", 512, 384, 513, 262, DEPTH_DIALOG);
    taken.yes = dialog_picture("already_ok.png", 512, 335, 77, 78, DEPTH_BUTTON);
    taken.yes_over = dialog_picture("already_ok_over.png", 512, 336, 74, 72, DEPTH_BUTTON_OVER);
    taken.text =
        caption(text_of(TEXT_TAKEN), 20, 513, 429, DEPTH_BUTTON_OVER, DEPTH_DIALOG_FRONT, DIALOG_TEXT_BOX);
    q.note = widget_caption_empty(NOTE_SHADOW_X, NOTE_SHADOW_Y, DEPTH_BUTTON_OVER, DEPTH_DIALOG_FRONT);
}

// ---- texts on the dialogs ----

// Gives a caption a text, centred where its shadow is.
void caption_text(const Caption& caption, const std::string& text, const TextFont& font, const TextBox& box) {
    const float x = caption.shadow->x, y = caption.shadow->y;
    caption_set_texture(caption, widget_text(text, font, box));
    caption_place(caption, x, y);
}

void hide_note() {
    caption_hide(g.quads.note);
    g.note.clear();
}

// The note under the new-profile dialog. A sign about a key fades out by
// itself; a message about a failed create stays until the next key or click.
void show_note(const Text& text, bool fading) {
    const Caption& note = g.quads.note;
    g.note = text_of(text);
    caption_text(note, g.note, MESSAGE_FONT, NOTE_BOX);
    caption_show(note);
    for (Quad* quad : {note.shadow, note.front}) {
        quad_set_callback(quad, {});
        if (fading)
            quad_anim_fade_out(quad, SIGN_FADE_SECONDS);
        else
            quad_anim_stop(quad);
    }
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
        hide_note();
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
    Texture* text = widget_text(shown, NAME_FONT, NAME_BOX);
    quad_set_texture(name, text);
    const float width = text ? static_cast<float>(text->width) : 0.0f;
    if (text) quad_set_size(name, width, static_cast<float>(text->height));
    quad_set_position(g.quads.caret, 0.5f * width + NAME_X + CARET_GAP, NAME_Y);
}

// Closes the open dialog and opens another (PROFILE_DIALOG_NONE: just the list).
// Hovered buttons stay hidden until hovered; the new-profile dialog offers
// "no" only when there is a profile to go back to. text: what the dialog's
// caption says ("" keeps what it was built with).
void set_dialog(int dialog, const std::string& text = "") {
    hide_dialog(g.dialog);
    g.dialog = dialog;
    const ProfileDialogQuads* d = dialog_quads(dialog);
    if (!d) {
        g.dialog_text.clear();
        return;
    }
    if (!text.empty())
        caption_text(d->text, text, dialog == PROFILE_DIALOG_DELETE ? QUESTION_FONT : MESSAGE_FONT,
                     DIALOG_TEXT_BOX);
    g.dialog_text =
        dialog == PROFILE_DIALOG_NEW ? tags_get(std::string("#TEXT_PLEASE_INTRODUCE_YOURSELF")) : text;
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

// Why the typed name cannot be a profile's, or none when it can.
const Text* refusal_of_typed_name() {
    if (g.typed.empty()) return &TEXT_EMPTY;
    if (g.typed[0] == '-') return &TEXT_SPACE_FIRST;
    if (name_is_taken(g.typed)) return &TEXT_TAKEN;
    return nullptr;
}

// Creates the typed profile, or says why it cannot. A create the disk
// refuses keeps the dialog open with a message and changes nothing.
void create_typed_profile() {
    if (const Text* refusal = refusal_of_typed_name()) {
        set_dialog(PROFILE_DIALOG_TAKEN, text_of(*refusal));
        return;
    }
    const std::string name = g.typed; // stays for the next time
    if (!profiles_fs_create_profile(name)) {
        show_note(TEXT_NOT_CREATED, false);
        return;
    }
    set_dialog(PROFILE_DIALOG_NONE);
    profiles_load_profile(name);
    const std::string file = profiles_current_file();
    for (int i = 0; i < PROFILE_ROWS; ++i)
        if (row_holds_profile(i) && g.rows[i].file == file) profiles_screen_select(i);
}

// Accepting or deleting needs a chosen profile; without one these do nothing.
void accept_selected() {
    if (!row_holds_profile(g.selected)) return;
    click_sound();
    profiles_load_listed(g.rows[g.selected]);
    g.accept_action();
}

void ask_delete() {
    if (!row_holds_profile(g.selected)) return;
    click_sound();
    const std::string who = profiles_display_name(g.rows[g.selected].name);
    set_dialog(PROFILE_DIALOG_DELETE,
               fill(text_of(TEXT_DELETE_WHO), "{name}", who) + "\n" + text_of(TEXT_SURE));
}

void delete_selected() {
    if (!row_holds_profile(g.selected)) return;
    const ProfileListing profile = g.rows[g.selected];
    profiles_fs_delete_listed(profile);
    click_sound();
    set_dialog(profiles_exist() ? PROFILE_DIALOG_NONE : PROFILE_DIALOG_NEW);
}

void close_new_dialog() {
    if (!profiles_exist()) return;
    click_sound();
    set_dialog(PROFILE_DIALOG_NONE);
}

void click_list(float x, float y) {
    const ProfileScreenQuads& q = g.quads;
    if (quad_hit(q.accept.shadow, x, y) || !quad_hit(q.panel, x, y)) accept_selected();
    if (quad_hit(q.create.front, x, y) && !eight_profiles()) {
        click_sound();
        set_dialog(PROFILE_DIALOG_NEW);
    }
    if (quad_hit(q.remove.front, x, y)) ask_delete();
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
    hover_shadow(q.create, quad_hit(q.create.shadow, x, y) && !eight_profiles());
    for (int i = 0; i < PROFILE_ROWS; ++i)
        if (row_holds_profile(i)) hover_shadow(q.rows[i], quad_hit(q.rows[i].front, x, y));
}

// The typed name after a key: what the key types is added while the name
// stays within 16 characters; backspace takes the last one off. A key that
// cannot add to the name says why under the dialog.
void type_key(int sym) {
    if (sym == SDLK_BACKSPACE) {
        if (!g.typed.empty()) g.typed.pop_back();
        return;
    }
    std::string text;
    switch (key_text(sym, &text)) {
    case KeyText::TYPES:
        if (g.typed.size() + text.size() > PROFILE_NAME_MAX)
            show_note(TEXT_TOO_LONG, true);
        else
            g.typed += text;
        break;
    case KeyText::REFUSED: show_note(TEXT_KEY_REFUSED, true); break;
    case KeyText::NOTHING: break;
    }
}

void treat_new_dialog_key(int sym) {
    if (sym == SDLK_ESCAPE) {
        close_new_dialog();
        return;
    }
    // A message about a failed create stays only until the player goes on.
    if (!g.note.empty() && sym != SDLK_RETURN) hide_note();
    if (sym == SDLK_RETURN)
        create_typed_profile();
    else
        type_key(sym);
    if (g.typed.size() > PROFILE_NAME_MAX) g.typed.resize(PROFILE_NAME_MAX);
    if (g.dialog == PROFILE_DIALOG_NEW) update_name();
}

// Tells the player over the main menu; the profile screen covers the notice,
// and accepting a profile loads it again in the menu, which tells then.
bool tell_damaged_profile(const std::string& profile, const std::string& backup) {
    const int state = game_get_state();
    if (state != STATE_MENU && state != STATE_GAMEPLAY) return false;
    gui_show_idea(profiles_screen_damaged_text(profile, backup));
    return true;
}
} // namespace

void profiles_screen_init() {
    profiles_choose_current();
    g.dialog = PROFILE_DIALOG_NONE;
    g.selected = -1;
    for (ProfileListing& row : g.rows)
        row = ProfileListing{};
    g.dialog_text.clear();
    g.note.clear();
    build_list();
    build_dialogs();
    profiles_set_current_location(profiles_start_location());
    g.typed = FIRST_TYPED_NAME;
    ProfileHooks hooks = profiles_hooks();
    hooks.screen_refresh = profiles_screen_refresh;
    hooks.screen_select = profiles_screen_select;
    hooks.damaged_notice = tell_damaged_profile;
    profiles_set_hooks(hooks);
}

void profiles_screen_free() {
    ProfileHooks hooks = profiles_hooks();
    hooks.screen_refresh = nullptr;
    hooks.screen_select = nullptr;
    hooks.damaged_notice = nullptr;
    profiles_set_hooks(hooks);
    g.quads = ProfileScreenQuads{};
    g.dialog = PROFILE_DIALOG_NONE;
    g.selected = -1;
    for (ProfileListing& row : g.rows)
        row = ProfileListing{};
    g.dialog_text.clear();
    g.note.clear();
}

void profiles_screen_show() {
    const ProfileScreenQuads& q = g.quads;
    caption_show(q.title);
    quad_show(q.panel);
    for (const Caption* c : {&q.accept, &q.remove})
        caption_show(*c);
    profiles_save_in_background();
    profiles_screen_refresh();
}

void profiles_screen_hide() {
    const ProfileScreenQuads& q = g.quads;
    caption_hide(q.title);
    quad_hide(q.panel);
    for (const Caption* c : {&q.accept, &q.remove, &q.create, &q.full})
        caption_hide(*c);
    for (const Caption& row : q.rows)
        caption_hide(row);
    // A dialog left open (the state changed under it) closes with the screen.
    for (int dialog : {PROFILE_DIALOG_DELETE, PROFILE_DIALOG_NEW, PROFILE_DIALOG_TAKEN})
        hide_dialog(dialog);
    g.dialog = PROFILE_DIALOG_NONE;
}

void profiles_screen_refresh() {
    const std::vector<ProfileListing> listed = profiles_fs_list_files();
    const std::string current = profiles_current_file();
    ProfileScreenQuads& q = g.quads;
    int selected = -1;
    for (int i = 0; i < PROFILE_ROWS; ++i) {
        const Caption& row = q.rows[i];
        caption_place(row, ROW_SHADOW_X, ROW_SHADOW_Y - ROW_STEP * i);
        caption_set_texture(row, nullptr);
        quad_set_size(row.shadow, 0, 0);
        quad_set_size(row.front, 0, 0);
        caption_show(row);
        g.rows[i] = ProfileListing{};
        if (i >= static_cast<int>(listed.size())) continue;
        const std::string shown = profiles_display_name(listed[i].name);
        caption_set_texture(row, widget_text(shown, ROW_FONT, ROW_BOX, TEXT_LEFT));
        g.rows[i] = listed[i];
        if (listed[i].file == current) selected = i;
    }
    profiles_screen_select(selected);
    // With eight, the create caption's place says that eight is the most.
    const bool full = listed.size() >= PROFILE_ROWS;
    full ? caption_hide(q.create) : caption_show(q.create);
    full ? caption_show(q.full) : caption_hide(q.full);
    if (selected >= 0) return;
    if (!listed.empty()) {
        profiles_screen_select(0);
        profiles_load_listed(listed[0]);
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
            hide_note();
            create_typed_profile();
        } else if (quad_hit(d->no_over, x, y)) {
            close_new_dialog();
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
    switch (g.dialog) {
    case PROFILE_DIALOG_NEW: treat_new_dialog_key(sym); break;
    case PROFILE_DIALOG_DELETE:
    case PROFILE_DIALOG_TAKEN:
        if (sym != SDLK_ESCAPE) break;
        click_sound();
        set_dialog(g.dialog == PROFILE_DIALOG_DELETE ? PROFILE_DIALOG_NONE : PROFILE_DIALOG_NEW);
        break;
    default: break;
    }
}

void profiles_screen_set_accept_action(void (*action)()) {
    g.accept_action = action ? action : enter_menu;
}

std::string profiles_screen_damaged_text(const std::string& profile, const std::string& backup) {
    const std::string damaged = fill(text_of(TEXT_DAMAGED), "{name}", profiles_display_name(profile));
    if (backup.empty()) return damaged + "\n" + text_of(TEXT_COPY_FAILED);
    const std::string folder = shown_path(std::filesystem::path(backup).parent_path().string());
    return damaged + "\n" + fill(text_of(TEXT_COPY_KEPT), "{folder}", folder);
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
    return row >= 0 && row < PROFILE_ROWS ? g.rows[row].name : none;
}
const std::string& profiles_screen_row_file(int row) {
    static const std::string none;
    return row >= 0 && row < PROFILE_ROWS ? g.rows[row].file : none;
}
const std::string& profiles_screen_typed_name() {
    return g.typed;
}
const std::string& profiles_screen_dialog_text() {
    return g.dialog_text;
}
const std::string& profiles_screen_note() {
    return g.note;
}
