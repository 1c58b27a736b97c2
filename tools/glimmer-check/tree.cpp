// The data tree: locations, scripts and command-line names.
#include "tree.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {
bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
} // namespace

// The error_code overload makes a missing or unreadable path give false rather than throw.
bool is_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool is_folder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The name is relative to DATA_FOLDER and counts whether the file is written with or without
// ".lua".
bool location_exists(const std::string& name) {
    // Pictures, sounds and the text tables have extensions; location files never do.
    if (name.empty() || fs::path(name).has_extension()) return false;
    return is_file(std::string(DATA_FOLDER) + name) || is_file(std::string(DATA_FOLDER) + name + ".lua");
}

// Names come relative to DATA_FOLDER with ".lua" dropped, so "hall" and "hall.lua" in one folder
// give one entry. The set keeps them sorted. A walk error ends the loop, leaving only what was
// found so far.
std::vector<std::string> all_locations() {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(std::string(DATA_FOLDER) + "locations", ec);
         !ec && it != fs::end(it); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // Hidden files (an editor's) and pictures and other data kept beside them are no locations.
        if (!it->is_regular_file() || file.empty() || file[0] == '.') continue;
        const std::string relative = fs::relative(it->path(), DATA_FOLDER).generic_string();
        if (!it->path().has_extension())
            names.insert(relative);
        else if (it->path().extension() == ".lua")
            names.insert(relative.substr(0, relative.size() - 4));
    }
    return {names.begin(), names.end()};
}

// Every .lua file under DATA_FOLDER is listed, not only locations, as sorted full paths.
std::vector<std::string> all_scripts() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(DATA_FOLDER, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".lua")
            paths.push_back(it->path().generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// This strips any number of leading "./", then the DATA_FOLDER prefix, then ".lua", so "./" +
// DATA_FOLDER + "locations/hall.lua" gives "locations/hall". It returns empty when no such
// location exists.
std::string location_from_argument(std::string argument) {
    while (argument.compare(0, 2, "./") == 0)
        argument.erase(0, 2);
    if (argument.rfind(DATA_FOLDER, 0) == 0) argument.erase(0, std::strlen(DATA_FOLDER));
    if (ends_with(argument, ".lua")) argument.resize(argument.size() - 4);
    return location_exists(argument) ? argument : std::string();
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
