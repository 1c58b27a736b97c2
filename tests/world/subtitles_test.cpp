// Subtitles: SubRip files well formed and damaged (bad timings, missing blank
// lines, overlapping cues, BOM, CRLF), the text shown at a time, and which
// file a film takes in a language.
#include "world/subtitles.h"

#include "world/tags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Captures stderr around subtitles_parse and returns what was printed, so an empty string means
// the parse gave no warning. The fixed name "film.de.srt" is the one every warning must start with
// in the damaged-cue test.
std::string parse_quietly(const std::string& bytes, Subtitles* subtitles) {
    testing::internal::CaptureStderr();
    *subtitles = subtitles_parse(bytes, "film.de.srt");
    return testing::internal::GetCapturedStderr();
}

// Fractions are read as decimals, not as counts of milliseconds: "01:02:03.5" is 3600000 + 120000
// + 3000 + 500 = 3723500, and ",25" adds 250. Position values after the timing are accepted, and
// the markup tags <i>, <font> and {\an8} are stripped while "<3" stays as text. A cue's lines are
// joined by "\n".
TEST(Subtitles, AWellFormedFileWithBomAndCrlfGivesEveryCue) {
    const std::string file =
        "\xEF\xBB\xBF"
        "1\r\n00:00:00,800 --> 00:00:03,200\r\nSchnee fällt auf Glimmerhollow.\r\n\r\n"
        "2\r\n00:00:03,400 --> 00:00:06,000 X1:10 X2:20 Y1:5 Y2:9\r\n"
        "<i>Heute Nacht</i> erlöschen\r\n<font color=\"#ffff00\">alle Laternen</font> …\r\n\r\n"
        "3\r\n01:02:03.5 --> 01:02:04,25\r\n{\\an8}Oben <3\r\n";
    Subtitles subtitles;
    EXPECT_EQ(parse_quietly(file, &subtitles), "");
    ASSERT_EQ(subtitles.cues.size(), 3u);
    EXPECT_EQ(subtitles.cues[0].start_ms, 800);
    EXPECT_EQ(subtitles.cues[0].end_ms, 3200);
    EXPECT_EQ(subtitles.cues[0].text, "Schnee fällt auf Glimmerhollow.");
    EXPECT_EQ(subtitles.cues[1].text, "Heute Nacht erlöschen\nalle Laternen …");
    EXPECT_EQ(subtitles.cues[2].start_ms, 3723500);
    EXPECT_EQ(subtitles.cues[2].end_ms, 3724250);
    EXPECT_EQ(subtitles.cues[2].text, "Oben <3");

    // The start of a cue is shown and its end is not: 800 shows the first cue and 3200 shows
    // nothing. 100000 falls between the second and third cues.
    const struct {
        int time;
        const char* text;
    } times[] = {{0, ""},
                 {799, ""},
                 {800, "Schnee fällt auf Glimmerhollow."},
                 {3199, "Schnee fällt auf Glimmerhollow."},
                 {3200, ""}, // the end is not shown
                 {5000, "Heute Nacht erlöschen\nalle Laternen …"},
                 {100000, ""},
                 {3724000, "Oben <3"}};
    for (const auto& t : times)
        EXPECT_EQ(subtitles_text_at(subtitles, t.time), t.text) << t.time;
}

