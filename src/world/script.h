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

#include <functional>
#include <string>
#include <vector>

struct lua_State;

// Creates the interpreter with the standard libraries and the engine functions.
void script_init();
// Compiles and runs a script file on the main interpreter thread. A script
// that does not compile prints Lua's "file:line: message" on standard error;
// one whose chunk fails is silent. Either way it defines only what ran.
void script_load(const std::string& path);
// Why scripts did not compile at their last load ("file:line: message"), by
// path; a script leaves the list when it next loads and compiles. Any thread.
std::vector<std::string> script_compile_errors();
// script_load of a file that can be opened; nothing for one that cannot.
void script_load_if_present(const std::string& path);
// Calls a global function with no arguments on the calling thread, if it is one.
void script_call(const std::string& function);
// Runs a global function on a new thread of its own and returns at once.
// With holding set, the held item and drag are released after it ran.
void script_run_handler(const std::string& function, int holding);
// Stops waiting handlers, joins their threads and closes the interpreter.
void script_close();

// True between script_init and script_close.
bool script_is_open();
// Removes a global (the loader clears location_init before a location's
// script runs, so a missing or broken script never runs an older one).
void script_clear_global(const std::string& name);
// Runs a chunk of Lua on the calling thread; false (and its message on
// standard error) when it does not compile or fails. Tests, tools, benchmarks.
bool script_run_string(const std::string& code);
// Runs fn with the interpreter state while holding the interpreter lock
// (tests and benchmarks that register their own functions).
void script_with_state(const std::function<void(lua_State*)>& fn);

// Used by the script API's trampoline: lets the interpreter go while an engine
// function works, and takes it back; true when the host is closing and the
// calling script must end.
void script_leave_interpreter();
bool script_enter_interpreter();
// Handler threads started and not yet finished (tests).
int script_handlers_running();
// Sleeps like the script function wait, ended early by script_close.
void script_sleep(double seconds);
