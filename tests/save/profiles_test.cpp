// Profiles: the file's bytes field by field, loading in any order of entries,
// catalogues changed by a game update, damaged signatures, damaged and cut
// files with their codes and messages, backups of files that did not load
// whole, refused location names, listing with any case of extension and case
// twins, choosing and writing the current profile, create and delete, the
// longest names, and saves on other threads.
#include "profile_fixture.h"

#include "world/saved_values.h"

#include "save/save_writer.h"

#include <chrono>
#include <cstring>
#include <future>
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
    image.u32("signature", 101, 0x6B8B4567)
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
    std::vector<std::pair<std::string, std::string>> notices; // profile, backup
    bool notice_seen = true;                                  // what the notice hook answers
} calls;

void set_recording_hooks() {
    calls = HookCalls{};
    ProfileHooks hooks;
    hooks.apply_difficulty = [](int d) { calls.difficulties.push_back(d); };
    hooks.reset_charges = [] { ++calls.charge_resets; };
    hooks.screen_refresh = [] { ++calls.refreshes; };
    hooks.screen_select = [](int row) { calls.selections.push_back(row); };
    hooks.damaged_notice = [](const std::string& profile, const std::string& backup) {
        calls.notices.emplace_back(profile, backup);
        return calls.notice_seen;
    };
    profiles_set_hooks(hooks);
}

std::string float_text(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    return text;
}

// The game state the catalogues hold, one line: variables, items, diary flags.
std::string catalogue_state() {
    std::string out;
    variables_for_each([&](const std::string& name, int type, int64_t value) {
        out +=
            name + "=" +
            (type == VARIABLE_FLOAT ? float_text(variables_get_float(name.c_str())) : std::to_string(value)) +
            " ";
    });
    out += "|";
    inventory_for_each(
        [&](InventoryItem& item) { out += " " + item.name + "=" + std::to_string(item.count); });
    out += " |";
    diary_for_each([&](DiaryEntry& entry) { out += " " + std::to_string(entry.shown.get()); });
    return out;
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
    EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk", "current"})); // no temporary file left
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
    const std::string retyped = "WARNING: Profile \"bob\": variable door_open is BOOLEAN in the game and "
                                "INTEGER in the file; it keeps "
                                "its new-game value.\n";
    // A count that disagrees with the entries after it shows at the next marker.
    const std::vector<Case> cases = {
        {"signature", "X", 101, ""},
        {"header", std::string(1, '\0'), 102, ""},
        {"format", "\x01", 103, ""},
        {"version", "\x06", 103, ""},
        {"location marker", std::string(1, '\0'), 104, ""},
        {"variables marker", std::string(1, '\0'), 105, ""},
        {"variable count", "\x04", 107, ""},
        {"variable count", "\x02", 110, ""},
        {"door_open.marker", std::string(1, '\0'), 107, ""},
        {"door_open.type", "\x07", 109, "ERROR: bob: door_open: 7 vs 1.\n"},
        {"door_open.type", std::string(1, '\0'), 109, "ERROR: bob: door_open: 0 vs 1.\n"},
        // A type of the three but not the saved value's: the value's width is wrong too.
        {"door_open.type", "\x02", 107, retyped},
        {"inventory marker", std::string(1, '\0'), 110, ""},
        {"item count", "\x03", 112, ""},
        {"coin.marker", std::string(1, '\0'), 112, ""},
        {"diary marker", std::string(1, '\0'), 114, ""},
        {"diary count", "\x05", 116, ""},
        {"diary.2.marker", std::string(1, '\0'), 116, ""},
        {"end marker", std::string(1, '\0'), 119, ""},
    };
    const Image image = played_image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " " + std::to_string(c.code));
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
    EXPECT_EQ(image.cut_code(0), 101); // an empty file is no new profile either
    EXPECT_EQ(image.cut_code(3), 101);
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
    // Nothing was there to keep: no backup, no notice.
    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(files(), (std::set<std::string>{"nobody.jsk", "current"}));
    EXPECT_TRUE(calls.notices.empty());
}

