// Profile files: listing, the binary format, loading, saving, creating and
// deleting, backups of files that did not load whole, and the current profile.
//
// Two locks. The profile lock (lock) guards the current profile's name, file,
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
#include "save/filesystem.h"
#include "save/save_writer.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/saved_values.h"
#include "world/variables.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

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
constexpr const char* NEW_PROFILE = "0"; // the whole file of a profile not played yet
constexpr const char* CURRENT_FILE = "current";
// Names are written with a one-byte length.
constexpr size_t NAME_MAX_BYTES = 255;
// The longest file name the file systems take.
constexpr size_t FILE_NAME_MAX = 255;
// "current" names a listed profile; nothing longer can match one.
constexpr size_t CURRENT_FILE_LIMIT = 4096;

struct Profiles {
    std::mutex file_lock;      // one save or load at a time; guards the two below
    std::string unkept;        // a profile file that did not load whole and has no
                               // backup yet: the next save makes one or saves nothing
    std::string announced;     // the damaged file the player was last told about
                               // ("<file>\n<hash of its bytes>")
    std::mutex lock;           // the profile lock: guards below
    std::string current;       // "" when no profile
    std::string current_file;  // the file the current profile lives in
    std::string current_named; // what "current" holds, as far as this run knows
    int difficulty = 0;        // 0 not chosen, 1 casual, 2 expert
    std::string location;      // the game's location; "" = start
    std::string start_location = "locations/01_girls_bedroom/game_intro"; // where a new game begins
    std::vector<ProfileListing> listed;                                   // the last listing, sorted
    ProfileHooks hooks;                                                   // set by the game layer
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

// ---- reading a file ----

// What a profile file holds, as far as it could be read.
struct ProfileImage {
    std::optional<std::string> location; // once the file got that far
    SavedValues values;                  // the entries read, in file order
    int difficulty = -1;                 // the last byte; -1 when the file ends before it
    std::string failure;                 // the ERROR line of a failure that has one
};

bool known_type(uint8_t type) {
    return type == VARIABLE_BOOLEAN || type == VARIABLE_INTEGER || type == VARIABLE_FLOAT;
}

// One variable's value, as wide as its type says.
bool read_value(ByteReader& in, uint8_t type, int64_t* value) {
    switch (type) {
    case VARIABLE_BOOLEAN: {
        uint8_t v = 0;
        if (!in.u8(&v)) return false;
        *value = v; // the byte as read
        return true;
    }
    case VARIABLE_INTEGER: {
        uint64_t v = 0;
        if (!in.u64(&v)) return false;
        *value = static_cast<int64_t>(v);
        return true;
    }
    default: {
        uint32_t v = 0;
        if (!in.u32(&v)) return false;
        *value = static_cast<int64_t>(v);
        return true;
    }
    }
}

// A type byte that is none of the three ends the read with its ERROR line in failure.
int read_variables(const std::string& profile, ByteReader& in, std::vector<SavedVariable>& out,
                   std::string* failure) {
    uint16_t count = 0;
    if (!in.marker(VARIABLES_MARKER)) return PROFILE_BAD_VARIABLES_MARKER;
    if (!in.u16(&count)) return PROFILE_VARIABLE_COUNT;
    for (uint16_t i = 0; i < count; ++i) {
        SavedVariable v;
        uint8_t type = 0;
        if (!in.marker(VARIABLE_ENTRY_MARKER) || !in.name(&v.name) || !in.u8(&type))
            return PROFILE_BAD_VARIABLE_MARKER;
        if (!known_type(type)) {
            // How wide the value is cannot be known, so nothing after it can be read.
            // Printed as a C string, as every line with a name from the file: up to a zero byte.
            *failure = "ERROR: " + profile + ": " + v.name.c_str() + ": " + std::to_string(type) + " vs " +
                       std::to_string(variables_type_of(v.name)) + ".\n";
            return PROFILE_VARIABLE_TYPE;
        }
        v.type = type;
        if (!read_value(in, type, &v.value)) return PROFILE_BAD_VARIABLE_MARKER;
        out.push_back(std::move(v));
    }
    return PROFILE_OK;
}

int read_items(ByteReader& in, std::vector<SavedItem>& out) {
    uint16_t count = 0;
    if (!in.marker(INVENTORY_MARKER)) return PROFILE_BAD_INVENTORY_MARKER;
    if (!in.u16(&count)) return PROFILE_ITEM_COUNT;
    for (uint16_t i = 0; i < count; ++i) {
        SavedItem item;
        uint8_t held = 0;
        if (!in.marker(ITEM_ENTRY_MARKER) || !in.name(&item.name) || !in.u8(&held))
            return PROFILE_BAD_ITEM_MARKER;
        item.count = static_cast<int8_t>(held);
        out.push_back(std::move(item));
    }
    return PROFILE_OK;
}

int read_diary(ByteReader& in, std::vector<SavedDiaryMark>& out) {
    uint16_t count = 0;
    if (!in.marker(DIARY_MARKER)) return PROFILE_BAD_DIARY_MARKER;
    if (!in.u16(&count)) return PROFILE_DIARY_COUNT;
    for (uint16_t i = 0; i < count; ++i) {
        SavedDiaryMark mark;
        uint8_t shown = 0;
        if (!in.marker(DIARY_ENTRY_MARKER) || !in.u16(&mark.id) || !in.u8(&shown))
            return PROFILE_BAD_DIARY_MARKER_ENTRY;
        mark.shown = shown;
        out.push_back(mark);
    }
    return PROFILE_OK;
}

// Reads a profile file as far as it goes; the code of the first check that
// failed, or PROFILE_OK. Only the single byte "0" is a new profile: any other
// file without the signature is damaged.
int read_profile(const std::string& profile, std::string_view bytes, ProfileImage& image) {
    if (bytes == NEW_PROFILE) return PROFILE_OK;
    ByteReader in(bytes);
    if (!in.marker(SIGNATURE)) return PROFILE_BAD_SIGNATURE;
    if (!in.marker(HEADER_MARKER)) return PROFILE_BAD_HEADER_MARKER;
    uint8_t format = 0, version = 0;
    if (!in.u8(&format) || !in.u8(&version) || format != FORMAT_BYTE || version != FORMAT_VERSION)
        return PROFILE_BAD_FORMAT;
    std::string location;
    if (!in.marker(LOCATION_MARKER) || !in.name(&location)) return PROFILE_BAD_LOCATION_MARKER;
    image.location = location;
    if (int code = read_variables(profile, in, image.values.variables, &image.failure)) return code;
    if (int code = read_items(in, image.values.items)) return code;
    if (int code = read_diary(in, image.values.diary)) return code;
    uint8_t level = 0;
    if (!in.marker(END_MARKER) || !in.u8(&level)) return PROFILE_BAD_END_MARKER;
    image.difficulty = level;
    return PROFILE_OK;
}

// ---- loading ----

// The location name becomes a path whose script runs: a name that is absolute
// or climbs out of the data tree is not taken, and the game starts over.
bool location_is_safe(const std::string& name) {
    return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// False when the name is refused (the game then starts at the start location).
bool take_location(const std::string& profile, const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    if (location_is_safe(name)) {
        g.location = name;
        return true;
    }
    std::fprintf(stderr, "ERROR: Profile \"%s\": the location \"%s\" is refused; the game starts at %s.\n",
                 profile.c_str(), name.c_str(), g.start_location.c_str());
    return false;
}

void warn_about(const std::string& profile, const SavedValuesReport& report) {
    const std::string dropped = saved_values_describe_dropped(report);
    if (!dropped.empty())
        std::fprintf(stderr, "WARNING: Profile \"%s\": skipped what the game no longer has: %s.\n",
                     profile.c_str(), dropped.c_str());
    for (const SavedValuesReport::Retyped& r : report.retyped)
        std::fprintf(
            stderr,
            "WARNING: Profile \"%s\": variable %s is %s in the game and %s in the file; it keeps its "
            "new-game value.\n",
            profile.c_str(), r.name.c_str(), variables_type_name(r.type).c_str(),
            variables_type_name(r.saved_type).c_str());
}

// How a load went.
struct LoadOutcome {
    int code = PROFILE_OK;
    bool location_refused = false;
    bool catalogues_differ = false; // its entries fit the catalogues only by name
    int difficulty = -1;            // to apply; -1 when none was read
};

// Reads a profile over a new game and makes it the current profile; bytes
// none when the file cannot be read. What was read before a failure stays.
// Caller holds file_lock; the difficulty is applied by the caller without it.
LoadOutcome load_locked(const ProfileListing& profile, std::optional<std::string_view> bytes) {
    LoadOutcome outcome;
    reset_game();
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.current = profile.name;
        g.current_file = profile.file;
    }
    if (!bytes) {
        outcome.code = PROFILE_CANNOT_OPEN;
        return outcome;
    }
    ProfileImage image;
    outcome.code = read_profile(profile.name, *bytes, image);
    if (image.location) outcome.location_refused = !take_location(profile.name, *image.location);
    const SavedValuesReport report = saved_values_apply(image.values);
    warn_about(profile.name, report);
    std::fputs(image.failure.c_str(), stderr);
    // A new profile's "0" holds no entries to match.
    outcome.catalogues_differ = image.location && outcome.code == PROFILE_OK && !report.exact();
    if (outcome.code == PROFILE_OK && image.difficulty >= 0) {
        std::lock_guard<std::mutex> hold(g.lock);
        g.difficulty = image.difficulty;
        outcome.difficulty = image.difficulty;
    }
    return outcome;
}

void apply_difficulty(int difficulty) {
    ProfileHooks hooks = profiles_hooks();
    if (difficulty >= 0 && hooks.apply_difficulty) hooks.apply_difficulty(difficulty);
}

// ---- backups ----

uint32_t fnv1a(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// A name cut to at most size bytes, never inside a UTF-8 character.
std::string cut_name(const std::string& name, size_t size) {
    size_t end = std::min(size, name.size());
    while (end > 0 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

std::string backup_path(const std::string& path, int n) {
    const std::filesystem::path target(path);
    return (target.parent_path() / profiles_backup_name(target.filename().string(), n)).string();
}

// Keeps bytes (those of the file at path) as its newest backup: the older
// ones move down a place and the oldest of PROFILE_BACKUPS goes. A newest
// backup that holds these bytes already stays as it is (the same damaged
// file loaded again). The backup's path, or "" when it cannot be written.
std::string keep_backup(const std::string& path, const std::string& bytes) {
    const std::string newest = backup_path(path, 0);
    std::string kept;
    if (filesystem_read_file(newest, &kept) && kept == bytes) return newest;
    std::error_code ignored;
    std::filesystem::remove(backup_path(path, PROFILE_BACKUPS - 1), ignored);
    for (int n = PROFILE_BACKUPS - 2; n >= 0; --n)
        std::filesystem::rename(backup_path(path, n), backup_path(path, n + 1), ignored);
    return filesystem_write_file(newest, bytes) ? newest : "";
}

void say_kept(const std::string& profile, const std::string& backup, bool damaged) {
    if (damaged)
        std::fprintf(stderr, "ERROR: Profile \"%s\": the old file is kept as %s.\n", profile.c_str(),
                     backup.c_str());
    else
        std::fprintf(
            stderr,
            "WARNING: Profile \"%s\": it was saved with other catalogues of the game; the old file is "
            "kept as %s.\n",
            profile.c_str(), backup.c_str());
}

void say_not_kept(const std::string& profile, const std::string& path) {
    std::fprintf(stderr, "ERROR: Profile \"%s\": %s cannot be written, so the old file is not saved over.\n",
                 profile.c_str(), backup_path(path, 0).c_str());
}

// What a load of a file means to the player.
struct LoadReport {
    int code = PROFILE_OK;
    bool damaged = false;    // the file exists and did not load whole
    std::string backup;      // where its old bytes are kept ("" when nowhere)
    std::string fingerprint; // the file and its bytes, to tell the player once
};

// Loads a listed profile's file; a file that did not load whole, or fits the
// catalogues only by name, is kept as a backup before anything saves over it.
LoadReport load_file(const ProfileListing& profile) {
    // A save of this file that is still on its way is read back, not passed by.
    save_writer_wait();
    LoadReport report;
    int difficulty = -1;
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        const std::string path = filesystem_path(profile.file);
        std::string bytes;
        const bool readable = filesystem_read_file(path, &bytes);
        std::error_code error;
        const bool exists = std::filesystem::exists(path, error);
        const LoadOutcome outcome =
            load_locked(profile, readable ? std::optional<std::string_view>(bytes) : std::nullopt);
        report.code = outcome.code;
        difficulty = outcome.difficulty;
        report.damaged = exists && (outcome.code != PROFILE_OK || outcome.location_refused);
        report.fingerprint = profile.file + "\n" + std::to_string(std::hash<std::string>{}(bytes));
        g.unkept.clear();
        if (report.damaged || (exists && outcome.catalogues_differ)) {
            report.backup = readable ? keep_backup(path, bytes) : "";
            if (report.backup.empty()) {
                say_not_kept(profile.name, path);
                g.unkept = path;
            } else {
                say_kept(profile.name, report.backup, report.damaged);
            }
        }
    }
    apply_difficulty(difficulty);
    return report;
}

// Tells the player of a damaged file, once for the same bytes.
void announce(const std::string& profile, const LoadReport& report) {
    if (!report.damaged) return;
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        if (g.announced == report.fingerprint) return;
    }
    ProfileHooks hooks = profiles_hooks();
    if (!hooks.damaged_notice || !hooks.damaged_notice(profile, report.backup)) return;
    std::lock_guard<std::mutex> file_hold(g.file_lock);
    g.announced = report.fingerprint;
}

// ---- listing and "current" ----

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

bool listed_before(const ProfileListing& a, const ProfileListing& b) {
    if (const int c = strcasecmp(a.name.c_str(), b.name.c_str())) return c < 0;
    if (a.name != b.name) return a.name < b.name;
    return a.file < b.file;
}

// The profile of a name: the current one's file when it is the current
// profile, else the first listed file of that name, else "<name>.jsk".
ProfileListing listing_of(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    if (name == g.current && !g.current_file.empty()) return {name, g.current_file};
    for (const ProfileListing& listed : g.listed)
        if (listed.name == name) return listed;
    return {name, name + PROFILE_EXTENSION};
}

// Which listed profile the contents of "current" choose: the file it names
// exactly, else the first profile of exactly that name, else the first whose
// name equals it ignoring case; -1 for none.
long chosen_by(const std::string& named, const std::vector<ProfileListing>& listed) {
    const long count = static_cast<long>(listed.size());
    for (long i = 0; i < count; ++i)
        if (listed[i].file == named) return i;
    for (long i = 0; i < count; ++i)
        if (listed[i].name == named) return i;
    for (long i = 0; i < count; ++i)
        if (listed[i].name.size() == named.size() && strcasecmp(listed[i].name.c_str(), named.c_str()) == 0)
            return i;
    return -1;
}

// How "current" names a profile: by its name, or by its file name when
// another listed file gives the same name. Caller holds lock.
std::string reference_locked(const ProfileListing& profile) {
    const auto same = std::count_if(g.listed.begin(), g.listed.end(),
                                    [&](const ProfileListing& l) { return l.name == profile.name; });
    return same > 1 ? profile.file : profile.name;
}

void write_current(const std::string& reference) {
    const std::string path = filesystem_path(CURRENT_FILE);
    save_writer_submit(path, [path, reference] {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        if (!filesystem_write_file(path, reference)) {
            std::fprintf(stderr, "ERROR: Profile \"%s\": \"%s\" cannot be written.\n", reference.c_str(),
                         CURRENT_FILE);
            return;
        }
        std::lock_guard<std::mutex> hold(g.lock);
        g.current_named = reference;
    });
}

// "current" names the current profile from now on, so a kill or a crash
// does not lose the player's choice; written only when that changes it.
void remember_current() {
    std::string reference;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (g.current.empty()) return;
        reference = reference_locked({g.current, g.current_file});
        if (reference == g.current_named) return;
    }
    write_current(reference);
}

// After a delete: "current" names the first profile left, or goes with the last one.
void forget_in_current(const std::vector<ProfileListing>& left) {
    if (!left.empty()) {
        std::string reference;
        {
            std::lock_guard<std::mutex> hold(g.lock);
            reference = reference_locked(left.front());
            if (reference == g.current_named) return;
        }
        write_current(reference);
        return;
    }
    std::lock_guard<std::mutex> file_hold(g.file_lock);
    std::error_code ignored;
    std::filesystem::remove(filesystem_path(CURRENT_FILE), ignored);
    std::lock_guard<std::mutex> hold(g.lock);
    g.current_named.clear();
}

// Writes a profile's bytes, snapshot when the save was asked for, to path.
// A file the load could not keep whole gets its backup first, or is left as
// it is and nothing is saved.
void write_profile(const std::string& name, const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> file_hold(g.file_lock);
    if (g.unkept == path) {
        std::error_code error;
        std::string old;
        if (std::filesystem::exists(path, error)) {
            const std::string backup = filesystem_read_file(path, &old) ? keep_backup(path, old) : "";
            if (backup.empty()) {
                say_not_kept(name, path);
                return;
            }
            say_kept(name, backup, true);
        }
        g.unkept.clear();
    }
    if (!filesystem_write_file(path, bytes))
        std::fprintf(stderr, "ERROR: Profile \"%s\": %s cannot be written.\n", name.c_str(), path.c_str());
}

// Hands the current profile, as it is now, to the save writer; false when
// there is no profile to save. The snapshot is taken under the file lock, as
// a load replaces the variables, items and diary under it: a save never mixes
// one profile's name with another's state. (It waits at most for a write in
// flight, never for the writes queued behind it.)
bool hand_over_save() {
    std::string name, bytes, file;
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        std::lock_guard<std::mutex> hold(g.lock);
        if (g.current.empty()) return false;
        name = g.current;
        file = g.current_file.empty() ? name + PROFILE_EXTENSION : g.current_file;
        bytes = encode_locked();
    }
    const std::string path = filesystem_path(file);
    save_writer_submit(path, [name, path, bytes] { write_profile(name, path, bytes); });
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

std::string profiles_backup_name(const std::string& file, int n) {
    const std::string suffix = n == 0 ? ".bak" : ".bak." + std::to_string(n);
    if (file.size() + suffix.size() <= FILE_NAME_MAX) return file + suffix;
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(fnv1a(file)));
    return cut_name(file, FILE_NAME_MAX - suffix.size() - std::strlen(mark)) + mark + suffix;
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

std::vector<ProfileListing> profiles_fs_list_files() {
    std::vector<ProfileListing> listed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(filesystem_get_save_dir(), error), end; !error && it != end;
         it.increment(error)) {
        // A folder with a profile's name could never be saved over.
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        ProfileListing profile;
        profile.file = it->path().filename().string();
        if (profile_of_file(profile.file, &profile.name)) listed.push_back(std::move(profile));
    }
    std::sort(listed.begin(), listed.end(), listed_before);
    std::lock_guard<std::mutex> hold(g.lock);
    g.listed = listed;
    return listed;
}

