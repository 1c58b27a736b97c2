// Profiles: one player's saved game each, a binary file "<name>.jsk" in the
// save folder, and the file "current" naming the profile in use. This module
// owns the file format, the current profile's name, file, difficulty and
// location, and listing, creating, deleting, loading and saving. The state a
// profile holds belongs to other modules and is only read and written here:
// the typed variables, the item counts, the diary's flags (matched by name,
// world/saved_values.h, so a game update that changes the catalogues keeps
// the player's progress).
//
// Every write goes to a temporary file that is flushed and renamed over the
// old one. Saves and "current" go through the save writer (save/save_writer.h),
// which keeps their order; the bytes are taken when the save is asked for, so
// the frame that asks never waits for the disk. One profile lock serialises
// writing and loading, and a load, create or delete first lets the writes on
// their way finish.
// A file that did not load whole, or was saved with other catalogues, is
// copied to "<file>.bak" before anything saves over it; older copies move to
// ".bak.1" and ".bak.2".
//
// Threads: saving from any thread (the main thread, a handler's location
// change); loading, listing, creating and deleting on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Result codes of profiles_fs_do_load_profile. A count that differs from the
// catalogue's, a name the catalogue lacks and a diary id out of place are no
// failures (the entries are matched by name), so 108, 113 and 117 are no
// longer returned; 106, 111 and 115 mean the count itself is cut off.
enum ProfileLoadResult : int {
    PROFILE_OK = 0,
    PROFILE_BAD_SIGNATURE = 101, // neither the signature nor the new-profile byte "0"
    PROFILE_BAD_HEADER_MARKER = 102,
    PROFILE_BAD_FORMAT = 103,
    PROFILE_BAD_LOCATION_MARKER = 104,
    PROFILE_BAD_VARIABLES_MARKER = 105,
    PROFILE_VARIABLE_COUNT = 106,
    PROFILE_BAD_VARIABLE_MARKER = 107,
    PROFILE_VARIABLE_TYPE = 109, // a type byte that is none of 1, 2 and 3
    PROFILE_BAD_INVENTORY_MARKER = 110,
    PROFILE_ITEM_COUNT = 111,
    PROFILE_BAD_ITEM_MARKER = 112,
    PROFILE_BAD_DIARY_MARKER = 114,
    PROFILE_DIARY_COUNT = 115,
    PROFILE_BAD_DIARY_MARKER_ENTRY = 116,
    PROFILE_CANNOT_OPEN = 118,
    PROFILE_BAD_END_MARKER = 119,
};

// What the profile module asks of the layers above it; each does nothing until set.
struct ProfileHooks {
    void (*apply_difficulty)(int difficulty) = nullptr; // gameplay_set_difficulty
    void (*reset_charges)() = nullptr;                  // hint and skip charges back to 0
    void (*screen_refresh)() = nullptr;                 // the profile screen re-reads the list
    void (*screen_select)(int row) = nullptr;           // the profile screen selects a row (-1: none)
    // Tells the player that a profile did not load whole; backup is the copy
    // of its old file ("" when none could be made). True when the player saw
    // it: the same damaged file is then not announced again.
    bool (*damaged_notice)(const std::string& profile, const std::string& backup) = nullptr;
};
// Replaces every hook (none = do nothing); read them back to change one.
void profiles_set_hooks(const ProfileHooks& hooks);
ProfileHooks profiles_hooks();

// Where a new game begins ("locations/01_girls_bedroom/game_intro" unless the
// command line names another). Main thread, before profiles are loaded.
void profiles_set_start_location(const std::string& name);
const std::string& profiles_start_location();

// A listed profile: its name and the file it lives in. Two files may give the
// same name ("bob.jsk" and "bob.JSK"); each is a profile of its own.
struct ProfileListing {
    std::string name; // the part of the file name before its first dot
    std::string file; // the file name as the folder spells it ("Bob.JSK")
};

