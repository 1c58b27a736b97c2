// Script host: the one Lua 5.1 interpreter of the game. Each location's script
// is loaded into it (scripts of all locations share one global namespace), and
// the engine runs script functions on the caller's thread (set-up calls) or on
// a new thread of their own (handlers started by the player, a video's end, a
// dialog, ...).
//
// Threads: every entry into the interpreter takes the interpreter lock; every
// engine function registered for scripts releases it while the engine works,
// so several handlers run at once and interleave only at engine calls.
//
// Games: every handler belongs to the game that was in play when it started
// (a handler started by another handler belongs to that one's game). Ending
// the game (leaving the gameplay for the menu, switching profiles, shutdown)
// never waits for its handlers: their engine calls end them instead of
// acting, their waits wake, and one that loops in Lua without calling the
// engine is ended by an instruction-count hook. While no game is in play no
// handler starts. The main thread's own calls (location_init, a confirm's
// callback) belong to no game and are never refused.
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

// A new game is in play (entering the gameplay from the menu); nothing while
// one is. The host starts with one in play, for tools and tests. Any thread.
void script_begin_game();
// Ends the game in play: its handlers stop at their next engine call and
// every wait of theirs wakes; returns at once. Nothing while none is in play.
// Any thread (a handler's game_over ends its own game).
void script_end_game();
// A game is in play.
bool script_game_in_play();
// True when the calling thread's script must stop: it runs for a game that
// has ended, or the host is closing. False on threads of no game (the main
// thread) until the host closes. Module waits that handlers may sit in test
// it in their predicates.
bool script_game_ended();
// Called when a game ends or the host closes, so that module waits whose
// predicates test script_game_ended wake (each notifies its condition
// variable). Registered once at start-up; a function registered twice is
// kept once. Any thread.
void script_add_game_end_waker(void (*waker)());

// Used by the script API's trampoline: lets the interpreter go while an engine
// function works, and takes it back; true when the calling script must end
// (its game ended or the host is closing).
void script_leave_interpreter();
bool script_enter_interpreter();
// Handler threads started and not yet finished (tests).
int script_handlers_running();
// Sleeps like the script function wait, ended early by script_close and by
// the end of the calling handler's game.
void script_sleep(double seconds);
