// The settings record and its file.
#include "save/settings_file.h"

#include "save/filesystem.h"
#include "save/save_writer.h"

#include <bit>
#include <cmath>
#include <mutex>

namespace {
std::mutex g_save_lock; // one settings write at a time; any thread that saves

void put_float(std::string* bytes, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes->push_back(static_cast<char>((bits >> shift) & 0xFF));
}

float get_float(const std::string& bytes, size_t offset) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; i++)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return std::bit_cast<float>(bits);
}

// A volume from the file: not a number or infinite means the default; the
// rest is clamped, so a hostile file cannot drive a mixer out of its range.
float sane_volume(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    if (!(value > 0.0f)) return 0.0f; // also turns -0 into 0
    return value > 1.0f ? 1.0f : value;
}
} // namespace

bool settings_field_on(const SettingsRecord& record, SettingsField field) {
    return ((record.flags >> field) & 3) != 0;
}

void settings_set_field(SettingsRecord* record, SettingsField field, bool on) {
    const unsigned cleared = record->flags & ~(3u << field);
    record->flags = static_cast<uint8_t>(cleared | ((on ? 1u : 0u) << field));
}

std::string settings_file_encode(const SettingsRecord& record) {
    std::string bytes;
    bytes.reserve(SETTINGS_FILE_SIZE);
    put_float(&bytes, record.music_volume);
    put_float(&bytes, record.effects_volume);
    bytes.push_back(static_cast<char>(record.flags));
    bytes.append(3, '\0');
    return bytes;
}

SettingsRecord settings_file_decode(const std::string& bytes) {
    SettingsRecord record;
    if (bytes.size() < SETTINGS_FILE_SIZE) return record;
    const SettingsRecord defaults;
    record.music_volume = sane_volume(get_float(bytes, 0), defaults.music_volume);
    record.effects_volume = sane_volume(get_float(bytes, 4), defaults.effects_volume);
    // Values 2 and 3 count as on and are written back as 1.
    record.flags = static_cast<uint8_t>(bytes[8]);
    for (SettingsField field : {SETTING_MUTE, SETTING_FULLSCREEN, SETTING_CUSTOM_CURSOR, SETTING_FILM_GRAIN})
        settings_set_field(&record, field, settings_field_on(record, field));
    return record;
}

SettingsRecord settings_file_load() {
    // Without a save folder the path would name a file in the working folder.
    if (filesystem_get_save_dir().empty()) return {};
    std::string bytes;
    if (!filesystem_read_file(filesystem_path(SETTINGS_FILE_NAME), &bytes, SETTINGS_FILE_SIZE)) return {};
    return settings_file_decode(bytes);
}

bool settings_file_save(const SettingsRecord& record) {
    if (filesystem_get_save_dir().empty()) return false;
    std::lock_guard<std::mutex> hold(g_save_lock);
    return filesystem_write_file(filesystem_path(SETTINGS_FILE_NAME), settings_file_encode(record));
}

void settings_file_save_later(const SettingsRecord& record) {
    if (filesystem_get_save_dir().empty()) return;
    save_writer_submit(filesystem_path(SETTINGS_FILE_NAME), [record] { settings_file_save(record); });
}
