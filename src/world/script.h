// Script host: the one Lua 5.1 interpreter of the game. Each location's script
// is loaded into it (scripts of all locations share one global namespace), and
// the engine runs script functions on the caller's thread (set-up calls) or on
// a new thread of their own (handlers started by the player, a video's end, a
// dialog, ...).
//
// Threads: every entry into the interpreter takes the interpreter lock; every
// engine function registered for scripts releases it while the engine works,
// so several handlers run at once and interleave only at engine calls.
#pragma once

#include <string>

// Creates the interpreter with the standard libraries and the engine functions.
void script_init();
// Compiles and runs a script file on the main interpreter thread; reports nothing.
void script_load(const std::string& path);
// Calls a global function with no arguments on the calling thread, if it is one.
void script_call(const std::string& function);
// Runs a global function on a new thread of its own and returns at once.
// With holding set, the held item and drag are released after it ran.
void script_run_handler(const std::string& function, int holding);
// Stops waiting handlers, joins their threads and closes the interpreter.
void script_close();
