// Running the game under Xvfb for end-to-end tests.
#include "game_runner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

double Screenshot::brightness(int x, int y, int w, int h) const {
    double sum = 0;
    int n = 0;
    for (int row = y; row < y + h && row < height; ++row)
        for (int col = x; col < x + w && col < width; ++col, ++n) {
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * width + col) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return n ? sum / n : 0;
}

Screenshot GameRun::shot(const std::string& name) const {
    Screenshot s;
    SDL_Surface* loaded = IMG_Load((folder + "/" + name).c_str());
    if (!loaded) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    s.width = rgba->w;
    s.height = rgba->h;
    s.rgba.resize(static_cast<size_t>(s.width) * s.height * 4);
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.rgba[static_cast<size_t>(y) * s.width * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(s.width) * 4);
    SDL_FreeSurface(rgba);
    return s;
}

GameRun run_game(const std::string& pilot, bool window_manager, const std::string& arguments) {
    GameRun run;
    char folder[] = "/tmp/glimmer-e2e.XXXXXX";
    run.folder = mkdtemp(folder);
    std::ofstream(run.folder + "/pilot") << std::regex_replace(pilot, std::regex("@OUT@"), run.folder);
    // The run's own home: a save folder with the profile "bob" and settings
    // for a 1024 x 768 window (music 0.2, effects 0.8, custom cursor on).
    const std::string save_dir = run.folder + "/home/data/Korvo/Mistlebrook";
    fs::create_directories(save_dir);
    std::ofstream(save_dir + "/current", std::ios::binary) << "bob";
    std::ofstream(save_dir + "/bob.jsk", std::ios::binary) << "0";
    const char windowed[12] = {'\xCD', '\xCC', '\x4C', '\x3E', '\xCD', '\xCC', '\x4C', '\x3F', 0x10, 0, 0, 0};
    std::ofstream(save_dir + "/settings", std::ios::binary).write(windowed, sizeof windowed);

    const std::string game = GLIMMER_GAME_PATH;
    std::string inner = window_manager ? "openbox & sleep 0.5; exec " + game : "exec " + game;
    std::string command = "HOME='" + run.folder + "/home' XDG_DATA_HOME='" + run.folder +
                          "/home/data' GLIMMER_AUTOPILOT='" + run.folder +
                          "/pilot' timeout 90 xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" + inner + " " +
                          arguments + "' > '" + run.folder + "/log' 2>&1";
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream log(run.folder + "/log");
    run.log.assign(std::istreambuf_iterator<char>(log), {});
    return run;
}
