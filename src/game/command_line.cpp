// Command line: the options' reader and the answers to --help and --version.
#include "game/command_line.h"

#include <cstring>

#ifndef GLIMMER_VERSION
#define GLIMMER_VERSION "unknown"
#endif

namespace {
constexpr char USAGE[] = "Usage: glimmerhollow [--data DIR] [--help] [--version] [LOCATION]\n";

constexpr char HELP[] = "Plays a game made with the Glimmerhollow engine: the game in the working\n"
                        "folder, the installed demo, or the game that --data names.\n"
                        "\n"
                        "  --data DIR   play the game in DIR, the folder that holds share/frostwick/\n"
                        "  --help       show this help and exit\n"
                        "  --version    show the version and exit\n"
                        "  --gst-...    GStreamer's own options (gst-inspect-1.0 --help-gst lists them)\n"
                        "\n"
                        "LOCATION (such as locations/02_attic/attic) is where a new game begins,\n"
                        "instead of the START that the game's common/game.txt names.\n"
                        "\n"
                        "Without --data the game is the folder GLIMMER_DATA names, else the working\n"
                        "folder when it holds share/frostwick/, else the installed game\n"
                        "(../share/glimmerhollow from the program's folder).\n"
                        "\n"
                        "Environment:\n"
                        "  GLIMMER_DATA=DIR   the game's folder when --data is not given\n"
                        "  GLIMMER_AUTHOR=1   author mode: F5 loads the location again, F2 outlines what\n"
                        "                     can be clicked; with a LOCATION the game starts right there,\n"
                        "                     without logo, intro or menu, on a throw-away profile in a\n"
                        "                     temporary folder, so the player's saves are never touched\n"
                        "\n"
                        "Exit status: 0; 2 for a mistake on the command line or when no game is found.\n";

// GStreamer's options that take a value, which may come as the next argument.
const char* const GSTREAMER_VALUED[] = {"--gst-debug-level", "--gst-debug", "--gst-debug-color-mode",
                                        "--gst-plugin-path", "--gst-plugin-load"};

// Only an exact match counts: "--gst-debug=3" keeps its value inside the same argument, so no next
// argument is taken.
bool takes_value(const std::string& option) {
    for (const char* valued : GSTREAMER_VALUED)
        if (option == valued) return true;
    return false;
}

// Compares at most strlen(prefix) characters from the start, so text shorter than the prefix never
// matches: "--dat" against "--data=" is false.
bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Only action and the message are set; data, location and the GStreamer options stay empty, so a
// failed parse carries nothing else forward.
CommandLine mistake(const std::string& what) {
    CommandLine line;
    line.action = CommandAction::MISTAKE;
    line.mistake = what;
    return line;
}
} // namespace

// Arguments are read left to right, and --help or --version returns at once. "--help --bogus"
// gives HELP, while "--bogus --help" gives MISTAKE.
CommandLine command_line_parse(int argc, const char* const* argv) {
    CommandLine line;
    std::vector<std::string> locations;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // After "--", and for a lone "-" or anything not starting with '-', the argument counts as
        // a location, even "--help".
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            locations.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--help" || arg == "-h") {
            line.action = CommandAction::HELP;
            return line;
        } else if (arg == "--version") {
            line.action = CommandAction::VERSION;
            return line;
        } else if (arg == "--data") {
            // The next argument is taken as it stands, even when it starts with '-': "--data
            // --help" names a folder called "--help".
            if (i + 1 >= argc) return mistake("option '--data' needs a folder");
            line.data = argv[++i];
        } else if (starts_with(arg, "--data=")) {
            // Seven is the length of "--data=", so "--data=/g" gives "/g".
            line.data = arg.substr(7);
            if (line.data.empty()) return mistake("option '--data' needs a folder");
        } else if (starts_with(arg, "--gst-")) {
            line.gstreamer.push_back(arg);
            // The value is pushed right after its option, so the pair stays together for
            // GStreamer. When the valued option is the last argument, it goes alone.
            if (takes_value(arg) && i + 1 < argc) line.gstreamer.push_back(argv[++i]);
        } else {
            // Single-dash options other than -h, such as "-x", also land here.
            return mistake("unknown option '" + arg + "'");
        }
    }
    // One location is where a new game begins; with more, the game's own start stays.
    if (locations.size() == 1) line.location = locations[0];
    // The action is still PLAY when the loop ends without returning.
    return line;
}

int command_line_answer(const CommandLine& line, FILE* out, FILE* err) {
    switch (line.action) {
    // Nothing is printed; the caller goes on to start the game.
    case CommandAction::PLAY: return -1;
    case CommandAction::HELP: std::fprintf(out, "%s%s", USAGE, HELP); return 0;
    case CommandAction::VERSION: std::fprintf(out, "glimmerhollow %s\n", GLIMMER_VERSION); return 0;
    case CommandAction::MISTAKE:
        // The output is the message, then the usage line, then the hint, for example
        // "glimmerhollow: unknown option '--foo'".
        std::fprintf(err, "glimmerhollow: %s\n%sTry 'glimmerhollow --help' for more information.\n",
                     line.mistake.c_str(), USAGE);
        return 2;
    }
    // This is reached only for a value outside the four enumerators.
    return -1;
}

// The pointers point into line.gstreamer's strings, so those strings must live on unchanged while
// the vector is used. Its size is one plus the number of stored options.
std::vector<char*> command_line_gstreamer_argv(CommandLine& line, char* program) {
    std::vector<char*> argv{program};
    for (std::string& option : line.gstreamer)
        argv.push_back(option.data());
    return argv;
}
