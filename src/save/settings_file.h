// The settings file: the player's preferences as one 12-byte record named
// "settings" in the save folder. Music volume and effects volume are
// little-endian IEEE floats, then a flags byte of four 2-bit fields (mute,
// full screen, custom cursor, film grain; 0 off, anything else on), then three
// reserved bytes written as zero.
//
// The file is untrusted: a missing, short or unreadable one gives the
// defaults, and whatever it holds is made sane before anyone applies it.
//
// Threads: encoding and decoding from any thread; loading and saving from any
// thread after filesystem_init (saves are serialised by the module's lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* SETTINGS_FILE_NAME = "settings";
inline constexpr size_t SETTINGS_FILE_SIZE = 12;

// The shift of each 2-bit field in the flags byte.
enum SettingsField : int {
    SETTING_MUTE = 0,
    SETTING_FULLSCREEN = 2,
    SETTING_CUSTOM_CURSOR = 4,
    SETTING_FILM_GRAIN = 6,
};

struct SettingsRecord {
    float music_volume = 0.2f;   // 0..1
    float effects_volume = 0.8f; // 0..1
    uint8_t flags = 0x14;        // full screen and custom cursor on, mute and grain off
};

// True when the field holds anything but 0.
bool settings_field_on(const SettingsRecord& record, SettingsField field);
// Sets the field to 1 or 0, leaving the others as they are.
void settings_set_field(SettingsRecord* record, SettingsField field, bool on);

// The 12 bytes of the record; the reserved bytes are zero.
std::string settings_file_encode(const SettingsRecord& record);
// The record held by the first 12 bytes; the defaults for fewer. A volume that
// is not a number or infinite becomes its default, others are clamped to
// 0..1; a field that is on becomes 1; the reserved bytes are ignored.
SettingsRecord settings_file_decode(const std::string& bytes);

// Reads "settings" in the save folder; the defaults when it is missing, short
// or unreadable, or before filesystem_init.
SettingsRecord settings_file_load();
// Replaces "settings" in the save folder with the record, the safe way. False
// when it could not be written (the old file is then untouched) or before
// filesystem_init.
bool settings_file_save(const SettingsRecord& record);
// The same write handed to the save writer (save/save_writer.h): returns at
// once; a failed write leaves the old file, as above.
void settings_file_save_later(const SettingsRecord& record);
