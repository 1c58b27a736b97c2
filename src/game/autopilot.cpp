// The autopilot: timed inputs from a file, fed in as window events.
#include "game/autopilot.h"

#include "render/gl_backend.h"
#include "render/scene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// The one autopilot state; autopilot_init replaces it as a whole.
struct Autopilot {
    std::vector<AutopilotStep> steps; // in file order
    size_t next = 0;                  // first step not yet run
    // Once set this stays true, so autopilot_pointer keeps reporting the last placed position.
    bool holds_pointer = false;       // a move or click placed the pointer
    float x = 0, y = 0;               // that pointer, virtual units
    std::vector<std::string> shots;   // screenshots due after this frame's draw
    bool loaded = false;              // a file was given
} g;

// Splits on '+' and ignores unknown parts: "ctrl+shift" gives KMOD_LCTRL | KMOD_LSHIFT, and
// "ctrl+meta" gives KMOD_LCTRL alone. Only the left-hand modifiers are used.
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

// The event carries no position. The pointer position reaches the game through place_pointer
// instead.
void push_button(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void push_key(const AutopilotStep& step) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDL_GetKeyFromName(step.argument.c_str());
    event.key.keysym.mod = static_cast<Uint16>(step.mods);
    SDL_PushEvent(&event);
}

// Writes both the autopilot's own copy and the current scene's mouse fields. With no scene only
// the copy is kept, which autopilot_pointer returns.
void place_pointer(float x, float y) {
    g.holds_pointer = true;
    g.x = x;
    g.y = y;
    if (Scene* scene = scene_get()) {
        scene->mouse_x = x;
        scene->mouse_y = y;
    }
}
} // namespace

std::vector<AutopilotStep> autopilot_parse(const std::string& text) {
    std::vector<AutopilotStep> steps;
    std::istringstream lines(text);
    std::string line;
    // number counts every line, blank and '#' lines included, so warnings name the line as it
    // appears in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        AutopilotStep step;
        if (!(words >> step.at_ms)) {
            std::string first;
            std::istringstream again(line);
            // A line with no leading time is skipped silently when it is blank (nothing to read)
            // or starts with '#' after any spaces. Any other such line, for example "abc", gets a
            // warning.
            if ((again >> first) && first[0] != '#')
                std::fprintf(stderr, "WARNING: autopilot: line %d: time expected.\n", number);
            continue;
        }
        // A line holding only a time leaves command empty, which fails every branch below and is
        // reported.
        words >> step.command;
        bool ok = true;
        // Words after the expected arguments are ignored.
        if (step.command == "move" || step.command == "click")
            ok = static_cast<bool>(words >> step.x >> step.y);
        else if (step.command == "key") {
            ok = static_cast<bool>(words >> step.argument);
            std::string mods;
            if (words >> mods) step.mods = parse_mods(mods);
        } else if (step.command == "screenshot")
            ok = static_cast<bool>(words >> step.argument);
        else if (step.command != "quit")
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "WARNING: autopilot: line %d: cannot read '%s'.\n", number, line.c_str());
            continue;
        }
        steps.push_back(step);
    }
    return steps;
}

void autopilot_init() {
    // Resetting first means a second init starts again at step 0 with no pointer held and no shots
    // pending.
    g = Autopilot{};
    const char* path = std::getenv("GLIMMER_AUTOPILOT");
    if (!path || !*path) return;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "ERROR: autopilot: cannot read %s.\n", path);
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    g.steps = autopilot_parse(text.str());
    // Set even when no line parsed, so a file of only comments still makes the autopilot active.
    g.loaded = true;
}

bool autopilot_active() {
    return g.loaded;
}

void autopilot_update(unsigned elapsed_ms) {
    // Steps run in file order and are not sorted. The loop stops at the first step that is not yet
    // due: with "500 move" followed by "200 key", the key is sent at 500.
    while (g.next < g.steps.size() && g.steps[g.next].at_ms <= elapsed_ms) {
        const AutopilotStep& step = g.steps[g.next++];
        if (step.command == "move") {
            place_pointer(step.x, step.y);
        } else if (step.command == "click") {
            // The pointer is placed before the press and release are queued, so the click lands
            // where the step says.
            place_pointer(step.x, step.y);
            push_button(SDL_MOUSEBUTTONDOWN);
            push_button(SDL_MOUSEBUTTONUP);
        } else if (step.command == "key") {
            push_key(step);
        } else if (step.command == "screenshot") {
            // Only recorded here; the frame is saved after the draw, in autopilot_capture.
            g.shots.push_back(step.argument);
        } else if (step.command == "quit") {
            SDL_Event event{};
            // Steps after a quit that are already due still run in this call.
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
    }
}

bool autopilot_pointer(float* x, float* y) {
    if (!g.holds_pointer) return false;
    *x = g.x;
    *y = g.y;
    return true;
}

void autopilot_capture(int width, int height) {
    // One readback serves every screenshot due this frame, and each path gets the same image.
    if (g.shots.empty()) return;
    std::vector<uint8_t> rgba = gl_backend_read_frame(width, height);
    // The frame's alpha is whatever blending left; a screenshot is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    // The surface uses rgba's memory without copying it, so rgba must outlive the surface. The
    // pitch is 4 bytes per pixel.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    for (const std::string& path : g.shots) {
        // If the surface could not be made, every pending path is reported as not written.
        if (!surface || IMG_SavePNG(surface, path.c_str()) != 0)
            std::fprintf(stderr, "ERROR: autopilot: cannot write %s.\n", path.c_str());
        else
            std::fprintf(stderr, "autopilot: screenshot %s\n", path.c_str());
    }
    SDL_FreeSurface(surface);
    // Shots are cleared even when writing failed, so a failed screenshot is not tried again on the
    // next frame.
    g.shots.clear();
}
