// Script check for glimmer-check: holds every call a location's script makes
// against the engine's table of script functions (how many arguments, of
// which type) and every constant argument against the game's data (tags,
// items, variables and their types, diary entries, sounds, videos, pictures,
// folders, portraits, locations, objects, handlers, the hidden-object
// list's limits); and warns about calls of global functions that neither
// the engine, nor Lua, nor any script defines.
#pragma once

#include <string>

struct GameData;
struct ScriptScan;

// Reports on the script at path (a location's script) as WARNING lines at
// the lines of the calls; a script that does not compile is one ERROR line.
void check_script(const std::string& path, const ScriptScan& scan, const GameData& data);
