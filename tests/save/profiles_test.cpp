// Profiles: the file's bytes field by field, loading in any order of entries,
// damaged and cut files with their codes and messages, the backup after a
// failed load, refused location names, listing with any case of extension,
// choosing the current profile, create and delete, and saves on other threads.
#include "profile_fixture.h"

#include <cstring>
#include <memory>
#include <set>
#include <thread>

namespace {
using save_test::fs::path;

// A profile image written field by field after the format's table. Each field
// remembers where it lies and the code a file cut inside it ends with.
class Image {
public:
    Image& u8(const std::string& label, int cut_code, uint8_t v) { return field(label, cut_code, v, 1); }
    Image& u16(const std::string& label, int cut_code, uint16_t v) { return field(label, cut_code, v, 2); }
    Image& u32(const std::string& label, int cut_code, uint32_t v) { return field(label, cut_code, v, 4); }
    Image& u64(const std::string& label, int cut_code, uint64_t v) { return field(label, cut_code, v, 8); }
    Image& name(const std::string& label, int cut_code, const std::string& text) {
        u8(label + ".length", cut_code, static_cast<uint8_t>(text.size()));
        fields_.push_back({label, bytes.size(), bytes.size() + text.size(), cut_code});
        bytes += text;
        return *this;
    }
    size_t at(const std::string& label) const {
        for (const Field& f : fields_)
            if (f.label == label) return f.start;
        ADD_FAILURE() << "no field " << label;
        return 0;
    }
    // The code of a file cut to its first length bytes.
    int cut_code(size_t length) const {
        for (const Field& f : fields_)
            if (length >= f.start && length < f.end) return f.cut_code;
        return 0;
    }
    std::string bytes;

private:
    struct Field {
        std::string label;
        size_t start, end;
        int cut_code;
    };
    Image& field(const std::string& label, int cut_code, uint64_t v, size_t size) {
        fields_.push_back({label, bytes.size(), bytes.size() + size, cut_code});
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    std::vector<Field> fields_;
};

uint32_t float_bits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct Var {
    std::string name;
    uint8_t type;
    uint64_t value;
};
struct Item {
    std::string name;
    uint8_t count;
};

// The game of play_a_little(): every value away from its default.
const std::string HALL = "locations/02_hall/hall";
const std::string START = "locations/01_girls_bedroom/game_intro";
const std::vector<Var> PLAYED_VARIABLES = {
    {"door_open", 1, 1}, {"apples", 2, static_cast<uint64_t>(int64_t{-3})}, {"speed", 3, float_bits(2.25f)}};
const std::vector<Item> PLAYED_ITEMS = {{"key", 0}, {"coin", 3}};
const std::vector<std::pair<uint16_t, uint8_t>> PLAYED_DIARY = {{1, 0}, {2, 1}, {2, 1}, {70000 & 0xFFFF, 0}};

Image profile_image(const std::string& location, const std::vector<Var>& variables,
                    const std::vector<Item>& items, const std::vector<std::pair<uint16_t, uint8_t>>& diary,
                    uint8_t difficulty) {
    Image image;
    image.u32("signature", 0, 0x6B8B4567)
        .u32("header", 102, 0x327B23C6)
        .u8("format", 103, 0)
        .u8("version", 103, 7)
        .u32("location marker", 104, 0x643C9869)
        .name("location", 104, location)
        .u32("variables marker", 105, 0x66334873)
        .u16("variable count", 106, static_cast<uint16_t>(variables.size()));
    for (const Var& v : variables) {
        image.u32(v.name + ".marker", 107, 0x74B0DC51)
            .name(v.name + ".name", 107, v.name)
            .u8(v.name + ".type", 107, v.type);
        if (v.type == 1) image.u8(v.name + ".value", 107, static_cast<uint8_t>(v.value));
        if (v.type == 2) image.u64(v.name + ".value", 107, v.value);
        if (v.type == 3) image.u32(v.name + ".value", 107, static_cast<uint32_t>(v.value));
    }
    image.u32("inventory marker", 110, 0x19495CFF)
        .u16("item count", 111, static_cast<uint16_t>(items.size()));
    for (const Item& item : items)
        image.u32(item.name + ".marker", 112, 0x2AE8944A)
            .name(item.name + ".name", 112, item.name)
            .u8(item.name + ".count", 112, item.count);
    image.u32("diary marker", 114, 0x625558EC).u16("diary count", 115, static_cast<uint16_t>(diary.size()));
    for (size_t i = 0; i < diary.size(); ++i) {
        const std::string entry = "diary." + std::to_string(i);
        image.u32(entry + ".marker", 116, 0x238E1F29)
            .u16(entry + ".id", 116, diary[i].first)
            .u8(entry + ".shown", 116, diary[i].second);
    }
    image.u32("end marker", 119, 0x12345678).u8("difficulty", 119, difficulty);
    return image;
}

Image played_image(const std::string& location = HALL) {
    return profile_image(location, PLAYED_VARIABLES, PLAYED_ITEMS, PLAYED_DIARY, 2);
}

// Hooks record their calls.
struct HookCalls {
    std::vector<int> difficulties;
    int charge_resets = 0;
    int refreshes = 0;
    std::vector<int> selections;
} calls;

void set_recording_hooks() {
    calls = HookCalls{};
    ProfileHooks hooks;
    hooks.apply_difficulty = [](int d) { calls.difficulties.push_back(d); };
    hooks.reset_charges = [] { ++calls.charge_resets; };
    hooks.screen_refresh = [] { ++calls.refreshes; };
    hooks.screen_select = [](int row) { calls.selections.push_back(row); };
    profiles_set_hooks(hooks);
}

class Profiles : public save_test::ProfileGame {
protected:
    void SetUp() override {
        ProfileGame::SetUp();
        set_recording_hooks();
    }
    // A new game's state everywhere, so a load must put every value back.
    void expect_new_game() {
        EXPECT_EQ(profiles_current_location(), START);
        EXPECT_EQ(profiles_current_difficulty(), 0);
        EXPECT_EQ(variables_get_boolean("door_open"), 0);
        EXPECT_EQ(variables_get_integer("apples"), 4);
        EXPECT_FLOAT_EQ(variables_get_float("speed"), 1.5f);
        EXPECT_EQ(inventory_count("coin"), 0);
        for (DiaryEntry* entry : diary_entries())
            EXPECT_EQ(entry->shown, 0);
    }
    void expect_played() {
        EXPECT_EQ(profiles_current_location(), HALL);
        EXPECT_EQ(profiles_current_difficulty(), 2);
        EXPECT_EQ(variables_get_boolean("door_open"), 1);
        EXPECT_EQ(variables_get_integer("apples"), -3);
        EXPECT_FLOAT_EQ(variables_get_float("speed"), 2.25f);
        EXPECT_EQ(inventory_count("key"), 0);
        EXPECT_EQ(inventory_count("coin"), 3);
        std::vector<int> shown;
        for (DiaryEntry* entry : diary_entries())
            shown.push_back(entry->shown);
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 0}));
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : save_test::fs::directory_iterator(save_dir))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Decodes bytes held in a buffer of exactly their size, so ASan sees any read past the end.
    int decode_exactly(const std::string& bytes) {
        auto buffer = std::make_unique<char[]>(bytes.size());
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        return profiles_decode("bob", std::string_view(buffer.get(), bytes.size()));
    }
};

