// NOTE: placeholder definitions so the gameplay links while this module is built.
#include "game/diary_window.h"

void diary_window_build() {}
int diary_open_page(int, int) {
    return 0;
}
void diary_window_enter() {}
void diary_window_leave() {}
void diary_window_hide_items() {}
void diary_window_click(float, float) {}
void diary_window_over(float, float) {}
