// Script scan for glimmer-check: reads a Lua 5.1 script as tokens (never runs
// it) and finds the global functions it defines, the names it keeps local,
// the global functions it calls and the handler names it gives, as string
// literals, to play, dialog and confirm. A script that does not compile is
// still scanned as far as its tokens go; nothing in it can crash the scan.
#pragma once

#include <set>
#include <string>
#include <vector>

// A call of a global function, or a handler name given to an engine function.
struct ScriptUse {
    std::string name; // the function called, or the handler named
    int line = 0;     // where, counting from 1
    std::string via;  // for handlers: "play", "dialog" or "confirm"; empty for calls
};

struct ScriptScan {
    std::set<std::string> functions; // globals defined as functions: function f() and f = function
    std::set<std::string> globals;   // every global the script assigns (functions included)
    std::set<std::string> locals;    // names it declares local or takes as parameters, anywhere
    std::vector<ScriptUse> calls;    // global calls, in order (a name may come back)
    std::vector<ScriptUse> handlers; // string literals given as handlers
};

ScriptScan script_scan(const std::string& source);