std::vector<std::string> profiles_fs_list() {
    std::vector<std::string> names;
    for (const ProfileListing& profile : profiles_fs_list_files())
        names.push_back(profile.name);
    return names;
}

int profiles_count() {
    std::lock_guard<std::mutex> hold(g.lock);
    return static_cast<int>(g.listed.size());
}

void profiles_choose_current() {
    const std::vector<ProfileListing> listed = profiles_fs_list_files();
    std::string named;
    const bool readable = filesystem_read_file(filesystem_path(CURRENT_FILE), &named, CURRENT_FILE_LIMIT);
    long chosen = readable ? chosen_by(named, listed) : -1;
    if (chosen < 0 && !listed.empty()) chosen = 0;
    std::lock_guard<std::mutex> hold(g.lock);
    g.current = chosen >= 0 ? listed[chosen].name : "";
    g.current_file = chosen >= 0 ? listed[chosen].file : "";
    g.current_named = readable ? named : "";
}

bool profiles_has_current() {
    std::lock_guard<std::mutex> hold(g.lock);
    return !g.current.empty();
}
std::string profiles_current_name() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.current;
}
std::string profiles_current_file() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.current.empty() ? "" : g.current_file;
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
    if (hand_over_save()) save_writer_wait();
}

void profiles_save_in_background() {
    hand_over_save();
}

