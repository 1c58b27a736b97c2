// Profile files: listing, the binary format, loading, saving, creating and
// deleting, and the current profile.
//
// Two locks. The profile lock (lock) guards the current profile's name,
// difficulty and location and the last listing; a save takes its snapshot of
// the game state under it, so it never reads the location name while another
// thread replaces it. The file lock (file_lock) lets one save or load of a
// profile file run at a time, in the order they were asked for, so an older
// snapshot is never renamed over a newer one and a save never reads a game
// state that a load has half written. Order: file_lock, then lock; the
// layers above are called (hooks) with neither held.
#include "save/profiles.h"

#include "core/fatal.h"
#include "core/message_box.h"
#include "core/thread_list.h"
#include "save/filesystem.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/variables.h"

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {
// The markers say which field or section follows.
constexpr uint32_t SIGNATURE = 0x6B8B4567;
constexpr uint32_t HEADER_MARKER = 0x327B23C6;
constexpr uint8_t FORMAT_BYTE = 0;
constexpr uint8_t FORMAT_VERSION = 7;
constexpr uint32_t LOCATION_MARKER = 0x643C9869;
constexpr uint32_t VARIABLES_MARKER = 0x66334873;
constexpr uint32_t VARIABLE_ENTRY_MARKER = 0x74B0DC51;
constexpr uint32_t INVENTORY_MARKER = 0x19495CFF;
constexpr uint32_t ITEM_ENTRY_MARKER = 0x2AE8944A;
constexpr uint32_t DIARY_MARKER = 0x625558EC;
constexpr uint32_t DIARY_ENTRY_MARKER = 0x238E1F29;
constexpr uint32_t END_MARKER = 0x12345678;

constexpr const char* PROFILE_EXTENSION = ".jsk";
constexpr const char* BACKUP_EXTENSION = ".bak";
constexpr const char* CURRENT_FILE = "current";
// Names are written with a one-byte length.
constexpr size_t NAME_MAX_BYTES = 255;
// "current" names a listed profile; nothing longer can match one.
constexpr size_t CURRENT_FILE_LIMIT = 4096;

struct ListedProfile {
    std::string name; // the part of the file name before its first dot
    std::string file; // the file name as the folder spells it ("Bob.JSK")
};

struct Profiles {
    std::mutex file_lock;    // one save or load at a time
    std::string failed_load; // profile whose file did not load
                             // and is not yet backed up; file_lock
    std::mutex lock;         // the profile lock: guards below
    std::string current;     // "" when no profile
    int difficulty = 0;      // 0 not chosen, 1 casual, 2 expert
    std::string location;    // the game's location; "" = start
    std::string start_location = "locations/01_girls_bedroom/game_intro"; // where a new game begins
    std::vector<ListedProfile> listed;                                    // the last listing, folder order
    ProfileHooks hooks;                                                   // set by the game layer
    ThreadList saves; // background saves of location changes; joined by wait_saves and free
} g;

// ---- bytes ----

void put_u8(std::string& out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}
void put_u16(std::string& out, uint16_t v) {
    for (int i = 0; i < 2; ++i)
        put_u8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        put_u8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void put_u64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        put_u8(out, static_cast<uint8_t>(v >> (8 * i)));
}
// A length byte and at most 255 bytes of the name, so a longer name never
// shifts the fields after it.
void put_name(std::string& out, const std::string& name) {
    const size_t n = std::min(name.size(), NAME_MAX_BYTES);
    put_u8(out, static_cast<uint8_t>(n));
    out.append(name, 0, n);
}

// Reads little-endian fields from a byte string. A read that would go past
// the end takes nothing and fails, so a cut file never uses bytes it lacks.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool u8(uint8_t* v) { return number(1, v); }
    bool u16(uint16_t* v) { return number(2, v); }
    bool u32(uint32_t* v) { return number(4, v); }
    bool u64(uint64_t* v) { return number(8, v); }
    bool marker(uint32_t expected) {
        uint32_t v = 0;
        return u32(&v) && v == expected;
    }
    // A one-byte length and that many bytes.
    bool name(std::string* out) {
        uint8_t n = 0;
        if (!u8(&n) || bytes_.size() - pos_ < n) return false;
        out->assign(bytes_.substr(pos_, n));
        pos_ += n;
        return true;
    }

private:
    template <typename T> bool number(size_t size, T* v) {
        if (bytes_.size() - pos_ < size) return false;
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += size;
        *v = static_cast<T>(value);
        return true;
    }
    std::string_view bytes_;
    size_t pos_ = 0;
};

