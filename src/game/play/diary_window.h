// The diary window: the book over the high backdrop with its page buttons,
// the Tasks and Notes tabs, the close highlight and twenty item quads that
// show the revealed entries of the open page (world/diary.h).
//
// Threads: clicks and moves on the main thread; the gameplay state's enter
// and leave run under the gameplay's state lock on whichever thread changes
// the state (a script opening a dialog closes the diary).
#pragma once

#include "game/play/widgets.h"

struct Quad;

inline constexpr int DIARY_ITEMS = 20;

// The window's quads; the Scene owns them. A button's hovered copy is also
// its hot spot.
struct DiaryWindowQuads {
    Quad* book = nullptr;
    Quad* next = nullptr;
    Quad* next_over = nullptr;
    Quad* prev = nullptr;
    Quad* prev_over = nullptr;
    Quad* close_over = nullptr;
    Caption tasks, notes; // tabs: their fronts are the hot spots, their shadows light up
    Quad* items[DIARY_ITEMS] = {};
};

// Builds the window's quads (hidden). Main thread, at the end of gameplay_init.
void diary_window_build();
// Opens a page of a section (a page below 1 opens page 1): the first twenty
// revealed entries take the item quads and the page buttons follow the
// page; 1 when it has at least one entry.
int diary_open_page(int section, int page);
// GP_DIARY entered (the last page of Tasks opens) and left.
void diary_window_enter();
void diary_window_leave();
// Hides the twenty item quads (leaving the gameplay).
void diary_window_hide_items();
// Pages, tabs, and closing by the close highlight or a click off the book. Main thread.
void diary_window_click(float x, float y);
// The hover highlights. Main thread.
void diary_window_over(float x, float y);

// For tests: the quads and the open section and page.
const DiaryWindowQuads& diary_window_quads();
int diary_window_section();
int diary_window_page();