// Lists the profiles, sorted by name ignoring case (then exactly, then by
// file): every file whose name from its first dot on is ".jsk" in any letter
// case gives the part before the dot. Remembers the listing. Main thread.
std::vector<ProfileListing> profiles_fs_list_files();
// The names of the same listing.
std::vector<std::string> profiles_fs_list();
// Number of profiles the last listing found.
int profiles_count();

// Start-up: the current profile is the one "current" names: the listed file
// it names exactly, else the first listed profile of exactly that name, else
// one whose name equals it ignoring case; else the first listed one, else none.
void profiles_choose_current();
bool profiles_has_current();
std::string profiles_current_name();
// The file of the current profile ("" with none).
std::string profiles_current_file();
// 0 not chosen yet, 1 casual, 2 expert.
int profiles_current_difficulty();
void profiles_set_current_difficulty(int difficulty);
// The location the current game is in (saved in the profile). Any thread.
std::string profiles_current_location();
void profiles_set_current_location(const std::string& name);

// Saves the current profile (nothing without one). The first save after a
// failed load first keeps the old file as "<file>.bak" (one ERROR line), and
// saves nothing when it cannot. Returns once the file is written. Any thread.
void profiles_fs_save_current_profile();
// The same save handed to the save writer, returning at once (a location
// change, leaving the gameplay, the profile screen); profiles_wait_saves and
// profiles_free wait for it. Any thread.
void profiles_save_in_background();
void profiles_wait_saves();
// The profile starts over: start location, difficulty 0, defaults, saved.
void profiles_reset_current_profile();
// Makes name the current profile and reads its file over a new game; returns
// a ProfileLoadResult. The file is the current profile's when name is the
// current one, else the first listed file of that name, else "<name>.jsk".
// Entries are matched to the catalogues by name; what the catalogues no
// longer have is skipped with a WARNING line. A cut file ends with the code of
// the field being read; a location name that is absolute or holds ".." is
// refused (an ERROR line) and the game starts at the start location. A file
// that did not load whole (or only by matching other catalogues) is kept as
// its newest backup first. Main thread.
int profiles_fs_do_load_profile(const std::string& name);
int profiles_fs_do_load_listed(const ProfileListing& profile);
// The same as the player's choice: prints "ERROR: Profile "<name>": <code>."
// on failure and tells the player of a damaged file (the hook); the hint and
// skip charges go back to 0 in every case; "current" names the profile from
// now on. Returns 0. Main thread.
int profiles_load_profile(const std::string& name);
int profiles_load_listed(const ProfileListing& profile);
// Writes the new profile's file (the single byte "0"), loads it, refreshes
// the screen. False, with an ERROR line and nothing changed, when the file
// cannot be written.
bool profiles_fs_create_profile(const std::string& name);
// Deletes the profile's file and its backups, refreshes the screen, forgets
// the current profile and selects the first one left (or none); "current"
// then names the first one left (or is removed).
void profiles_fs_delete_profile(const std::string& name);
void profiles_fs_delete_listed(const ProfileListing& profile);
// Writes the current profile to "current" (nothing without one): its name,
// or its file name when another listed file has the same name.
void profiles_fs_save_current_name();
// The file name of a profile file's n-th backup (0 the newest): "<file>.bak",
// "<file>.bak.1", "<file>.bak.2"; a file name too long for that is cut and
// marked with a hash of the whole ("<cut>~1a2b3c4d.bak").
std::string profiles_backup_name(const std::string& file, int n);
inline constexpr int PROFILE_BACKUPS = 3;

// The display form of a stored name: every "-" becomes a blank, and the first
// character and each one after a "-" is upper case ("anna-marie" → "Anna Marie").
std::string profiles_display_name(const std::string& name);

// The file image of the current game state, and reading one back over a new
// game (what save and load do, without the file). For tests and tools.
std::string profiles_encode();
int profiles_decode(const std::string& profile_name, std::string_view bytes);

// Waits for saves in flight, forgets the current profile, the listing and the
// hooks. Main thread, at exit (the variables, items and diary still exist).
void profiles_free();