// ---- the game state a profile holds ----

[[noreturn]] void unknown_variable_type(const char* message) {
    message_box_show(message);
    fatal_exit(EXIT_FAILURE);
}

// The location the game is in; a new game's until one is set.
const std::string& location_locked() {
    return g.location.empty() ? g.start_location : g.location;
}

void encode_variables(std::string& out) {
    std::string entries;
    uint16_t count = 0;
    variables_for_each([&](const std::string& name, int type, int64_t value) {
        put_u32(entries, VARIABLE_ENTRY_MARKER);
        put_name(entries, name);
        put_u8(entries, static_cast<uint8_t>(type));
        switch (type) {
        case VARIABLE_BOOLEAN: put_u8(entries, value != 0 ? 1 : 0); break;
        case VARIABLE_INTEGER: put_u64(entries, static_cast<uint64_t>(value)); break;
        case VARIABLE_FLOAT: put_u32(entries, static_cast<uint32_t>(value)); break;
        default: unknown_variable_type("ERROR: Unknown variable type while saving profile.");
        }
        ++count;
    });
    put_u32(out, VARIABLES_MARKER);
    put_u16(out, count);
    out += entries;
}

// The count is that of the records written: a catalogue that names an item
// twice holds it once, and the file must agree with itself.
void encode_items(std::string& out) {
    std::string entries;
    uint16_t count = 0;
    inventory_for_each([&](InventoryItem& item) {
        put_u32(entries, ITEM_ENTRY_MARKER);
        put_name(entries, item.name);
        put_u8(entries, static_cast<uint8_t>(item.count.get()));
        ++count;
    });
    put_u32(out, INVENTORY_MARKER);
    put_u16(out, count);
    out += entries;
}

void encode_diary(std::string& out) {
    std::string entries;
    uint16_t count = 0;
    diary_for_each([&](DiaryEntry& entry) {
        put_u32(entries, DIARY_ENTRY_MARKER);
        put_u16(entries, static_cast<uint16_t>(entry.id));
        put_u8(entries, static_cast<uint8_t>(entry.shown.get()));
        ++count;
    });
    put_u32(out, DIARY_MARKER);
    put_u16(out, count);
    out += entries;
}

// The file image of the game state. Caller holds lock.
std::string encode_locked() {
    std::string out;
    put_u32(out, SIGNATURE);
    put_u32(out, HEADER_MARKER);
    put_u8(out, FORMAT_BYTE);
    put_u8(out, FORMAT_VERSION);
    put_u32(out, LOCATION_MARKER);
    put_name(out, location_locked());
    encode_variables(out);
    encode_items(out);
    encode_diary(out);
    put_u32(out, END_MARKER);
    put_u8(out, static_cast<uint8_t>(g.difficulty));
    return out;
}

// A new game: start location, no difficulty, every default.
void reset_game() {
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.location = g.start_location;
        g.difficulty = 0;
    }
    diary_reset();
    inventory_reset_counts();
    variables_reset();
}

