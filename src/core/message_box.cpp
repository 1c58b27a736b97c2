// Message boxes and programming-error checks.
#include "core/message_box.h"
#include "core/check.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// True only when GLIMMER_NO_MESSAGE_BOX is set, is not "0" and is not empty: "1" or "yes" turn
// boxes off, while "0", "" or an unset variable leave them on.
bool boxes_disabled() {
    const char* v = std::getenv("GLIMMER_NO_MESSAGE_BOX");
    return v && std::strcmp(v, "0") != 0 && v[0] != '\0';
}
} // namespace

void message_box_show(const std::string& text) {
    // SDL_ShowSimpleMessageBox returns 0 when the box was shown. When boxes are off, or when SDL
    // cannot show one, the text falls through to a single "Message: <text>" line on standard
    // error.
    if (!boxes_disabled() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Message", text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "Message: %s\n", text.c_str());
    std::fflush(stderr);
}

void check_failed(const char* function, const char* module, const char* expression) {
    // Prints the module before the function, then aborts without going through fatal_exit, so no
    // fatal handler or cleanup runs.
    std::fprintf(stderr, "ERROR:%s:%s: assertion failed: (%s)\n", module, function, expression);
    std::fflush(stderr);
    std::abort();
}
