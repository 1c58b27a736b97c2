// Runs the real game under Xvfb with an autopilot file, in a home folder of
// its own with a save folder seeded as the test asks, and reads back the
// screenshots it took and the files it saved.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top first

    bool loaded() const { return width > 0; }
    // Mean brightness (0..255) of a rectangle in pixels, y from the top.
    double brightness(int x, int y, int w, int h) const;
};

// Settings files: a 1024 x 768 window, and full screen (the defaults).
extern const std::string SETTINGS_WINDOWED;
extern const std::string SETTINGS_DEFAULT;

struct RunOptions {
    // The autopilot's lines; "@OUT@" in them stands for the run's folder.
    std::string pilot;
    // With a window manager (openbox), full-screen switches really resize.
    bool window_manager = false;
    std::string arguments;
    // More environment for the game, as "NAME=value NAME=value" (e.g. "GLIMMER_AUTHOR=1");
    // "@OUT@" in it stands for the run's folder too.
    std::string environment;
    // Environment for the game's own process alone, not for the X server, the
    // window manager and the shells that start it, as "NAME=value ..." without
    // quotes (e.g. an LD_PRELOAD that only the game may have). What the
    // variable GLIMMER_GAME_ENVIRONMENT holds is added for every run (a
    // sanitizer build's preloads, see scripts/game-preload).
    std::string game_environment;
    // The run is killed after this many seconds (a walkthrough takes minutes).
    int timeout_s = 90;
    // The save folder below the XDG data home: the demo's unless the game names another.
    std::string save_folder = "Korvo/Mistlebrook";
    // The folder the game starts in; empty: the test's own (the build folder, which holds the demo).
    std::string working_folder;
    // Files of the save folder before the run: name → bytes. The default is
    // the profile "bob" (a new game) named by "current", in a window.
    std::map<std::string, std::string> save_files = {
        {"current", "bob"}, {"bob.jsk", "0"}, {"settings", SETTINGS_WINDOWED}};
};

struct GameRun {
    GameRun() = default;
    GameRun(GameRun&& other) noexcept;
    GameRun& operator=(GameRun&& other) noexcept;
    // The run's folder goes with the run; a failed test's moves into the build tree's failed-runs/.
    ~GameRun();

    int status = -1;      // the program's exit status
    std::string log;      // what it printed (with what the X server and the window manager printed)
    std::string err;      // what the game itself printed on standard error
    std::string folder;   // where its screenshots are
    std::string save_dir; // its save folder
    Screenshot shot(const std::string& name) const;
    // A file of the save folder after the run; "" when it does not exist.
    std::string save_file(const std::string& name) const;
    bool has_save_file(const std::string& name) const;
};

GameRun run_game(const RunOptions& options);
// The common case: the pilot with the default save folder.
GameRun run_game(const std::string& pilot, bool window_manager = false, const std::string& arguments = "");

// A whole walkthrough's run (the pilot: demo/walkthrough.txt) from a new
// player, in a window under openbox, with the time it may take.
RunOptions walkthrough_options(const std::string& pilot);

// The pilot's lines up to the first that names marker (a screenshot's path),
// that one included; "" when no line names it.
std::string pilot_up_to(const std::string& pilot, const std::string& marker);
// Copies from (a run's folder or a part of it) into the folder the environment
// variable names, when it names one, so its screenshots can be looked at.
void keep_run_files(const char* variable, const std::string& from);

// The bytes a new game of the demo saves for a profile: the start location,
// every variable at its default, no items, no diary entry shown, difficulty 0.
std::string new_game_profile();
