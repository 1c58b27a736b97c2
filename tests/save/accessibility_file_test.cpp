// The accessibility file: its text, what each line may say, hostile files
// giving defaults with a warning, and saving beside "settings" without
// touching it.
#include "save/accessibility_file.h"
#include "save/filesystem.h"
#include "save/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {
// Builds a record field by field, because the tests compare whole records with EXPECT_EQ. The
// language is stored as given; the decode table shows which spellings decode to the same value.
AccessibilityRecord record_of(TextSize size, bool reduce_motion, SpotsMode spots, const char* language) {
    AccessibilityRecord record;
    record.text_size = size;
    record.reduce_motion = reduce_motion;
    record.clickable_spots = spots;
    record.language = language;
    return record;
}

// A value-initialised record. The first test pins its encoding as normal text, motion off, hold
// and an empty language, so every fallback below must equal it.
const AccessibilityRecord DEFAULTS;
// Differs from DEFAULTS only in text size, so the tables use it wherever a file sets
// text_size=large and nothing else takes effect.
const AccessibilityRecord LARGE = record_of(TextSize::LARGE, false, SpotsMode::HOLD, "");
} // namespace

// Encoding writes the four keys in a fixed order, one per line, each ending in a newline, even an
// empty language. Decoding that text gives back the same record; the second argument only names
// the file in warnings.
TEST(AccessibilityRecord, TheFileIsOneSettingALineAndReadsBack) {
    EXPECT_EQ(accessibility_file_encode(DEFAULTS),
              "text_size=normal\nreduce_motion=off\nclickable_spots=hold\nlanguage=\n");
    const AccessibilityRecord all = record_of(TextSize::LARGE, true, SpotsMode::TOGGLE, "pt_BR");
    EXPECT_EQ(accessibility_file_encode(all),
              "text_size=large\nreduce_motion=on\nclickable_spots=toggle\nlanguage=pt_BR\n");
    EXPECT_EQ(accessibility_file_decode(accessibility_file_encode(all), "a"), all);
    EXPECT_EQ(accessibility_file_decode(accessibility_file_encode(DEFAULTS), "a"), DEFAULTS);
}

// A bad line costs only its own setting: in "bad value", reduce_motion=on still applies. Unknown
// keys pass silently. A repeated key keeps its last line, so reduce_motion=1 followed by
// reduce_motion=false ends up off.
TEST(AccessibilityRecord, EachLineIsReadOnItsOwnAndNonsenseGivesThatSettingsDefault) {
    const struct {
        const char* name;
        const char* file;
        AccessibilityRecord record;
        const char* warning; // "" for none
    } cases[] = {
        {"empty", "", DEFAULTS, ""},
        {"crlf, blanks, comments, spaces", "# mine\r\n\r\n  text_size = large \r\nreduce_motion=yes\r\n",
         record_of(TextSize::LARGE, true, SpotsMode::HOLD, ""), ""},
        {"other switch words", "reduce_motion=1\nreduce_motion=false\nclickable_spots=toggle\n",
         record_of(TextSize::NORMAL, false, SpotsMode::TOGGLE, ""), ""},
        {"a code in another spelling", "language=pt-br",
         record_of(TextSize::NORMAL, false, SpotsMode::HOLD, "pt_BR"), ""},
        {"a key of a newer game", "text_size=large\nsubtitle_colour=yellow\n", LARGE, ""},
        {"bad value", "text_size=huge\nreduce_motion=on\n",
         record_of(TextSize::NORMAL, true, SpotsMode::HOLD, ""),
         "WARNING: f: line 1: \"huge\" is no value for text_size; the default applies.\n"},
        {"no equals sign", "text_size=large\nreduce motion\n", LARGE,
         "WARNING: f: line 2: \"reduce motion\" is no setting (key=value); it is left out.\n"},
        {"a language that is no code", "text_size=large\nlanguage=../../etc/passwd\n", LARGE,
         "WARNING: f: line 2: \"../../etc/passwd\" is no value for language; the default applies.\n"},
        {"no end of line", "text_size=large", LARGE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stderr is captured around the decode alone, so the compared text is exactly what decode
        // printed; an empty expected warning means no output at all.
        testing::internal::CaptureStderr();
        const AccessibilityRecord record = accessibility_file_decode(c.file, "f");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(err, c.warning);
    }
}

// These files fail as a whole rather than line by line: every field falls back and one warning
// names the file. The NUL case's first line alone would give LARGE, yet the expected result is
// DEFAULTS.
TEST(AccessibilityRecord, FilesThatAreNoSuchTextGiveEveryDefault) {
    const std::string hostile[] = {
        std::string("text_size=large\n\0reduce_motion=on\n", 34), // a NUL byte
        "text_size=large\n" + std::string(5000, 'x'),             // far too large
        std::string(12, '\x14'),                                  // the settings file's kind of bytes
    };
    for (const std::string& bytes : hostile) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(accessibility_file_decode(bytes, "f"), DEFAULTS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "WARNING: f: this is not an accessibility settings file; the defaults apply.\n");
    }
}

