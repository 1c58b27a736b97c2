// Command line: the engine's options, read the GNU way. --help and --version
// answer and end the program; --data DIR (or --data=DIR) names the game's
// folder; one argument that is no option names the location a new game
// begins in (with two or more the game's own start stays); "--" ends the
// options. GStreamer's own options (--gst-...) are set aside for it. Any other
// option is an error: a usage line on standard error and exit status 2.
//
// Threads: main thread, at start-up.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

enum class CommandAction {
    PLAY,    // start the game
    HELP,    // print the help and end with status 0
    VERSION, // print the version and end with status 0
    MISTAKE, // print the error and the usage line and end with status 2
};

struct CommandLine {
    CommandAction action = CommandAction::PLAY;
    std::string data;                   // the folder --data names; "" when not given
    std::string location;               // the one start-location argument; "" for the game's own
    std::vector<std::string> gstreamer; // GStreamer's options, each value with its option
    std::string mistake;                // with MISTAKE: what was wrong ("unknown option '--foo'")
};

CommandLine command_line_parse(int argc, const char* const* argv);
// Answers HELP, VERSION and MISTAKE as the program must (stdout or stderr) and
// returns the exit status; -1 for PLAY.
int command_line_answer(const CommandLine& line, FILE* out, FILE* err);
// The vector GStreamer's initialisation reads: the program's name and its options.
std::vector<char*> command_line_gstreamer_argv(CommandLine& line, char* program);
