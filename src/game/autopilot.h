// The autopilot plays the real program from a file of timed inputs, so tests,
// CI and authors can run it through without a person. The file is named by
// the environment variable GLIMMER_AUTOPILOT; each line is
//   <milliseconds since the loop started> <command> [arguments]
// with the commands
//   move X Y          put the pointer at virtual (X, Y)
//   click X Y         move there and press and release the left button
//   key NAME [MODS]   press a key (SDL key name, e.g. Escape, Return, g);
//                     MODS is any of alt, ctrl, shift joined by '+'
//   screenshot PATH   save the next drawn frame as a PNG
//   quit              end the loop
// Blank lines and lines starting with '#' are ignored. Main thread.
#pragma once

#include <string>
#include <vector>

struct AutopilotStep {
    unsigned at_ms = 0;
    std::string command;
    float x = 0, y = 0;
    std::string argument; // key name or screenshot path
    unsigned mods = 0;    // SDL modifier mask for keys
};

// Reads the steps; a line it cannot read is reported with its number and skipped.
std::vector<AutopilotStep> autopilot_parse(const std::string& text);
// Loads the file named by GLIMMER_AUTOPILOT, if any.
void autopilot_init();
bool autopilot_active();
// Runs the steps that are due: moves, clicks and keys become window events.
void autopilot_update(unsigned elapsed_ms);
// The pointer position the autopilot holds, if it holds one.
bool autopilot_pointer(float* x, float* y);
// Saves a pending screenshot of the frame just drawn (before the swap).
void autopilot_capture(int width, int height);
