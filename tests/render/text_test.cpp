// Text textures: alignment within the widest line, the cache key, coverage
// bytes, the cases that give no texture, and requests from other threads.
#include "core/requests.h"
#include "render/gl_backend.h"
#include "render/text.h"
#include "render/textures.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {
const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextTextures : public ::testing::Test {
protected:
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

    // True when rows [row0, row0 + rows) of text hold the picture line, placed at column x0.
    static bool band_holds(const Texture* text, int row0, const Texture* line, int x0) {
        for (int y = 0; y < line->height && row0 + y < text->height; ++y)
            for (int x = 0; x < text->width; ++x) {
                const int lx = x - x0;
                const int want = lx >= 0 && lx < line->width ? texture_alpha_at(line, lx, y) : 0;
                if (texture_alpha_at(text, x, row0 + y) != want) return false;
            }
        return true;
    }

    TextureCache* cache = nullptr;
};

TEST_F(TextTextures, LinesAreAlignedWithinTheWidestLine) {
    // Each texture below is asked in its own size, so alignments do not share a key.
    const struct {
        int align;
        unsigned size;
    } cases[] = {{TEXT_LEFT, 20}, {TEXT_CENTRED, 21}, {TEXT_RIGHT, 22}};
    for (const auto& c : cases) {
        const TextFont font{FONT, c.size};
        const Texture* first = textures_gizmo_get_text(cache, "MMMMMMMM", TEXT_LEFT, font);
        const Texture* second = textures_gizmo_get_text(cache, "MMMM", TEXT_LEFT, font);
        const Texture* both = textures_gizmo_get_text(cache, "MMMMMMMM\nMMMM", c.align, font);
        ASSERT_TRUE(first && second && both);
        const int skip = both->height / 2;
        EXPECT_EQ(both->width, first->width);
        const int x0 = c.align == TEXT_LEFT      ? 0
                       : c.align == TEXT_CENTRED ? both->width / 2 - second->width / 2
                                                 : both->width - second->width;
        EXPECT_TRUE(band_holds(both, 0, first, 0)) << c.align;
        EXPECT_TRUE(band_holds(both, skip, second, x0)) << c.align;
        if (c.align == TEXT_CENTRED) {
            EXPECT_NEAR(x0, both->width / 4, 2); // half as wide: a quarter in
        }
    }
}

TEST_F(TextTextures, TheKeyIsFontSizeAndTextWhateverTheAlignment) {
    Texture* centred = textures_gizmo_get_text(cache, "Continue", TEXT_CENTRED, {FONT, 24});
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(textures_gizmo_get_text(cache, "Continue", TEXT_LEFT, {FONT, 24}), centred);
    EXPECT_EQ(textures_find(cache, text_key("Continue", {FONT, 24})), centred);
    EXPECT_EQ(textures_gizmo_get_text(cache, "Continue", TEXT_LEFT, {FONT, 280}), centred); // modulo 256
    EXPECT_NE(textures_gizmo_get_text(cache, "Continue", TEXT_CENTRED, {FONT, 30}), centred);
    EXPECT_NE(textures_gizmo_get_text(cache, "Continue", TEXT_CENTRED, {SERIF, 24}), centred);

    // Long texts are not cut: only the last letter differs.
    const std::string long_text(600, 'x');
    EXPECT_NE(textures_gizmo_get_text(cache, (long_text + "a").c_str(), TEXT_LEFT, {FONT, 24}),
              textures_gizmo_get_text(cache, (long_text + "b").c_str(), TEXT_LEFT, {FONT, 24}));
}

TEST_F(TextTextures, RequestsOnSeveralThreadsKeepTheirOwnFontAndSize) {
    Texture *small = nullptr, *large = nullptr;
    std::thread a([&] { main_request_text(&small, "Hint isn't ready.", {FONT, 18}); });
    std::thread b([&] { main_request_text(&large, "Hint isn't ready.", {FONT, 32}); });
    for (int served = 0; served < 2;) {
        if (requests_pending() > 0) {
            served += requests_pending();
            requests_serve();
        }
        std::this_thread::yield();
    }
    a.join();
    b.join();
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small, textures_gizmo_get_text(cache, "Hint isn't ready.", TEXT_CENTRED, {FONT, 18}));
    EXPECT_EQ(large, textures_gizmo_get_text(cache, "Hint isn't ready.", TEXT_CENTRED, {FONT, 32}));
    EXPECT_GT(large->height, small->height);
}

