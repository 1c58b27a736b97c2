// glimmer-check: the data checker for game authors. Reads a whole game (or
// the locations named) the way the engine reads it, with the engine's own
// loaders on the headless backend, and prints every line the engine would
// print and the checker's own where the engine is too quiet, each as
// "file:line: ERROR: ..." or "file:line: WARNING: ...". Exit status 1 when
// any ERROR line was printed or a load stopped early; warnings alone leave it 0.
#include "game/data_folder.h"
#include "game/play/script_functions.h"
#include "game_data.h"
#include "identity_check.h"
#include "location_check.h"
#include "pictures.h"
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "report.h"
#include "tree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The one-line synopsis, ending in its own newline; main prints it again after a command-line
// mistake, just before the line that points to --help.
constexpr char USAGE[] = "Usage: glimmer-check [--data DIR] [location-name ...]\n";
// Exit status of a mistake on the command line and of a game that is not there.
constexpr int USAGE_STATUS = 2;

// Writes the synopsis, then the full guide; main calls it only for --help or -h, on standard
// output, and returns 0 after it.
void usage(FILE* out) {
    std::fprintf(out, "%s", USAGE);
    std::fprintf(out, "\n"
                      "Checks a game the way the engine reads it. The game is the folder --data DIR\n"
                      "names, else the one GLIMMER_DATA names, else the working folder when it holds\n"
                      "share/frostwick/, else the installed game (../share/glimmerhollow from the\n"
                      "program's folder), as for the engine. With no names it checks the whole game:\n"
                      "common/game.txt (the game's identity, and that its start and menu locations,\n"
                      "logo and intro exist), common/tags.txt, variables,\n"
                      "inventory and diary.txt, then every location under share/frostwick/locations/\n"
                      "(each file without an extension, or a script whose file is missing) and its\n"
                      "script. Names are location names, as scripts give them:\n"
                      "  glimmer-check locations/00_menu_background/menu_background\n"
                      "and may also be written as the shell completes them, with share/frostwick/\n"
                      "before and .lua after. A name that is no location is an ERROR.\n"
                      "\n"
                      "Every line it prints, on standard error, names the file and the line:\n"
                      "  share/frostwick/<file>:<line>: ERROR: ...\n"
                      "  share/frostwick/<file>:<line>: WARNING: ...\n"
                      "(a line about a file as a whole has no line number). After the place comes:\n"
                      "  - exactly the line the engine prints for that mistake, when it prints one:\n"
                      "    the location loader's lines, the text tables' (a fatal one ends only that\n"
                      "    file here), \"ERROR: <picture> not found.\" for every missing picture (the\n"
                      "    game stops at the first), and Lua's message for a script that does not\n"
                      "    compile;\n"
                      "  - the checker's own lines where the game goes on silently or too late: an\n"
                      "    unknown keyword or object type (an ERROR naming the nearest known one),\n"
                      "    a file that ends after an object's name, records of the text tables that\n"
                      "    the game skips; and WARNING lines for what does not resolve:\n"
                      "      location files: ON_CLICK functions no script defines, DESTINATION\n"
                      "        locations that do not exist;\n"
                      "      scripts (read as Lua compiles them, so comments and strings never\n"
                      "        count as calls): calls of global functions that neither the engine,\n"
                      "        nor Lua, nor any script defines (such as a misspelt\n"
                      "        profile_set_interger); engine functions called with the wrong number\n"
                      "        of arguments or a constant of the wrong type; and constant arguments\n"
                      "        naming tags, items, variables (of the right type), diary entries,\n"
                      "        objects, sound and video files, pictures, folders, portraits,\n"
                      "        locations, hidden-object names and handlers (play, dialog, confirm:\n"
                      "        the location's own script must define them) that do not exist;\n"
                      "        hidden-object registrations outside the list's limits (16 names,\n"
                      "        counts 1..4, groups 0..15);\n"
                      "      common/: item titles and diary texts naming tags that do not exist,\n"
                      "        repeated items, totals outside 1..127, diary entries off the page,\n"
                      "        tags of tags.txt that a language file tags.<code>.txt lacks;\n"
                      "      texts that do not fit their box even at its floor size (the game cuts\n"
                      "        them short), in every language: ideas, hidden-object names, item titles\n"
                      "        and diary texts.\n"
                      "With names, common/ is read to check against but reported only with no names.\n"
                      "\n"
                      "Exit status: 1 when any ERROR line was printed or a load stopped early, else 0;\n"
                      "2 for a mistake on the command line or when no game is found.\n"
                      "WARNING lines alone, the script warnings above included, leave it at 0.\n"
                      "\n"
                      "A load stops at the first of these lines: the objects read so far stay, the\n"
                      "location's script is not run and its location_init is not called.\n"
                      "  - a missing or unreadable argument: \"float value expected.\", \"2d vector\n"
                      "    expected.\", \"file name expected.\", \"range expected.\", \"two colors\n"
                      "    expected.\" and the other \"... expected.\" lines, except a wrong word (below);\n"
                      "  - \"unexpected token <word>. BEGIN expected.\" and \"identifier expected.\";\n"
                      "  - \"only one INSPECT entry allowed.\";\n"
                      "  - a token or a path longer than 255 characters;\n"
                      "  - \"WARNING: <location>: unexpected end of file.\" (the file ends in a block);\n"
                      "  - a file that ends between an object's name and its BEGIN;\n"
                      "  - \"ERROR: <picture> not found.\" (the game itself ends there).\n"
                      "These report a problem and the load goes on:\n"
                      "  - \"unknown variable '<keyword>'.\" and \"unknown object type <type>.\";\n"
                      "  - a wrong word after BLENDING, CURSOR, DIRECTION, SHAPE or SHOW_OWNER\n"
                      "    (\"ALPHA or ADDITIVE expected.\" and the like, when a word is there);\n"
                      "  - \"only one ON_CLICK handler is allowed.\", \"object <name> not found.\",\n"
                      "    \"unknown animation name: <name>.\" and \"incorrect lifetime value.\".\n");
}

