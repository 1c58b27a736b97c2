// The settings file: the exact bytes of a record, the defaults for a missing
// or short file, hostile values made sane, and the save through the save folder.
#include "save/filesystem.h"
#include "save/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

namespace {
// Each int keeps only its low byte through the char cast, so values 0 to 255 give exactly one byte
// each.
std::string bytes_of(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Takes the first four bytes of an encoded record that holds the value as its music volume. The
// helpers below and the clamping test rely on the music volume coming first in the encoding.
std::string float_bytes(float value) {
    SettingsRecord record;
    record.music_volume = value;
    return settings_file_encode(record).substr(0, 4);
}

// A file of two volumes, a flags byte and reserved bytes.
std::string file_of(float music, float effects, int flags, int r1 = 0, int r2 = 0, int r3 = 0) {
    // Four bytes per volume plus four single bytes makes the twelve-byte record the decoder reads;
    // the last three bytes are the reserved ones.
    return float_bytes(music) + float_bytes(effects) + bytes_of({flags, r1, r2, r3});
}

// Compared in both directions below: encoding a default record must give exactly these bytes, and
// decoding them must give the default values.
const std::string DEFAULT_BYTES = bytes_of({0xCD, 0xCC, 0x4C, 0x3E, 0xCD, 0xCC, 0x4C, 0x3F, 0x14, 0, 0, 0});

// Exact float equality holds because decoding hands back these literal defaults rather than
// computing them.
void expect_defaults(const SettingsRecord& record) {
    EXPECT_EQ(record.music_volume, 0.2f);
    EXPECT_EQ(record.effects_volume, 0.8f);
    EXPECT_EQ(record.flags, 0x14);
}
} // namespace

TEST(SettingsRecord, DefaultsAreTheDocumentedBytes) {
    EXPECT_EQ(settings_file_encode(SettingsRecord{}), DEFAULT_BYTES);
    expect_defaults(settings_file_decode(DEFAULT_BYTES));
    const SettingsRecord defaults;
    // The defaults' flags turn on only the fields at shifts 2 and 4, so mute and film grain read
    // as off.
    EXPECT_FALSE(settings_field_on(defaults, SETTING_MUTE));
    EXPECT_TRUE(settings_field_on(defaults, SETTING_FULLSCREEN));
    EXPECT_TRUE(settings_field_on(defaults, SETTING_CUSTOM_CURSOR));
    EXPECT_FALSE(settings_field_on(defaults, SETTING_FILM_GRAIN));
}

TEST(SettingsRecord, ShortInputGivesTheDefaultsAndLongerInputReadsTwelveBytes) {
    const std::string file = file_of(0.5f, 0.25f, 0x41);
    expect_defaults(settings_file_decode(""));
    // Eleven bytes is one short of a record, so the whole input is rejected and none of its fields
    // are read.
    expect_defaults(settings_file_decode(file.substr(0, 11)));
    const SettingsRecord longer = settings_file_decode(file + "trailing bytes");
    EXPECT_EQ(longer.music_volume, 0.5f);
    EXPECT_EQ(longer.effects_volume, 0.25f);
    EXPECT_EQ(longer.flags, 0x41);
}

TEST(SettingsRecord, RoundTripKeepsEveryField) {
    SettingsRecord record;
    record.music_volume = 0.0f;
    record.effects_volume = 1.0f;
    // Only bits 0, 2, 4 and 6 of the counter pick a field's value, so the 256 passes cover 16
    // distinct records, each 16 times.
    for (int flags = 0; flags < 256; flags++) {
        record.flags = 0;
        for (SettingsField field :
             {SETTING_MUTE, SETTING_FULLSCREEN, SETTING_CUSTOM_CURSOR, SETTING_FILM_GRAIN})
            settings_set_field(&record, field, (flags >> field) & 1);
        const SettingsRecord back = settings_file_decode(settings_file_encode(record));
        EXPECT_EQ(back.flags, record.flags);
        EXPECT_EQ(back.music_volume, 0.0f);
        EXPECT_EQ(back.effects_volume, 1.0f);
    }
}

// Each case writes the same value into both volumes. A value that is not finite falls back to each
// field's own default (0.2 and 0.8). A finite value is clamped to 0..1.
TEST(SettingsRecord, HostileVolumesBecomeDefaultsOrAreClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float in, music, effects;
    } cases[] = {
        {nan, 0.2f, 0.8f},   {-nan, 0.2f, 0.8f},  {inf, 0.2f, 0.8f},
        {-inf, 0.2f, 0.8f},  {-3.0f, 0.0f, 0.0f}, {7.0f, 1.0f, 1.0f},
        {-0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f},  {1e-30f, 1e-30f, 1e-30f},
    };
    for (const auto& c : cases) {
        const SettingsRecord record = settings_file_decode(file_of(c.in, c.in, 0));
        // Printing c.in names the failing case, since the loop has no other label.
        EXPECT_EQ(record.music_volume, c.music) << c.in;
        EXPECT_EQ(record.effects_volume, c.effects) << c.in;
        // Whatever was read is written back as a plain 0..1 number.
        EXPECT_EQ(settings_file_encode(record).substr(0, 4), float_bytes(c.music)) << c.in;
        // EXPECT_EQ treats -0.0 as equal to 0.0, so only this check shows that the decoder turns a
        // negative zero into plain zero.
        EXPECT_FALSE(std::signbit(record.music_volume)) << c.in;
    }
}

