// Diary entries: the file's word rules, quoted texts through the tags, the
// styles' fonts, alignment and marks, places, revealing by 16-bit ids, the
// last pages, and the missing file and the two fatal errors.
#include "world/diary.h"
#include "world_fixture.h"

#include "render/text.h"
#include "world/tags.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
using world_test::fs::path;

// Each test runs in a fresh data tree, with the build's fonts linked in and a three-tag table that
// the quoted texts below may name.
class Diary : public world_test::DataTree {
protected:
    void SetUp() override {
        // Set before the data tree and any loader start; the fatal-error test then expects the
        // box's text on standard error as a "Message: " line after the error line.
        setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);
        DataTree::SetUp();
        // The diary's font comes from the generated demo tree of the build folder.
        const path fonts = old_dir / "share/frostwick/fonts";
        // Stops the set-up with a hint when the fonts are not found under old_dir, rather than
        // letting every text entry fail on its own later.
        ASSERT_TRUE(world_test::fs::exists(fonts / "j.ttf")) << "run from the build folder";
        // The link makes share/frostwick/fonts inside the data tree point at the build's fonts, so
        // no font file is copied.
        world_test::fs::create_directory_symlink(fonts, data_path("fonts"));
        data("common/tags.txt", "#DIARY_TITLE \"The lanterns\"\n"
                                "#DIARY_OIL \"=  Find the lantern oil\"\n"
                                "#DIARY_LAMP \"gui/lamp.png\"\n");
        // Read before any diary_init, because a quoted text starting with "#" is looked up here:
        // "#DIARY_TITLE" becomes "The lanterns", while an unknown "#DIARY_NONE" stays as written.
        tags_init(data_path("common/tags.txt").string());
        // The value of #DIARY_LAMP names this 30 by 20 picture, which the picture entry's texture
        // is then found as in the cache.
        picture("gui/lamp.png", 30, 20);
    }
    void TearDown() override {
        // Undoes the set-up in reverse: the diary, then the tags, then the fonts its text textures
        // were drawn with, and the data tree last.
        diary_release();
        tags_cleanup();
        text_close_fonts();
        DataTree::TearDown();
    }
    // Reads the text as the diary file; returns what went to standard error.
    std::string init(const std::string& text) {
        // Replaces any earlier diary file under share/frostwick/, the same path diary_init is
        // given below.
        data("common/diary.txt", text);
        // Only standard error is captured; a read without problems prints nothing, so most tests
        // compare the result with "".
        testing::internal::CaptureStderr();
        diary_init("share/frostwick/common/diary.txt");
        return testing::internal::GetCapturedStderr();
    }
    // Entries in the order diary_for_each visits them, which in these tests matches the order of
    // the file's lines.
    std::vector<DiaryEntry*> entries() {
        std::vector<DiaryEntry*> all;
        diary_for_each([&](DiaryEntry& e) { all.push_back(&e); });
        return all;
    }
    // Keeps the order of the list, so page order can be compared as plain numbers.
    std::vector<int> ids(const std::vector<const DiaryEntry*>& list) {
        std::vector<int> out;
        for (const DiaryEntry* e : list)
            out.push_back(e->id);
        return out;
    }
};

// The first column with any coverage in the rows [top, bottom) of a text texture.
int first_inked_column(const Texture* t, int top, int bottom) {
    // Walks columns from the left and, inside each, the rows [top, bottom); the first pixel with
    // alpha above 64 ends the search, and -1 means the band has no ink or is empty (top >=
    // bottom).
    for (int x = 0; x < t->width; ++x)
        for (int y = top; y < bottom; ++y)
            if (texture_alpha_at(t, x, y) > 64) return x;
    return -1;
}

