// Runs the real game under Xvfb with an autopilot file and reads back the
// screenshots it took.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top first

    bool loaded() const { return width > 0; }
    // Mean brightness (0..255) of a rectangle in pixels, y from the top.
    double brightness(int x, int y, int w, int h) const;
};

struct GameRun {
    int status = -1;    // the program's exit status
    std::string log;    // what it printed
    std::string folder; // where its screenshots are
    Screenshot shot(const std::string& name) const;
};

// Plays the game with the autopilot lines; "@OUT@" in them stands for the
// run's folder. With a window manager, full-screen switches really resize.
GameRun run_game(const std::string& pilot, bool window_manager = false, const std::string& arguments = "");