// A game update changes the catalogues: every entry of the file finds its
// own by name (diary marks by id and order among the entries of that id),
// what is gone is named in one WARNING line, and the old file is kept.
TEST_F(Profiles, AnUpdatedCatalogueLoadsTheSavedGameByName) {
    struct Case {
        std::string change;
        std::string variables, inventory, diary;
        std::string warnings; // before the line that says where the old file is kept
        std::string state;    // catalogue_state() after the load
    };
    const std::string V = save_test::VARIABLES, I = save_test::INVENTORY, D = save_test::DIARY;
    const std::string title = "#title 1 1 1 0 1 TEXT \"The lanterns\"\n";
    const std::string rest_of_diary = D.substr(title.size());
    const std::string skipped = "WARNING: Profile \"bob\": skipped what the game no longer has: ";
    const std::vector<Case> cases = {
        {"a variable added", V + "INTEGER lamps = 2\n", I, D, "",
         "door_open=1 apples=-3 speed=2.25 lamps=2 | key=0 coin=3 | 0 1 1 0"},
        {"a variable removed", "BOOLEAN door_open = false\nFLOAT speed = 1.5\n", I, D,
         skipped + "variable apples.\n", "door_open=1 speed=2.25 | key=0 coin=3 | 0 1 1 0"},
        {"a variable retyped", "BOOLEAN door_open = false\nFLOAT apples = 0.5\nFLOAT speed = 1.5\n", I, D,
         "WARNING: Profile \"bob\": variable apples is FLOAT in the game and INTEGER in the file; it keeps "
         "its "
         "new-game value.\n",
         "door_open=1 apples=0.5 speed=2.25 | key=0 coin=3 | 0 1 1 0"},
        {"an item added", V, I + "lamp #lamp 1\n", D, "",
         "door_open=1 apples=-3 speed=2.25 | key=0 coin=3 lamp=0 | 0 1 1 0"},
        {"an item removed", V, "coin #coin 5\n", D, skipped + "item key.\n",
         "door_open=1 apples=-3 speed=2.25 | coin=3 | 0 1 1 0"},
        {"a diary entry added", V, I, D + "#new 7 2 2 0 0 TEXT \"Later\"\n", "",
         "door_open=1 apples=-3 speed=2.25 | key=0 coin=3 | 0 1 1 0 0"},
        {"a diary entry removed", V, I, rest_of_diary, skipped + "diary entry 1.\n",
         "door_open=1 apples=-3 speed=2.25 | key=0 coin=3 | 1 1 0"},
        {"a diary entry inserted first", V, I, "#first 9 1 1 1 0 TEXT \"First\"\n" + D, "",
         "door_open=1 apples=-3 speed=2.25 | key=0 coin=3 | 0 0 1 1 0"},
        // The new entry of id 2 takes the first saved mark of id 2, the last
        // entry of id 2 follows the others of its id.
        {"a diary entry inserted before others of its id", V, I,
         title + "#before 2 1 1 1 0 TEXT \"Before\"\n" + rest_of_diary, "",
         "door_open=1 apples=-3 speed=2.25 | key=0 coin=3 | 0 1 1 1 0"},
        {"several removed", "BOOLEAN door_open = false\n", "coin #coin 5\n", rest_of_diary,
         skipped + "variables apples, speed; item key; diary entry 1.\n", "door_open=1 | coin=3 | 1 1 0"},
    };
    profiles_fs_create_profile("bob");
    play_a_little();
    profiles_fs_save_current_profile();
    const std::string saved = read_save("bob.jsk");
    const std::string kept =
        "WARNING: Profile \"bob\": it was saved with other catalogues of the game; the old "
        "file is kept as " +
        save_path("bob.jsk.bak").string() + ".\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        write_save("bob.jsk", saved);
        load_variables(c.variables);
        load_inventory(c.inventory);
        load_diary(c.diary);
        testing::internal::CaptureStderr();
        EXPECT_EQ(profiles_load_profile("bob"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings + kept); // and no ERROR line
        EXPECT_EQ(catalogue_state(), c.state);
        EXPECT_EQ(profiles_current_location(), HALL);
        EXPECT_EQ(profiles_current_difficulty(), 2);
        EXPECT_EQ(read_save("bob.jsk.bak"), saved);
        // Saved again, the file fits the new catalogues: no word, no new backup.
        profiles_fs_save_current_profile();
        testing::internal::CaptureStderr();
        EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(catalogue_state(), c.state);
        save_test::fs::remove(save_path("bob.jsk.bak"));
    }
    EXPECT_TRUE(calls.notices.empty()); // an update is no damage to tell the player of
    EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk", "current"}));
}

