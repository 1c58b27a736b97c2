// The accessibility panel, "For every player": reached from Preferences, it
// lets the player choose large text, reduced motion, how the Space key shows
// the clickable spots (held, or pressed on and off) and the language. OK puts
// the choices into effect and keeps them in the accessibility file; Back
// leaves them as they were (a language switched in the panel goes back too).
// Either way Preferences shows again exactly as it was left.
//
// The module also holds the choices in effect: applied at start-up from the
// file, they set the reading texts' size and reduced motion for the drawing
// (render/player_aids.h), the film grain's hold-back and the Space key's way.
//
// Threads: main thread only (start-up, the settings state's input handlers).
#pragma once

#include "game/play/widgets.h"
#include "save/accessibility_file.h"

struct Quad;

// The panel's quads, owned by the Scene.
struct AccessibilityPanelQuads {
    Quad* panel = nullptr;
    Caption title;
    Caption text_size_caption;
    Caption text_size_normal; // the value shown; a click changes it
    Caption text_size_large;
    Caption motion_caption;
    Quad* motion_box = nullptr;
    Quad* motion_mark = nullptr;
    Caption spots_caption;
    Caption spots_hold;
    Caption spots_toggle;
    Caption language_caption;
    Caption language_name; // a click goes to the next language
    Quad* ok_button = nullptr;
    Caption ok_caption;
    Quad* back_button = nullptr;
    Caption back_caption;
};

// Builds the panel's quads hidden in the Scene, then reads the accessibility
// file and puts its choices into effect. Main thread, at start-up after the
// settings dialog and the film grain.
void accessibility_panel_build();
// Shows the panel; leave runs when OK or Back closed it (Preferences shows itself again).
void accessibility_panel_open(void (*leave)());
// Hides the panel without acting (the settings state ends under it).
void accessibility_panel_close();
bool accessibility_panel_is_open();
// Input in virtual units while the panel is open.
void accessibility_panel_on_move(float x, float y);
void accessibility_panel_on_click(float x, float y);
// Gives up the quad pointers (the Scene frees the quads). Main thread, at shutdown.
void accessibility_panel_release();

// Puts the record's choices into effect (text size, reduced motion with the
// grain, the Space key's way); the language is the languages module's. Main thread.
void accessibility_apply(const AccessibilityRecord& record);
// The choices in effect.
const AccessibilityRecord& accessibility_in_effect();
// For tests: the quads, and the choices the open panel shows.
const AccessibilityPanelQuads& accessibility_panel_quads();
const AccessibilityRecord& accessibility_panel_choices();
