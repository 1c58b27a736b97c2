// The modal screens over a location: the character dialog, congratulations,
// help, instructions and the confirm box. Their quads are built once at
// start-up, hidden; scripts fill them from their own threads and change the
// gameplay state, whose enter and leave steps show and hide them here.
#include "game/play/dialogs.h"

#include "core/pauses.h"
#include "core/requests.h"
#include "game/game.h"
#include "game/play/gameplay.h"
#include "game/play/widgets.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/display.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "world/inventory.h"
#include "world/script.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
constexpr const char* GUI = "share/frostwick/gui/";
constexpr const char* DATA_ROOT = "share/frostwick/";
constexpr const char* PORTRAITS = "share/frostwick/characters/";
constexpr auto OPENING_PAUSE = std::chrono::milliseconds(250); // before a dialog or help shows
constexpr auto CONGRATULATIONS_WAIT = std::chrono::seconds(3);
constexpr float FADE_SECONDS = 0.25f; // dialog fade-in and fade-out
// The dialog panel and its line sit on the left or the right half.
constexpr float DIALOG_LEFT_X = 312, DIALOG_RIGHT_X = 712, DIALOG_Y = 384;
// The texts the screens make in play, and the two made at start-up.
const TextFont SCREEN_FONT{FONT_CAPTIONS, 18};
const TextFont TITLE_FONT{FONT_CAPTIONS, 24};
// The boxes the texts are fitted to: the dialog frame's inside, a line or two
// of the congratulations panel, the help screen and the confirm box above its
// buttons.
constexpr TextBox DIALOG_LINE_BOX{520, 380};
constexpr TextBox CONGRATULATIONS_BOX{540, 0, 0, 2};
constexpr TextBox ITEM_NAME_BOX{540, 0, 0, 2};
constexpr TextBox OK_BOX{200, 0, 0, 1};
constexpr TextBox HELP_BOX{880, 560};
constexpr TextBox QUESTION_BOX{460, 90};

struct Dialogs {
    DialogQuads quads; // built at start-up on the main thread; the Scene owns them

    // One dialog set-up at a time; held across the state change (lock order:
    // this lock, then the gameplay's state lock), never while waiting for the
    // main thread, which may itself be taking it. Script threads and the main thread.
    std::mutex dialog_lock;
    Relaxed<int> dialog_closing{1};              // the current line was clicked (or none is open)
    Relaxed<Texture*> dialog_texture{nullptr};   // the line; set by dialog_show
    Relaxed<Texture*> item_texture{nullptr};     // the found item's name; set by congratulations_show
    Relaxed<Texture*> help_texture{nullptr};     // set by help_show
    Relaxed<Texture*> question_texture{nullptr}; // set by confirm_show
    // Location changes since start-up: a congratulations shows only when none
    // came during its wait. Any thread adds.
    Relaxed<unsigned> congratulations_cancels{0};
    Relaxed<int> congratulations_waiting{0}; // requests in their wait (tests)

    std::mutex strings_lock;      // guards the four strings; never held while taking another lock
    std::string dialog_callback;  // run when the line is clicked
    std::string dialog_text;      // the current line
    std::string next_location;    // where the congratulations' OK leads
    std::string confirm_callback; // run by "yes"

    std::mutex wake_lock;         // pairs with wake
    std::condition_variable wake; // ends the pauses and the congratulations waits (shutdown, a game's end)
    bool stopping = false;        // dialogs_free came; guarded by wake_lock
} g;

// A screen asked for by a handler whose game has ended (or after shutdown
// began) never shows.
bool must_stop_locked() {
    return g.stopping || script_game_ended();
}

std::string gui(const char* file) {
    return std::string(GUI) + file;
}

// Sleeps for the time unless shutdown or the end of the caller's game comes
// first; false when it came.
template <typename Duration> bool pause_unless_stopping(Duration time) {
    std::unique_lock<std::mutex> hold(g.wake_lock);
    return !g.wake.wait_for(hold, pause_length(time), must_stop_locked);
}

bool stopping() {
    std::lock_guard<std::mutex> hold(g.wake_lock);
    return must_stop_locked();
}

// The script host's game ended: the waits of its handlers wake.
void wake_waits() {
    { std::lock_guard<std::mutex> hold(g.wake_lock); }
    g.wake.notify_all();
}

void set_string(std::string& field, const std::string& value) {
    std::lock_guard<std::mutex> hold(g.strings_lock);
    field = value;
}

std::string get_string(const std::string& field) {
    std::lock_guard<std::mutex> hold(g.strings_lock);
    return field;
}

// The text texture of a text in a font fitted to its box, made on the main
// thread; fallback when the main loop did not come in time.
Texture* request_text(const std::string& text, const TextFont& font, const TextBox& box, Texture* fallback) {
    Texture* made = fallback;
    main_request_text_in_box(&made, text.c_str(), font, box);
    return made;
}

