// NOTE: placeholder definitions so the gameplay links while this module is built.
#include "game/preloader.h"

void preloader_init() {}
void preloader_free() {}
void preloader_begin() {}
void preloader_add(const std::string&) {}
void preloader_release(const std::string&) {}
void preloader_end() {}
void preloader_frame() {}
void preloader_hide_later() {}
bool preloader_running() {
    return 0;
}
