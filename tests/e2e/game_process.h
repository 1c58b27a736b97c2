// The real program while it runs under the game runner, for the runs that
// watch it from outside (a watchdog, a kill at a random moment): finding its
// process, reading the stacks of its threads, and carrying a save folder over
// from one run to the next.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// The game's process whose environment holds the marker (e.g.
// "GLIMMER_MONKEY_STATS=/tmp/x/stats-3"), waiting for it up to timeout_ms;
// -1 when none appeared. Only the game itself counts, not the shells and the
// X server that carry the same environment.
pid_t find_game_process(const std::string& marker, int timeout_ms);
// A variable of a running process's environment ("" when it has none), e.g.
// the DISPLAY and XAUTHORITY its X server was given.
std::string process_environment(pid_t pid, const std::string& name);
// Whether the process still exists (a zombie does not count).
bool process_alive(pid_t pid);
// Every thread's stack of a running process, as gdb prints them ("" without gdb).
std::string process_stacks(pid_t pid);
// The regular files of a save folder (name → bytes), to seed the next run with.
std::map<std::string, std::string> save_folder_files(const std::string& save_dir);
// A number from the environment, or the fallback when it is missing or not a number.
long environment_number(const char* name, long fallback);