void profiles_wait_saves() {
    save_writer_wait();
}

void profiles_reset_current_profile() {
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        reset_game();
    }
    profiles_fs_save_current_profile();
}

int profiles_fs_do_load_profile(const std::string& name) {
    return load_file(listing_of(name)).code;
}

int profiles_fs_do_load_listed(const ProfileListing& profile) {
    return load_file(profile).code;
}

int profiles_load_profile(const std::string& name) {
    return profiles_load_listed(listing_of(name));
}

int profiles_load_listed(const ProfileListing& profile) {
    const LoadReport report = load_file(profile);
    if (report.code != PROFILE_OK)
        std::fprintf(stderr, "ERROR: Profile \"%s\": %d.\n", profile.name.c_str(), report.code);
    announce(profile.name, report);
    remember_current();
    if (ProfileHooks hooks = profiles_hooks(); hooks.reset_charges) hooks.reset_charges();
    return 0;
}

bool profiles_fs_create_profile(const std::string& name) {
    // The player must see at once whether the file could be made: this write waits.
    save_writer_wait();
    const ProfileListing profile = listing_of(name);
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        const std::string path = filesystem_path(profile.file);
        if (!filesystem_write_file(path, NEW_PROFILE)) {
            std::fprintf(stderr, "ERROR: Profile \"%s\": %s cannot be written.\n", name.c_str(),
                         path.c_str());
            return false;
        }
    }
    // Listed first, so "current" knows whether the new file shares its name.
    profiles_fs_list_files();
    profiles_load_listed(profile);
    if (ProfileHooks hooks = profiles_hooks(); hooks.screen_refresh) hooks.screen_refresh();
    return true;
}