// The location name becomes a path whose script runs: a name that is absolute
// or climbs out of the data tree is not taken, and the game starts over.
bool location_is_safe(const std::string& name) {
    return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void take_location(const std::string& profile, const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    if (location_is_safe(name)) {
        g.location = name;
        return;
    }
    std::fprintf(stderr, "ERROR: Profile \"%s\": the location \"%s\" is refused; the game starts at %s.\n",
                 profile.c_str(), name.c_str(), g.start_location.c_str());
}

int decode_variables(const std::string& profile, ByteReader& in) {
    uint16_t count = 0;
    if (!in.marker(VARIABLES_MARKER)) return PROFILE_BAD_VARIABLES_MARKER;
    if (!in.u16(&count)) return PROFILE_VARIABLE_COUNT;
    std::unordered_map<std::string, int> types;
    variables_for_each([&](const std::string& name, int type, int64_t) { types.emplace(name, type); });
    if (count != static_cast<uint16_t>(types.size())) return PROFILE_VARIABLE_COUNT;
    for (uint16_t i = 0; i < count; ++i) {
        std::string name;
        if (!in.marker(VARIABLE_ENTRY_MARKER) || !in.name(&name)) return PROFILE_BAD_VARIABLE_MARKER;
        auto known = types.find(name);
        if (known == types.end()) {
            std::fprintf(stderr, "ERROR: %s: %s not found.\n", profile.c_str(), name.c_str());
            return PROFILE_UNKNOWN_VARIABLE;
        }
        uint8_t type = 0;
        if (!in.u8(&type)) return PROFILE_BAD_VARIABLE_MARKER;
        if (type != known->second) {
            std::fprintf(stderr, "ERROR: %s: %s: %d vs %d.\n", profile.c_str(), name.c_str(), type,
                         known->second);
            return PROFILE_VARIABLE_TYPE;
        }
        int64_t value = 0;
        bool read = false;
        switch (type) {
        case VARIABLE_BOOLEAN: {
            uint8_t v = 0;
            read = in.u8(&v);
            value = v; // the byte as read
            break;
        }
        case VARIABLE_INTEGER: {
            uint64_t v = 0;
            read = in.u64(&v);
            value = static_cast<int64_t>(v);
            break;
        }
        case VARIABLE_FLOAT: {
            uint32_t v = 0;
            read = in.u32(&v);
            value = static_cast<int64_t>(v);
            break;
        }
        default: unknown_variable_type("ERROR: Unknown Variable Type while loading profile.");
        }
        if (!read) return PROFILE_BAD_VARIABLE_MARKER;
        variables_assign(name, type, value);
    }
    return PROFILE_OK;
}

int decode_items(const std::string& profile, ByteReader& in) {
    uint16_t count = 0;
    if (!in.marker(INVENTORY_MARKER)) return PROFILE_BAD_INVENTORY_MARKER;
    if (!in.u16(&count)) return PROFILE_ITEM_COUNT;
    uint16_t records = 0;
    inventory_for_each([&](InventoryItem&) { ++records; });
    if (count != records) return PROFILE_ITEM_COUNT;
    for (uint16_t i = 0; i < count; ++i) {
        std::string name;
        if (!in.marker(ITEM_ENTRY_MARKER) || !in.name(&name)) return PROFILE_BAD_ITEM_MARKER;
        InventoryItem* item = inventory_find(name);
        if (!item) {
            std::fprintf(stderr, "ERROR: %s: %s not found.\n", profile.c_str(), name.c_str());
            return PROFILE_UNKNOWN_ITEM;
        }
        uint8_t held = 0;
        if (!in.u8(&held)) return PROFILE_BAD_ITEM_MARKER;
        item->count = static_cast<int8_t>(held);
    }
    return PROFILE_OK;
}

int decode_diary(ByteReader& in) {
    uint16_t count = 0;
    if (!in.marker(DIARY_MARKER)) return PROFILE_BAD_DIARY_MARKER;
    if (!in.u16(&count)) return PROFILE_DIARY_COUNT;
    std::vector<DiaryEntry*> entries;
    diary_for_each([&](DiaryEntry& entry) { entries.push_back(&entry); });
    if (count != static_cast<uint16_t>(entries.size())) return PROFILE_DIARY_COUNT;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        uint8_t shown = 0;
        if (!in.marker(DIARY_ENTRY_MARKER) || !in.u16(&id)) return PROFILE_BAD_DIARY_MARKER_ENTRY;
        if (id != static_cast<uint16_t>(entries[i]->id)) return PROFILE_DIARY_ID;
        if (!in.u8(&shown)) return PROFILE_BAD_DIARY_MARKER_ENTRY;
        entries[i]->shown = shown;
    }
    return PROFILE_OK;
}

// Reads a profile image over a new game. difficulty is the byte read, or -1
// when the image ends before it. Caller holds file_lock.
int decode_file_locked(const std::string& profile, std::string_view bytes, int* difficulty) {
    ByteReader in(bytes);
    *difficulty = -1;
    // No signature (the single byte "0" of a new profile among others): a new game.
    if (!in.marker(SIGNATURE)) return PROFILE_OK;
    if (!in.marker(HEADER_MARKER)) return PROFILE_BAD_HEADER_MARKER;
    uint8_t format = 0, version = 0;
    if (!in.u8(&format) || !in.u8(&version) || format != FORMAT_BYTE || version != FORMAT_VERSION)
        return PROFILE_BAD_FORMAT;
    std::string location;
    if (!in.marker(LOCATION_MARKER) || !in.name(&location)) return PROFILE_BAD_LOCATION_MARKER;
    take_location(profile, location);
    if (int code = decode_variables(profile, in)) return code;
    if (int code = decode_items(profile, in)) return code;
    if (int code = decode_diary(in)) return code;
    uint8_t level = 0;
    if (!in.marker(END_MARKER) || !in.u8(&level)) return PROFILE_BAD_END_MARKER;
    std::lock_guard<std::mutex> hold(g.lock);
    g.difficulty = level;
    *difficulty = level;
    return PROFILE_OK;
}

