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

#include <cstdint>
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
// Entering and leaving STATE_GAMEPLAY. Main thread. Leaving for the menu
// (the game ended) closes the close-up, ends a location change under way and
// returns to play, so no screen of the ended game shows over the menu.
void gameplay_enter();
void gameplay_leave();
// Preferences and the loading screen cover the gameplay and come back to it:
// suspending hides the panel only; the location, its close-up, its script's
// state, the open modal screen, the charges and a location change under way
// stay as they are (the change goes on and completes behind the screen), and
// resuming shows the panel of the current mode again. Main thread.
void gameplay_suspend();
void gameplay_resume();
bool gameplay_suspended();
// Once per frame in every game state: rebuilds the hidden-object list when
// asked, then loads a pending location; 1 when it loaded one. Main thread.
int gameplay_update();
void gameplay_treat_click(float x, float y);
void gameplay_treat_over(float x, float y);
// A key in STATE_GAMEPLAY other than Escape: Return (or the keypad's Enter)
// answers a dialog's line as a click does and says yes to a confirm. Main thread.
void gameplay_treat_key(int sym);

// Leaves the current modal state and enters the new one (both halves run
// even when it is the current one). Any thread.
void gameplay_set_state(int state);
int gameplay_get_state();

// Changes location with the fade; the profile takes the new name and is
// saved beside the fade. A call while a change is under way (fading or
// waiting for its load) fades again but keeps the first name. A destination
// without a location file is refused with an ERROR line: the player stays and
// the profile keeps its location. Any thread.
void gameplay_go_to(const std::string& name);
// Loads a close-up over the main location on the calling thread (its
// location_init runs before this returns) and shows its window. Script
// threads, and the main thread: while a script thread is loading a close-up
// (it waits for the main thread's uploads) the main thread's close-up opens
// at a later frame instead. Asked for by a close-up's own location_init, the
// next close-up opens when that one is done.
void gameplay_open_overlay(const std::string& name);
void gameplay_close_overlay();
bool gameplay_overlay_open();

void gameplay_freeze();
// Thaws the pointer; the hover under it is refreshed by the main thread at the
// next frame. Any thread (the misclick thread).
void gameplay_unfreeze();
bool gameplay_frozen();
int gameplay_misclick_allowance();
// One more click allowed before a freeze (a find), never above 7.
void gameplay_add_misclick_allowance();

// One tick of the misclick thread: a click of allowance back (never above 7),
// and the pointer thaws when more than two are left. Any thread.
void gameplay_misclick_tick();
// How often the misclick thread ticks (1000 ms; 0 or less restores that).
// Tests slow it down to tick by hand, or speed it up. Any thread.
void gameplay_set_misclick_period_ms(int period_ms);

// What a difficulty sets: the hint step and skip step in microseconds, and
// whether the script's "on_spark" is run at each hint step.
struct DifficultyTiming {
    int64_t hint_step_us = 0;
    int64_t skip_step_us = 0;
    bool sparks_on = false;
};
// Steps from an empty hint (nine segments) and an empty skip (six lights) to a full one.
inline constexpr int HINT_STEPS = 9, SKIP_STEPS = 6;
// The timing of a difficulty: 1 casual, 2 expert, anything else the quick default.
DifficultyTiming gameplay_difficulty_timing(int difficulty);
// Gives the hint and skip charges the difficulty's timing. Any thread.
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
// The gameplay's own quads (tests and screenshots look at them).
struct GameplayQuads {
    Quad* fade = nullptr;          // black, faded in and out around location changes
    Quad* overlay_frame = nullptr; // the close-up's frame
    Quad* cross = nullptr;         // closes the close-up
    Quad* cross_hovered = nullptr; // shown instead while the pointer is on it
    Quad* frost[3] = {};           // the freeze's frost
};
GameplayQuads gameplay_quads();

// The main thread refreshes the hover at the next frame (the misclick thread
// asks for it when it thaws the pointer).
void gameplay_refresh_hover_later();
