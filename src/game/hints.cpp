// NOTE: placeholder definitions so the gameplay links while this module is built.
#include "game/hints.h"

void hints_init() {}
void hints_free() {}
void hints_set_timing(int64_t, int64_t, bool) {}
void hints_reset_charges() {}
int hints_hint_charge() {
    return 0;
}
int hints_skip_charge() {
    return 0;
}
void hints_add_hint_step() {}
void hints_minigame_left() {}
void gui_show_hint_charge(int) {}
void gui_show_skip_charge(int) {}
void gui_request_hint() {}
void gui_request_skip() {}
void gui_show_idea(const std::string&) {}
void gui_show_task(const std::string&) {}
void gui_diary_glow() {}
void gui_set_hint_blocked(bool) {}
