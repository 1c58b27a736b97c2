// The diary window: turning pages over empty ones, the two sections' tabs,
// hover highlights and closing. The entries and which of them the story has
// revealed belong to world/diary.h; this module only places them.
#include "game/play/diary_window.h"

#include "game/play/gameplay.h"
#include "media/media.h"
#include "render/quad.h"
#include "render/text.h"
#include "render/textures.h"
#include "world/diary.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char* GUI = "share/frostwick/gui/";
constexpr const char* PAGE_SOUND = "effects/paper.ogg";
constexpr int TITLE_STYLE = 1, BULLET_STYLE = 2;
// Lines other than titles start at this distance left of their half's centre.
constexpr float LINE_INDENT = 180;
constexpr float ITEM_DEPTH = 8.8f;

struct DiaryWindow {
    DiaryWindowQuads quads;            // built at start-up on the main thread; the Scene owns them
    Relaxed<int> section{DIARY_TASKS}; // the open section; written by whoever opens a page
    Relaxed<int> page{1};              // the open page, from 1; written the same way
} g;

std::string gui(const char* file) {
    return std::string(GUI) + file;
}

void show_if(Quad* quad, bool visible) {
    if (visible)
        quad_show(quad);
    else
        quad_hide(quad);
}

// The page buttons follow the open page: none before the first, none after the last.
void update_page_buttons(int page, int last) {
    const DiaryWindowQuads& q = g.quads;
    if (page < 2) {
        quad_hide(q.prev);
        quad_hide(q.prev_over);
    } else {
        quad_show(q.prev);
    }
    if (page < last) {
        quad_show(q.next);
    } else {
        quad_hide(q.next);
        quad_hide(q.next_over);
    }
}

// An entry on item quad k: colour and place by its kind and style.
void place_item(Quad* item, const DiaryEntry& entry) {
    float x = entry.x;
    if (entry.type == DIARY_PICTURE)
        quad_set_colour(item, 1, 1, 1);
    else if (entry.style == TITLE_STYLE)
        quad_set_colour(item, 0, 0, 0);
    else if (entry.style == BULLET_STYLE)
        quad_set_colour(item, 0.1f, 0.5f, 0.0f);
    else
        quad_set_colour(item, 0.03f, 0.15f, 0.4f);
    // Titles are centred on their half; every other entry starts at its left margin.
    if (entry.style != TITLE_STYLE) x = entry.x + entry.width / 2 - LINE_INDENT;
    quad_set_position(item, x, entry.y);
    quad_set_size(item, entry.width, entry.height);
    quad_set_texture(item, entry.texture);
}

// Turns from the open page towards the target page, one page at a time,
// until a page has entries or the target is opened; true when one had entries.
bool turn_towards(int target) {
    if (target == g.page) return false;
    const int step = target > g.page ? 1 : -1;
    for (int page = g.page + step;; page += step) {
        if (diary_open_page(g.section, page)) return true;
        if (page == target) return false;
    }
}

bool on_tab(const Caption& tab, float x, float y) {
    return quad_hit(tab.front, x, y) != 0;
}
} // namespace

void diary_window_build() {
    DiaryWindowQuads& q = g.quads;
    q.book = widget_picture(gui("diary.png"), 504, 454, 998, 605, 8.2f);
    q.next = widget_picture(gui("next_page.png"), 760, 643, 75, 43, 8.4f);
    q.next_over = widget_picture(gui("next_page_over.png"), 760, 643, 97, 65, 8.6f);
    q.prev = widget_picture(gui("prev_page.png"), 357, 643, 75, 43, 8.4f);
    q.prev_over = widget_picture(gui("prev_page_over.png"), 357, 643, 97, 65, 8.6f);
    q.close_over = widget_picture(gui("diary_close_over.png"), 964, 671, 44, 44, 8.6f);
    const TextFont tab_font{FONT_CAPTIONS, 24};
    q.tasks = widget_caption("#TEXT_TASKS", tab_font, 96, 548, 8.4f, 8.6f);
    q.notes = widget_caption("#TEXT_NOTES", tab_font, 96, 452, 8.4f, 8.6f);
    for (Quad*& item : q.items)
        item = widget_quad(0, 0, 0, 0, ITEM_DEPTH);
    g.section = DIARY_TASKS;
    g.page = 1;
}

int diary_open_page(int section, int page) {
    page = std::max(page, 1);
    g.section = section;
    g.page = page;
    const DiaryWindowQuads& q = g.quads;
    const std::vector<const DiaryEntry*> entries = diary_page_entries(section, page);
    for (Quad* item : q.items)
        quad_set_texture(item, nullptr);
    // A page holds twenty lines: entries beyond the twentieth are not drawn.
    const size_t count = std::min<size_t>(entries.size(), DIARY_ITEMS);
    for (size_t k = 0; k < count; ++k)
        place_item(q.items[k], *entries[k]);
    update_page_buttons(page, diary_last_page(section));
    return count > 0 ? 1 : 0;
}

void diary_window_enter() {
    const DiaryWindowQuads& q = g.quads;
    for (Quad* quad : {q.book, q.next, q.prev})
        quad_show(quad);
    caption_show(q.tasks);
    caption_show(q.notes);
    // The diary always opens on the newest page of tasks.
    diary_open_page(DIARY_TASKS, diary_last_page(DIARY_TASKS));
    for (Quad* item : q.items)
        quad_show(item);
}

void diary_window_leave() {
    const DiaryWindowQuads& q = g.quads;
    for (Quad* quad : {q.book, q.next, q.next_over, q.prev, q.prev_over, q.close_over})
        quad_hide(quad);
    caption_hide(q.tasks);
    caption_hide(q.notes);
    diary_window_hide_items();
}

void diary_window_hide_items() {
    for (Quad* item : g.quads.items)
        if (item) quad_hide(item);
}

void diary_window_click(float x, float y) {
    const DiaryWindowQuads& q = g.quads;
    bool found = false;
    // Turning skips empty pages. The last page only rises, and a section with
    // nothing revealed has none: page 1 then has nowhere to go.
    if (quad_hit(q.next_over, x, y) && g.page < diary_last_page(g.section)) {
        found = turn_towards(diary_last_page(g.section));
        media_play_effect(PAGE_SOUND);
    }
    if (!found && quad_hit(q.prev_over, x, y) && g.page > 1) {
        turn_towards(1);
        media_play_effect(PAGE_SOUND);
    }
    if (on_tab(q.tasks, x, y)) diary_open_page(DIARY_TASKS, diary_last_page(DIARY_TASKS));
    if (on_tab(q.notes, x, y)) diary_open_page(DIARY_NOTES, diary_last_page(DIARY_NOTES));
    if (!quad_hit(q.book, x, y) || quad_hit(q.close_over, x, y)) gameplay_set_state(GP_PLAY);
}

void diary_window_over(float x, float y) {
    const DiaryWindowQuads& q = g.quads;
    show_if(q.next_over, quad_hit(q.next_over, x, y) && g.page < diary_last_page(g.section));
    show_if(q.prev_over, quad_hit(q.prev_over, x, y) && g.page > 1);
    show_if(q.close_over, quad_hit(q.close_over, x, y) != 0);
    for (const Caption* tab : {&q.tasks, &q.notes}) {
        if (on_tab(*tab, x, y))
            caption_set_shadow_colour(*tab, HOVER_R, HOVER_G, HOVER_B);
        else
            caption_set_shadow_colour(*tab, 0, 0, 0);
    }
}

const DiaryWindowQuads& diary_window_quads() {
    return g.quads;
}

int diary_window_section() {
    return g.section;
}

int diary_window_page() {
    return g.page;
}
