// Identity: the game file's reader and the identity in use.
#include "game/identity.h"

#include "world/data_report.h"
#include "world/word_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {
GameIdentity g; // the game in play; main thread sets it at start-up

// What a value must be beyond a text of at least one character.
enum class ValueKind {
    TEXT,        // anything (the title)
    FOLDER_NAME, // one folder of the save path: no '/', not "." or ".."
    DATA_PATH,   // a path below share/frostwick/: relative, no ".." part
};

struct Key {
    const char* name;
    std::string GameIdentity::*field;
    ValueKind kind;
};
const Key KEYS[] = {
    {"TITLE", &GameIdentity::title, ValueKind::TEXT},
    {"MAKER", &GameIdentity::maker, ValueKind::FOLDER_NAME},
    {"GAME", &GameIdentity::game, ValueKind::FOLDER_NAME},
    {"START", &GameIdentity::start, ValueKind::DATA_PATH},
    {"ICON", &GameIdentity::icon, ValueKind::DATA_PATH},
    {"LOGO", &GameIdentity::logo, ValueKind::DATA_PATH},
    {"INTRO", &GameIdentity::intro, ValueKind::DATA_PATH},
    {"MENU_BACKGROUND", &GameIdentity::menu_background, ValueKind::DATA_PATH},
};
constexpr char KEY_LIST[] = "TITLE, MAKER, GAME, START, ICON, LOGO, INTRO and MENU_BACKGROUND";

const Key* find_key(const std::string& name) {
    for (const Key& key : KEYS)
        if (name == key.name) return &key;
    return nullptr;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A word from the file as a message quotes it: a long one is cut.
std::string shortened(const std::string& word) {
    constexpr size_t LONGEST = 40;
    return word.size() <= LONGEST ? word : word.substr(0, LONGEST) + "...";
}

// Why the value does not fit its key; "" when it does.
std::string unfit(const Key& key, const std::string& value) {
    switch (key.kind) {
    case ValueKind::TEXT: return "";
    case ValueKind::FOLDER_NAME:
        if (value == "." || value == ".." || value.find('/') != std::string::npos)
            return std::string(key.name) + " names one folder of the save path: no '/', and not . or ..";
        return "";
    case ValueKind::DATA_PATH:
        for (const auto& part : std::filesystem::path(value))
            if (part == "..") return std::string(key.name) + " is a path below share/frostwick/: no .. in it";
        if (value[0] == '/')
            return std::string(key.name) + " is a path below share/frostwick/, not an absolute one";
        return "";
    }
    return "";
}

// Reads one line that is no comment into identity; why it is damaged otherwise.
std::string read_line(const std::string& line, GameIdentity& identity, std::map<std::string, int>& seen,
                      int number) {
    size_t end = 0;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '"')
        ++end;
    const std::string name = line.substr(0, end);
    if (name.empty()) return "a key is missing before the value";
    const Key* key = find_key(name);
    if (!key) return "unknown key " + shortened(name) + "; the keys are " + KEY_LIST;
    const size_t open = line.find_first_not_of(" \t\r\v\f", end);
    const size_t close = line.rfind('"');
    if (open == std::string::npos || line[open] != '"' || close == open)
        return name + " needs its value in double quotes: " + name + " \"...\"";
    const size_t after = line.find_first_not_of(" \t\r\v\f", close + 1);
    if (after != std::string::npos) return "text after the closing quote of " + name + "'s value";
    std::string value;
    if (!word_reader_quoted_text(line.substr(open, close - open + 1), value))
        return name + "'s value is empty";
    if (std::string why = unfit(*key, value); !why.empty()) return why;
    if (const auto first = seen.find(name); first != seen.end())
        return name + " is given twice (first on line " + std::to_string(first->second) + ")";
    seen[name] = number;
    identity.*key->field = value;
    return "";
}
} // namespace

bool identity_parse(const std::string& path, const std::string& text, GameIdentity& identity) {
    std::map<std::string, int> seen; // key → the line that gave it
    bool whole = true;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t start = line.find_first_not_of(" \t\r\v\f");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string why = read_line(line.substr(start), identity, seen, number);
        if (why.empty()) continue;
        data_report(path, number, "ERROR: %s:%d: %s.\n", path.c_str(), number, why.c_str());
        whole = false;
    }
    return whole;
}

bool identity_read(const std::string& path, GameIdentity& identity) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    std::ifstream file(path, std::ios::binary);
    const bool folder = std::filesystem::is_directory(path, error);
    if (folder || !file) {
        data_report(path, 0, "ERROR: %s: cannot be read: %s.\n", path.c_str(),
                    folder ? "it is a folder" : std::strerror(errno));
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return identity_parse(path, text.str(), identity);
}

const GameIdentity& identity_get() {
    return g;
}

void identity_set(const GameIdentity& identity) {
    g = identity;
}

std::string identity_data_path(const std::string& path) {
    return std::string("share/frostwick/") + path;
}