// A good cue at 10 s is appended to each file, so each case also checks that parsing carries on
// after the damage. Where a warning is expected, stderr must begin with the prefix plus the
// warning and must also contain "; the cue is left out."
TEST(Subtitles, DamagedCuesAreLeftOutWithAWarningAndTheRestShows) {
    const struct {
        const char* name;
        std::string file;
        const char* warning;
        int cues; // that remain, besides the good one at 10 s
    } cases[] = {
        {"a timing without an arrow", "1\n00:00:01,000 00:00:02,000\nLost\n\n",
         "line 2: the timing \"00:00:01,000 00:00:02,000\" is not valid", 0},
        {"minutes past 59", "1\n00:61:01,000 --> 00:62:00,000\nLost\n\n", "line 2: the timing", 0},
        {"letters in a time", "00:00:0x,000 --> 00:00:02,000\nLost\n\n", "line 1: the timing", 0},
        {"an end before its start", "1\n00:00:05,000 --> 00:00:04,000\nLost\n\n",
         "line 2: the cue ends before it starts", 0},
        {"no text", "1\n00:00:05,000 --> 00:00:06,000\n\n", "line 2: the cue has no text", 0},
        {"text where the timing belongs", "Hello there\nand more\n\n",
         "line 1: the timing \"Hello there\" is not valid", 0},
        {"hours beyond any film", "999999:00:00,000 --> 999999:00:01,000\nLost\n\n", "line 1: the timing", 0},
        {"a missing blank line",
         "1\n00:00:01,000 --> 00:00:02,000\nFirst\n2\n00:00:03,000 --> 00:00:04,000\nSecond\n\n", "", 2},
        {"no number", "00:00:01,000 --> 00:00:02,000\nFirst\n\n", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Subtitles subtitles;
        const std::string err =
            parse_quietly(c.file + "9\n00:00:10,000 --> 00:00:11,000\nGood\n", &subtitles);
        if (*c.warning) {
            // rfind(prefix, 0) can only match at position 0, so this checks that stderr begins
            // with the prefix.
            EXPECT_EQ(err.rfind(std::string("WARNING: film.de.srt: ") + c.warning, 0), 0u) << err;
            EXPECT_NE(err.find("; the cue is left out.\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        // The +1 is the good cue appended above.
        ASSERT_EQ(subtitles.cues.size(), static_cast<size_t>(c.cues + 1));
        EXPECT_EQ(subtitles_text_at(subtitles, 10500), "Good");
        // Only the missing-blank-line case expects two extra cues, and they must keep their own
        // texts.
        if (c.cues == 2) {
            EXPECT_EQ(subtitles_text_at(subtitles, 1500), "First");
            EXPECT_EQ(subtitles_text_at(subtitles, 3500), "Second");
        }
    }
}

// Every cue covering a time is shown, one per line, in order of start and not in file order. At
// 10000 the long cue's end is excluded, so nothing shows.
TEST(Subtitles, OverlappingCuesShowTogetherInTheOrderTheyStart) {
    // Out of order in the file, and one long cue under two short ones.
    Subtitles subtitles;
    EXPECT_EQ(parse_quietly("1\n00:00:05,000 --> 00:00:06,000\nLate\n\n"
                            "2\n00:00:00,000 --> 00:00:10,000\nLong\n\n"
                            "3\n00:00:02,000 --> 00:00:04,000\nShort\n\n",
                            &subtitles),
              "");
    EXPECT_EQ(subtitles_text_at(subtitles, 1000), "Long");
    EXPECT_EQ(subtitles_text_at(subtitles, 3000), "Long\nShort");
    EXPECT_EQ(subtitles_text_at(subtitles, 4500), "Long");
    EXPECT_EQ(subtitles_text_at(subtitles, 5500), "Long\nLate");
    EXPECT_EQ(subtitles_text_at(subtitles, 10000), "");
}

// The inputs are empty bytes, 4096 zero bytes, a bare BOM, arrows with blank lines, and UTF-16
// bytes. Each must give no cues. stderr is captured but not checked.
TEST(Subtitles, FilesThatAreNoSubRipGiveNoCuesAndNoCrash) {
    for (const std::string& bytes : {std::string(), std::string(4096, '\0'), std::string("\xEF\xBB\xBF"),
                                     std::string("-->\n-->\n\n\n1\n"), std::string("\xff\xfe\x31\x00")}) {
        Subtitles subtitles;
        parse_quietly(bytes, &subtitles);
        EXPECT_TRUE(subtitles.cues.empty());
        EXPECT_EQ(subtitles_text_at(subtitles, 0), "");
    }
    Subtitles missing;
    testing::internal::CaptureStderr();
    // Loading a file that does not exist returns false and prints a warning that names the
    // fallback.
    EXPECT_FALSE(subtitles_load(::testing::TempDir() + "no-such-film.de.srt", &missing));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the film plays without it"), std::string::npos);
}

class SubtitleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: CTest runs the tests of this fixture at the same time.
        folder = fs::path(::testing::TempDir()) /
                 ("subtitle_files_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder / "videos");
        // Each file holds one cue from 1 s to 2 s whose text is the file's own name, so the text
        // at 1500 tells which file was loaded.
        for (const char* name : {"intro.de.srt", "intro.en.srt", "intro.pt_BR.srt", "plain.srt"})
            std::ofstream(folder / "videos" / name) << "1\n00:00:01,000 --> 00:00:02,000\n" << name << "\n";
    }
    void TearDown() override {
        // Tags are released before the folder holding tags.txt is removed, because one test in
        // this fixture calls tags_init.
        tags_cleanup();
        fs::remove_all(folder);
    }
    std::string film(const char* name) { return (folder / "videos" / name).string(); }
    // An empty name maps to "", the result expected when no file applies.
    std::string srt(const char* name) { return name[0] ? (folder / "videos" / name).string() : ""; }

    fs::path folder;
};

// Rows check an exact match, a region falling back to its language (de_AT to de), and a shipped
// region kept (pt_BR). A missing language falls back to the fallback's file, and "" is expected
// when neither exists. The file without a language suffix is expected only when the fallback is
// empty. "../intro" is not a valid code, so the fallback's file is expected.
TEST_F(SubtitleFiles, AFilmTakesTheFileOfItsLanguageElseOfTheGamesOwn) {
    const struct {
        const char* film;
        const char* code;
        const char* fallback;
        const char* file;
    } cases[] = {
        {"intro.ogg", "de", "en", "intro.de.srt"},
        {"intro.ogg", "de_AT", "en", "intro.de.srt"},
        {"intro.ogg", "pt_BR", "en", "intro.pt_BR.srt"},
        {"intro.ogg", "fr", "en", "intro.en.srt"},
        {"intro.ogg", "fr", "it", ""},
        {"plain.ogg", "de", "", "plain.srt"},
        {"plain.ogg", "de", "en", ""},
        {"intro.ogg", "../intro", "en", "intro.en.srt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subtitles_path(film(c.film), c.code, c.fallback), srt(c.file)) << c.film << " " << c.code;
}

TEST_F(SubtitleFiles, TheFilmsSubtitlesFollowTheLanguageOfTheTags) {
    // tags.txt sits in the folder above "videos", and its code "en" makes tags.en.srt the English
    // choice.
    std::ofstream(folder / "tags.txt") << "#LANGUAGE_CODE \"en\"\n";
    std::ofstream(folder / "tags.de.txt") << "#LANGUAGE_NAME \"Deutsch\"\n";
    tags_init((folder / "tags.txt").string());
    tags_set_language("de");
    EXPECT_EQ(subtitles_text_at(subtitles_for_film(film("intro.ogg")), 1500), "intro.de.srt");
    tags_set_language("en");
    EXPECT_EQ(subtitles_text_at(subtitles_for_film(film("intro.ogg")), 1500), "intro.en.srt");
    // A film with no .srt beside it yields no cues.
    EXPECT_TRUE(subtitles_for_film(film("none.ogg")).cues.empty());
}
} // namespace
