// Data folder: the search for a game's root and the way into it.
#include "game/data_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Where an installed game lies, from the folder of the executable.
constexpr char INSTALLED_GAME[] = "../share/glimmerhollow";

// Both "no game" messages end with this advice.
const char* const HOW_TO_POINT =
    "A game is the folder that holds share/frostwick/; run the program there, or\n"
    "point at one with --data DIR or GLIMMER_DATA=DIR.\n";

// The folder, taken from the working folder when relative, without "." and "..".
std::string absolute_folder(const std::string& folder, const std::string& working_folder) {
    // Normalising is lexical only, without looking at the disk, so symlinks stay as given. "../g/"
    // from "/home/a" becomes "/home/g/", and the loop below makes it "/home/g". Because the size
    // must stay above 1, "/" is kept.
    fs::path path(folder);
    if (path.is_relative()) path = fs::path(working_folder) / path;
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// The folder a pointer (--data, GLIMMER_DATA) names: its game, or why not.
DataFolder asked_for(const std::string& folder, const char* source, const DataSearch& search,
                     const std::string& program) {
    // The message names the absolute folder, so the user sees exactly what was checked.
    const std::string root = absolute_folder(folder, search.working_folder);
    if (data_folder_holds_game(root)) return {root, ""};
    // No other source is tried after a named folder fails.
    return {"", program + ": " + root + " (" + source +
                    ") holds no game: it has no share/frostwick/ folder.\n" + HOW_TO_POINT};
}
} // namespace

// With the error_code form, a missing or unreadable path gives false instead of throwing. A plain
// file named share/frostwick does not count.
bool data_folder_holds_game(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(fs::path(folder) / DATA_TREE, error);
}

DataSearch data_folder_search_here(const std::string& option) {
    DataSearch search;
    search.option = option;
    // Both an unset and an empty GLIMMER_DATA leave environment as "", and data_folder_find skips
    // it.
    if (const char* value = std::getenv("GLIMMER_DATA")) search.environment = value;
    std::error_code error;
    // When this fails, the path is empty and working_folder is "".
    search.working_folder = fs::current_path(error).string();
    // On Linux, /proc/self/exe links to the running executable. When it cannot be read,
    // program_folder stays "" and the installed game is not tried.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) search.program_folder = program.parent_path().string();
    return search;
}

// --data and GLIMMER_DATA end the search whether or not they hold a game. Only then are the
// working folder and the installed game tried.
DataFolder data_folder_find(const DataSearch& search, const std::string& program) {
    if (!search.option.empty()) return asked_for(search.option, "--data", search, program);
    if (!search.environment.empty()) return asked_for(search.environment, "GLIMMER_DATA", search, program);
    // The working folder is passed through absolute_folder so the root comes back normalised, like
    // the other outcomes.
    if (data_folder_holds_game(search.working_folder))
        return {absolute_folder(search.working_folder, search.working_folder), ""};
    // This lists only the folders actually checked, for the failure message.
    std::string searched = "  " + search.working_folder + " (the working folder)\n";
    if (!search.program_folder.empty()) {
        // For example, a program folder of /opt/g/bin gives /opt/g/share/glimmerhollow.
        const std::string installed = absolute_folder(INSTALLED_GAME, search.program_folder);
        if (data_folder_holds_game(installed)) return {installed, ""};
        searched += "  " + installed + " (the installed game)\n";
    }
    return {"", program + ": no game found; none of these folders holds share/frostwick/:\n" + searched +
                    HOW_TO_POINT};
}

bool data_folder_enter(const std::string& option, const std::string& program) {
    const DataFolder found = data_folder_find(data_folder_search_here(option), program);
    if (found.root.empty()) {
        std::fputs(found.message.c_str(), stderr);
        return false;
    }
    std::error_code error;
    // Every later relative data path resolves from the root, so this must succeed before any game
    // file is read.
    fs::current_path(found.root, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot enter the game's folder %s: %s.\n", program.c_str(),
                     found.root.c_str(), error.message().c_str());
        return false;
    }
    return true;
}