// Reloading the catalogues keeps the player's values: take them, reload, put them back.
TEST_F(Profiles, SavedValuesCarryOverAReloadOfTheCatalogues) {
    play_a_little();
    const SavedValues values = saved_values_take();
    load_variables("FLOAT speed = 0.5\nINTEGER lamps = 2\nBOOLEAN door_open = false\n");
    load_inventory(std::string(save_test::INVENTORY) + "lamp #lamp 1\n");
    load_diary(save_test::DIARY);
    const SavedValuesReport report = saved_values_apply(values);
    // Values go over as they are held (the file would store door_open's 5 as 1).
    EXPECT_EQ(catalogue_state(), "speed=2.25 lamps=2 door_open=5 | key=0 coin=3 lamp=0 | 0 1 1 0");
    EXPECT_EQ(saved_values_describe_dropped(report), "variable apples");
    EXPECT_TRUE(report.retyped.empty());
    EXPECT_EQ(report.unmatched, 2); // lamps and lamp
}

// Only the single byte "0" is a new game; any other file without the
// signature is damaged: its code, the old file kept, the player told once.
TEST_F(Profiles, OnlyTheNewProfileByteIsANewGameAndOtherSignaturesAreDamaged) {
    const std::string played = played_image().bytes;
    struct Case {
        std::string bytes;
        int code;
    };
    const std::vector<Case> cases = {
        {"0", 0},
        {"", 101},
        {"1", 101},
        {"00", 101},
        {"0\n", 101},
        {played.substr(0, 3), 101},
        {"X" + played.substr(1), 101},
        {std::string(4, '\0') + played.substr(4), 101},
        {played.substr(0, 40), 105}, // cut in the variables marker
    };
    const std::string bak = save_path("bob.jsk.bak").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        for (const std::string& file : files())
            if (file != "current") save_test::fs::remove(save_path(file));
        calls.notices.clear();
        write_save("bob.jsk", c.bytes);
        play_a_little();
        testing::internal::CaptureStderr();
        EXPECT_EQ(profiles_load_profile("bob"), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.code == 0) {
            EXPECT_EQ(said, "");
            expect_new_game();
            EXPECT_TRUE(calls.notices.empty());
            EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk", "current"}));
            continue;
        }
        EXPECT_EQ(said, "ERROR: Profile \"bob\": the old file is kept as " + bak +
                            ".\nERROR: Profile \"bob\": " + std::to_string(c.code) + ".\n");
        EXPECT_EQ(read_save("bob.jsk.bak"), c.bytes);
        EXPECT_EQ(calls.notices, (std::vector<std::pair<std::string, std::string>>{{"bob", bak}}));
        // Loaded again as it is: the same copy, no second notice.
        testing::internal::CaptureStderr();
        profiles_load_profile("bob");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(calls.notices.size(), 1u);
        EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk", "bob.jsk.bak", "current"}));
        profiles_fs_save_current_profile();
        EXPECT_EQ(read_save("bob.jsk.bak"), c.bytes);
    }
    // A notice the player could not see (the hook says so) is given at the next load.
    write_save("bob.jsk", "1");
    calls.notices.clear();
    calls.notice_seen = false;
    testing::internal::CaptureStderr();
    profiles_load_profile("bob");
    calls.notice_seen = true;
    profiles_load_profile("bob");
    profiles_load_profile("bob");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls.notices.size(), 2u);
}