TEST_F(Profiles, ASavedProfileHoldsTheFieldsOfTheFormatTable) {
    profiles_fs_create_profile("bob");
    play_a_little();
    profiles_fs_save_current_profile();
    const std::string expected = played_image().bytes;
    EXPECT_EQ(read_save("bob.jsk"), expected);
    EXPECT_EQ(profiles_encode(), expected);
    EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk"})); // no temporary file left
}

TEST_F(Profiles, EntriesInAnotherOrderLoadTheSameState) {
    std::vector<Var> variables(PLAYED_VARIABLES.rbegin(), PLAYED_VARIABLES.rend());
    std::vector<Item> items(PLAYED_ITEMS.rbegin(), PLAYED_ITEMS.rend());
    EXPECT_EQ(decode_exactly(profile_image(HALL, variables, items, PLAYED_DIARY, 2).bytes), 0);
    expect_played();
    EXPECT_EQ(calls.difficulties, (std::vector<int>{2}));
    EXPECT_EQ(profiles_encode(), played_image().bytes); // and saves in the catalogue's order again
}

TEST_F(Profiles, DamagedFilesGiveTheCodeOfTheFirstFailedCheck) {
    struct Case {
        std::string field;
        std::string patch; // bytes written over the field's start
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"header", std::string(1, '\0'), 102, ""},
        {"format", "\x01", 103, ""},
        {"version", "\x06", 103, ""},
        {"location marker", std::string(1, '\0'), 104, ""},
        {"variables marker", std::string(1, '\0'), 105, ""},
        {"variable count", "\x04", 106, ""},
        {"door_open.marker", std::string(1, '\0'), 107, ""},
        {"door_open.name", "ghost_opn", 108, "ERROR: bob: ghost_opn not found.\n"},
        {"door_open.type", "\x02", 109, "ERROR: bob: door_open: 2 vs 1.\n"},
        {"speed.type", "\x01", 109, "ERROR: bob: speed: 1 vs 3.\n"},
        {"inventory marker", std::string(1, '\0'), 110, ""},
        {"item count", "\x03", 111, ""},
        {"coin.marker", std::string(1, '\0'), 112, ""},
        {"coin.name", "cake", 113, "ERROR: bob: cake not found.\n"},
        {"diary marker", std::string(1, '\0'), 114, ""},
        {"diary count", "\x05", 115, ""},
        {"diary.2.marker", std::string(1, '\0'), 116, ""},
        {"diary.1.id", "\x09", 117, ""},
        {"end marker", std::string(1, '\0'), 119, ""},
    };
    const Image image = played_image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string bytes = image.bytes;
        bytes.replace(image.at(c.field), c.patch.size(), c.patch);
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode_exactly(bytes), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(profiles_current_difficulty(), 0); // a failed load leaves the difficulty unchosen
    }
    EXPECT_TRUE(calls.difficulties.empty());
    // What was read before the failure stays, on top of a new game.
    std::string bytes = image.bytes;
    bytes.replace(image.at("diary marker"), 1, std::string(1, '\0'));
    EXPECT_EQ(decode_exactly(bytes), 114);
    EXPECT_EQ(profiles_current_location(), HALL);
    EXPECT_EQ(inventory_count("coin"), 3);
    EXPECT_EQ(diary_entries()[1]->shown, 0);
}

