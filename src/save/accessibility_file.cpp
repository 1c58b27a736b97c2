// The accessibility file and its record.
#include "save/accessibility_file.h"

#include "save/filesystem.h"
#include "world/tags.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace {
constexpr size_t LARGEST_FILE = 4096; // a few short lines; anything larger is not this file
constexpr size_t LONGEST_QUOTED_VALUE = 40;

std::mutex g_save_lock; // one accessibility write at a time; any thread that saves

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Text a person could have written: no control characters but tabs and line ends.
bool plain_text(const std::string& bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\r' && c != '\t') || byte == 0x7F) return false;
    }
    return true;
}

std::string quoted(std::string_view value) {
    std::string shown(value.substr(0, LONGEST_QUOTED_VALUE));
    if (value.size() > LONGEST_QUOTED_VALUE) shown += "...";
    return "\"" + shown + "\"";
}

bool read_switch(std::string_view value, bool& on) {
    if (value == "on" || value == "yes" || value == "true" || value == "1") {
        on = true;
        return true;
    }
    if (value == "off" || value == "no" || value == "false" || value == "0") {
        on = false;
        return true;
    }
    return false;
}

// Sets the record's field from the value; false when the value makes no sense for the key.
bool read_value(std::string_view key, std::string_view value, AccessibilityRecord& record) {
    if (key == "text_size") {
        if (value != "normal" && value != "large") return false;
        record.text_size = value == "large" ? TextSize::LARGE : TextSize::NORMAL;
        return true;
    }
    if (key == "reduce_motion") return read_switch(value, record.reduce_motion);
    if (key == "clickable_spots") {
        if (value != "hold" && value != "toggle") return false;
        record.clickable_spots = value == "toggle" ? SpotsMode::TOGGLE : SpotsMode::HOLD;
        return true;
    }
    if (key == "language") {
        // The code names a file of the game later, so only a code in its usual form is taken.
        const std::string code = tags_normalise_code(std::string(value));
        if (!value.empty() && code.empty()) return false;
        record.language = code;
        return true;
    }
    return true; // a key of a newer game: left alone
}
} // namespace

unsigned accessibility_text_points(const AccessibilityRecord& record, unsigned points) {
    if (record.text_size != TextSize::LARGE) return points;
    return static_cast<unsigned>(std::lround(points * LARGE_TEXT_SCALE));
}

std::string accessibility_file_encode(const AccessibilityRecord& record) {
    std::string text;
    text += "text_size=";
    text += record.text_size == TextSize::LARGE ? "large" : "normal";
    text += "\nreduce_motion=";
    text += record.reduce_motion ? "on" : "off";
    text += "\nclickable_spots=";
    text += record.clickable_spots == SpotsMode::TOGGLE ? "toggle" : "hold";
    text += "\nlanguage=" + tags_normalise_code(record.language) + "\n";
    return text;
}

AccessibilityRecord accessibility_file_decode(const std::string& bytes, const std::string& path) {
    AccessibilityRecord record;
    if (bytes.size() > LARGEST_FILE || !plain_text(bytes)) {
        std::fprintf(stderr, "WARNING: %s: this is not an accessibility settings file; the defaults apply.\n",
                     path.c_str());
        return record;
    }
    const std::string_view all(bytes);
    int number = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = trim(all.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            std::fprintf(stderr, "WARNING: %s: line %d: %s is no setting (key=value); it is left out.\n",
                         path.c_str(), number, quoted(line).c_str());
            continue;
        }
        const std::string_view key = trim(line.substr(0, equals)), value = trim(line.substr(equals + 1));
        if (!read_value(key, value, record)) {
            std::fprintf(stderr, "WARNING: %s: line %d: %s is no value for %s; the default applies.\n",
                         path.c_str(), number, quoted(value).c_str(), std::string(key).c_str());
        }
    }
    return record;
}

AccessibilityRecord accessibility_file_load() {
    // Without a save folder the path would name a file in the working folder.
    if (filesystem_get_save_dir().empty()) return {};
    const std::string path = filesystem_path(ACCESSIBILITY_FILE_NAME);
    std::string bytes;
    // One byte more than a good file can hold tells a larger one apart.
    if (!filesystem_read_file(path, &bytes, LARGEST_FILE + 1)) return {};
    return accessibility_file_decode(bytes, path);
}

bool accessibility_file_save(const AccessibilityRecord& record) {
    if (filesystem_get_save_dir().empty()) return false;
    std::lock_guard<std::mutex> hold(g_save_lock);
    return filesystem_write_file(filesystem_path(ACCESSIBILITY_FILE_NAME), accessibility_file_encode(record));
}