// The newest copy is always ".bak"; older ones move to ".bak.1" and ".bak.2",
// three at most; deleting the profile takes them all.
TEST_F(Profiles, BackupsRotateAndGoWithTheProfile) {
    profiles_fs_create_profile("bob");
    play_a_little();
    profiles_fs_save_current_profile();
    const std::string whole = read_save("bob.jsk");
    testing::internal::CaptureStderr();
    std::vector<std::string> damaged;
    for (char c : std::string("ABCD")) {
        damaged.push_back(std::string(1, c) + whole.substr(1));
        write_save("bob.jsk", damaged.back());
        profiles_load_profile("bob");
        profiles_fs_save_current_profile();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_save("bob.jsk.bak"), damaged[3]);
    EXPECT_EQ(read_save("bob.jsk.bak.1"), damaged[2]);
    EXPECT_EQ(read_save("bob.jsk.bak.2"), damaged[1]);
    EXPECT_EQ(files(),
              (std::set<std::string>{"bob.jsk", "bob.jsk.bak", "bob.jsk.bak.1", "bob.jsk.bak.2", "current"}));
    EXPECT_EQ(profiles_fs_list(), (std::vector<std::string>{"bob"})); // backups are no profiles

    profiles_fs_delete_profile("bob");
    EXPECT_EQ(files(), (std::set<std::string>{}));
    profiles_fs_create_profile("bob");
    EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk", "current"}));
}

// The longest file name a folder takes (251 bytes and ".jsk") saves, loads
// and keeps its backup under a shortened name that deleting finds again.
TEST_F(Profiles, TheLongestNameSavesLoadsAndKeepsItsBackup) {
    const std::string name(251, 'n');
    ASSERT_TRUE(profiles_fs_create_profile(name));
    play_a_little();
    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(profiles_fs_do_load_profile(name), 0);
    expect_played();

    const std::string backup = profiles_backup_name(name + ".jsk", 0);
    EXPECT_EQ(backup.size(), 255u); // "<file>.bak" would not fit: cut, marked with a hash of the whole
    EXPECT_EQ(backup.substr(0, 243), std::string(242, 'n') + "~");
    EXPECT_EQ(backup.substr(251), ".bak");
    write_save(name + ".jsk", "X");
    testing::internal::CaptureStderr();
    profiles_load_profile(name);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_save(backup), "X");
    EXPECT_EQ(profiles_fs_list(), (std::vector<std::string>{name}));
    profiles_fs_delete_profile(name);
    EXPECT_EQ(files(), (std::set<std::string>{}));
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

TEST_F(Profiles, TheListIsSortedByNameIgnoringCase) {
    for (const char* file :
         {"Zoe.jsk", "finn.jsk", "Eve.jsk", "dan.jsk", "anna.jsk", "Anna.jsk", "bob.JSK", "bob.jsk"})
        write_save(file, "0");
    std::vector<std::string> files;
    for (const ProfileListing& profile : profiles_fs_list_files())
        files.push_back(profile.file);
    EXPECT_EQ(files, (std::vector<std::string>{"Anna.jsk", "anna.jsk", "bob.JSK", "bob.jsk", "dan.jsk",
                                               "Eve.jsk", "finn.jsk", "Zoe.jsk"}));
}

