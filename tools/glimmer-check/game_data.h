// What the whole game declares, for glimmer-check to hold each reference
// against: the text tables of common/ read with the engine's own readers
// (their messages go to the report), every object of every location file and
// every script of the tree.
#pragma once

#include "script_scan.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class PictureCheck;

struct GameData {
    // A table read with an ERROR (or not at all) is not trusted: references
    // into it are not checked, so one mistake does not come back at every use.
    bool tags_known = false;
    bool variables_known = false;
    std::map<std::string, int> variables; // name → VARIABLE_BOOLEAN, _INTEGER or _FLOAT
    bool items_known = false;
    std::set<std::string> items;
    bool diary_known = false;
    std::set<uint16_t> diary_ids; // compared in 16 bits, as the diary does

    std::set<std::string> objects;             // every object a location file declares
    std::map<std::string, ScriptScan> scripts; // every script of the tree, by path
    std::set<std::string> functions;           // global functions some script defines
    std::set<std::string> globals;             // every global some script assigns
    std::set<std::string> builtin;             // the engine's functions and Lua's own globals
};

// The text tables of common/ are read as the game reads them at start-up,
// each with its messages and the checker's own; a fatal exit ends only the
// file it happened in, and each file's lines are printed before the next is
// read. First common/tags.txt and variables, before the texture cache is made
// (the variables need the script host for a moment, which then must not load
// pictures); then inventory and diary.txt, whose pictures are checked.
void read_tags_and_variables(GameData& data);
void read_inventory_and_diary(GameData& data, PictureCheck& pictures);
// Reads every location file's objects and compiles every script.
void read_game_wide(GameData& data);
// A tag the tags file does not have ('#' first; plain text is no tag).
bool is_unknown_tag(const GameData& data, const std::string& text);