// An instruction caption may take the width that keeps it on the screen around its centre.
// One whose centre is off the screen, or no number, has no limit: a script's x
// may be any float, which an int cannot hold.
TextBox instruction_box(const InstructionCaption& caption) {
    TextBox box;
    const float half = std::min<float>(caption.x, VIRTUAL_WIDTH - caption.x);
    box.width = half > 0 ? static_cast<int>(2 * half) : 0;
    return box;
}

// ---------------------------------------------------------------------------
// The states' quads

void enter_dialog() {
    const DialogQuads& q = g.quads;
    widgets_show({q.portrait, q.dialog_panel});
    caption_set_texture(q.dialog_line, g.dialog_texture);
    caption_show(q.dialog_line);
}

void enter_congratulations() {
    const DialogQuads& q = g.quads;
    if (Texture* name = g.item_texture) caption_set_texture(q.item_name, name);
    widgets_show({q.congratulations_panel, q.item_picture});
    for (const Caption* caption : {&q.ok, &q.item_name, &q.congratulations_caption})
        caption_show(*caption);
}

void enter_help() {
    caption_set_texture(g.quads.help_text, g.help_texture);
    caption_show(g.quads.help_text);
}

void enter_instructions() {
    quad_show(g.quads.instruction_picture);
    for (const Caption& caption : g.quads.instruction_captions)
        caption_show(caption);
}

void enter_confirm() {
    const DialogQuads& q = g.quads;
    widgets_show({q.confirm_box, q.confirm_yes, q.confirm_no});
    caption_set_texture(q.question, g.question_texture);
    caption_show(q.question);
}

void leave_confirm() {
    const DialogQuads& q = g.quads;
    widgets_hide({q.confirm_box, q.confirm_yes, q.confirm_yes_over, q.confirm_no, q.confirm_no_over});
    caption_hide(q.question);
}

void leave_congratulations() {
    const DialogQuads& q = g.quads;
    widgets_hide({q.congratulations_panel, q.item_picture});
    for (const Caption* caption : {&q.ok, &q.item_name, &q.congratulations_caption})
        caption_hide(*caption);
}

void leave_instructions() {
    quad_hide(g.quads.instruction_picture);
    for (const Caption& caption : g.quads.instruction_captions)
        caption_hide(caption);
}

// The portrait, the line and the panel fade together.
void fade_dialog(bool in) {
    const DialogQuads& q = g.quads;
    for (Quad* quad : {q.portrait, q.dialog_line.shadow, q.dialog_line.front, q.dialog_panel}) {
        if (in)
            quad_anim_fade_in(quad, FADE_SECONDS);
        else
            quad_anim_fade_out(quad, FADE_SECONDS);
    }
}

int text_align(int align) {
    return align == 0 ? TEXT_LEFT : TEXT_CENTRED;
}
} // namespace

// ---------------------------------------------------------------------------
// Building

void dialogs_build_confirm_and_instructions() {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = false;
    }
    script_add_game_end_waker(wake_waits);
    g.dialog_closing = 1;
    DialogQuads& q = g.quads;
    q.confirm_box = widget_picture(gui("profiles/areyoushure_main.png"), 512, 384, 514, 262, 8.3f);
    q.confirm_yes = widget_picture(gui("profiles/areyoushure_yes.png"), 398.5f, 333, 77, 78, 8.4f);
    q.confirm_yes_over = widget_picture(gui("profiles/areyoushure_yes_over.png"), 397, 334, 74, 72, 8.5f);
    q.confirm_no = widget_picture(gui("profiles/areyoushure_no.png"), 629.5f, 332, 75, 74, 8.4f);
    q.confirm_no_over = widget_picture(gui("profiles/areyoushure_no_over.png"), 629.5f, 332.5f, 71, 69, 8.5f);
    q.question = widget_caption_empty(513, 419, 8.5f, 8.6f);
    q.instruction_picture = widget_quad(512, 384, 1024, 768, 8.1f);
    for (Caption& caption : q.instruction_captions)
        caption = widget_caption_empty(0, 0, 8.2f, 8.3f);
}

void dialogs_build_portrait_and_panel() {
    g.quads.portrait = widget_quad(512, 384, 1024, 768, 8.1f);
    g.quads.dialog_panel =
        widget_picture(gui("gameplay/dialog.png"), DIALOG_RIGHT_X, DIALOG_Y, 604, 480, 8.2f);
}