// Two files whose names differ only in case, or only in their extension's
// case, are two profiles: each loads, saves and is deleted on its own.
TEST_F(Profiles, CaseTwinsKeepToTheirOwnFiles) {
    write_save("bob.jsk", "0");
    write_save("bob.JSK", played_image().bytes);
    const std::vector<ProfileListing> listed = profiles_fs_list_files();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "bob");
    EXPECT_EQ(listed[1].name, "bob");
    const ProfileListing& capitals = listed[0].file == "bob.JSK" ? listed[0] : listed[1];

    profiles_load_listed(capitals);
    expect_played();
    EXPECT_EQ(profiles_current_file(), "bob.JSK");
    EXPECT_EQ(read_save("current"), "bob.JSK"); // the name alone would not say which
    variables_set_integer("apples", 11);
    profiles_fs_save_current_profile();
    EXPECT_EQ(profiles_load_profile("bob"), 0); // the current profile's own file
    EXPECT_EQ(variables_get_integer("apples"), 11);
    EXPECT_EQ(read_save("bob.jsk"), "0");

    profiles_fs_delete_listed(capitals);
    EXPECT_FALSE(save_test::fs::exists(save_path("bob.JSK")));
    EXPECT_EQ(read_save("bob.jsk"), "0");
    EXPECT_EQ(read_save("current"), "bob"); // the profile left
}

TEST_F(Profiles, TheCurrentProfileIsTheListedOneCurrentNames) {
    struct Case {
        std::optional<std::string> current_file;
        std::vector<std::string> profiles;
        std::string chosen; // the chosen file; "<first>" for the first one listed
    };
    const std::vector<Case> cases = {
        {"BOB", {"Bob.JSK", "anna.jsk"}, "Bob.JSK"}, // any case
        {"anna", {"anna.jsk"}, "anna.jsk"},
        {"zed", {"anna.jsk", "carl.jsk"}, "<first>"},
        {std::nullopt, {"anna.jsk", "carl.jsk"}, "<first>"},
        {"", {"anna.jsk"}, "anna.jsk"},
        {"anna", {}, ""},
        {std::nullopt, {}, ""},
        // Case twins: the one "current" names exactly.
        {"anna", {"Anna.jsk", "anna.jsk"}, "anna.jsk"},
        {"Anna", {"Anna.jsk", "anna.jsk"}, "Anna.jsk"},
        {"ANNA", {"anna.jsk", "Anna.jsk"}, "Anna.jsk"},
        {"bob.JSK", {"bob.jsk", "bob.JSK"}, "bob.JSK"},
        {"bob", {"bob.jsk", "bob.JSK"}, "bob.JSK"}, // the first listed of that name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current_file.value_or("(none)"));
        for (const auto& entry : save_test::fs::directory_iterator(save_dir))
            save_test::fs::remove(entry.path());
        if (c.current_file) write_save("current", *c.current_file);
        for (const std::string& file : c.profiles)
            write_save(file, "0");
        profiles_choose_current();
        const std::vector<ProfileListing> listed = profiles_fs_list_files();
        EXPECT_EQ(profiles_current_file(), c.chosen == "<first>" ? listed.front().file : c.chosen);
        EXPECT_EQ(profiles_has_current(), !c.profiles.empty());
    }
}

