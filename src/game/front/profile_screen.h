// The profile screen: the list of up to eight player profiles sorted by name,
// choosing and accepting one, deleting the chosen one after a confirmation
// that names it, and creating one by typing a name (letters, digits and "-"
// for a space, 16 at most; accented Latin letters are typed as their base
// letters, and a key that types nothing says why under the dialog). Each row
// acts on its own file, so two files whose names differ only in case are two
// profiles. Its quads are built once at start-up, hidden, and shown or hidden
// as the screen and its three dialogs come and go; the profiles themselves are
// the save layer's (save/profiles.h). The screen also tells the player, with
// an idea notice over the main menu, of a profile that did not load whole.
//
// Threads: everything here runs on the main thread (set-up and the main
// loop's event dispatch).
#pragma once

#include "game/play/widgets.h"

#include <string>

struct Quad;

enum ProfileDialog : int {
    PROFILE_DIALOG_NONE = 0,   // the list itself
    PROFILE_DIALOG_DELETE = 1, // "are you sure?"
    PROFILE_DIALOG_NEW = 2,    // typing a new name
    PROFILE_DIALOG_TAKEN =
        3, // the name cannot be used: taken, empty or beginning with "-" (each its own message)
};

inline constexpr int PROFILE_ROWS = 8;
inline constexpr size_t PROFILE_NAME_MAX = 16;

// A dialog box with its buttons; a button's hovered picture is also its hot spot.
struct ProfileDialogQuads {
    Quad* box = nullptr;
    Quad* yes = nullptr; // "ok" in the taken dialog
    Quad* yes_over = nullptr;
    Quad* no = nullptr; // none in the taken dialog
    Quad* no_over = nullptr;
    Caption text; // the question, the prompt or the message
};

struct ProfileScreenQuads {
    Caption title;
    Quad* panel = nullptr;
    Caption accept, remove, create;
    Caption full;               // in the create caption's place when eight profiles exist
    Caption rows[PROFILE_ROWS]; // front copy yellow on the selected row
    Quad* backdrop = nullptr;   // darkens the list behind every dialog
    ProfileDialogQuads remove_dialog, new_dialog, taken_dialog;
    Quad* caret = nullptr; // blinks right of the typed name
    Quad* name = nullptr;  // the typed name's text
    Caption note; // under the new-profile dialog: why a key typed nothing, or why nothing was created
};

// Chooses the current profile from "current", builds every quad (hidden),
// makes the current location the start location, sets the typed name to
// "player" and lets the profile module refresh the list and select a row.
void profiles_screen_init();
// Forgets the quads (the Scene frees them) and unsets the profile hooks.
void profiles_screen_free();
// Entering the screen: the list's title, panel and captions, the current
// profile saved, the list read again.
void profiles_screen_show();
// Leaving it: every quad of the screen and its dialogs hidden.
void profiles_screen_hide();
// A click, a pointer move (virtual units) or a key (an SDL key symbol; its
// modifiers are not used). Escape closes a dialog as its "no" (or "ok") does;
// the new-profile dialog only while there is a profile to go back to.
void profiles_screen_treat_click(float x, float y);
void profiles_screen_treat_over(float x, float y);
void profiles_screen_treat_key(int sym);
// Reads the profiles into the rows and selects the current one (else the
// first, loading it; with none the new-profile dialog opens).
void profiles_screen_refresh();
// Selects a row (-1: none) and colours the rows for it.
void profiles_screen_select(int row);

// What accepting a profile does after loading it: enter the main menu, unless
// a test replaces it (none restores that).
void profiles_screen_set_accept_action(void (*action)());

// For tests: the quads, the open dialog, the selected row, the name and the
// file each row holds ("" for none), the typed name, the text of the open
// dialog's caption (question, prompt or message) and of the note under the
// new-profile dialog ("" while it is not shown).
const ProfileScreenQuads& profiles_screen_quads();
int profiles_screen_dialog();
int profiles_screen_selected();
const std::string& profiles_screen_row_name(int row);
const std::string& profiles_screen_row_file(int row);
const std::string& profiles_screen_typed_name();
const std::string& profiles_screen_dialog_text();
const std::string& profiles_screen_note();
// The notice a damaged profile gives: it names the profile and the folder
// where the copy of its old file is kept (backup "" when none could be made).
std::string profiles_screen_damaged_text(const std::string& profile, const std::string& backup);
