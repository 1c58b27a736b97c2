// The autopilot: timed inputs from a file, fed in as window events, with
// waits for the game's states and locations, and the frame log.
#include "game/drivers/autopilot.h"

#include "core/startup_clock.h"
#include "game/game.h"
#include "game/play/gameplay.h"
#include "game/play/hints.h"
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/save_writer.h"
#include "world/location.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {
// A frame of the log whose line is written when the next one begins (only
// then is its whole duration known).
struct FrameRecord {
    Uint64 start = 0;       // performance counter at the top of the frame
    Uint64 work_end = 0;    // after the swap, before the pacing sleep
    int state_at_start = 0; // game state before the frame's queued changes
    int state = 0;          // game state at its end
    bool load = false;      // the frame loaded a location
    bool shot =
        false; // the autopilot saved a screenshot in it (its PNG encoding is the autopilot's own work)
    bool ended = false;      // frame_end ran for it
    FillFigures fill;        // screens of pixels the frame queued, filled and blended
    long saves_at_start = 0; // writes handed to the save writer before the frame
    long saves = 0;          // writes the frame handed over
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Autopilot {
    std::vector<AutopilotStep> steps; // in file order; main thread
    size_t next = 0;                  // first step not yet done
    unsigned last_end_ms = 0;         // when the previous step ended (relative times count from it)
    bool waiting = false;             // the step at next is a wait that has begun
    unsigned wait_began_ms = 0;       // when it began
    bool failed = false;              // a wait timed out
    bool holds_pointer = false;       // a move or click placed the pointer
    float x = 0, y = 0;               // that pointer, virtual units
    std::vector<std::string> shots;   // screenshots due after this frame's draw
    bool loaded = false;              // a file was given

    std::unique_ptr<std::FILE, FileCloser> frame_log; // GLIMMER_FRAME_LOG, open from init to free
    FrameRecord frame;                                // the frame under way or just ended
    bool first_frame_noted = false;                   // the start-up lines are written
} g;

constexpr const char* STATE_NAMES[] = {"NONE",       "LOGO",     "INTRO", "MENU",     "CREDITS", "SETTINGS",
                                       "DIFFICULTY", "PROFILES", "",      "GAMEPLAY", "LOADING"};
constexpr const char* GAMEPLAY_STATE_NAMES[] = {
    "PLAY", "DIALOG", "CONGRATULATIONS", "HELP", "INSTRUCTIONS", "CONFIRM", "DIARY"};

unsigned parse_mods(const std::string& text) {
    unsigned mods = 0;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (part == "alt")
            mods |= KMOD_LALT;
        else if (part == "ctrl")
            mods |= KMOD_LCTRL;
        else if (part == "shift")
            mods |= KMOD_LSHIFT;
    }
    return mods;
}

// Reads the optional time in front of a line: "1500", "+500" or none.
// Returns false when the first word looks like a time but is not one.
bool parse_time(std::istringstream& words, AutopilotStep& step) {
    const std::streampos start = words.tellg();
    std::string first;
    if (!(words >> first)) return false;
    const bool relative = first[0] == '+';
    const std::string digits = relative ? first.substr(1) : first;
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (relative || (first[0] >= '0' && first[0] <= '9')) return false;
        // No time: the word is the command, due right after the previous step.
        words.clear();
        words.seekg(start);
        step.relative = true;
        step.at_ms = 0;
        return true;
    }
    step.relative = relative;
    step.at_ms = static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 10));
    return true;
}

bool known_wait_target(const std::string& kind, const std::string& target) {
    if (kind == "state") return autopilot_state_from_name(target) > 0;
    if (kind == "gameplay") return autopilot_gameplay_state_from_name(target) >= 0;
    if (kind == "hint" || kind == "skip") return target == "ready";
    return (kind == "location" || kind == "overlay") && !target.empty();
}

