// Running the game under Xvfb for end-to-end tests.
#include "game_runner.h"

#include "render/gl_backend.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "support/temporary_folder.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

// Only pixels inside the image count, because both loops stop at the right and bottom edges and n
// grows once per pixel read. A 200 x 200 rectangle at (0, 0) of a 1280 x 1024 shot averages 40000
// pixels. A rectangle wholly outside gives 0.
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

// A file that cannot be loaded gives an empty Screenshot, whose loaded() is false.
Screenshot GameRun::shot(const std::string& name) const {
    Screenshot s;
    SDL_Surface* loaded = IMG_Load((folder + "/" + name).c_str());
    if (!loaded) return s;
    // Converting to RGBA32 puts each pixel's bytes in R, G, B, A order, whatever the file's
    // format, as brightness expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    s.width = rgba->w;
    s.height = rgba->h;
    s.rgba.resize(static_cast<size_t>(s.width) * s.height * 4);
    // The copy goes row by row because the surface's pitch may be wider than width * 4, while rgba
    // keeps rows packed.
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.rgba[static_cast<size_t>(y) * s.width * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(s.width) * 4);
    SDL_FreeSurface(rgba);
    return s;
}

// The explicit length of 12 keeps the zero bytes, which would otherwise end the literal early.
const std::string SETTINGS_WINDOWED("\xCD\xCC\x4C\x3E\xCD\xCC\x4C\x3F\x10\x00\x00\x00", 12);
const std::string SETTINGS_DEFAULT("\xCD\xCC\x4C\x3E\xCD\xCC\x4C\x3F\x14\x00\x00\x00", 12);

GameRun::GameRun(GameRun&& other) noexcept {
    *this = std::move(other);
}

GameRun& GameRun::operator=(GameRun&& other) noexcept {
    status = other.status;
    log = std::move(other.log);
    err = std::move(other.err);
    folder = std::move(other.folder);
    save_dir = std::move(other.save_dir);
    // Clearing the source's folder means only this object's destructor passes the real folder to
    // release_temporary_folder.
    other.folder.clear();
    return *this;
}

GameRun::~GameRun() {
    test_support::release_temporary_folder(folder);
}

std::string GameRun::save_file(const std::string& name) const {
    // A missing file leaves the stream failed, so the result is "".
    std::ifstream in(save_dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool GameRun::has_save_file(const std::string& name) const {
    return fs::exists(save_dir + "/" + name);
}

// The run's files are laid out in order: the folder, the pilot with @OUT@ replaced, then the
// seeded save folder. The game then runs once, and the log and err files are read back.
GameRun run_game(const RunOptions& options) {
    GameRun run;
    run.folder = test_support::make_temporary_folder("glimmer-e2e").string();
    std::ofstream(run.folder + "/pilot")
        << std::regex_replace(options.pilot, std::regex("@OUT@"), run.folder);
    // This matches XDG_DATA_HOME set below, so the game finds these files.
    run.save_dir = run.folder + "/home/data/" + options.save_folder;
    fs::create_directories(run.save_dir);
    for (const auto& [name, bytes] : options.save_files)
        std::ofstream(run.save_dir + "/" + name, std::ios::binary) << bytes;

    const std::string game = GLIMMER_GAME_PATH;
    std::string game_environment = options.game_environment;
    if (const char* every_run = std::getenv("GLIMMER_GAME_ENVIRONMENT"))
        game_environment += std::string(" ") + every_run;
    // exec makes the game replace the inner shell, so game_environment reaches the game alone.
    const std::string launch = "exec env " + game_environment + " " + game;
    // openbox is started in the background, with half a second to come up before the game.
    std::string inner = options.window_manager ? "openbox & sleep 0.5; " + launch : launch;
    // The game's own standard error goes to a file of its own, apart from the X server's and openbox's.
    const std::string change_folder =
        options.working_folder.empty() ? "" : "cd '" + options.working_folder + "' && ";
    // xvfb-run -a picks a free display. timeout kills the whole run after timeout_s.
    std::string command =
        change_folder + "HOME='" + run.folder + "/home' XDG_DATA_HOME='" + run.folder +
        "/home/data' GLIMMER_AUTOPILOT='" + run.folder + "/pilot' " +
        std::regex_replace(options.environment, std::regex("@OUT@"), run.folder) + " timeout " +
        std::to_string(options.timeout_s) + " xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" + inner + " " +
        options.arguments + " 2>\"" + run.folder + "/err\"' > '" + run.folder + "/log' 2>&1";
    int raw = std::system(command.c_str());
    // A run ended by a signal has no exit status and is recorded as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream log(run.folder + "/log"), err(run.folder + "/err");
    run.log.assign(std::istreambuf_iterator<char>(log), {});
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    // log ends up holding everything printed, the game's own standard error included.
    run.log += run.err;
    return run;
}

GameRun run_game(const std::string& pilot, bool window_manager, const std::string& arguments) {
    RunOptions options;
    options.pilot = pilot;
    options.window_manager = window_manager;
    options.arguments = arguments;
    return run_game(options);
}

std::string pilot_up_to(const std::string& pilot, const std::string& marker) {
    const size_t at = pilot.find(marker);
    if (at == std::string::npos) return "";
    // For the pilot "a\nb X\nc\n" and the marker "X", the result is "a\nb X\n".
    return pilot.substr(0, pilot.find('\n', at) + 1);
}

void keep_run_files(const char* variable, const std::string& from) {
    const char* keep = std::getenv(variable);
    // An unset or empty variable keeps nothing.
    if (!keep || !*keep) return;
    std::error_code error;
    std::filesystem::create_directories(keep, error);
    // Failures land in error and are ignored, so keeping the files never fails a test.
    std::filesystem::copy(
        from, keep,
        std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive, error);
}

RunOptions walkthrough_options(const std::string& pilot) {
    RunOptions options;
    // This replaces the default save files, so only the settings file is seeded.
    options.save_files = {{"settings", SETTINGS_WINDOWED}};
    options.window_manager = true;
    options.timeout_s = 1200;
    options.pilot = pilot;
    return options;
}

std::string new_game_profile() {
    // The demo's catalogues, read the way the game reads them, encoded as a new game.
    gl_backend_set_headless(true);
    // The catalogue paths are relative, so this needs a working folder that holds share/frostwick.
    TextureCache* cache = textures_new();
    tags_init("share/frostwick/common/tags.txt");
    script_init();
    variables_init("share/frostwick/common/variables");
    inventory_init("share/frostwick/common/inventory");
    diary_init("share/frostwick/common/diary.txt");
    profiles_fs_do_load_profile("new-game"); // no such file: a new game at the start location
    const std::string bytes = profiles_encode();
    // Teardown runs in the reverse order of the set-up above.
    profiles_free();
    diary_release();
    inventory_cleanup();
    variables_cleanup();
    script_close();
    tags_cleanup();
    text_close_fonts();
    textures_free(cache);
    return bytes;
}
