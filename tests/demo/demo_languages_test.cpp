// The demo in every language it ships: each language file has a text for
// every tag of tags.txt, the fonts draw every letter of every text, each film
// has well-formed subtitles in each language that end before the film does,
// and the translated diary and hidden-object names fit their places as the
// English ones do.
#include "catalogue.h"

#include "core/fatal.h"
#include "render/gl_backend.h"
#include "render/text.h"
#include "render/text_layout.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/subtitles.h"
#include "world/tags.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
const fs::path ROOT = "share/frostwick";

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code points of a UTF-8 text (the files are checked to be UTF-8 by the decoding).
std::u32string code_points(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points += point;
        i += length;
    }
    return points;
}

class DemoLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        cache = textures_new();
        fatal_set_handler(
            [](int status) { throw std::runtime_error("fatal exit " + std::to_string(status)); });
        tags_init((ROOT / "common/tags.txt").string());
    }
    void TearDown() override {
        tags_cleanup();
        text_close_fonts();
        textures_free(cache);
    }

    // The codes of the language files.
    static std::vector<std::string> translations() {
        std::vector<std::string> codes;
        for (const TagsLanguage& language : tags_languages())
            if (language.code != tags_base_language()) codes.push_back(language.code);
        return codes;
    }
    // The tags of a tags file, in order.
    static std::vector<std::string> tags_in(const fs::path& path) {
        std::vector<std::string> tags;
        std::istringstream lines(read_text(path));
        for (std::string line, first; std::getline(lines, line);)
            if (std::istringstream(line) >> first && first[0] == '#') tags.push_back(first);
        return tags;
    }

    TextureCache* cache = nullptr;
};

TEST_F(DemoLanguages, EveryLanguageHasEveryTagAndNoOtherAndNamesItself) {
    EXPECT_EQ(tags_base_language(), "en");
    const std::vector<std::string> codes = translations();
    ASSERT_EQ(codes, std::vector<std::string>{"de"});
    const std::vector<std::string> english = tags_in(ROOT / "common/tags.txt");
    const std::set<std::string> known(english.begin(), english.end());
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(tags_missing_in(code), std::vector<std::string>{"#LANGUAGE_CODE"}); // the file name says it
        for (const std::string& tag : tags_in(ROOT / ("common/tags." + code + ".txt")))
            EXPECT_TRUE(known.count(tag)) << tag << " is not a tag of tags.txt";
    }
    EXPECT_EQ(tags_languages().front().name, "English");
    EXPECT_EQ(tags_languages().back().name, "Deutsch");
}

TEST_F(DemoLanguages, TheFontsDrawEveryLetterOfEveryText) {
    std::vector<std::string> texts;
    for (const std::string& code : translations()) {
        for (const std::string& tag : tags_in(ROOT / ("common/tags." + code + ".txt"))) {
            tags_set_language(code);
            texts.push_back(tags_get(tag));
        }
    }
    for (const auto& entry : fs::directory_iterator(ROOT / "videos"))
        if (entry.path().extension() == ".srt") texts.push_back(read_text(entry.path()));
    ASSERT_EQ(TTF_Init(), 0);
    for (const char* font : {"fonts/ubuntu-b.ttf", "fonts/j.ttf"}) {
        TTF_Font* face = TTF_OpenFont((ROOT / font).c_str(), 18);
        ASSERT_NE(face, nullptr) << font;
        std::set<char32_t> missing;
        for (const std::string& text : texts)
            for (char32_t c : code_points(text))
                if (c >= 0x20 && !TTF_GlyphIsProvided32(face, c)) missing.insert(c);
        EXPECT_TRUE(missing.empty()) << font << " lacks U+" << std::hex
                                     << static_cast<unsigned>(*missing.begin());
        TTF_CloseFont(face);
    }
    TTF_Quit();
}

TEST_F(DemoLanguages, EveryFilmHasSubtitlesInEveryLanguageThatEndWithIt) {
    std::vector<std::string> codes = translations();
    codes.push_back(tags_base_language());
    for (const demo::VideoSpec& video : demo::demo_videos()) {
        const int length_ms = video.frames * 1000 / video.fps;
        for (const std::string& code : codes) {
            const std::string film = (ROOT / video.name).string();
            const std::string path = subtitles_path(film, code, "");
            SCOPED_TRACE(film + " " + code);
            ASSERT_EQ(fs::path(path).filename().string(),
                      fs::path(video.name).stem().string() + "." + code + ".srt");
            Subtitles subtitles;
            testing::internal::CaptureStderr();
            EXPECT_TRUE(subtitles_load(path, &subtitles));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_GE(subtitles.cues.size(), 2u);
            EXPECT_LE(subtitles.cues.back().end_ms, length_ms);
            // The languages tell the same film: the same cues at the same times.
            Subtitles english;
            subtitles_load(subtitles_path(film, tags_base_language(), ""), &english);
            ASSERT_EQ(subtitles.cues.size(), english.cues.size());
            for (size_t i = 0; i < english.cues.size(); ++i) {
                EXPECT_EQ(subtitles.cues[i].start_ms, english.cues[i].start_ms);
                EXPECT_EQ(subtitles.cues[i].end_ms, english.cues[i].end_ms);
            }
        }
    }
}

TEST_F(DemoLanguages, TheTranslatedDiaryFitsItsPages) {
    for (const std::string& code : translations()) {
        SCOPED_TRACE(code);
        tags_set_language(code);
        testing::internal::CaptureStderr();
        diary_init((ROOT / "common/diary.txt").string());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        int entries = 0;
        diary_for_each([&](DiaryEntry& e) {
            ++entries;
            // A half of the spread is 360 units wide, as for the English diary.
            if (e.type == DIARY_TEXT) {
                EXPECT_LE(e.width, 360.0f) << e.text;
            }
        });
        EXPECT_GE(entries, 20);
        diary_release();
    }
}

TEST_F(DemoLanguages, TheTranslatedHiddenObjectNamesFitTheListColumn) {
    // The list's columns are 160 units wide and one 18-point line high; a name found several times
    // is followed by its count. A long name may be drawn a little smaller, but whole, on one line.
    const TextFont font{(ROOT / "fonts/ubuntu-b.ttf").string(), 18};
    const TextBox column{160, text_layout("X", font, {}).height};
    const std::string script = read_text(ROOT / "locations/02_bedroom_search/bedroom_search.lua");
    static const std::regex entry(R"(key = "(#HO_[A-Z_]+)\", count = (\d))");
    std::map<std::string, int> counts;
    for (std::sregex_iterator it(script.begin(), script.end(), entry), end; it != end; ++it)
        counts[(*it)[1].str()] = std::stoi((*it)[2].str());
    ASSERT_GE(counts.size(), 10u);
    for (const std::string& code : translations()) {
        tags_set_language(code);
        for (const auto& [key, count] : counts) {
            const std::string label = tags_get(key) + (count > 1 ? " (" + std::to_string(count) + ")" : "");
            const TextLayout laid = text_layout(label.c_str(), font, column);
            EXPECT_TRUE(laid.fits && !laid.cut && laid.lines == 1 && laid.font.size >= 16)
                << code << ": " << label << " is drawn in " << laid.font.size << " points";
        }
    }
}

} // namespace