TEST_F(Diary, EntriesGetTheirStyleFontPlaceAndTexture) {
    // The first line is a comment, and the type words "text" and "Picture" show that the type is
    // matched without regard to case.
    EXPECT_EQ(init("-- Tasks, page 1\n"
                   "#t 1 1 1 0 1 TEXT \"#DIARY_TITLE\"\n"
                   "#a 2 1 1 3 2 text \"=  Ring the bell\"\n"
                   "#b 3 1 1 12 0 TEXT \"#DIARY_OIL\"\n"
                   "#c 4 2 2 19 7 TEXT \"=  Seventh style\"\n"
                   "#p 5 2 1 10 0 Picture \"#DIARY_LAMP\"\n"),
              "");
    const auto all = entries();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(diary_count(), 5);
    struct Expected {
        int type, id, section, page, line, style;
        const char* text;
        float x, y;
        // The font size the text was drawn at: 40 for the title style 1, and 32 for styles 0, 2
        // and 7.
        unsigned points; // 0 for the picture
    } const expected[] = {
        {DIARY_TEXT, 1, 1, 1, 0, 1, "The lanterns", 360, 590, 40},
        {DIARY_TEXT, 2, 1, 1, 3, 2, "\xE2\x80\xA2Ring the bell", 360, 470, 32},
        {DIARY_TEXT, 3, 1, 1, 12, 0,
         "\xE2\x88\x9A"
         "Find the lantern oil",
         753, 510, 32},
        {DIARY_TEXT, 4, 2, 2, 19, 7,
         "\xE2\x88\x9A"
         "Seventh style",
         753, 230, 32},
        {DIARY_PICTURE, 5, 2, 1, 10, 0, "gui/lamp.png", 753, 590, 0},
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const DiaryEntry& e = *all[i];
        const Expected& x = expected[i];
        SCOPED_TRACE(x.text);
        EXPECT_EQ(e.type, x.type);
        EXPECT_EQ(e.id, x.id);
        EXPECT_EQ(e.section, x.section);
        EXPECT_EQ(e.page, x.page);
        EXPECT_EQ(e.line, x.line);
        EXPECT_EQ(e.style, x.style);
        EXPECT_EQ(e.text, x.text);
        EXPECT_EQ(e.x, x.x);
        EXPECT_EQ(e.y, x.y);
        // Every entry starts hidden until diary_show reveals its id.
        EXPECT_FALSE(e.shown);
        ASSERT_NE(e.texture, nullptr);
        // A text entry's texture is keyed by its shown text and diary font size, a picture's by
        // its full path, so equality means the entry uses the cached texture and not a copy.
        const Texture* want = x.points ? textures_find(cache, text_key(x.text, {FONT_DIARY, x.points}))
                                       : textures_find(cache, "share/frostwick/gui/lamp.png");
        EXPECT_EQ(e.texture, want);
        // The entry's size is the texture's size, whichever kind it is.
        EXPECT_EQ(e.width, e.texture->width);
        EXPECT_EQ(e.height, e.texture->height);
    }
}

// Each text has a wide first line and the short second line "x", so where "x" starts tells the
// alignment.
TEST_F(Diary, TitlesAreCentredAndLinesLeftAligned) {
    init("#t 1 1 1 0 1 TEXT \"Wide first line of a title\\nx\"\n"
         "#l 2 1 1 1 0 TEXT \"Wide first line of a task\\nx\"\n");
    const auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    for (const DiaryEntry* e : all) {
        ASSERT_NE(e->texture, nullptr);
        // The top half of the texture holds the first line, the bottom half the second.
        const int half = e->texture->height / 2;
        const int first_line = first_inked_column(e->texture, 0, half);
        const int second_line = first_inked_column(e->texture, half, e->texture->height);
        if (e->style == 1) {
            // A centred "x" starts past the first third of the width.
            EXPECT_GT(second_line, e->texture->width / 3) << "the short line of a title sits in the middle";
        } else {
            // Left-aligned lines start within 8 columns of each other.
            EXPECT_LT(std::abs(second_line - first_line), 8) << "both lines of a task start at the left";
        }
    }
}

TEST_F(Diary, TheEqualsSignAndTwoBytesBecomeTheMarkWithoutCuttingACharacter) {
    // The tick is the mark of style 0, the bullet that of style 2, and the title style 1 has none.
    const char* tick = "\xE2\x88\x9A";
    const char* bullet = "\xE2\x80\xA2";
    // The first "=" and the two bytes after it become the mark; when those bytes end inside a
    // multi-byte character the whole character goes, so "=x" plus a two-byte character plus "y"
    // keeps only "y" after the tick.
    const struct {
        int style;
        const char* text;
        std::string shown;
    } cases[] = {
        {0, "=  Find the oil", std::string(tick) + "Find the oil"},
        {2, "=  Find the oil", std::string(bullet) + "Find the oil"},
        {1, "=  A title", "=  A title"},                    // titles keep their text
        {0, "x=y=zz", std::string("x") + tick + "zz"},      // the second "=" was overwritten
        {0, "==", tick},                                    // one "=" and one byte after it
        {0, "a=", std::string("a") + tick},                 // the text grows
        {0, "=", tick},                                     // a lone "="
        {0, "=\xC3\xA9x", std::string(tick) + "x"},         // "é" fills both bytes
        {0, "=x\xC3\xA9y", std::string(tick) + "y"},        // the third byte starts "é": all of it goes
        {0, "=\xE2\x88\x9Aok", std::string(tick) + "ok"},   // a "√" after the "=" goes whole
        {0, "=\xF0\x9F\x98\x80!", std::string(tick) + "!"}, // so does a four-byte character
        {2, "a =\xC3\xA9", std::string("a ") + bullet},     // at the very end
        {0, "A = B", std::string("A ") + tick},             // authors must leave the filler
    };
    // All cases go into one file, each as an entry with id 1, so one read turns them out in the
    // order of cases.
    std::string file;
    for (const auto& c : cases)
        file += "#e 1 1 1 0 " + std::to_string(c.style) + " TEXT \"" + c.text + "\"\n";
    // No error is printed, not even for texts that shrink to the mark alone or grow by it.
    EXPECT_EQ(init(file), "");
    const auto all = entries();
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->text, cases[i].shown) << cases[i].text;
        // Even a text reduced to the mark gets a texture.
        EXPECT_NE(all[i]->texture, nullptr) << cases[i].text;
    }
}

