// Data folder: where a game lies. A game is the folder that holds
// share/frostwick/ (its root); every data path the engine and the game's
// files use is relative to it, so the program makes it its working folder.
// The engine and glimmer-check find it the same way, in this order: the
// folder given with --data, the one GLIMMER_DATA names, the working folder
// when it holds share/frostwick/, and the installed game beside the program
// (../share/glimmerhollow from the folder of the executable).
//
// Threads: everything here runs on the main thread at start-up.
#pragma once

#include <string>

// The folder below a game's root that holds its data.
inline constexpr char DATA_TREE[] = "share/frostwick";

// What the search looks at. The program fills it from its command line and
// environment (data_folder_search_here); tests fill it from a table.
struct DataSearch {
    std::string option;         // the folder of --data; "" when not given
    std::string environment;    // GLIMMER_DATA; "" when unset or empty
    std::string working_folder; // the working folder, absolute
    std::string program_folder; // the folder of the executable; "" when unknown
};

// The outcome: the game's root (absolute, normalised), or "" and a message
// for standard error that names what was searched and how to point at a game.
struct DataFolder {
    std::string root;
    std::string message;
};

// True when the folder holds share/frostwick/ as a folder.
bool data_folder_holds_game(const std::string& folder);
// The search with the command line's --data folder ("" for none) and this
// process's environment, working folder and executable.
DataSearch data_folder_search_here(const std::string& option);
// Finds the game. A folder named by --data or GLIMMER_DATA is the one asked
// for: when it holds no game that is the message, and the search stops there
// rather than start another game behind the author's back. Relative folders
// are taken from the working folder. program names the tool in the message.
DataFolder data_folder_find(const DataSearch& search, const std::string& program);
// Finds the game as data_folder_find does and makes its root the working
// folder. False, with the message printed on standard error, when there is
// none or it cannot be entered: the caller exits with status 2.
bool data_folder_enter(const std::string& option, const std::string& program);