TEST_F(TextTextures, ColourBytesEqualTheCoverage) {
    const Texture* text =
        textures_gizmo_get_text(cache, "Glimmer, hollow!\nÅg √ •", TEXT_CENTRED, {FONT, 24});
    ASSERT_NE(text, nullptr);
    // The bytes went to the GL texture; the text is rendered again to look at them.
    ASSERT_TRUE(text->pixels.empty());
    const std::vector<uint8_t> pixels = text->remake();
    ASSERT_EQ(pixels.size(), size_t(text->width) * text->height * 4);
    int covered = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint8_t* p = &pixels[i];
        ASSERT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]) << "pixel " << i / 4;
        covered += p[3] == 255;
    }
    EXPECT_GT(covered, 100);
}

TEST_F(TextTextures, NothingToDrawOrNoFontGivesNoTexture) {
    for (const char* empty : {"", "\n", "\n\n"})
        EXPECT_EQ(textures_gizmo_get_text(cache, empty, TEXT_CENTRED, {FONT, 24}), nullptr);
    EXPECT_EQ(
        textures_gizmo_get_text(cache, "Play", TEXT_CENTRED, {"share/frostwick/fonts/no-such-font.ttf", 24}),
        nullptr);
}

// A font that maps a letter to a blank glyph (the handwriting's "ß") gives
// way to the captions' font for that text; every other text keeps its font.
TEST_F(TextTextures, ATextWithALetterTheFontDrawsBlankIsWrittenInTheCaptionsFont) {
    const char* const HAND = "/usr/share/fonts/truetype/femkeklaver/femkeklaver.ttf";
    if (!text_open_font({HAND, 20})) GTEST_SKIP() << "no " << HAND;
    const struct {
        const char* text;
        bool own_font;
    } cases[] = {
        {"Gro\u00dfmutters Laterne", false}, // the handwriting draws no "ß"
        {"Grossmutters Laterne", true},
        {"\u221a Die Spieldose aufziehen \u00e4\u00f6\u00fc", true}, // tick, umlauts: all drawn
        {"", true},
        {"\xff broken", true}, // a broken byte is no letter of its own
    };
    for (const auto& c : cases) {
        const TextFont font = text_font_that_draws({HAND, 20}, c.text);
        EXPECT_EQ(font.path, c.own_font ? HAND : FONT_CAPTIONS) << c.text;
        EXPECT_EQ(font.size, 20u);
    }
}

TEST_F(TextTextures, AnEmptyLineKeepsItsLineSkip) {
    const Texture* one = textures_gizmo_get_text(cache, "Tasks", TEXT_LEFT, {FONT, 24});
    const Texture* gap = textures_gizmo_get_text(cache, "Tasks\n\nNotes", TEXT_LEFT, {FONT, 24});
    ASSERT_TRUE(one && gap);
    EXPECT_EQ(gap->height, 3 * one->height);
}

TEST_F(TextTextures, OtherThreadsGetTheMainThreadsTexture) {
    Texture* made_here = textures_gizmo_get_text(cache, "Inventory", TEXT_CENTRED, {FONT, 24});
    Texture* from_thread = nullptr;
    Texture* fresh = nullptr;
    std::thread requester([&] {
        main_request_text(&from_thread, "Inventory", {FONT, 24});
        main_request_text(&fresh, "Notes\nTasks", {FONT, 24});
    });
    // The main loop's side: serve until both requests are answered.
    for (int served = 0; served < 2;) {
        if (requests_pending() > 0) {
            requests_serve();
            ++served;
        }
        std::this_thread::yield();
    }
    requester.join();
    EXPECT_EQ(from_thread, made_here);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, textures_gizmo_get_text(cache, "Notes\nTasks", TEXT_CENTRED, {FONT, 24}));
}

TEST_F(TextTextures, ARequestNobodyServesLeavesItsDestinationAsItWas) {
    Texture sentinel;
    Texture* text = &sentinel;
    std::thread requester([&] { main_request_text(&text, "Nobody serves me", {FONT, 24}); });
    requester.join();
    EXPECT_EQ(text, &sentinel);
    main_request_text(nullptr, "x", {FONT, 24}); // nothing to store into: nothing happens
    Texture* none = nullptr;
    main_request_text(&none, nullptr, {FONT, 24});
    EXPECT_EQ(none, nullptr);
}
} // namespace