void profiles_fs_delete_profile(const std::string& name) {
    profiles_fs_delete_listed(listing_of(name));
}

void profiles_fs_delete_listed(const ProfileListing& profile) {
    // A save still on its way would bring the file back after the delete.
    save_writer_wait();
    bool named_by_current = false;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        const long named = chosen_by(g.current_named, g.listed);
        named_by_current = named >= 0 && g.listed[named].file == profile.file;
    }
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        const std::string path = filesystem_path(profile.file);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        for (int n = 0; n < PROFILE_BACKUPS; ++n)
            std::filesystem::remove(backup_path(path, n), ignored);
        if (g.unkept == path) g.unkept.clear();
    }
    // The screen re-reads the list; listing here too keeps the count right without it.
    const std::vector<ProfileListing> left = profiles_fs_list_files();
    ProfileHooks hooks = profiles_hooks();
    if (hooks.screen_refresh) hooks.screen_refresh();
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.current.clear();
        g.current_file.clear();
    }
    if (named_by_current) forget_in_current(left);
    if (hooks.screen_select) hooks.screen_select(profiles_count() > 0 ? 0 : -1);
}

void profiles_fs_save_current_name() {
    std::string reference;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (g.current.empty()) return;
        reference = reference_locked({g.current, g.current_file});
    }
    write_current(reference);
}

std::string profiles_encode() {
    std::lock_guard<std::mutex> hold(g.lock);
    return encode_locked();
}

int profiles_decode(const std::string& profile_name, std::string_view bytes) {
    LoadOutcome outcome;
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        outcome = load_locked({profile_name, profile_name + PROFILE_EXTENSION}, bytes);
    }
    apply_difficulty(outcome.difficulty);
    return outcome.code;
}

void profiles_free() {
    save_writer_wait();
    {
        std::lock_guard<std::mutex> file_hold(g.file_lock);
        g.unkept.clear();
        g.announced.clear();
        std::lock_guard<std::mutex> hold(g.lock);
        g.current.clear();
        g.current_file.clear();
        g.current_named.clear();
        g.difficulty = 0;
        g.location.clear();
        g.listed.clear();
        g.hooks = ProfileHooks{};
    }
}
