// The settings dialog: a modal panel over the current screen with the mute
// box, the music and effects sliders, the full-screen, custom-cursor and
// film-grain boxes, the language (when the game ships more than one), OK and Cancel. Every change takes
// effect at once; OK (or a click outside the panel) keeps it and writes the settings file, Cancel undoes it.
// The module also owns the settings record that shutdown saves, and the full-screen backdrop the credits,
// difficulty and profile screens show behind them.
//
// Threads: main thread only (the state machine's enter and leave actions and
// input handlers, start-up and shutdown).
#pragma once

#include "game/play/widgets.h"
#include "save/settings_file.h"

struct Quad;

// The dialog's quads, owned by the Scene, in the order they are built.
struct SettingsQuads {
    Quad* backdrop = nullptr; // full screen behind the panel; also behind other screens
    Quad* panel = nullptr;
    Quad* mute_box = nullptr;
    Quad* mute_mark = nullptr;
    Quad* music_slider = nullptr;
    Quad* music_handle = nullptr;
    Caption music_caption;
    Quad* effects_slider = nullptr;
    Quad* effects_handle = nullptr;
    Caption effects_caption;
    Quad* fullscreen_box = nullptr;
    Quad* fullscreen_mark = nullptr;
    Caption fullscreen_caption;
    Quad* cursor_box = nullptr;
    Quad* cursor_mark = nullptr;
    Caption cursor_caption;
    Quad* grain_box = nullptr;
    Quad* grain_mark = nullptr;
    Caption grain_caption;
    Quad* ok_button = nullptr;
    Caption ok_caption;
    Quad* cancel_button = nullptr;
    Caption cancel_caption;
    Caption language_caption; // "Language", right of the mute box
    Caption language_name;    // the language in use, in its own words; a click goes to the next one
    Caption accessibility;    // left of the mute box; a click opens the accessibility panel
};

// Builds the dialog's quads hidden in the Scene, then loads and applies the
// settings file (settings_load). Needs the texture cache, the Scene, the tags
// and the film grain. Main thread, at start-up.
void settings_build();
// Reads the settings file (defaults when there is none) and applies it: mute,
// volumes, custom cursor, film grain, then full screen or window. Main thread.
void settings_load();
// Writes the record to the settings file; a failed write is ignored. Main thread.
void settings_save();
// Shows the dialog over the current screen; state is where OK, Cancel or a
// click outside return to. The enter action of the settings state. Main thread.
void settings_open(int state);
// Hides every quad of the dialog. The leave action of the settings state. Main thread.
void settings_close();
// Brings the record, the marks and the handles in line with the live
// settings (also after every key press in the dialog). Main thread.
void settings_sync();
// Pointer moves in virtual units: drags a slider while a button held since a
// press inside the dialog is down; OK and Cancel hover colours. Main thread.
void settings_on_move(float x, float y);
// A press in virtual units. Main thread.
void settings_on_click(float x, float y);
// The mouse button went up: after the effects slider was set, a short sample
// plays at the new volume. Main thread.
void settings_on_release();

// The dialog's full-screen backdrop, shown alone behind the credits, the
// difficulty screen and the profile screen. Main thread.
void settings_backdrop_show();
void settings_backdrop_hide();
// Gives up the dialog's quad pointers (the Scene frees the quads). Main
// thread, at shutdown; settings_build works again afterwards.
void settings_release();

// How the dialog returns to the remembered state: game_set_state unless a
// test puts its own recorder here (none restores game_set_state). Main thread.
void settings_set_state_hook(void (*set_state)(int state));
// For tests: the quads and the record that settings_save writes.
const SettingsQuads& settings_quads();
const SettingsRecord& settings_record();