// What the command line asks for.
struct Options {
    // Set by --help or -h anywhere before the first mistake; main checks it before the mistake, so
    // '--help --bogus' prints the guide and exits 0, while '--bogus --help' stops at the mistake
    // and exits 2.
    bool help = false;
    std::string data;                   // the game's folder --data names; "" for the search
    std::string mistake;                // what was wrong with the command line; "" when nothing
    std::vector<std::string> arguments; // location names as given; none for the whole game
};

// Reads the arguments left to right and stops at the first mistake, so only that one is reported.
// '--data DIR' takes the next argument whatever it is, even one starting with '-'. '--data=DIR'
// takes the rest of the word, and a later --data overrides an earlier one. Any other word starting
// with '-' is an unknown option, while a lone '-' and every other word is kept as a location name.
Options parse_arguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc && options.mistake.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--data" && i + 1 < argc)
            options.data = argv[++i];
        else if (arg.rfind("--data=", 0) == 0 && arg.size() > 7)
            options.data = arg.substr(7);
        else if (arg == "--data" || arg == "--data=")
            options.mistake = "option '--data' needs a folder";
        else if (arg.size() > 1 && arg[0] == '-')
            options.mistake = "unknown option '" + arg + "'";
        else
            options.arguments.push_back(arg);
    }
    return options;
}

// The locations the arguments name; an ERROR line for each that names none.
std::vector<std::string> named_locations(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    for (const std::string& argument : arguments) {
        // An empty result means the argument names no location. Its line goes straight to standard
        // error, not through the report, so it never counts in report().errors(); main notices it
        // by the shorter list instead.
        const std::string name = location_from_argument(argument);
        if (name.empty())
            std::fprintf(stderr, "glimmer-check: ERROR: '%s' is not a location file or script under %s.\n",
                         argument.c_str(), DATA_FOLDER);
        else
            names.push_back(name);
    }
    return names;
}
} // namespace

// Exits 0 for --help and 2 for a command-line mistake or no game; otherwise it exits 0 or 1 by
// what the checks found. The environment, headless backend, message sink and script registry are
// all set before any data is read. common/ is read before the locations that are checked against
// it.
int main(int argc, char** argv) {
    const Options options = parse_arguments(argc, argv);
    if (options.help) {
        usage(stdout);
        return 0;
    }
    if (!options.mistake.empty()) {
        std::fprintf(stderr, "glimmer-check: %s\n%sTry 'glimmer-check --help' for more information.\n",
                     options.mistake.c_str(), USAGE);
        return USAGE_STATUS;
    }
    // When no game's folder is found the checker stops here with status 2, before reading
    // anything.
    if (!data_folder_enter(options.data, "glimmer-check")) return USAGE_STATUS;
    const bool whole_game = options.arguments.empty();
    // With no names every location is checked; otherwise only those the arguments name, with an
    // ERROR line already printed for each argument that names none.
    const std::vector<std::string> names = whole_game ? all_locations() : named_locations(options.arguments);
    // Fewer names than arguments means some were dropped: with three arguments of which one names
    // no location, names holds two and the exit is 1 even if every check passes. The whole game is
    // excluded because it has no arguments to compare with.
    const bool bad_names = names.size() != options.arguments.size() && !whole_game;

    setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1); // a fatal exit's box repeats its ERROR line
    setenv("LC_ALL", "C", 1); // tags.txt's texts are the ones in use; each language is chosen by name
    gl_backend_set_headless(true);
    // Installed before the first loader runs, so every message the loaders give from here on is
    // collected into the report.
    report_install_sink();
    script_functions_register(); // the game's functions join the registry beside the object functions

    GameData data;
    // While muted, flush drops the lines without counting them, so when names are given an ERROR
    // in common/ neither prints nor sets the exit status.
    report().set_muted(!whole_game); // common/ is reported with the whole game only
    // Read first into data, which the later reads and the script checks look names up in.
    read_tags_and_variables(data);
    TextureCache* cache = textures_new();
    Scene* scene = scene_new(cache, 0);
    PictureCheck pictures(cache);
    // Given the picture checker, whose only cache is the one the locations load with, so a picture
    // it checks here is not decoded again for a location.
    read_inventory_and_diary(data, pictures);
    check_identity(pictures);
    // Flushed while the mute still holds, so common/'s lines are printed or dropped by it; the
    // mute is then lifted for everything after.
    report().flush();
    report().set_muted(false);
    // Read after the mute is lifted, so its lines are reported even when only some locations are
    // checked.
    read_game_wide(data);

    int stopped = 0;
    for (const std::string& name : names) {
        if (check_location(scene, cache, pictures, name, data)) ++stopped;
        // Flushed after each location, so its lines print before the next one loads, grouped by
        // file and sorted by line.
        report().flush();
    }
    // The scene was made with the cache, so it is freed first.
    scene_free(scene);
    textures_free(cache);
    // The conditional binds loosest: the exit is 1 when any ERROR line was printed, any load
    // stopped or any name was bad.
    return report().errors() || stopped || bad_names ? 1 : 0;
}
