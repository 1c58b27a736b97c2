// The diary window: the book over the high backdrop with its page buttons,
// the Tasks and Notes tabs, the close highlight and twenty item quads that
// show the revealed entries of the open page (world/diary.h).
//
// Threads: main thread (clicks, moves, the gameplay state's enter and leave).
#pragma once

// Builds the window's quads (hidden). Main thread, at the end of gameplay_init.
void diary_window_build();
// Opens a page of a section; 1 when it has at least one entry.
int diary_open_page(int section, int page);
// GP_DIARY entered and left.
void diary_window_enter();
void diary_window_leave();
// Hides the twenty item quads (leaving the gameplay).
void diary_window_hide_items();
void diary_window_click(float x, float y);
void diary_window_over(float x, float y);
