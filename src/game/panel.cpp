// NOTE: placeholder definitions so the gameplay links while this module is built.
#include "game/panel.h"

namespace {
// Nothing here writes it, so gui_notice_quads always returns its default-constructed value.
PanelNoticeQuads g_notice_quads;
}

void gui_init() {}
void gui_free() {}
void gameplay_set_mode(int) {}
int gameplay_get_mode() {
    return 0;
}
void gameplay_gui_show() {}
void gui_hide_all() {}
// Clicks and hovers report 0 whatever the point, and the mode and menu queries answer 0 and false
// whatever was set before.
int gui_handle_click(float, float) {
    return 0;
}
int gui_handle_over(float, float) {
    return 0;
}
void gui_open_menu() {}
void gui_close_menu() {}
bool gui_menu_open() {
    return 0;
}
void gui_refresh_inventory() {}
void gui_lower_inventory() {}
PanelListEntry gui_list_entry(int) {
    return {};
}
const PanelNoticeQuads& gui_notice_quads() {
    return g_notice_quads;
}