// Large text scales the base size by five quarters: 18 becomes 22.5, expected as 23, and 24
// becomes exactly 30. Normal size returns the base unchanged.
TEST(AccessibilityRecord, LargeTextIsAQuarterLarger) {
    EXPECT_EQ(accessibility_text_points(DEFAULTS, 18), 18u);
    EXPECT_EQ(accessibility_text_points(LARGE, 18), 23u);
    EXPECT_EQ(accessibility_text_points(LARGE, 24), 30u);
}

namespace {
// A save folder of its own under a temporary home.
class AccessibilityFile : public ::testing::Test {
protected:
    // A random suffix gives each test its own folder. HOME and XDG_DATA_HOME are pointed inside it
    // before filesystem_init, so the save folder is made there, and path_ is asked for only after
    // init.
    void SetUp() override {
        std::random_device seed;
        home_ = std::filesystem::temp_directory_path() / ("glimmer-accessibility-" + std::to_string(seed()));
        std::filesystem::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        filesystem_init();
        path_ = filesystem_path("accessibility");
    }
    // Frees the save module before deleting the tree; errors are ignored so that a partly made
    // folder does not fail teardown.
    void TearDown() override {
        filesystem_free();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    std::filesystem::path home_;
    std::string path_;
};
} // namespace

TEST_F(AccessibilityFile, SavedBesideSettingsAndLoadedBack) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(accessibility_file_load(), DEFAULTS); // no file yet: no warning either
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Settings are saved first, so the size check below shows that saving accessibility left the
    // settings file at its full fixed size.
    ASSERT_TRUE(settings_file_save(SettingsRecord{}));
    const AccessibilityRecord mine = record_of(TextSize::LARGE, true, SpotsMode::TOGGLE, "de");
    ASSERT_TRUE(accessibility_file_save(mine));
    EXPECT_EQ(std::filesystem::path(path_).parent_path(), std::filesystem::path(filesystem_get_save_dir()));
    EXPECT_EQ(accessibility_file_load(), mine);
    EXPECT_EQ(std::filesystem::file_size(filesystem_path("settings")), SETTINGS_FILE_SIZE);

    // Only the two files remain: the temporary one was renamed.
    int files = 0;
    // Counts regular files only: settings and accessibility make two, and any leftover temporary
    // file would make three.
    for (const auto& entry : std::filesystem::directory_iterator(filesystem_get_save_dir()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(AccessibilityFile, AHostileFileLoadsDefaultsWithAWarningThatNamesIt) {
    // One hundred thousand NUL bytes are hostile both by size and by content; the warning must
    // carry the full path.
    std::ofstream(path_, std::ios::binary) << std::string(100000, '\0');
    testing::internal::CaptureStderr();
    EXPECT_EQ(accessibility_file_load(), DEFAULTS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("WARNING: " + path_ + ": this is not"),
              std::string::npos);

    // A folder in the file's place can be neither read nor replaced.
    std::filesystem::remove(path_);
    // A non-empty folder now sits at the file's path. Loading still gives defaults, and saving
    // reports false because it cannot replace the folder.
    std::filesystem::create_directories(std::filesystem::path(path_) / "inside");
    EXPECT_EQ(accessibility_file_load(), DEFAULTS);
    EXPECT_FALSE(accessibility_file_save(LARGE));
}
