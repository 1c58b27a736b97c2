// The accessibility file: the player's choices that make the game easier to
// read and to play, kept in a small text file "accessibility" beside
// "settings" in the save folder (the settings file keeps its 12 bytes):
//
//     text_size=large
//     reduce_motion=on
//     clickable_spots=toggle
//     language=de
//
// One "key=value" a line; blank lines and lines starting with '#' are
// skipped, keys the game does not know are left alone (a newer game may add
// some). The file is untrusted: a missing one gives the defaults silently; a
// line or value that makes no sense gives that setting's default with a
// WARNING naming the file and the line; a file that is no such text at all
// gives every default with a WARNING. Nothing in it can crash the game.
//
// Threads: encoding and decoding from any thread; loading and saving from any
// thread after filesystem_init (saves are serialised by the module's lock).
#pragma once

#include <string>

inline constexpr const char* ACCESSIBILITY_FILE_NAME = "accessibility";

enum class TextSize : int {
    NORMAL = 0, // the sizes the screens were drawn for
    LARGE = 1,  // about a quarter larger, for dialogs, ideas, notices, the diary and subtitles
};

// How the show-clickable-spots key (Space) works.
enum class SpotsMode : int {
    HOLD = 0,   // the outlines show while the key is held
    TOGGLE = 1, // a press shows them and the next hides them, for players who cannot hold a key
};

struct AccessibilityRecord {
    TextSize text_size = TextSize::NORMAL;
    bool reduce_motion = false; // no grain, shake or flashing sparkles; shorter fades
    SpotsMode clickable_spots = SpotsMode::HOLD;
    std::string language; // a language code such as "de" or "pt_BR"; "": from the locale

    bool operator==(const AccessibilityRecord&) const = default;
};

// How much larger large text is than normal text.
inline constexpr float LARGE_TEXT_SCALE = 1.25f;
// The size in points a text drawn at `points` has with the record's text size.
unsigned accessibility_text_points(const AccessibilityRecord& record, unsigned points);

// The file's text for the record.
std::string accessibility_file_encode(const AccessibilityRecord& record);
// The record the file's bytes hold, defaults for what is missing or makes no
// sense; warnings name path.
AccessibilityRecord accessibility_file_decode(const std::string& bytes, const std::string& path);

// Reads "accessibility" in the save folder; the defaults when it is missing or
// unreadable, or before filesystem_init.
AccessibilityRecord accessibility_file_load();
// Replaces "accessibility" in the save folder with the record, the safe way
// (temporary file, flushed, renamed). False when it could not be written (the
// old file is then untouched) or before filesystem_init.
bool accessibility_file_save(const AccessibilityRecord& record);