// Each field takes two bits, and any nonzero pair reads as on and is written back as 01. For
// example, 0x1B has the pairs 11, 10, 01 and 00 from the bottom up, which become 01, 01, 01, 00,
// giving 0x15.
TEST(SettingsRecord, FieldValuesTwoAndThreeMeanOnAndAreWrittenAsOne) {
    const struct {
        int flags_in, flags_out;
    } cases[] = {{0x00, 0x00}, {0xFF, 0x55}, {0xAA, 0x55}, {0x02, 0x01}, {0x0C, 0x04},
                 {0x30, 0x10}, {0x80, 0x40}, {0xC4, 0x44}, {0x1B, 0x15}};
    for (const auto& c : cases) {
        const SettingsRecord record = settings_file_decode(file_of(0.2f, 0.8f, c.flags_in));
        EXPECT_EQ(record.flags, c.flags_out) << std::hex << c.flags_in;
        for (SettingsField field :
             {SETTING_MUTE, SETTING_FULLSCREEN, SETTING_CUSTOM_CURSOR, SETTING_FILM_GRAIN})
            EXPECT_EQ(settings_field_on(record, field), ((c.flags_in >> field) & 3) != 0)
                << std::hex << c.flags_in << " field " << std::dec << field;
    }
}

// The nonzero reserved bytes change nothing in the decoded record, and encoding it gives back the
// default bytes with zeros in those places.
TEST(SettingsRecord, ReservedBytesAreIgnoredAndWrittenAsZero) {
    const SettingsRecord record = settings_file_decode(file_of(0.2f, 0.8f, 0x14, 0xFF, 0x7F, 0x80));
    expect_defaults(record);
    EXPECT_EQ(settings_file_encode(record), DEFAULT_BYTES);
}

TEST(SettingsRecord, SettingAFieldLeavesTheOthers) {
    SettingsRecord record;
    record.flags = 0xFF;
    // 0xFF with the pair at shift 2 cleared gives 0xF3. Setting film grain then rewrites the top
    // pair from 11 to 01, giving 0x73.
    settings_set_field(&record, SETTING_FULLSCREEN, false);
    EXPECT_EQ(record.flags, 0xF3);
    settings_set_field(&record, SETTING_FILM_GRAIN, true);
    EXPECT_EQ(record.flags, 0x73);
}

