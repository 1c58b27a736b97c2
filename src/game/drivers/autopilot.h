// The autopilot plays the real program from a file of timed inputs, so tests,
// CI and authors can run it through without a person. The file is named by
// the environment variable GLIMMER_AUTOPILOT; each line is
//   [TIME] <command> [arguments]
// where TIME is
//   1500              milliseconds since the loop started
//   +500              500 ms after the previous step ended (a wait ends when
//                     what it waits for happens, so the steps after it are
//                     timed from that moment)
//   (nothing)         the same as +0
// and the commands are
//   move X Y          put the pointer at virtual (X, Y)
//   click X Y         move there and press and release the left button
//   key NAME [MODS]   press a key (SDL key name, e.g. Escape, Return, g);
//                     MODS is any of alt, ctrl, shift joined by '+'
//   screenshot PATH   save the next drawn frame as a PNG; a relative PATH
//                     lies in the folder GLIMMER_AUTOPILOT_SHOTS names (else
//                     in the working folder); missing folders are made
//   wait state NAME [TIMEOUT]     until the game state is NAME (a GameState
//                     without STATE_: LOGO, INTRO, MENU, CREDITS, SETTINGS,
//                     DIFFICULTY, PROFILES, GAMEPLAY, LOADING)
//   wait gameplay NAME [TIMEOUT]  until the modal state over the location is
//                     NAME (PLAY, DIALOG, CONGRATULATIONS, HELP, INSTRUCTIONS,
//                     CONFIRM, DIARY)
//   wait location NAME [TIMEOUT]  until the main location's name is NAME
//                     (e.g. locations/06_well/well): its load has ended
//   wait overlay NAME [TIMEOUT]   until the close-up NAME is loaded and open
//                     (e.g. locations/05_garden/shed); NAME closed waits
//                     until no close-up is open
//   wait hint ready [TIMEOUT]     until all nine hint segments are lit
//   wait skip ready [TIMEOUT]     until the six skip lights are lit and the
//                     skip is not used yet in this minigame
//   memory            print the resident memory on standard error
//   quit              end the loop
//   kill              end the program at once with status 0, as a power cut
//                     would: nothing is saved and nothing freed (tests see
//                     what the game had written before)
// A wait gives up after TIMEOUT milliseconds (30000 when not given): it prints
// an ERROR line naming the line of the file and what the game was doing, the
// loop ends and the program exits with status 1. At most one click or key is
// fed per frame (the loop takes only a frame's first press, and a wait after
// a key should see what the key did); later steps wait for the next frame.
// Blank lines and lines starting with '#' are ignored.
//
// The frame log: with GLIMMER_FRAME_LOG=<file>, every frame of the loop is a
// line of that file: its whole duration and its own work in milliseconds
// (the rest is the pacing sleep), the game state at its end, 1 when it
// loaded a location (a pending location change, a state whose entry loads
// one, or the loading screen) else 0, and 1 when the autopilot saved a
// screenshot in it (the PNG encoding is the autopilot's work, not the
// game's) else 0, then the pixels the frame queued, filled and blended, in
// screens (queued counts every item as if drawn and blended; filled leaves
// out items that solid ones cover). Lines starting with '#' note the start-up: the first
// frame's time since launch and the pictures cached then.
//
// Everything here runs on the main thread.
#pragma once

#include <string>
#include <vector>

struct AutopilotStep {
    int line = 0;            // line of the file, for messages
    bool relative = false;   // at_ms counts from the end of the previous step
    unsigned at_ms = 0;      // when it is due
    std::string command;     // move, click, key, screenshot, wait, memory, quit, kill
    float x = 0, y = 0;      // pointer for move and click, virtual units
    std::string argument;    // key name, screenshot path, or what a wait watches (state, gameplay, location)
    std::string target;      // the name a wait waits for
    unsigned timeout_ms = 0; // how long a wait may last
    unsigned mods = 0;       // SDL modifier mask for keys
};

// What waits look at, observed once a frame before the steps run.
struct AutopilotWorld {
    int game_state = 0;     // GameState
    int gameplay_state = 0; // GameplayState
    std::string location;   // the main location's name
    std::string overlay;    // the open close-up's name, "" when none is open
    int hint_charge = 0;    // lit hint segments, 0..9
    int skip_charge = 0;    // lit skip lights, 0..6
    bool skip_used = false; // the skip was used in this minigame
};

constexpr unsigned AUTOPILOT_WAIT_TIMEOUT_MS = 30000;

// Reads the steps; a line it cannot read is reported with its number and skipped.
std::vector<AutopilotStep> autopilot_parse(const std::string& text);
// Names of game and modal states as the file spells them ("" for none), and back (-1 for none).
std::string autopilot_state_name(int state);
int autopilot_state_from_name(const std::string& name);
std::string autopilot_gameplay_state_name(int state);
int autopilot_gameplay_state_from_name(const std::string& name);

// Loads the file named by GLIMMER_AUTOPILOT and opens the frame log named by
// GLIMMER_FRAME_LOG, if any.
void autopilot_init();
// Closes the frame log (the last frame's line is written).
void autopilot_free();
bool autopilot_active();
// Plays these steps from the start instead of a file's (tests).
void autopilot_load(std::vector<AutopilotStep> steps);
// The steps due at now_ms (since the loop started) with the world as it is:
// a wait that is met ends, one that timed out reports its ERROR line and is
// replaced by quit; the run stops after a click or a key. The steps are marked done.
std::vector<AutopilotStep> autopilot_take_due(unsigned now_ms, const AutopilotWorld& world);
// A wait timed out: the program should exit with status 1.
bool autopilot_failed();
// The exit status the autopilot asks for: 1 after a failed wait, else 0.
int autopilot_exit_status();

// Observes the game and runs the steps that are due: moves, clicks and keys
// become window events.
void autopilot_update(unsigned elapsed_ms);
// The pointer position the autopilot holds, if it holds one.
bool autopilot_pointer(float* x, float* y);
// Saves a pending screenshot of the frame just drawn (before the swap).
void autopilot_capture(int width, int height);

// The frame log: the loop calls begin at the top of every frame and end
// after the frame's swap, before its pacing sleep, with gameplay_update's result.
void autopilot_frame_begin();
void autopilot_frame_end(bool loaded_location);
// Queues a left-button press or release, as a player's hand would, at the
// pointer the autopilot or the monkey has placed. Main thread.
void autopilot_push_left_button(bool pressed);
// The resident memory of this process in kB (0 when unknown).
long autopilot_resident_kb();
