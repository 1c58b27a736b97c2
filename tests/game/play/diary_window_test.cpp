// The diary window over a diary file of the test's own: opening on the last
// page of Tasks, turning over empty pages with the paper sound, the section
// tabs, entries placed and coloured by style, twenty at most, the hover
// highlights, and closing by the close highlight or a click off the book.
// Headless, over the whole start-up.
#include "game/play/diary_window.h"

#include "game/game_fixture.h"
#include "game/play/gameplay.h"
#include "media/media.h"
#include "render/quad.h"
#include "world/diary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Tasks on pages 1 to 4 (one title each, ids 1 to 4), a page of Tasks with
// every style (id 10, page 5), a page of Notes with 22 lines (id 20).
std::string diary_text() {
    std::string text = R"(-- the test's diary
#p1 1 1 1 0 1 TEXT "Page one"
#p2 2 1 2 0 1 TEXT "Page two"
#p3 3 1 3 0 1 TEXT "Page three"
#p4 4 1 4 0 1 TEXT "Page four"
#title 10 1 5 0 1 TEXT "A title"
#bullet 10 1 5 2 2 TEXT "=  a bullet"
#tick 10 1 5 12 0 TEXT "=  a tick"
#picture 10 1 5 5 0 PICTURE "gui/cross.png"
)";
    for (int i = 0; i < 22; ++i)
        text += "#many 20 2 1 " + std::to_string(i % 20) + " 0 TEXT \"Line " + std::to_string(i) + "\"\n";
    return text;
}

class DiaryWindow : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        diary_file = home / "diary.txt";
        write(diary_file, diary_text());
        diary_init(diary_file.string());
        ASSERT_EQ(diary_count(), 30);
    }

    static const DiaryWindowQuads& q() { return diary_window_quads(); }
    static bool shown(const Quad* quad) { return !quad_is_hidden(quad); }
    static void click(const Quad* quad) { gameplay_treat_click(quad->x, quad->y); }
    static void open() { gameplay_set_state(GP_DIARY); }
    // Clicks a quad; true when a sound effect was played.
    static bool click_sounds(const Quad* quad) {
        const int effect = media_next_effect_index();
        click(quad);
        return media_next_effect_index() != effect;
    }
    static int items_with_texture() {
        int n = 0;
        for (const Quad* item : q().items)
            n += item->texture.get() ? 1 : 0;
        return n;
    }

    fs::path diary_file;
};
} // namespace

TEST_F(DiaryWindow, OpensOnTheLastTaskPageAndTurnsOverEmptyPages) {
    diary_show(1);
    diary_show(4); // pages 2 and 3 stay empty
    open();
    EXPECT_EQ(gameplay_get_state(), GP_DIARY);
    for (const Quad* quad : {gameplay_high_backdrop(), q().book, q().prev, q().tasks.front, q().notes.shadow})
        EXPECT_TRUE(shown(quad));
    EXPECT_EQ(diary_window_section(), DIARY_TASKS);
    EXPECT_EQ(diary_window_page(), 4);
    EXPECT_FALSE(shown(q().next)); // the last page
    EXPECT_EQ(items_with_texture(), 1);
    for (const Quad* item : q().items)
        EXPECT_TRUE(shown(item));

    EXPECT_TRUE(click_sounds(q().prev_over));
    EXPECT_EQ(diary_window_page(), 1);
    EXPECT_FALSE(shown(q().prev));
    EXPECT_TRUE(shown(q().next));
    EXPECT_EQ(q().items[0]->texture.get(), diary_page_entries(DIARY_TASKS, 1)[0]->texture);

    EXPECT_FALSE(click_sounds(q().prev_over)) << "no page before the first";
    EXPECT_EQ(diary_window_page(), 1);
    EXPECT_TRUE(click_sounds(q().next_over));
    EXPECT_EQ(diary_window_page(), 4);
    EXPECT_FALSE(click_sounds(q().next_over)) << "no page after the last";

    diary_show(2); // now page 2 has an entry to stop at
    click(q().prev_over);
    EXPECT_EQ(diary_window_page(), 2);
    EXPECT_EQ(gameplay_get_state(), GP_DIARY);
}