namespace {
// A save folder of its own under a temporary home.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // A random suffix gives each run its own folder, so a folder left by an earlier run cannot
        // hold a settings file.
        home_ = std::filesystem::temp_directory_path() / ("glimmer-settings-" + std::to_string(seed()));
        std::filesystem::create_directories(home_);
        // Both variables are set before filesystem_init so the save folder is worked out under the
        // temporary home rather than the real one.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        filesystem_init();
        // The path is fetched only after filesystem_init, because it depends on the save folder
        // set there.
        path_ = filesystem_path("settings");
    }
    void TearDown() override {
        // filesystem_free runs before the folder is deleted. The error_code overload keeps a
        // failed removal from throwing during teardown.
        filesystem_free();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    // Writes straight to the file, bypassing settings_file_save, so tests can plant bytes the
    // encoder would never produce.
    void write_raw(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string read_raw() {
        std::string bytes;
        // A file that cannot be read fails the test at this point, and the empty string is then
        // returned.
        EXPECT_TRUE(filesystem_read_file(path_, &bytes));
        return bytes;
    }

    std::filesystem::path home_;
    std::string path_;
};
} // namespace

TEST_F(SettingsFile, MissingFileGivesTheDefaultsAndSavingWritesTheirBytes) {
    ASSERT_FALSE(std::filesystem::exists(path_));
    expect_defaults(settings_file_load());
    ASSERT_TRUE(settings_file_save(SettingsRecord{}));
    EXPECT_EQ(read_raw(), DEFAULT_BYTES);
    // The save folder is the game's two-level folder under XDG_DATA_HOME.
    EXPECT_EQ(std::filesystem::path(path_).parent_path(),
              std::filesystem::path(home_ / "data/Korvo/Mistlebrook"));
}

TEST_F(SettingsFile, SavedRecordLoadsBackAndAShortFileGivesDefaults) {
    SettingsRecord record;
    record.music_volume = 0.75f;
    record.effects_volume = 0.0f;
    record.flags = 0x51;
    ASSERT_TRUE(settings_file_save(record));
    const SettingsRecord back = settings_file_load();
    EXPECT_EQ(back.music_volume, 0.75f);
    EXPECT_EQ(back.effects_volume, 0.0f);
    EXPECT_EQ(back.flags, 0x51);

    // Cutting the saved file to 11 bytes makes it one byte short of a record, which loads as the
    // defaults.
    write_raw(read_raw().substr(0, 11));
    expect_defaults(settings_file_load());
}

TEST_F(SettingsFile, HostileFileLoadsSaneValues) {
    // The flags 0xEE have the pairs 10, 11, 10, 11 from the bottom up. Each becomes 01, giving
    // 0x55. The NaN gives the default music volume and 7.0 is clamped to 1.0.
    write_raw(file_of(std::numeric_limits<float>::quiet_NaN(), 7.0f, 0xEE, 1, 2, 3) +
              "junk after the record");
    const SettingsRecord record = settings_file_load();
    EXPECT_EQ(record.music_volume, 0.2f);
    EXPECT_EQ(record.effects_volume, 1.0f);
    EXPECT_EQ(record.flags, 0x55);
    ASSERT_TRUE(settings_file_save(record));
    // Saving writes only the twelve-byte record: the reserved values 1, 2, 3 and the trailing junk
    // are gone.
    EXPECT_EQ(read_raw(), file_of(0.2f, 1.0f, 0x55));
}

TEST_F(SettingsFile, UnreadableOrUnwritableFileIsIgnored) {
    // A folder where the file should be can be neither read nor replaced.
    std::filesystem::create_directories(std::filesystem::path(path_) / "inside");
    expect_defaults(settings_file_load());
    EXPECT_FALSE(settings_file_save(SettingsRecord{}));
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    // No temporary file is left behind.
    int files = 0;
    // Counts regular files in the save folder. The only entry expected there is the settings
    // folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 0);
}

TEST(SettingsFileWithoutSaveFolder, NothingIsReadOrWrittenInTheWorkingFolder) {
    // Freed first so no save folder is set, whatever earlier tests in this program left behind.
    filesystem_free();
    expect_defaults(settings_file_load());
    EXPECT_FALSE(settings_file_save(SettingsRecord{}));
    // A relative "settings" would resolve against the working folder, so this checks that no
    // fallback path is used.
    EXPECT_FALSE(std::filesystem::exists("settings"));
}
