// Making a new game from the template: a copy of the template's data tree with the identity file
// (common/game.txt) naming the new game. Plain file work, any thread.
#pragma once

#include <filesystem>
#include <string>

struct NewGame {
    std::string title; // the window's title
    std::string maker; // the save folder's first part; empty keeps the template's
    std::string game;  // the save folder's second part
};

// Empty when the text can be a value of the identity file (one line, no double quote, not empty),
// else why not, as a sentence.
std::string new_game_value_problem(const std::string& text);
// The save folder's game name made from a title: a slash cannot be part of a folder's name, and a
// leading dot would hide the folder.
std::string new_game_folder_name(const std::string& title);
// The identity file's text with the key's value set: the first line whose first word is the key is
// replaced; without one the line is added at the end.
std::string new_game_set_value(const std::string& identity, const std::string& key, const std::string& value);
// Where the template is: the game root (the folder holding share/frostwick/) beside a program in the
// build tree, else the installed one; empty when neither holds it.
std::filesystem::path new_game_find_template(const std::filesystem::path& program_dir);
// Copies the template's share/frostwick/ to dir (a new or empty folder) and writes the identity. False
// with a message in err, before anything is made, when the template has no identity file or the folder
// has files already; false when a copy fails.
bool new_game_make(const std::filesystem::path& template_root, const std::filesystem::path& dir,
                   const NewGame& game, std::string& err);
