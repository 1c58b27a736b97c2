// Script scan for glimmer-check: compiles a Lua 5.1 script without running it
// and reads what the compiler made of it (the chunk lua_dump writes, in Lua
// 5.1's published bytecode format) rather than the text, so comments,
// strings and local names are never taken for calls. It finds the globals
// the script assigns, the global functions it defines, and every call of a
// global function with the line it is on and the arguments that are
// constants (strings, numbers, booleans, nil) where the call is made.
#pragma once

#include <set>
#include <string>
#include <vector>

// What the compiler knows of a value where it is used.
struct ScriptValue {
    enum Kind { UNKNOWN, STRING, NUMBER, BOOLEAN, NIL, GLOBAL, FUNCTION };
    Kind kind = UNKNOWN;
    std::string text;   // STRING: the string; GLOBAL: the global's name
    double number = 0;  // NUMBER
    bool truth = false; // BOOLEAN
    int line = 0;       // where the constant was written (0 when not known)
    bool operator==(const ScriptValue& o) const {
        return kind == o.kind && text == o.text && number == o.number && truth == o.truth && line == o.line;
    }
};

// A call of a global function.
struct ScriptCall {
    std::string function;
    int line = 0;                    // the line of the call
    int count = 0;                   // arguments given; -1 when the last one is a call or "..." (open)
    int least = 0;                   // for an open call: the arguments before the open one
    std::vector<ScriptValue> values; // the arguments (of an open call, the fixed ones)
};

struct ScriptScan {
    bool compiles = false;
    bool unread = false;             // it compiles, but its compiled form could not be read
    int error_line = 0;              // where the compiler stopped (0 when it does not say)
    std::string error;               // the compiler's message, after "file:line: "
    std::set<std::string> functions; // globals assigned a function: function f() and f = function
    std::set<std::string> globals;   // every global the script assigns, functions included
    std::vector<ScriptCall> calls;   // calls of globals, by line
};

// Compiles the source under the chunk name "@<path>" (so messages name the
// path) and reads it. Nothing in the source can crash the scan.
ScriptScan script_scan(const std::string& source, const std::string& path);
