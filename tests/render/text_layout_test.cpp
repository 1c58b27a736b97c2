// Text layout: texts that fit stay exactly as they are; others wrap at words
// (between ideographs too), long words break between characters, too tall
// texts shrink to the floor and then end in an ellipsis.
#include "render/text_layout.h"

#include "core/requests.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {
// The tests depend on this font file existing on disk.
const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextLayoutTest : public ::testing::Test {
protected:
    // requests_init sets up the queue that main_request_text_in_box uses from other threads.
    // TearDown undoes the setup in reverse: requests, then fonts, then the cache.
    void SetUp() override {
        gl_backend_set_headless(true);
        cache = textures_new();
        requests_init();
    }
    void TearDown() override {
        requests_free();
        text_close_fonts();
        textures_free(cache);
    }

    TextureCache* cache = nullptr;
};

// Splits at every newline, so the result always has one more entry than there are newlines. For
// example, "a\n\nb" gives {"a", "", "b"}. That count is what laid.lines is compared with.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// True when every byte sequence of the text is a whole UTF-8 character.
bool whole_characters(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: below 0x80 is 1, 0xC0 and up is 2, 0xE0 and up is 3,
        // 0xF0 and up is 4. A stray continuation byte (0x80 to 0xBF) gives 0 and fails. For
        // example, "é" is C3 A9, so its length is 2.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // A sequence cut short by the end of the text also fails.
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Dropping spaces and newlines lets a laid-out text match its source however the breaks were
// placed. A hyphen that ends a line is kept, so it still matches.
std::string without_breaks(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

// Each outcome implies the flags checked below. UNCHANGED sets none. WRAPPED sets wrapped. SHRUNK
// also sets shrunk. CUT sets wrapped, shrunk and cut.
enum Expect { UNCHANGED, WRAPPED, SHRUNK, CUT };

struct Case {
    const char* name;
    const char* text;
    TextBox box;
    Expect expect;
};

TEST_F(TextLayoutTest, EveryTextLandsInItsBox) {
    const TextFont font{FONT, 18};
    const Case cases[] = {
        {"ascii that fits", "Continue", {200, 40}, UNCHANGED},
        {"lines that fit, blank one kept", "Congratulations!\n\nYou found it:", {400, 200}, UNCHANGED},
        {"no box", "Grandmother's spectacles (4) and a great many other things", {}, UNCHANGED},
        {"ascii wraps", "Grandmother's spectacles (4)", {160, 200}, WRAPPED},
        {"accents wrap", "Großmutters Brille: Äpfel, Öl und Übermut à la française", {160, 300}, WRAPPED},
        {"cjk wraps between characters",
         "東京の夜は静かで、雪が降っている。猫が窓辺で眠る。",
         {100, 400},
         WRAPPED},
        {"long word breaks", "Supercalifragilisticexpialidocious", {100, 200}, WRAPPED},
        {"long accented word breaks",
         "Donaudampfschifffahrtsgesellschaftskapitänsmütze",
         {120, 300},
         WRAPPED},
        {"too short: smaller",
         "The Frost Wight blew out every lantern in Glimmerhollow tonight.",
         {300, 60},
         SHRUNK},
        {"too short at the floor: cut",
         "Only your grandmother's lantern can wake the great one again. It hangs in her room, but the attic "
         "key is lost somewhere in here.",
         {160, 40},
         CUT},
        {"cjk cut", "東京の夜は静かで、雪が降っている。猫が窓辺で眠る。", {60, 20}, CUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout laid;
        // Returns the texture and fills laid with the text, font and size actually used.
        Texture* texture = textures_gizmo_get_text_in_box(cache, c.text, TEXT_CENTRED, font, c.box, &laid);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(laid.text == c.text, c.expect == UNCHANGED);
        EXPECT_EQ(laid.wrapped, c.expect != UNCHANGED);
        EXPECT_EQ(laid.shrunk, c.expect == SHRUNK || c.expect == CUT);
        EXPECT_EQ(laid.cut, c.expect == CUT);
        EXPECT_TRUE(laid.fits);
        // The boxed texture is cached under its laid-out text and font, so a plain lookup of that
        // result finds the same object.
        EXPECT_EQ(texture, textures_gizmo_get_text(cache, laid.text.c_str(), TEXT_CENTRED, laid.font));

        // The texture itself lies inside the box: measuring agrees with rendering.
        if (c.box.width > 0) {
            EXPECT_LE(texture->width, c.box.width);
        }
        if (c.box.height > 0) {
            EXPECT_LE(texture->height, c.box.height);
        }
        EXPECT_EQ(texture->width, laid.width);
        EXPECT_EQ(texture->height, laid.height);
        // Only a cut text may go down to TEXT_FLOOR_POINTS, and a cut always ends exactly there.
        // Every other case stays at 13 points or more.
        EXPECT_GE(laid.font.size, c.expect == CUT ? TEXT_FLOOR_POINTS : 13u);
        if (c.expect == CUT) {
            EXPECT_EQ(laid.font.size, TEXT_FLOOR_POINTS);
        }

        // No character is cut, none is lost (but for what the ellipsis replaces), and no line starts with a
        // closing mark or a space.
        EXPECT_TRUE(whole_characters(laid.text));
        const std::vector<std::string> lines = split(laid.text);
        EXPECT_EQ(static_cast<int>(lines.size()), laid.lines);
        // The check starts at the second line and skips unchanged texts, whose own lines may start
        // any way. rfind(x, 0) == 0 means the line starts with x.
        for (size_t i = 1; i < lines.size() && c.expect != UNCHANGED; ++i) {
            EXPECT_NE(lines[i].rfind("、", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].rfind("。", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].rfind(" ", 0), 0u) << lines[i];
        }
        if (c.expect == CUT) {
            const std::string last = lines.back();
            // The ellipsis "…" is three bytes in UTF-8, hence the 3.
            EXPECT_EQ(last.substr(last.size() - 3), "…");
            // With the ellipsis removed, what is left must be a prefix of the source, ignoring
            // breaks.
            const std::string shown = without_breaks(laid.text.substr(0, laid.text.size() - 3));
            EXPECT_EQ(without_breaks(c.text).rfind(shown, 0), 0u) << shown;
        } else {
            EXPECT_EQ(without_breaks(laid.text), without_breaks(c.text));
        }
    }
}

TEST_F(TextLayoutTest, WrappingKeepsWholeWordsOnTheirLines) {
    TextLayout laid = text_layout("Grandmother's spectacles (4)", {FONT, 18}, {160, 200});
    EXPECT_EQ(laid.text, "Grandmother's\nspectacles (4)");
    laid = text_layout("Hoo-hoo! Wake up, little one.", {FONT, 18}, {90, 200});
    // The 90 box splits "Hoo-hoo!" after its hyphen, which stays on the first line.
    EXPECT_EQ(split(laid.text).front(), "Hoo-"); // a hyphen inside a word may end a line
}

TEST_F(TextLayoutTest, ABoxOfLinesIsMeasuredInTheSizeAsked) {
    // One line of 18 points: a name too wide for its column shrinks on one line rather than wrap.
    TextBox one_line{160};
    one_line.lines = 1;
    TextLayout laid = text_layout("Grandmother's spectacles", {FONT, 18}, one_line);
    EXPECT_EQ(laid.lines, 1);
    EXPECT_TRUE(laid.shrunk);
    EXPECT_LE(laid.width, 160);
    // Two lines: the same name wraps in its own size.
    TextBox two_lines = one_line;
    two_lines.lines = 2;
    laid = text_layout("Grandmother's spectacles", {FONT, 18}, two_lines);
    EXPECT_EQ(laid.lines, 2);
    EXPECT_FALSE(laid.shrunk);
    // A text that fits is left alone.
    laid = text_layout("Teacup", {FONT, 18}, one_line);
    EXPECT_EQ(laid.text, "Teacup");
    EXPECT_FALSE(laid.wrapped || laid.shrunk || laid.cut);
}

TEST_F(TextLayoutTest, AnEmptyTextHasNothingToDraw) {
    // An empty text has zero lines and sets no flags, and asking for its texture gives null.
    const TextLayout laid = text_layout("", {FONT, 18}, {100, 20});
    EXPECT_EQ(laid.lines, 0);
    EXPECT_FALSE(laid.wrapped || laid.shrunk || laid.cut);
    EXPECT_EQ(textures_gizmo_get_text_in_box(cache, "", TEXT_LEFT, {FONT, 18}, {100, 20}), nullptr);
}

TEST_F(TextLayoutTest, ABoxShorterThanOneLineStillShowsOneLine) {
    // The box is 5 high, less than any line. The layout still keeps one line, cut with an
    // ellipsis, and reports that it does not fit.
    const TextLayout laid = text_layout("Save and exit the game now", {FONT, 18}, {120, 5});
    EXPECT_EQ(laid.lines, 1);
    EXPECT_TRUE(laid.cut);
    EXPECT_FALSE(laid.fits);
    EXPECT_LE(laid.width, 120);
}

TEST_F(TextLayoutTest, AnUnreadableFontLeavesTheTextAsItIs) {
    // When the font can't be opened, the layout keeps the text and the 18-point size, and no
    // texture is made.
    const TextLayout laid = text_layout("Play", {"/nonexistent/font.ttf", 18}, {10, 10});
    EXPECT_EQ(laid.text, "Play");
    EXPECT_EQ(laid.font.size, 18u);
    EXPECT_EQ(
        textures_gizmo_get_text_in_box(cache, "Play", TEXT_LEFT, {"/nonexistent/font.ttf", 18}, {10, 10}),
        nullptr);
}

TEST_F(TextLayoutTest, AnotherThreadGetsTheSameTextureThroughTheMainLoop) {
    const TextFont font{FONT, 18};
    const TextBox box{160, 200};
    Texture* made = nullptr;
    std::thread asker([&] { main_request_text_in_box(&made, "Grandmother's spectacles (4)", font, box); });
    // The main side waits until the request is queued, so the single requests_serve below answers
    // it. Until then, main_request_text_in_box blocks the asker.
    while (requests_pending() == 0)
        std::this_thread::yield();
    requests_serve();
    asker.join();
    ASSERT_NE(made, nullptr);
    // The texture made for the other thread is the same one the main thread gets with
    // TEXT_CENTRED, so requests are laid out centred.
    EXPECT_EQ(made,
              textures_gizmo_get_text_in_box(cache, "Grandmother's spectacles (4)", TEXT_CENTRED, font, box));
}
} // namespace