TEST_F(DiaryWindow, HoverHighlightsOnlyButtonsThatTurn) {
    diary_show(1);
    diary_show(2);
    open(); // page 2 of 2
    diary_window_over(q().next_over->x, q().next_over->y);
    EXPECT_FALSE(shown(q().next_over)) << "the last page";
    diary_window_over(q().prev_over->x, q().prev_over->y);
    EXPECT_TRUE(shown(q().prev_over));
    diary_window_over(q().close_over->x, q().close_over->y);
    EXPECT_FALSE(shown(q().prev_over));
    EXPECT_TRUE(shown(q().close_over));
    diary_window_over(q().notes.front->x, q().notes.front->y);
    EXPECT_FALSE(shown(q().close_over));
    EXPECT_FLOAT_EQ(q().notes.shadow->r, 1.0f);
    EXPECT_FLOAT_EQ(q().tasks.shadow->r, 0.0f);
    diary_window_over(600, 400);
    EXPECT_FLOAT_EQ(q().notes.shadow->r, 0.0f);
}

TEST_F(DiaryWindow, TabsOpenTheLastPageOfTheirSection) {
    diary_show(3);
    open();
    EXPECT_EQ(diary_window_page(), 3);
    // Nothing revealed in Notes: page 1, empty, with no page to turn to.
    click(q().notes.front);
    EXPECT_EQ(diary_window_section(), DIARY_NOTES);
    EXPECT_EQ(diary_window_page(), 1);
    EXPECT_EQ(items_with_texture(), 0);
    EXPECT_FALSE(shown(q().prev));
    EXPECT_FALSE(shown(q().next));
    EXPECT_FALSE(click_sounds(q().next_over)); // and turning does nothing (it never loops)
    EXPECT_EQ(diary_window_page(), 1);

    click(q().tasks.front);
    EXPECT_EQ(diary_window_section(), DIARY_TASKS);
    EXPECT_EQ(diary_window_page(), 3);
    EXPECT_EQ(gameplay_get_state(), GP_DIARY);

    // Closing and opening again always starts on the last page of Tasks.
    gameplay_set_state(GP_PLAY);
    diary_show(20);
    open();
    EXPECT_EQ(diary_window_section(), DIARY_TASKS);
    EXPECT_EQ(diary_window_page(), 3);
}

TEST_F(DiaryWindow, EntriesArePlacedByStyleAndAPageShowsTheFirstTwenty) {
    diary_show(10);
    open();
    ASSERT_EQ(diary_window_page(), 5);
    const auto entries = diary_page_entries(DIARY_TASKS, 5);
    ASSERT_EQ(entries.size(), 4u);
    struct Expected {
        float r, g, b;
        bool indented;
    };
    const Expected expected[] = {
        {0, 0, 0, false},           // title: black, centred on its half
        {0.1f, 0.5f, 0.0f, true},   // bullet: green
        {0.03f, 0.15f, 0.4f, true}, // tick: dark blue
        {1, 1, 1, true},            // picture: its own colours
    };
    for (size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE(k);
        const DiaryEntry& e = *entries[k];
        const Quad* item = q().items[k];
        EXPECT_EQ(item->texture.get(), e.texture);
        EXPECT_FLOAT_EQ(item->r, expected[k].r);
        EXPECT_FLOAT_EQ(item->g, expected[k].g);
        EXPECT_FLOAT_EQ(item->b, expected[k].b);
        EXPECT_FLOAT_EQ(item->x, expected[k].indented ? e.x + e.width / 2 - 180 : e.x);
        EXPECT_FLOAT_EQ(item->y, e.y);
        EXPECT_FLOAT_EQ(item->width, e.width);
        EXPECT_FLOAT_EQ(item->height, e.height);
    }
    // The right half's lines start at 573.
    EXPECT_FLOAT_EQ(q().items[2]->x - q().items[2]->width / 2, 573);
    EXPECT_EQ(items_with_texture(), 4);

    diary_show(20);
    click(q().notes.front);
    const auto many = diary_page_entries(DIARY_NOTES, 1);
    ASSERT_EQ(many.size(), 22u);
    for (int k = 0; k < DIARY_ITEMS; ++k)
        EXPECT_EQ(q().items[k]->texture.get(), many[k]->texture) << k;
}

TEST_F(DiaryWindow, AClickOffTheBookOrOnTheCloseHighlightClosesItAndTheMarginDoesNothing) {
    diary_show(1);
    open();
    gameplay_treat_click(30, 300); // the book's left margin
    EXPECT_EQ(gameplay_get_state(), GP_DIARY);
    gameplay_treat_click(1010, 100); // beside the book
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    for (const Quad* quad : {gameplay_high_backdrop(), q().book, q().prev, q().next, q().tasks.front,
                             q().notes.shadow, q().items[0]})
        EXPECT_FALSE(shown(quad));

    open();
    click(q().close_over);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().close_over));
}