bool parse_arguments(std::istringstream& words, AutopilotStep& step) {
    const std::string& c = step.command;
    if (c == "move" || c == "click") return static_cast<bool>(words >> step.x >> step.y);
    if (c == "key") {
        if (!(words >> step.argument)) return false;
        std::string mods;
        if (words >> mods) step.mods = parse_mods(mods);
        return true;
    }
    if (c == "screenshot") return static_cast<bool>(words >> step.argument);
    if (c == "wait") {
        if (!(words >> step.argument >> step.target)) return false;
        step.timeout_ms = AUTOPILOT_WAIT_TIMEOUT_MS;
        std::string timeout;
        if (words >> timeout) {
            if (!std::all_of(timeout.begin(), timeout.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                return false;
            step.timeout_ms = static_cast<unsigned>(std::strtoul(timeout.c_str(), nullptr, 10));
        }
        return known_wait_target(step.argument, step.target);
    }
    return c == "quit" || c == "memory" || c == "kill";
}

bool wait_met(const AutopilotStep& step, const AutopilotWorld& world) {
    if (step.argument == "state") return world.game_state == autopilot_state_from_name(step.target);
    if (step.argument == "gameplay")
        return world.gameplay_state == autopilot_gameplay_state_from_name(step.target);
    if (step.argument == "hint") return world.hint_charge >= 9;
    if (step.argument == "skip") return world.skip_charge >= 6 && !world.skip_used;
    if (step.argument == "overlay") return world.overlay == (step.target == "closed" ? "" : step.target);
    return world.location == step.target;
}

void report_failed_wait(const AutopilotStep& step, const AutopilotWorld& world) {
    std::fprintf(stderr,
                 "ERROR: autopilot: line %d: wait %s %s: not reached in %u ms (state %s, gameplay %s, "
                 "location \"%s\", close-up \"%s\", hint %d, skip %d).\n",
                 step.line, step.argument.c_str(), step.target.c_str(), step.timeout_ms,
                 autopilot_state_name(world.game_state).c_str(),
                 autopilot_gameplay_state_name(world.gameplay_state).c_str(), world.location.c_str(),
                 world.overlay.c_str(), world.hint_charge, world.skip_charge);
}

AutopilotWorld observe_game() {
    AutopilotWorld world;
    world.game_state = game_get_state();
    world.gameplay_state = gameplay_get_state();
    if (Location* main = gameplay_main_location()) world.location = location_name(main);
    if (Location* overlay = gameplay_overlay_location(); overlay && gameplay_overlay_open())
        world.overlay = location_name(overlay);
    world.hint_charge = hints_hint_charge();
    world.skip_charge = hints_skip_charge();
    world.skip_used = hints_skip_used();
    return world;
}

void push_key(const AutopilotStep& step) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDL_GetKeyFromName(step.argument.c_str());
    event.key.keysym.mod = static_cast<Uint16>(step.mods);
    SDL_PushEvent(&event);
}

void place_pointer(float x, float y) {
    g.holds_pointer = true;
    g.x = x;
    g.y = y;
    if (Scene* scene = scene_get()) {
        scene->mouse_x = x;
        scene->mouse_y = y;
    }
}

// A relative path lies in GLIMMER_AUTOPILOT_SHOTS when it is set (else in
// the working folder), so one walkthrough file serves any output folder.
std::string screenshot_path(const std::string& path) {
    const char* folder = std::getenv("GLIMMER_AUTOPILOT_SHOTS");
    if (path.empty() || path[0] == '/' || !folder || !*folder) return path;
    return (std::filesystem::path(folder) / path).string();
}

void run_step(const AutopilotStep& step) {
    if (step.command == "move") {
        place_pointer(step.x, step.y);
    } else if (step.command == "click") {
        place_pointer(step.x, step.y);
        autopilot_push_left_button(true);
        autopilot_push_left_button(false);
    } else if (step.command == "key") {
        push_key(step);
    } else if (step.command == "screenshot") {
        g.shots.push_back(screenshot_path(step.argument));
    } else if (step.command == "memory") {
        std::fprintf(stderr, "autopilot: resident memory %ld kB\n", autopilot_resident_kb());
    } else if (step.command == "kill") {
        std::fprintf(stderr, "autopilot: killed at line %d\n", step.line);
        std::fflush(stderr);
        std::_Exit(0);
    } else if (step.command == "quit") {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

double ms_between(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Milliseconds from the process's start to now: the kernel notes the start in
// clock ticks since boot, the boot-time clock says how long ago that was.
double ms_since_launch() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(text.substr(name_end + 2));
    std::string field;
    // Field 22 of the file is the start time; the text after the name begins at field 3.
    for (int i = 3; i <= 22 && (fields >> field); ++i) {
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started_ms = std::strtod(field.c_str(), nullptr) * 1000.0 / sysconf(_SC_CLK_TCK);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - started_ms;
}

// The start-up notes: the first frame's time since launch and the pictures
// start-up cached, so their serial decode time can be measured beside it.
void note_first_frame() {
    g.first_frame_noted = true;
    std::fprintf(g.frame_log.get(), "# first frame %.1f ms after launch (clock ticks of %ld ms)\n",
                 ms_since_launch(), 1000 / sysconf(_SC_CLK_TCK));
    for (int phase = 0; phase < static_cast<int>(StartupPhase::COUNT); ++phase)
        std::fprintf(g.frame_log.get(), "# start-up %s %.1f ms\n",
                     startup_phase_name(static_cast<StartupPhase>(phase)),
                     startup_phase_ms(static_cast<StartupPhase>(phase)));
    TextureCache* cache = textures_cache();
    if (!cache) return;
    std::vector<std::string> pictures;
    {
        std::lock_guard<std::mutex> hold(cache->table_lock);
        for (const auto& [key, texture] : cache->textures)
            if (!key.empty() && key[0] != ':') pictures.push_back(key);
    }
    std::sort(pictures.begin(), pictures.end());
    for (const std::string& picture : pictures)
        std::fprintf(g.frame_log.get(), "# start-up picture %s\n", picture.c_str());
}

void write_frame_line(Uint64 next_start) {
    const FrameRecord& f = g.frame;
    if (!f.ended) return;
    std::fprintf(g.frame_log.get(), "%.2f %.2f %s %d %d %.2f %.2f %.2f %ld\n",
                 ms_between(f.start, next_start), ms_between(f.start, f.work_end),
                 autopilot_state_name(f.state).c_str(), f.load ? 1 : 0, f.shot ? 1 : 0, f.fill.queued,
                 f.fill.filled, f.fill.blended, f.saves);
}
} // namespace

std::vector<AutopilotStep> autopilot_parse(const std::string& text) {
    std::vector<AutopilotStep> steps;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        words.clear();
        words.seekg(0);
        AutopilotStep step;
        step.line = number;
        if (!parse_time(words, step)) {
            std::fprintf(stderr, "WARNING: autopilot: line %d: time expected.\n", number);
            continue;
        }
        if (!(words >> step.command) || !parse_arguments(words, step)) {
            std::fprintf(stderr, "WARNING: autopilot: line %d: cannot read '%s'.\n", number, line.c_str());
            continue;
        }
        steps.push_back(step);
    }
    return steps;
}

std::string autopilot_state_name(int state) {
    if (state < 0 || state >= static_cast<int>(std::size(STATE_NAMES))) return "";
    return STATE_NAMES[state];
}

int autopilot_state_from_name(const std::string& name) {
    for (int i = 1; i < static_cast<int>(std::size(STATE_NAMES)); ++i)
        if (!name.empty() && name == STATE_NAMES[i]) return i;
    return -1;
}

std::string autopilot_gameplay_state_name(int state) {
    if (state < 0 || state >= static_cast<int>(std::size(GAMEPLAY_STATE_NAMES))) return "";
    return GAMEPLAY_STATE_NAMES[state];
}

int autopilot_gameplay_state_from_name(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(GAMEPLAY_STATE_NAMES)); ++i)
        if (name == GAMEPLAY_STATE_NAMES[i]) return i;
    return -1;
}