TEST_F(Profiles, ACutFileEndsWithTheCodeOfTheFieldBeingRead) {
    const Image image = played_image();
    testing::internal::CaptureStderr();
    for (size_t length = 0; length < image.bytes.size(); ++length)
        EXPECT_EQ(decode_exactly(image.bytes.substr(0, length)), image.cut_code(length))
            << "cut at " << length;
    // A cut name is no unknown name: nothing is printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image.cut_code(3), 0);    // no whole signature: a new game
    EXPECT_EQ(image.cut_code(14), 104); // inside the location name
    EXPECT_EQ(decode_exactly(image.bytes), 0);
    expect_played();
}

TEST_F(Profiles, TheNewProfileByteLoadsAsANewGame) {
    write_save("bob.jsk", "0");
    play_a_little();
    testing::internal::CaptureStderr();
    EXPECT_EQ(profiles_load_profile("bob"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expect_new_game();
    EXPECT_EQ(profiles_current_name(), "bob");
    EXPECT_TRUE(calls.difficulties.empty()); // no difficulty byte was read
    EXPECT_EQ(calls.charge_resets, 1);
}

TEST_F(Profiles, AMissingFileIs118AndANewGame) {
    play_a_little();
    testing::internal::CaptureStderr();
    EXPECT_EQ(profiles_fs_do_load_profile("nobody"), 118);
    EXPECT_EQ(profiles_load_profile("nobody"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Profile \"nobody\": 118.\n");
    expect_new_game();
    EXPECT_EQ(profiles_current_name(), "nobody");
    EXPECT_EQ(calls.charge_resets, 1);
    // Nothing was there to keep: the next save makes no backup.
    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(files(), (std::set<std::string>{"nobody.jsk"}));
}

TEST_F(Profiles, TheFirstSaveAfterAFailedLoadKeepsTheOldFileAsBak) {
    profiles_fs_create_profile("bob");
    play_a_little();
    profiles_fs_save_current_profile();
    const std::string old = read_save("bob.jsk");
    // An author adds a variable: the old profile no longer loads whole.
    load_variables(std::string(save_test::VARIABLES) + "INTEGER lamps = 2\n");
    testing::internal::CaptureStderr();
    profiles_load_profile("bob");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Profile \"bob\": 106.\n");
    EXPECT_EQ(profiles_current_location(), HALL); // read before the failure
    EXPECT_EQ(profiles_current_difficulty(), 0);

    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "ERROR: Profile \"bob\": it did not load; the old file is kept as " +
                        save_path("bob.jsk.bak").string() + ".\n");
    EXPECT_EQ(read_save("bob.jsk.bak"), old);
    EXPECT_NE(read_save("bob.jsk"), old);
    EXPECT_EQ(profiles_fs_list(), (std::vector<std::string>{"bob"})); // the backup is no profile

    // Only the first save after the failure: later ones leave the backup alone.
    variables_set_integer("lamps", 5);
    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_save("bob.jsk.bak"), old);
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    EXPECT_EQ(variables_get_integer("lamps"), 5);
}