TEST_F(Diary, QuotedTextRunsFromTheFirstQuoteAfterTheTypeToTheLastOne) {
    EXPECT_EQ(init("#a 1 1 1 0 1 TEXT He said \"go\" now \"here\" -- not a comment\n"
                   "#\"b 2 1 1 0 1 TEXT \"quotes in the marker are not the text\"\n"
                   "#c 3 1 1 0 1 TEXT \"tab\\there \\\"q\\\" back\\\\slash \\101\"\n"
                   "#d 4 1 1 0 1 TEXT \"#DIARY_NONE\"\n"
                   "#e 5 1 1 0 1 TEXT   \"#DIARY_TITLE\"   \n"),
              "");
    std::vector<std::string> texts;
    for (const DiaryEntry* e : entries())
        texts.push_back(e->text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"go\" now \"here", "quotes in the marker are not the text",
                                        "tab\there \"q\" back\\slash A", "#DIARY_NONE", "The lanterns"}));
}

TEST_F(Diary, WordsCommentsAndLongWords) {
    // A word holds at most 15 characters: "abcdefghijklmno" is 15, so "#b" starts a new word, and
    // "#ABCDEFGHIJKLMNOP" is cut to "#ABCDEFGHIJKLMN", leaving "OP" where a number is expected, so
    // that entry alone is skipped with the one error line.
    const std::string errors =
        init("-- #x 9 1 1 0 1 TEXT \"a commented entry\"\n"
             "stray words 42 are skipped\n"
             "--joined #a 1 1 1 0 1 TEXT \"--joined is a word, not a comment\"\n"
             "abcdefghijklmno#b 2 1 1 0 1 TEXT \"the sixteenth character starts a word\"\n"
             "#ABCDEFGHIJKLMNOP 3 1 1 0 1 TEXT \"its last two letters are read as the id\"\n"
             "#c\n4\n1 1 0 1 TEXT \"numbers may follow on later lines\"\n"
             "#d 5 1 1 -99999999999999999999 0 TEXT \"numbers are held at the limits of an int\"\n");
    EXPECT_EQ(errors, "ERROR: share/frostwick/common/diary.txt: entry #ABCDEFGHIJKLMN: five numbers expected "
                      "before the entry type; skipped.\n");
    std::vector<int> read;
    for (const DiaryEntry* e : entries())
        read.push_back(e->id);
    // Id 9 was commented out and id 3 skipped; id 4's numbers were found across three lines.
    EXPECT_EQ(read, (std::vector<int>{1, 2, 4, 5}));
    // The too-small line number is held at INT_MIN, and the y derived from it lies far off the
    // page.
    EXPECT_EQ(entries().back()->line, INT_MIN);
    EXPECT_GT(entries().back()->y, 8e10f);
}

TEST_F(Diary, EntriesSharingAnIdInSixteenBitsAreRevealedTogether) {
    init("#a 5 1 1 0 1 TEXT \"first\"\n"
         "#b 6 1 1 1 0 TEXT \"other\"\n"
         "#c 5 1 1 2 0 TEXT \"second\"\n"
         "#d 65541 1 1 3 0 TEXT \"same id in 16 bits\"\n"
         "#e 5 1 2 0 0 TEXT \"next page\"\n");
    // Ids are compared in 16 bits: 65541 is 65536 + 5, so showing 5 also reveals entry d.
    diary_show(5);
    // Only shown entries of section 1, page 1 are listed, in file order.
    EXPECT_EQ(ids(diary_page_entries(1, 1)), (std::vector<int>{5, 5, 65541}));
    EXPECT_EQ(ids(diary_page_entries(1, 2)), (std::vector<int>{5}));
    // Nothing was placed in section 2, page 1.
    EXPECT_TRUE(diary_page_entries(2, 1).empty());
    // -65531 is 5 - 65536, which also matches 5 in 16 bits, so all three entries of page 1 hide at
    // once.
    diary_hide(-65531); // 5 in 16 bits
    EXPECT_TRUE(diary_page_entries(1, 1).empty());
    diary_show(6);
    diary_show(65541);
    // Entry 6 now sits between the two id-5 entries, as in the file.
    EXPECT_EQ(ids(diary_page_entries(1, 1)), (std::vector<int>{5, 6, 5, 65541}));
}

