// Reading the game's frame log (GLIMMER_FRAME_LOG): how many frames took
// longer than a limit outside location loads, the slowest ones, and the
// start-up notes.
#pragma once

#include <map>
#include <string>
#include <vector>

// Screens of pixels per frame (the frame log's last three columns).
struct FillSummary {
    double queued = 0, filled = 0, blended = 0;                // summed over the frames
    double most_queued = 0, most_filled = 0, most_blended = 0; // the largest of one frame
};

struct FrameSummary {
    int frames = 0;                              // every frame of the log
    int load_frames = 0;                         // frames that loaded a location or showed the loading screen
    int shot_frames = 0;                         // frames in which the autopilot saved a screenshot
    int slow_frames = 0;                         // frames over the limit outside loads and screenshots
    double slowest_ms = 0;                       // the slowest of those
    double slowest_load_frame_ms = 0;            // the slowest single load frame
    double slowest_change_ms = 0;                // the longest run of consecutive load frames
    double first_frame_after_launch_ms = -1;     // from the start-up note
    std::vector<std::string> slow_lines;         // "line N: <the frame's line>" for each slow frame
    std::map<std::string, int> frames_by_state;  // frames outside loads and screenshots, by game state
    std::map<std::string, int> slow_by_state;    // the slow ones among them
    std::map<std::string, double> work_by_state; // their own work in milliseconds, summed
    std::map<std::string, FillSummary> fill_by_state; // their pixels, when the log has the columns
    std::vector<std::pair<std::string, double>>
        save_frames;                           // (state, own work in ms) of frames that handed a save over
    std::vector<std::string> startup_pictures; // pictures cached when the first frame was drawn
    std::vector<std::string> startup_phases;   // "pictures 310.2 ms": where the time before it went
};

// Reads a frame log; frames over limit_ms outside loads and screenshots count as slow.
FrameSummary summarise_frame_log(const std::string& text, double limit_ms = 33.0);
// The summary as a few lines for a person.
std::string describe_frames(const FrameSummary& summary, double limit_ms = 33.0);