void dialogs_build_help_and_congratulations() {
    DialogQuads& q = g.quads;
    q.help_text = widget_caption_empty(514, 382, 8.2f, 8.4f);
    q.item_name = widget_caption_empty(513, 279, 8.2f, 8.4f);
    q.congratulations_caption = widget_caption("#TEXT_CONGRATULATIONS_YOU_FOUND", TITLE_FONT, 513, 511, 8.2f,
                                               8.4f, TEXT_CENTRED, CONGRATULATIONS_BOX);
    q.congratulations_panel = widget_picture(gui("congratulations_panel.png"), 512, 384, 0, 0, 8.1f);
    q.ok = widget_caption("#TEXT_OK", TITLE_FONT, 513, 189, 8.2f, 8.4f, TEXT_CENTRED, OK_BOX);
    q.item_picture = widget_quad(512, 384, 128, 128, 8.4f);
}

void dialogs_build_dialog_text() {
    g.quads.dialog_line = widget_caption_empty(DIALOG_RIGHT_X + 2, DIALOG_Y - 2, 8.4f, 8.6f);
}

void dialogs_free() {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = true;
    }
    g.wake.notify_all();
    std::lock_guard<std::mutex> hold(g.strings_lock);
    for (std::string* field : {&g.dialog_callback, &g.dialog_text, &g.next_location, &g.confirm_callback})
        std::string().swap(*field);
}

// ---------------------------------------------------------------------------
// The gameplay states

void dialogs_enter_state(int state) {
    switch (state) {
    case GP_DIALOG: enter_dialog(); break;
    case GP_CONGRATULATIONS: enter_congratulations(); break;
    case GP_HELP: enter_help(); break;
    case GP_INSTRUCTIONS: enter_instructions(); break;
    case GP_CONFIRM: enter_confirm(); break;
    default: break;
    }
}