TEST_F(Profiles, AbsoluteOrClimbingLocationNamesAreRefused) {
    for (const std::string& name :
         {std::string("/etc/passwd"), std::string("../../outside"), std::string("locations/../../../x"),
          std::string("a..b"), std::string()}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode_exactly(played_image(name).bytes), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Profile \"bob\": the location \"" + name +
                                                              "\" is refused; the game starts at " + START +
                                                              ".\n");
        EXPECT_EQ(profiles_current_location(), START);
        EXPECT_EQ(profiles_current_difficulty(), 2); // the rest of the profile loads
        EXPECT_EQ(inventory_count("coin"), 3);
    }
    EXPECT_EQ(decode_exactly(played_image("locations/02_hall/hall.v2").bytes), 0); // one dot is fine
    EXPECT_EQ(profiles_current_location(), "locations/02_hall/hall.v2");
}

TEST_F(Profiles, ListingTakesAnyCaseOfExtensionAndUsesTheListedFileName) {
    for (const char* file : {"Bob.JSK", "anna.jsk", "carl.Jsk", "a.b.jsk", "noext", "dora.jsk.bak", ".jsk"})
        write_save(file, "0");
    save_test::fs::create_directory(save_path("dir.jsk"));
    std::vector<std::string> names = profiles_fs_list();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Bob", "anna", "carl"}));
    EXPECT_EQ(profiles_count(), 3);

    // "Bob" is read from and saved to "Bob.JSK": no second file appears.
    write_save("Bob.JSK", played_image().bytes);
    EXPECT_EQ(profiles_fs_do_load_profile("Bob"), 0);
    expect_played();
    const std::set<std::string> before = files();
    variables_set_integer("apples", 9);
    profiles_fs_save_current_profile();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(profiles_fs_do_load_profile("Bob"), 0);
    EXPECT_EQ(variables_get_integer("apples"), 9);
    profiles_fs_delete_profile("Bob");
    EXPECT_FALSE(save_test::fs::exists(save_path("Bob.JSK")));
}

