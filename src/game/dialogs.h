// Dialogs and the other modal screens over a location: the character dialog
// (portrait, speech panel, one line), the congratulations panel that names a
// found item and leads to another location, a help text, a full-screen
// instruction picture with captions, and a yes/no confirm box. Each is one
// gameplay state (game/gameplay.h), which shows and hides them through the
// enter and leave functions here and routes their clicks.
//
// Threads: the screens are opened from script threads (texts through the
// main thread's requests); clicks and moves on the main thread.
#pragma once

#include <string>
#include <vector>

// Built in gameplay_init's order: the confirm box with the instruction picture
// and its ten caption pairs; the dialog portrait and panel; the help text and
// the congratulations panel and texts; the dialog's text quads. Main thread.
void dialogs_build_confirm_and_instructions();
void dialogs_build_portrait_and_panel();
void dialogs_build_help_and_congratulations();
void dialogs_build_dialog_text();
// Ends the congratulations wait and frees the strings. Main thread, at exit.
void dialogs_free();

// The quads of a gameplay state: shown on entering it, hidden on leaving.
void dialogs_enter_state(int state);
void dialogs_leave_state(int state);

void dialog_show(const std::string& character, int side, const std::string& text,
                 const std::string& callback);
// A click in GP_DIALOG: closes the line (once) and runs the callback.
void dialog_click();
void dialog_end();

// Sets the pending flag, waits 3 s, and shows the panel if still pending. Script threads.
void congratulations_request(const std::string& item, const std::string& next_location);
void congratulations_cancel();
void congratulations_show(const std::string& item, const std::string& next_location);
void congratulations_click(float x, float y);
void congratulations_over(float x, float y);

void help_show(const std::string& text);

struct InstructionCaption {
    float x = 0, y = 0;
    int align = 0;     // 0 left-aligned, otherwise centred
    int font_size = 0; // points
    std::string text;  // localised
};
void instructions_load(const std::string& picture, const std::vector<InstructionCaption>& captions);
void instructions_show();

void confirm_show(const std::string& question, const std::string& callback);
void confirm_click(float x, float y);
void confirm_over(float x, float y);