void dialogs_leave_state(int state) {
    const DialogQuads& q = g.quads;
    switch (state) {
    case GP_DIALOG:
        widgets_hide({q.portrait, q.dialog_panel});
        caption_hide(q.dialog_line);
        break;
    case GP_CONGRATULATIONS: leave_congratulations(); break;
    case GP_HELP: caption_hide(q.help_text); break;
    case GP_INSTRUCTIONS: leave_instructions(); break;
    case GP_CONFIRM: leave_confirm(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// The character dialog

void dialog_show(const std::string& character, int side, const std::string& text,
                 const std::string& callback) {
    if (!pause_unless_stopping(OPENING_PAUSE)) return;
    // The line and the portrait are made before the dialog lock is taken: they
    // wait for the main thread, which may be waiting for that lock itself (a
    // dialog opened by location_init or by a confirm's callback).
    Texture* line = request_text(text, aids_reading_font(SCREEN_FONT), DIALOG_LINE_BOX, g.dialog_texture);
    // An empty name has no picture: it must not end the game on "characters/.png".
    Texture* portrait = nullptr;
    if (!character.empty())
        portrait = textures_get_ex(textures_cache(), PORTRAITS + character + ".png", true);
    if (stopping()) return;
    std::lock_guard<std::mutex> hold(g.dialog_lock);
    const DialogQuads& q = g.quads;
    const float x = side == 0 ? DIALOG_LEFT_X : DIALOG_RIGHT_X;
    quad_set_position(q.dialog_panel, x, DIALOG_Y);
    caption_place(q.dialog_line, x + 2, DIALOG_Y - 2);
    set_string(g.dialog_callback, callback);
    set_string(g.dialog_text, text);
    // A line the main loop could not make in time keeps the previous one.
    g.dialog_texture = line;
    quad_set_texture(q.portrait, portrait);
    gameplay_set_state(GP_DIALOG);
    fade_dialog(true);
    g.dialog_closing = 0;
}

void dialog_click() {
    if (g.dialog_closing.exchange(1)) return; // once per dialog
    fade_dialog(false);
    const std::string callback = get_string(g.dialog_callback);
    // Nothing would ever end a dialog without a callback: the click ends it.
    if (callback.empty())
        gameplay_set_state(GP_PLAY);
    else
        script_run_handler(callback, 0);
}

void dialog_end() {
    gameplay_set_state(GP_PLAY);
}

bool dialog_closing() {
    return g.dialog_closing != 0;
}

// ---------------------------------------------------------------------------
// Congratulations

void congratulations_request(const std::string& item, const std::string& next_location) {
    const unsigned cancels = g.congratulations_cancels;
    g.congratulations_waiting.add(1);
    const bool waited = pause_unless_stopping(CONGRATULATIONS_WAIT);
    g.congratulations_waiting.add(-1);
    if (!waited) return;
    if (g.congratulations_cancels != cancels)
        return; // the player went elsewhere meanwhile (or left the game)
    congratulations_show(item, next_location);
}

void congratulations_cancel() {
    g.congratulations_cancels.add(1);
}

void congratulations_show(const std::string& item, const std::string& next_location) {
    if (game_get_state() != STATE_GAMEPLAY || stopping()) return;
    const InventoryItem* record = inventory_find(item);
    if (!record) return;
    const DialogQuads& q = g.quads;
    g.item_texture = request_text(inventory_title(*record), SCREEN_FONT, ITEM_NAME_BOX, nullptr);
    caption_set_texture(q.item_name, g.item_texture);
    set_string(g.next_location, next_location);
    quad_set_texture(q.item_picture, record->picture);
    gameplay_set_state(GP_CONGRATULATIONS);
    media_play_effect("effects/HO_find_last.ogg");
}

void congratulations_click(float x, float y) {
    if (!quad_hit(g.quads.ok.shadow, x, y)) return;
    const std::string next = get_string(g.next_location);
    gameplay_set_state(GP_PLAY);
    if (!next.empty()) gameplay_go_to(next);
}

void congratulations_over(float x, float y) {
    if (quad_hit(g.quads.ok.shadow, x, y))
        caption_set_shadow_colour(g.quads.ok, HOVER_R, HOVER_G, HOVER_B);
    else
        caption_set_shadow_colour(g.quads.ok, 0, 0, 0);
}

std::string congratulations_next_location() {
    return get_string(g.next_location);
}

int congratulations_waiting() {
    return g.congratulations_waiting;
}

// ---------------------------------------------------------------------------
// Help and instructions

void help_show(const std::string& text) {
    Texture* made = request_text(text, SCREEN_FONT, HELP_BOX, nullptr);
    if (!pause_unless_stopping(OPENING_PAUSE)) return;
    g.help_texture = made;
    gameplay_set_state(GP_HELP);
}

void instructions_load(const std::string& picture, const std::vector<InstructionCaption>& captions) {
    if (stopping()) return;
    const DialogQuads& q = g.quads;
    for (const Caption& slot : q.instruction_captions)
        caption_set_texture(slot, nullptr);
    // Only the first ten have a slot; the rest are dropped.
    const size_t count = std::min<size_t>(captions.size(), INSTRUCTION_CAPTIONS);
    std::array<Texture*, INSTRUCTION_CAPTIONS> made{};
    // One job makes every caption on the main thread; a job the main loop did
    // not come for never runs, so the slots then stay empty.
    main_request_run([&] {
        for (size_t i = 0; i < count; ++i) {
            const InstructionCaption& c = captions[i];
            const TextFont font{FONT_CAPTIONS, static_cast<unsigned>(c.font_size)};
            made[i] = widget_text(c.text, font, instruction_box(c), text_align(c.align));
        }
    });
    for (size_t i = 0; i < count; ++i) {
        if (!made[i]) continue;
        const Caption& slot = q.instruction_captions[i];
        caption_set_texture(slot, made[i]);
        // The face goes 1 left of and 1 above the point, the shadow 1 right and 1 below.
        caption_place(slot, captions[i].x + 1, captions[i].y - 1);
    }
    Texture* texture = nullptr;
    if (!picture.empty()) texture = textures_get_ex(textures_cache(), DATA_ROOT + picture, true);
    quad_set_texture(q.instruction_picture, texture);
}

void instructions_show() {
    gameplay_set_state(GP_INSTRUCTIONS);
}

// ---------------------------------------------------------------------------
// Confirm

void confirm_show(const std::string& question, const std::string& callback) {
    if (stopping()) return;
    // A question the main loop could not make in time keeps the previous one.
    Texture* made = request_text(question, aids_reading_font(SCREEN_FONT), QUESTION_BOX, g.question_texture);
    if (stopping()) return;
    g.question_texture = made;
    set_string(g.confirm_callback, callback);
    gameplay_set_state(GP_CONFIRM);
}

void confirm_click(float x, float y) {
    const DialogQuads& q = g.quads;
    const bool yes = quad_hit(q.confirm_yes_over, x, y) != 0;
    const bool no = quad_hit(q.confirm_no_over, x, y) != 0;
    if (yes) confirm_yes();
    if (no) gameplay_set_state(GP_PLAY);
}

void confirm_yes() {
    // The callback runs before the box closes, so a confirm it opens is closed again.
    const std::string callback = get_string(g.confirm_callback);
    if (!callback.empty()) script_call(callback);
    gameplay_set_state(GP_PLAY);
}

void confirm_over(float x, float y) {
    const DialogQuads& q = g.quads;
    for (Quad* highlight : {q.confirm_yes_over, q.confirm_no_over}) {
        if (quad_hit(highlight, x, y))
            quad_show(highlight);
        else
            quad_hide(highlight);
    }
}

const DialogQuads& dialogs_quads() {
    return g.quads;
}
