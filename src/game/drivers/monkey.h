// The monkey: a random player for robustness runs of the real program. With
// GLIMMER_MONKEY=<seed> it clicks, drags, moves the pointer and presses keys on
// every screen (menus, profiles and typed names, settings, gameplay, close-ups,
// the panel, dialogs, the diary, hidden-object scenes), fed in as window
// events the way the autopilot feeds its steps. It is biased towards what can
// be clicked: mostly the interactive objects of the locations and the hot
// spots of the screen (its visible controls and the hidden hot spots beside
// them), some random points, the inventory strip, some keys. The seed is
// printed at start: the same seed gives the same choices, so a failure can be
// played again (the game's own timing still varies).
//
// It never presses Alt+F4, the screenshot key (F12) or the authors' keys (F2,
// F5). The menu's Exit ends the program now and then, as a player's click
// would; whoever runs the monkey starts the program again.
//
// More environment:
//   GLIMMER_MONKEY_SECONDS=<n>  after n seconds the window is closed (the
//                               normal way out, with its saves)
//   GLIMMER_MONKEY_STATS=<file> the counts, rewritten whole every few seconds
//                               and at exit (a watchdog sees it advance)
//   GLIMMER_MONKEY_NO_EXIT=1    the menu's Exit is never clicked (a memory run
//                               keeps one process)
// On standard error: "monkey: seed N" at start, a line a minute with the
// inputs, the states and the resident memory, and a summary at exit.
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <random>
#include <string>

// What the monkey counts; the stats file holds these with the states seen.
struct MonkeyCounts {
    long inputs = 0;       // clicks, drags, moves and keys sent
    long clicks = 0;       // presses and releases at one point
    long drags = 0;        // a press, moves with the button down, a release
    long moves = 0;        // pointer moves alone
    long keys = 0;         // key presses
    long exits_spared = 0; // clicks on the menu's Exit not sent
    long frames = 0;       // frames seen
};

// What the screen is, as the monkey's state names read it.
struct MonkeyView {
    int game_state = 0;     // GameState
    int from_state = 0;     // the state before the settings dialog opened
    int profile_dialog = 0; // ProfileDialog on the profile screen
    int gameplay_state = 0; // GameplayState
    int panel_mode = 0;     // PanelMode
    bool overlay_open = false;
    bool menu_open = false; // the in-game menu
    bool frozen = false;    // the misclick freeze
    std::string location;   // the main location's name
    std::string overlay;    // the open close-up's name
};

// The screen without the place: "menu", "profiles/new",
// "gameplay/dialog/inventory/close-up" and the like. Any thread.
std::string monkey_screen_name(const MonkeyView& view);
// The screen with the place: "... @ garden+shed" (location and close-up). Any thread.
std::string monkey_state_name(const MonkeyView& view);

// A key press the monkey may send: an SDL key symbol and modifier mask.
struct MonkeyKey {
    int sym = 0;
    unsigned mod = 0;
};
// A random key; typing draws mostly letters, digits, space, backspace and
// return (a name being typed). Never Alt+F4, F2, F5 or F12. Any thread.
MonkeyKey monkey_pick_key(std::mt19937& rng, bool typing);
// Whether the monkey may send the key at all. Any thread.
bool monkey_key_allowed(int sym, unsigned mod);

// Reads the environment; nothing happens without GLIMMER_MONKEY. Before the loop.
void monkey_init();
bool monkey_active();
// Once a frame, after the autopilot: notes the screen and sends the inputs
// that are due (at most one press a frame, as the loop takes only one).
void monkey_update(unsigned elapsed_ms);
// The pointer the monkey holds, if it is active.
bool monkey_pointer(float* x, float* y);
// Prints the summary and writes the stats file one last time. After the loop.
void monkey_free();
// The counts so far (tests).
MonkeyCounts monkey_counts();