TEST_F(Diary, LastPagesOnlyRiseUntilAReset) {
    init("#a 1 1 1 0 1 TEXT \"tasks 1\"\n"
         "#b 2 1 3 0 1 TEXT \"tasks 3\"\n"
         "#c 3 2 2 0 1 TEXT \"notes 2\"\n"
         "#d 4 3 9 0 1 TEXT \"no such section\"\n");
    // Zero before any entry of the section is shown.
    EXPECT_EQ(diary_last_page(1), 0);
    diary_show(1);
    // Entry 4 belongs to section 3, so section 1 stays at page 1.
    diary_show(4);
    EXPECT_EQ(diary_last_page(1), 1);
    diary_show(2);
    diary_show(3);
    EXPECT_EQ(diary_last_page(1), 3); // raises the notes too
    diary_hide(2);
    diary_hide(3);
    // Hiding entries does not lower a last page.
    EXPECT_EQ(diary_last_page(1), 3);
    EXPECT_EQ(diary_last_page(2), 2);
    // Section 0 has no entries, and section 3 stays 0 even though entry 4 on its page 9 was shown.
    EXPECT_EQ(diary_last_page(0), 0);
    EXPECT_EQ(diary_last_page(3), 0);
    // The reset clears the last pages and hides every entry, as the loop below checks.
    diary_reset();
    EXPECT_EQ(diary_last_page(1), 0);
    EXPECT_EQ(diary_last_page(2), 0);
    for (const DiaryEntry* e : entries())
        EXPECT_FALSE(e->shown) << e->text;
}

TEST_F(Diary, AMissingFileLeavesAnEmptyDiary) {
    init("#a 1 1 1 0 1 TEXT \"from before\"\n");
    ASSERT_EQ(diary_count(), 1);
    testing::internal::CaptureStderr();
    // A second read of a missing file drops the earlier diary, prints the path as a Message line
    // and carries on without exiting.
    diary_init("share/frostwick/common/no-diary.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Message: share/frostwick/common/no-diary.txt\n");
    EXPECT_EQ(diary_count(), 0);
    // Showing an id in the empty diary leaves the last page at 0.
    diary_show(1);
    EXPECT_EQ(diary_last_page(1), 0);
}

TEST_F(Diary, AnUnknownTypeOrAnEmptyTextEndsTheProgram) {
    // Each case ends the program: the type word is reported as its first 16 characters, or empty
    // when the line stops after the numbers, and a text without two quotes on its line counts as
    // empty.
    const struct {
        const char* file;
        const char* line;
        const char* box;
    } cases[] = {
        {"#a 1 1 1 0 1 PICTUR \"x\"\n", "ERROR: %s: Unknown entry type: PICTUR\n",
         "ERROR: Unknown entry type in diary."},
        {"#a 1 1 1 0 1 PICTUREPICTUREPICTURE \"x\"\n", "ERROR: %s: Unknown entry type: PICTUREPICTUREPI\n",
         "ERROR: Unknown entry type in diary."},
        {"#a 1 1 1 0 1\n", "ERROR: %s: Unknown entry type: \n", "ERROR: Unknown entry type in diary."},
        {"#a 1 1 1 0 1 TEXT \"\"\n",
         "ERROR: %s: empty string #a. Text should be quoted and have at least one character.\n",
         "ERROR: empty string in tags"},
        {"#b 1 1 1 0 1 TEXT no quotes\n\"on the next line\"\n",
         "ERROR: %s: empty string #b. Text should be quoted and have at least one character.\n",
         "ERROR: empty string in tags"},
        {"#c 1 1 1 0 1 TEXT \"one quote\n",
         "ERROR: %s: empty string #c. Text should be quoted and have at least one character.\n",
         "ERROR: empty string in tags"},
    };
    // Both the path diary_init is given and the text substituted for each case's %s.
    const std::string file = "share/frostwick/common/diary.txt";
    for (const auto& c : cases) {
        data("common/diary.txt", c.file);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.line, file.c_str());
        std::string pattern; // the error line and the box's text, literally
        // The death test treats its matcher as a regular expression, so every special character is
        // escaped; it searches standard error for it, so the box's text needs no final newline.
        for (char ch : std::string(expected) + "Message: " + c.box) {
            if (std::strchr(".[]{}()\\*+?^$|", ch)) pattern += '\\';
            pattern += ch;
        }
        // diary_init runs in a child process, which must end with EXIT_FAILURE and print the
        // expected lines.
        EXPECT_EXIT(diary_init(file), testing::ExitedWithCode(EXIT_FAILURE), pattern) << c.file;
    }
}
} // namespace
