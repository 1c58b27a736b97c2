// Gameplay: the game logic while the player is inside a location. It owns the
// modal state over the location (plain play, dialog, congratulations, help,
// instructions, confirm, diary), routes every click and pointer move to the
// panel, the open modal screen or the location, changes location with a fade
// through black (the new location is loaded on the main thread at the next
// frame, and the profile is saved), opens and closes the close-up overlay,
// freezes the pointer after hasty clicks in hidden-object scenes, and sets the
// hint and skip timing of the chosen difficulty.
//
// Threads: clicks, moves, gameplay_update and the fade's end action run on the
// main thread. gameplay_go_to, gameplay_open_overlay, gameplay_close_overlay
// and gameplay_set_state are also called from script threads. The misclick
// thread runs from gameplay_init to gameplay_release.
#pragma once

#include <string>

struct Location;
struct Quad;

enum GameplayState : int {
    GP_PLAY = 0,
    GP_DIALOG = 1,
    GP_CONGRATULATIONS = 2,
    GP_HELP = 3,
    GP_INSTRUCTIONS = 4,
    GP_CONFIRM = 5,
    GP_DIARY = 6,
};

// The overlay window: points strictly inside it belong to the close-up.
bool gameplay_in_overlay_window(float x, float y);

// Builds the gameplay screens and starts the misclick thread. Main thread, at start-up.
void gameplay_init();
// Stops and joins the gameplay's threads and frees what init built. Main thread, at exit.
void gameplay_release();
// Clears and frees both locations (after the script host closed). Main thread, at exit.
void gameplay_free_locations();
// Entering and leaving STATE_GAMEPLAY. Main thread.
void gameplay_enter();
void gameplay_leave();
// Once per frame in every game state: rebuilds the hidden-object list when
// asked, then loads a pending location; 1 when it loaded one. Main thread.
int gameplay_update();
void gameplay_treat_click(float x, float y);
void gameplay_treat_over(float x, float y);

// Leaves the current modal state and enters the new one (both halves run
// even when it is the current one). Any thread.
void gameplay_set_state(int state);
int gameplay_get_state();

// Changes location with the fade; a second call while one is pending keeps
// the first name. Any thread.
void gameplay_go_to(const std::string& name);
// Loads a close-up over the main location on the calling thread (its
// location_init runs before this returns) and shows its window. Script threads.
void gameplay_open_overlay(const std::string& name);
void gameplay_close_overlay();
bool gameplay_overlay_open();

void gameplay_freeze();
void gameplay_unfreeze();
bool gameplay_frozen();
int gameplay_misclick_allowance();
// One more click allowed before a freeze (a find), never above 7.
void gameplay_add_misclick_allowance();

// Hint step, skip step and on_spark calls of the difficulty (1 casual, 2 expert).
void gameplay_set_difficulty(int difficulty);

// The take effects of hidden-object scenes: set while an object flies away,
// cleared by a location change (both) and by closing the overlay (the overlay's).
void gameplay_set_take_in_progress(bool overlay, bool on);
bool gameplay_take_in_progress(bool overlay);
// Set when a hidden-object group is finished: the overlay then closes by itself
// unless the player closes or reopens it first.
void gameplay_set_overlay_auto_close(bool on);
bool gameplay_overlay_auto_close();

// The two locations (the main one fills the screen, the overlay is the close-up).
Location* gameplay_main_location();
Location* gameplay_overlay_location();
// The backdrops the modal screens lie on: low (depth 4.0) and high (8.0).
Quad* gameplay_low_backdrop();
Quad* gameplay_high_backdrop();

// The main thread refreshes the hover at the next frame (the misclick thread
// asks for it when it thaws the pointer).
void gameplay_refresh_hover_later();