// A load over a new game; bytes none when the file cannot be read. Caller
// holds file_lock; the difficulty is applied by the caller without it.
int load_locked(const std::string& name, std::optional<std::string_view> bytes, int* difficulty) {
    *difficulty = -1;
    reset_game();
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.current = name;
    }
    if (!bytes) return PROFILE_CANNOT_OPEN;
    return decode_file_locked(name, *bytes, difficulty);
}

void apply_difficulty(int difficulty) {
    ProfileHooks hooks = profiles_hooks();
    if (difficulty >= 0 && hooks.apply_difficulty) hooks.apply_difficulty(difficulty);
}

// ---- files ----

// The file of a profile: the listed spelling when the last listing had it.
std::string file_name_locked(const std::string& name) {
    for (const ListedProfile& listed : g.listed)
        if (listed.name == name) return listed.file;
    return name + PROFILE_EXTENSION;
}

std::string file_name(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    return file_name_locked(name);
}

// The profile name of a folder entry: the part before its first dot, when the
// rest from that dot is ".jsk" in any case ("bob.jsk.bak" and "a.b.jsk" are
// none). ".jsk" alone names no profile: an empty name would mean "none".
bool profile_of_file(const std::string& file, std::string* name) {
    const size_t dot = file.find('.');
    if (dot == std::string::npos || dot == 0 || strcasecmp(file.c_str() + dot, PROFILE_EXTENSION) != 0)
        return false;
    name->assign(file, 0, dot);
    return true;
}

// Before the first save after a failed load the player's old file is kept as
// "<file>.bak": the state in memory is a new game with only part of the old
// one read into it. False (and nothing saved) when the copy cannot be made.
bool keep_backup(const std::string& profile, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    const std::string backup = path + BACKUP_EXTENSION;
    std::string old;
    if (!filesystem_read_file(path, &old, SIZE_MAX) || !filesystem_write_file(backup, old)) {
        std::fprintf(stderr, "ERROR: Profile \"%s\": it did not load and %s cannot be written; not saved.\n",
                     profile.c_str(), backup.c_str());
        return false;
    }
    std::fprintf(stderr, "ERROR: Profile \"%s\": it did not load; the old file is kept as %s.\n",
                 profile.c_str(), backup.c_str());
    return true;
}
} // namespace

std::string profiles_display_name(const std::string& name) {
    std::string shown = name;
    bool word_start = true;
    for (char& c : shown) {
        if (c == '-') {
            c = ' ';
            word_start = true;
            continue;
        }
        if (word_start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        word_start = false;
    }
    return shown;
}

void profiles_set_hooks(const ProfileHooks& hooks) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.hooks = hooks;
}
ProfileHooks profiles_hooks() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.hooks;
}

void profiles_set_start_location(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.start_location = name;
}
const std::string& profiles_start_location() {
    return g.start_location;
}

std::vector<std::string> profiles_fs_list() {
    std::vector<ListedProfile> listed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(filesystem_get_save_dir(), error), end; !error && it != end;
         it.increment(error)) {
        // A folder with a profile's name could never be saved over.
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        ListedProfile profile;
        profile.file = it->path().filename().string();
        if (profile_of_file(profile.file, &profile.name)) listed.push_back(std::move(profile));
    }
    std::vector<std::string> names;
    for (const ListedProfile& profile : listed)
        names.push_back(profile.name);
    std::lock_guard<std::mutex> hold(g.lock);
    g.listed = std::move(listed);
    return names;
}

int profiles_count() {
    std::lock_guard<std::mutex> hold(g.lock);
    return static_cast<int>(g.listed.size());
}

void profiles_choose_current() {
    const std::vector<std::string> names = profiles_fs_list();
    std::string named;
    const bool readable = filesystem_read_file(filesystem_path(CURRENT_FILE), &named, CURRENT_FILE_LIMIT);
    std::string chosen = names.empty() ? "" : names.front();
    if (readable)
        for (const std::string& name : names)
            if (name.size() == named.size() && strcasecmp(name.c_str(), named.c_str()) == 0) {
                chosen = name; // the listed spelling, so the file is found on any file system
                break;
            }
    std::lock_guard<std::mutex> hold(g.lock);
    g.current = chosen;
}

