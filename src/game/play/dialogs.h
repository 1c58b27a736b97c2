// Dialogs and the other modal screens over a location: the character dialog
// (portrait, speech panel, one line), the congratulations panel that names a
// found item and leads to another location, a help text, a full-screen
// instruction picture with captions, and a yes/no confirm box. Each is one
// gameplay state (game/gameplay.h), which shows and hides them through the
// enter and leave functions here and routes their clicks.
//
// Threads: the screens are opened from script threads (texts through the
// main thread's requests, pictures through the threaded upload); clicks and
// moves on the main thread. Lock order: the dialog lock, then the gameplay's
// state lock (dialog_show changes the state while it holds its lock), so the
// enter and leave functions, which run under the state lock, take no lock of
// this module but the strings' own.
#pragma once

#include "game/play/widgets.h"

#include <string>
#include <vector>

struct Quad;

inline constexpr int INSTRUCTION_CAPTIONS = 10;

// Every quad of the screens; the Scene owns them. Texts are caption pairs.
struct DialogQuads {
    Quad* confirm_box = nullptr;
    Quad* confirm_yes = nullptr;
    Quad* confirm_yes_over = nullptr; // also the "yes" hot spot
    Quad* confirm_no = nullptr;
    Quad* confirm_no_over = nullptr; // also the "no" hot spot
    Caption question;
    Quad* instruction_picture = nullptr;
    Caption instruction_captions[INSTRUCTION_CAPTIONS];
    Quad* portrait = nullptr;
    Quad* dialog_panel = nullptr;
    Caption dialog_line;
    Caption help_text;
    Caption item_name;
    Caption congratulations_caption;
    Quad* congratulations_panel = nullptr;
    Caption ok; // its shadow is the OK hot spot
    Quad* item_picture = nullptr;
};

// Built in gameplay_init's order: the confirm box with the instruction picture
// and its ten caption pairs; the dialog portrait and panel; the help text and
// the congratulations panel and texts; the dialog's text quads. Main thread.
void dialogs_build_confirm_and_instructions();
void dialogs_build_portrait_and_panel();
void dialogs_build_help_and_congratulations();
void dialogs_build_dialog_text();
// Ends the congratulations waits (and the short pauses) at once, refuses new
// screens until the next build, and frees the strings. Main thread, at exit.
void dialogs_free();

// The quads of a gameplay state 1..5: shown on entering it, hidden on
// leaving (the backdrops and the cursor are the gameplay's). Called by
// gameplay_set_state under its state lock, from any thread.
void dialogs_enter_state(int state);
void dialogs_leave_state(int state);

// Opens a character's dialog on the calling script thread: a 250 ms pause,
// the line's and the portrait's textures, then, under the dialog lock, the side (0 left, else right), the
// line, the portrait "share/frostwick/characters/<character>.png" (none for an empty name), GP_DIALOG and the
// fade-in. The callback runs when the line is clicked.
void dialog_show(const std::string& character, int side, const std::string& text,
                 const std::string& callback);
// A click in GP_DIALOG: closes the line (once per dialog) and runs the
// callback on a thread of its own; with no callback the dialog ends. Main thread.
void dialog_click();
// Returns to play. Any thread.
void dialog_end();
// A click has closed the current dialog (also true while none is open).
bool dialog_closing();

// Waits 3 s on the calling thread and shows the panel unless a location
// change cancelled it meanwhile; shutdown ends the wait. Script threads.
void congratulations_request(const std::string& item, const std::string& next_location);
// Cancels the congratulations that are waiting. Any thread.
void congratulations_cancel();
// Shows the panel for a catalogue item, only during gameplay. Any thread.
void congratulations_show(const std::string& item, const std::string& next_location);
// OK goes to play and then to the next location; other clicks do nothing. Main thread.
void congratulations_click(float x, float y);
// OK's shadow takes the highlight colour under the pointer. Main thread.
void congratulations_over(float x, float y);
// For tests: where OK leads, and how many requests are in their wait.
std::string congratulations_next_location();
int congratulations_waiting();

// Makes the help text's texture, pauses 250 ms and opens GP_HELP. Any thread.
void help_show(const std::string& text);

struct InstructionCaption {
    float x = 0, y = 0;
    int align = 0;     // 0 left-aligned, otherwise centred
    int font_size = 0; // points
    std::string text;  // localised
};
// Fills the ten caption slots from the first ten captions (the rest are
// dropped; slots without a caption are left empty) and sets the picture
// "share/frostwick/<picture>" (none for an empty path). Texts are made on the
// main thread; a script thread waits for it. Any thread.
void instructions_load(const std::string& picture, const std::vector<InstructionCaption>& captions);
// Opens GP_INSTRUCTIONS. Any thread.
void instructions_show();

// Makes the question's texture, keeps the callback and opens GP_CONFIRM. Any thread.
void confirm_show(const std::string& question, const std::string& callback);
// "yes" runs the callback at once on the main thread, then returns to play;
// "no" returns to play; both tests are made for every click. Main thread.
void confirm_click(float x, float y);
// The "yes" answer (a click on it, or Return). Main thread.
void confirm_yes();
// The highlights follow the pointer. Main thread.
void confirm_over(float x, float y);

// For tests: every quad of the screens.
const DialogQuads& dialogs_quads();
