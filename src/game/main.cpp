// Program entry: the command line, the game's folder and identity, the
// window, then the main loop, then the way out.
#include "core/message_box.h"
#include "core/startup_clock.h"
#include "game/author_start.h"
#include "game/command_line.h"
#include "game/data_folder.h"
#include "game/drivers/autopilot.h"
#include "game/game.h"
#include "game/identity.h"
#include "media/media.h"
#include "render/display.h"
#include "render/picture_prefetch.h"
#include "save/filesystem.h"
#include "save/profiles.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <optional>
#include <thread>
#include <vector>

namespace {
// Exit status of a mistake on the command line and of a game that is not there.
constexpr int USAGE_STATUS = 2;

// Reads the game's identity and hands its names to the modules that use them.
bool take_identity(const std::string& location) {
    GameIdentity game;
    if (!identity_read(IDENTITY_FILE, game)) {
        message_box_show(std::string("ERROR: ") + IDENTITY_FILE + " is damaged; standard error says where.");
        return false;
    }
    identity_set(game);
    filesystem_set_game(game.maker, game.game);
    profiles_set_start_location(location.empty() ? game.start : location);
    return true;
}

// The window's title and icon. Without an icon picture the window keeps the
// system's; only an icon the game names itself is missed aloud.
void dress_window(Display* display) {
    const GameIdentity& game = identity_get();
    display_set_caption(display, game.title.c_str());
    const std::string icon = identity_data_path(game.icon);
    if (!display_set_icon(display, icon) && game.icon != GameIdentity{}.icon)
        std::fprintf(stderr, "WARNING: %s: the icon %s cannot be read.\n", IDENTITY_FILE, icon.c_str());
}
// Workers decode the interface's pictures while the window, the media system
// and the screens are made; the loop ends the prefetch after its first frame,
// and leaving main ends it whatever happened.
struct InterfacePrefetch {
    InterfacePrefetch() {
        std::vector<std::string> pictures = picture_prefetch_list("share/frostwick/gui", true);
        for (std::string& picture : picture_prefetch_list("share/frostwick/common", false))
            pictures.push_back(std::move(picture));
        picture_prefetch_start(std::move(pictures),
                               static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    }
    ~InterfacePrefetch() { picture_prefetch_finish(); }
    InterfacePrefetch(const InterfacePrefetch&) = delete;
    InterfacePrefetch& operator=(const InterfacePrefetch&) = delete;
};
} // namespace

int main(int argc, char** argv) {
    CommandLine line = command_line_parse(argc, argv);
    if (const int status = command_line_answer(line, stdout, stderr); status >= 0) return status;
    if (!data_folder_enter(line.data, "glimmerhollow")) return USAGE_STATUS;
    if (!take_identity(line.location)) return EXIT_FAILURE;
    const bool author_start = author_start_wanted(line.location);
    if (author_start && !author_start_prepare()) return EXIT_FAILURE;

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    startup_clock_open();
    // Decoded pictures are large and short-lived (gone once uploaded): with a
    // fixed threshold each is mapped and unmapped on its own, instead of
    // raising the threshold and leaving holes in the heap that stay resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const InterfacePrefetch prefetch;
    std::optional<StartupTimer> window_timer(StartupPhase::WINDOW_AND_GL);
    Display* display = display_init(0);
    if (!display || !display->window) {
        std::fprintf(stderr, "ERROR: cannot open the game window: %s\n", SDL_GetError());
        if (author_start) author_start_finish();
        return 1;
    }
    dress_window(display);
    gl_init();
    window_timer.reset();
    std::vector<char*> gstreamer = command_line_gstreamer_argv(line, argv[0]);
    {
        const StartupTimer timer(StartupPhase::MEDIA);
        media_init(static_cast<int>(gstreamer.size()), gstreamer.data());
    }
    game_run(author_start);
    media_shutdown();
    display_free();
    SDL_Quit();
    if (author_start) author_start_finish();
    // A walkthrough whose wait gave up fails its run.
    return autopilot_exit_status();
}