bool profiles_has_current() {
    std::lock_guard<std::mutex> hold(g.lock);
    return !g.current.empty();
}
std::string profiles_current_name() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.current;
}
int profiles_current_difficulty() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.difficulty;
}
void profiles_set_current_difficulty(int difficulty) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.difficulty = difficulty;
}
std::string profiles_current_location() {
    std::lock_guard<std::mutex> hold(g.lock);
    return location_locked();
}
void profiles_set_current_location(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.location = name;
}

void profiles_fs_save_current_profile() {
    std::lock_guard<std::mutex> file_hold(g.file_lock);
    std::string name, bytes, file;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (g.current.empty()) return;
        name = g.current;
        file = file_name_locked(name);
        bytes = encode_locked();
    }
    const std::string path = filesystem_path(file);
    if (g.failed_load == name) {
        if (!keep_backup(name, path)) return;
        g.failed_load.clear();
    }
    if (!filesystem_write_file(path, bytes))
        std::fprintf(stderr, "ERROR: Profile \"%s\": %s cannot be written.\n", name.c_str(), path.c_str());
}

void profiles_save_in_background() {
    g.saves.start([] { profiles_fs_save_current_profile(); });
}

void profiles_wait_saves() {
    g.saves.join_all();
}

void profiles_reset_current_profile() {
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        reset_game();
    }
    profiles_fs_save_current_profile();
}

int profiles_fs_do_load_profile(const std::string& name) {
    int result = PROFILE_OK, difficulty = -1;
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        const std::string path = filesystem_path(file_name(name));
        std::string bytes;
        const bool readable = filesystem_read_file(path, &bytes);
        result =
            load_locked(name, readable ? std::optional<std::string_view>(bytes) : std::nullopt, &difficulty);
        std::error_code error;
        g.failed_load = (result != PROFILE_OK && std::filesystem::exists(path, error)) ? name : "";
    }
    apply_difficulty(difficulty);
    return result;
}

int profiles_load_profile(const std::string& name) {
    const int result = profiles_fs_do_load_profile(name);
    if (result != PROFILE_OK) std::fprintf(stderr, "ERROR: Profile \"%s\": %d.\n", name.c_str(), result);
    if (ProfileHooks hooks = profiles_hooks(); hooks.reset_charges) hooks.reset_charges();
    return 0;
}

void profiles_fs_create_profile(const std::string& name) {
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        const std::string path = filesystem_path(file_name(name));
        if (!filesystem_write_file(path, "0"))
            std::fprintf(stderr, "ERROR: Profile \"%s\": %s cannot be written.\n", name.c_str(),
                         path.c_str());
    }
    profiles_load_profile(name);
    profiles_fs_list();
    if (ProfileHooks hooks = profiles_hooks(); hooks.screen_refresh) hooks.screen_refresh();
}

void profiles_fs_delete_profile(const std::string& name) {
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        std::error_code ignored;
        std::filesystem::remove(filesystem_path(file_name(name)), ignored);
        if (g.failed_load == name) g.failed_load.clear();
    }
    // The screen re-reads the list; listing here too keeps the count right without it.
    profiles_fs_list();
    ProfileHooks hooks = profiles_hooks();
    if (hooks.screen_refresh) hooks.screen_refresh();
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.current.clear();
    }
    if (hooks.screen_select) hooks.screen_select(profiles_count() > 0 ? 0 : -1);
}

void profiles_fs_save_current_name() {
    std::lock_guard<std::mutex> file_hold(g.file_lock);
    const std::string name = profiles_current_name();
    if (name.empty()) return;
    if (!filesystem_write_file(filesystem_path(CURRENT_FILE), name))
        std::fprintf(stderr, "ERROR: Profile \"%s\": \"%s\" cannot be written.\n", name.c_str(),
                     CURRENT_FILE);
}

std::string profiles_encode() {
    std::lock_guard<std::mutex> hold(g.lock);
    return encode_locked();
}

int profiles_decode(const std::string& profile_name, std::string_view bytes) {
    int result = PROFILE_OK, difficulty = -1;
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        result = load_locked(profile_name, bytes, &difficulty);
    }
    apply_difficulty(difficulty);
    return result;
}

void profiles_free() {
    g.saves.close();
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        g.failed_load.clear();
        std::lock_guard<std::mutex> hold(g.lock);
        g.current.clear();
        g.difficulty = 0;
        g.location.clear();
        g.listed.clear();
        g.hooks = ProfileHooks{};
    }
    // Saves may be asked for again after a new start (tests start the game many times).
    g.saves.open();
}