void autopilot_init() {
    g = Autopilot{};
    if (const char* log = std::getenv("GLIMMER_FRAME_LOG"); log && *log) {
        g.frame_log.reset(std::fopen(log, "w"));
        if (!g.frame_log)
            std::fprintf(stderr, "ERROR: autopilot: cannot write the frame log %s.\n", log);
        else
            std::fprintf(g.frame_log.get(),
                         "# frame_ms work_ms state load shot queued filled blended saves\n");
    }
    const char* path = std::getenv("GLIMMER_AUTOPILOT");
    if (!path || !*path) return;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "ERROR: autopilot: cannot read %s.\n", path);
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    autopilot_load(autopilot_parse(text.str()));
}

void autopilot_free() {
    if (g.frame_log) write_frame_line(g.frame.work_end);
    g.frame_log.reset();
}

bool autopilot_active() {
    return g.loaded;
}

void autopilot_load(std::vector<AutopilotStep> steps) {
    g.steps = std::move(steps);
    g.next = 0;
    g.last_end_ms = 0;
    g.waiting = false;
    g.failed = false;
    g.loaded = true;
}

std::vector<AutopilotStep> autopilot_take_due(unsigned now_ms, const AutopilotWorld& world) {
    std::vector<AutopilotStep> due;
    while (g.next < g.steps.size()) {
        const AutopilotStep& step = g.steps[g.next];
        const unsigned at = step.relative ? g.last_end_ms + step.at_ms : step.at_ms;
        if (now_ms < at) break;
        if (step.command == "wait") {
            if (!g.waiting) {
                g.waiting = true;
                g.wait_began_ms = now_ms;
            }
            if (!wait_met(step, world)) {
                if (now_ms - g.wait_began_ms < step.timeout_ms) break;
                report_failed_wait(step, world);
                g.failed = true;
                g.next = g.steps.size();
                AutopilotStep quit;
                quit.line = step.line;
                quit.command = "quit";
                due.push_back(quit);
                break;
            }
            g.waiting = false;
            g.last_end_ms = now_ms;
            ++g.next;
            continue;
        }
        due.push_back(step);
        g.last_end_ms = now_ms;
        ++g.next;
        // The loop takes only the first press of a frame: a second click waits,
        // and so does anything after a key, which the next frame has seen.
        if (step.command == "click" || step.command == "key") break;
    }
    return due;
}