TEST_F(Profiles, TheCurrentProfileIsTheListedOneCurrentNames) {
    struct Case {
        std::optional<std::string> current_file;
        std::vector<std::string> profiles;
        std::string chosen; // "<first>" for the first one listed
    };
    const std::vector<Case> cases = {
        {"BOB", {"Bob.JSK", "anna.jsk"}, "Bob"}, // any case; the listed spelling is taken
        {"anna", {"anna.jsk"}, "anna"},
        {"zed", {"anna.jsk", "carl.jsk"}, "<first>"},
        {std::nullopt, {"anna.jsk", "carl.jsk"}, "<first>"},
        {"", {"anna.jsk"}, "anna"},
        {"anna", {}, ""},
        {std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        for (const auto& entry : save_test::fs::directory_iterator(save_dir))
            save_test::fs::remove(entry.path());
        if (c.current_file) write_save("current", *c.current_file);
        for (const std::string& file : c.profiles)
            write_save(file, "0");
        profiles_choose_current();
        const std::vector<std::string> listed = profiles_fs_list();
        EXPECT_EQ(profiles_current_name(), c.chosen == "<first>" ? listed.front() : c.chosen);
        EXPECT_EQ(profiles_has_current(), !c.profiles.empty());
    }
}

TEST_F(Profiles, CreateDeleteAndTheCurrentFile) {
    profiles_fs_save_current_name();
    EXPECT_FALSE(save_test::fs::exists(save_path("current"))); // no profile, no name
    profiles_fs_create_profile("bob");
    EXPECT_EQ(read_save("bob.jsk"), "0");
    EXPECT_EQ(profiles_current_name(), "bob");
    EXPECT_EQ(calls.refreshes, 1);
    EXPECT_EQ(calls.charge_resets, 1);
    profiles_fs_create_profile("anna");
    profiles_fs_save_current_name();
    EXPECT_EQ(read_save("current"), "anna");

    profiles_fs_delete_profile("bob");
    EXPECT_FALSE(save_test::fs::exists(save_path("bob.jsk")));
    EXPECT_FALSE(profiles_has_current());
    EXPECT_EQ(profiles_count(), 1);
    profiles_fs_delete_profile("anna");
    EXPECT_EQ(profiles_count(), 0);
    EXPECT_EQ(calls.selections, (std::vector<int>{0, -1}));
    EXPECT_EQ(calls.refreshes, 4);
    profiles_fs_delete_profile("ghost"); // a missing file is no error
    EXPECT_EQ(files(), (std::set<std::string>{"current"}));
}

TEST_F(Profiles, ResettingTheProfileSavesANewGame) {
    profiles_fs_create_profile("bob");
    play_a_little();
    profiles_reset_current_profile();
    expect_new_game();
    EXPECT_EQ(read_save("bob.jsk"),
              profile_image(START, {{"door_open", 1, 0}, {"apples", 2, 4}, {"speed", 3, float_bits(1.5f)}},
                            {{"key", 0}, {"coin", 0}}, {{1, 0}, {2, 0}, {2, 0}, {4464, 0}}, 0)
                  .bytes);
}

// Saves on other threads while the main thread changes the location and
// loads: every save is a whole profile (ThreadSanitizer checks the sharing).
TEST_F(Profiles, BackgroundSavesAreWholeAndWaitedFor) {
    profiles_fs_create_profile("bob");
    play_a_little();
    // The file holds the played game before the first load, whichever of the
    // background saves get to run before it.
    profiles_fs_save_current_profile();
    const std::string names[] = {"locations/a", "locations/a_much_longer_name/of_a_location"};
    std::atomic<bool> stop{false};
    std::thread mover([&] {
        for (int i = 0; !stop; ++i)
            profiles_set_current_location(names[i % 2]);
    });
    for (int i = 0; i < 40; ++i) {
        profiles_save_in_background();
        if (i % 10 == 9) {
            EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
            EXPECT_EQ(inventory_count("coin"), 3);
        }
    }
    profiles_wait_saves();
    stop = true;
    mover.join();
    profiles_save_in_background();
    profiles_free(); // waits for the save in flight
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    const std::string location = profiles_current_location();
    EXPECT_TRUE(location == names[0] || location == names[1]) << location;
    EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk"}));
}
} // namespace
