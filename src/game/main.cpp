// Program entry: the window, then the main loop, then the way out.
#include "game/drivers/autopilot.h"
#include "game/game.h"
#include "media/media.h"
#include "render/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    Display* display = display_init(0);
    if (!display || !display->window) {
        std::fprintf(stderr, "ERROR: cannot open the game window: %s\n", SDL_GetError());
        return 1;
    }
    display_set_caption(display, "Glimmerhollow");
    gl_init();
    media_init(argc, argv);
    game_run(argc, argv);
    media_shutdown();
    display_free();
    SDL_Quit();
    // A walkthrough whose wait gave up fails its run.
    return autopilot_exit_status();
}