bool autopilot_failed() {
    return g.failed;
}

int autopilot_exit_status() {
    return g.failed ? 1 : 0;
}

void autopilot_update(unsigned elapsed_ms) {
    if (!g.loaded || g.next >= g.steps.size()) return;
    for (const AutopilotStep& step : autopilot_take_due(elapsed_ms, observe_game()))
        run_step(step);
}

bool autopilot_pointer(float* x, float* y) {
    if (!g.holds_pointer) return false;
    *x = g.x;
    *y = g.y;
    return true;
}

void autopilot_capture(int width, int height) {
    if (g.shots.empty()) return;
    std::vector<uint8_t> rgba = gl_backend_read_frame(width, height);
    // The frame's alpha is whatever blending left; a screenshot is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    for (const std::string& path : g.shots) {
        std::error_code ignored; // a folder that cannot be made fails the write below
        if (const auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent, ignored);
        if (!surface || IMG_SavePNG(surface, path.c_str()) != 0)
            std::fprintf(stderr, "ERROR: autopilot: cannot write %s.\n", path.c_str());
        else
            std::fprintf(stderr, "autopilot: screenshot %s\n", path.c_str());
    }
    SDL_FreeSurface(surface);
    g.shots.clear();
    g.frame.shot = true;
}

void autopilot_frame_begin() {
    if (!g.frame_log) return;
    const Uint64 now = SDL_GetPerformanceCounter();
    write_frame_line(now);
    g.frame = FrameRecord{};
    g.frame.start = now;
    g.frame.state_at_start = game_get_state();
    g.frame.saves_at_start = save_writer_handed_over();
}

void autopilot_frame_end(bool loaded_location) {
    if (!g.frame_log) return;
    FrameRecord& f = g.frame;
    f.work_end = SDL_GetPerformanceCounter();
    f.saves = save_writer_handed_over() - f.saves_at_start;
    f.state = game_get_state();
    f.fill = gl_backend_fill();
    f.ended = true;
    // Entering the menu or the gameplay loads a location on the main thread;
    // the loading screen's frames load pictures.
    const bool entered_a_location =
        f.state != f.state_at_start && (f.state == STATE_MENU || f.state == STATE_GAMEPLAY);
    f.load = loaded_location || entered_a_location || f.state == STATE_LOADING ||
             f.state_at_start == STATE_LOADING;
    if (!g.first_frame_noted) note_first_frame();
}

long autopilot_resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void autopilot_push_left_button(bool pressed) {
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}
