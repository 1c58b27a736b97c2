// Script signatures: what each of the 66 engine functions a script can call
// takes, in order, and what each argument names in the game's data. The
// engine itself reads arguments without checking (world/script_call.h); the
// data checker holds every call of a script against this table, and a test
// holds the table against the registered functions and the script reference.
//
// Threads: constant data; any thread.
#pragma once

#include <string>
#include <vector>

// What an argument is: how Lua gives it, and what in the data it names.
enum class ScriptArg {
    NUMBER,           // a number
    INTEGER,          // a whole number
    BOOLEAN,          // true or false (every number and string counts as true)
    OBJECT,           // the name of a location object
    TEXT,             // a tag of common/tags.txt, or plain text
    KEY,              // a hidden-object list name: a tag, also the key of the list
    ITEM,             // an item of common/inventory
    BOOLEAN_VARIABLE, // a variable of common/variables of that type
    INTEGER_VARIABLE,
    FLOAT_VARIABLE,
    DIARY_ENTRY, // an entry number of common/diary.txt
    SOUND,       // a sound file below share/frostwick/
    VIDEO,       // a video file below share/frostwick/
    PICTURE,     // a picture below share/frostwick/
    FOLDER,      // a folder below share/frostwick/
    LOCATION,    // a location name
    HANDLER,     // a script function the engine runs later
    CHARACTER,   // a portrait: share/frostwick/characters/<name>.png; empty for none
    ANY,         // anything (an argument that is not used)
};

struct ScriptSignature {
    const char* name;
    std::vector<ScriptArg> arguments; // in order; for a repeating function, its fixed part
    int least = 0;                    // arguments a call needs
    int most = 0;                     // arguments a call may give; -1 for any number
    std::vector<ScriptArg> repeated;  // a group that follows the fixed part again and again
};

// Every engine function, in the script reference's order.
const std::vector<ScriptSignature>& script_signatures();
// The signature of a function, or none.
const ScriptSignature* script_signature(const std::string& name);
// How Lua gives an argument of a kind: "a number", "a boolean", "a string" or "anything".
const char* script_arg_lua_type(ScriptArg kind);