// "current" follows the player's choices as they are made, so a kill or a
// crash keeps it; a create the disk refuses changes nothing.
TEST_F(Profiles, CreateDeleteAndTheCurrentFile) {
    profiles_fs_save_current_name();
    EXPECT_FALSE(save_test::fs::exists(save_path("current"))); // no profile, no name
    EXPECT_TRUE(profiles_fs_create_profile("bob"));
    EXPECT_EQ(read_save("bob.jsk"), "0");
    EXPECT_EQ(profiles_current_name(), "bob");
    EXPECT_EQ(read_save("current"), "bob");
    EXPECT_EQ(calls.refreshes, 1);
    EXPECT_EQ(calls.charge_resets, 1);
    profiles_fs_create_profile("anna");
    EXPECT_EQ(read_save("current"), "anna");
    profiles_load_profile("bob");
    EXPECT_EQ(read_save("current"), "bob");

    // The disk refuses the file (a folder has its name): nothing changes.
    save_test::fs::create_directory(save_path("carl.jsk"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(profiles_fs_create_profile("carl"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Profile \"carl\": " + save_path("carl.jsk").string() + " cannot be written.\n");
    EXPECT_EQ(profiles_current_name(), "bob");
    EXPECT_EQ(read_save("current"), "bob");
    EXPECT_EQ(calls.refreshes, 2);
    save_test::fs::remove(save_path("carl.jsk"));

    profiles_fs_delete_profile("anna"); // not the one "current" names
    EXPECT_FALSE(save_test::fs::exists(save_path("anna.jsk")));
    EXPECT_EQ(read_save("current"), "bob");
    profiles_load_profile("bob");
    profiles_fs_delete_profile("bob");
    EXPECT_FALSE(save_test::fs::exists(save_path("bob.jsk")));
    EXPECT_FALSE(profiles_has_current());
    EXPECT_EQ(profiles_count(), 0);
    EXPECT_EQ(calls.selections, (std::vector<int>{0, -1}));
    EXPECT_EQ(calls.refreshes, 4);
    profiles_fs_delete_profile("ghost");           // a missing file is no error
    EXPECT_EQ(files(), (std::set<std::string>{})); // "current" went with the last profile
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

// Saves handed to the writer thread while another thread changes the
// location and the main thread loads: every save is a whole profile
// (ThreadSanitizer checks the sharing).
TEST_F(Profiles, BackgroundSavesAreWholeAndWaitedFor) {
    save_writer_start();
    profiles_fs_create_profile("bob");
    play_a_little();
    // The file holds the played game before the first load, whichever of the
    // background saves get to run before it.
    profiles_fs_save_current_profile();
    const std::string names[] = {"locations/a", "locations/a_much_longer_name/of_a_location"};
    std::atomic<bool> stop{false};
    std::atomic<int> moves{0};
    std::thread mover([&] {
        for (int i = 0; !stop; ++i) {
            profiles_set_current_location(names[i % 2]);
            ++moves;
        }
    });
    // The mover has moved after the last load (a busy machine may start it late).
    auto let_it_move = [&] {
        for (const int seen = moves; moves < seen + 2;)
            std::this_thread::yield();
    };
    let_it_move();
    for (int i = 0; i < 40; ++i) {
        profiles_save_in_background();
        if (i % 10 == 9) {
            EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
            EXPECT_EQ(inventory_count("coin"), 3);
        }
    }
    profiles_wait_saves();
    let_it_move();
    stop = true;
    mover.join();
    profiles_save_in_background();
    profiles_free(); // waits for the save in flight
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    const std::string location = profiles_current_location();
    EXPECT_TRUE(location == names[0] || location == names[1]) << location;
    EXPECT_EQ(files(), (std::set<std::string>{"bob.jsk", "current"}));
}

// A save still waiting for the writer is written before a load reads the
// file and before a delete removes it (it would bring a deleted profile back).
TEST_F(Profiles, ASaveOnItsWayIsWrittenBeforeALoadOrADelete) {
    save_writer_start();
    profiles_fs_create_profile("bob");
    profiles_fs_create_profile("anna");
    profiles_load_profile("bob");
    play_a_little();
    auto hold = [] {
        auto gate = std::make_shared<std::promise<void>>();
        std::shared_future<void> open = gate->get_future().share();
        save_writer_submit("gate", [open] { open.wait(); });
        return std::thread([gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate->set_value();
        });
    };
    std::thread opener = hold();
    profiles_save_in_background();
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    EXPECT_EQ(inventory_count("coin"), 3);
    opener.join();

    profiles_load_profile("anna");
    play_a_little();
    opener = hold();
    profiles_save_in_background();
    profiles_fs_delete_profile("anna");
    opener.join();
    profiles_wait_saves();
    EXPECT_FALSE(save_test::fs::exists(save_path("anna.jsk")));
    save_writer_stop();
}
} // namespace
