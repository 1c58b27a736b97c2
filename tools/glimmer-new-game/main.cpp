// glimmer-new-game: makes a small working game from the template, for an author to start from: the
// engine's pictures, fonts and sounds, an identity file with the title, a room with a key to take and a
// chest to open with it, a way to a hidden-object scene with three things to find, a diary with one task.
#include "new_game.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Printed on its own after --help's first line and under every usage error, so both show the same
// synopsis.
const char* const USAGE = "Usage: glimmer-new-game [--maker NAME] [--template DIR] DIR TITLE\n";

void help() {
    std::printf("%s", USAGE);
    std::printf("\n"
                "Makes a small working game in DIR (a new or empty folder) from the template: a room\n"
                "with an item to take and use, a way to a hidden-object scene, their scripts, the\n"
                "catalogues, a diary with one task, and the engine's own pictures, fonts and sounds.\n"
                "TITLE is the window's title and names the save folder; --maker names the folder\n"
                "above it (the template's \"My Studio\" otherwise). Everything is in\n"
                "DIR/share/frostwick/, and common/game.txt there holds the game's identity.\n"
                "--template takes the template from DIR (a folder holding share/frostwick/).\n");
}

// Exit status 2 marks a wrong command line; failures while making the game return 1 instead.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "glimmer-new-game: %s\n%s", message.c_str(), USAGE);
    return 2;
}

// Reads the /proc/self/exe link (Linux). If the read fails, the path is empty, and the template
// search then looks for "template" relative to the working directory.
fs::path program_dir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}
} // namespace

int main(int argc, char** argv) {
    NewGame game;
    fs::path template_root;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            help();
            return 0;
        }
        // An option takes its value only when another argument follows; "--maker" given last falls
        // through to the unknown-or-incomplete error below.
        if (a == "--maker" && i + 1 < argc) {
            game.maker = argv[++i];
        } else if (a == "--template" && i + 1 < argc) {
            template_root = argv[++i];
        } else if (a.rfind("--", 0) == 0 && a != "--") {
            return usage_error("unknown or incomplete option " + a);
        } else {
            operands.push_back(a);
        }
    }
    std::erase(operands, std::string("--"));
    // For example, glimmer-new-game out "My Game" gives the operands {"out", "My Game"}: the
    // folder first, then the title.
    if (operands.size() != 2) return usage_error("a folder and a title are needed");
    game.title = operands[1];
    // The save folder's name comes from the title, so "A/B" becomes "A-B".
    game.game = new_game_folder_name(game.title);
    if (std::string problem = new_game_value_problem(game.title); !problem.empty())
        return usage_error("the title cannot be used: " + problem);
    // The maker is checked only when given, because an empty maker keeps the template's and would
    // otherwise fail as "it is empty".
    if (std::string problem = new_game_value_problem(game.maker); !game.maker.empty() && !problem.empty())
        return usage_error("the maker cannot be used: " + problem);
    // --template skips the search beside the program.
    if (template_root.empty()) template_root = new_game_find_template(program_dir());
    if (template_root.empty()) {
        std::fprintf(stderr, "glimmer-new-game: the template was not found beside the program (template/) "
                             "nor in ../share/glimmerhollow-template/; name it with --template DIR\n");
        return 1;
    }
    std::string err;
    if (!new_game_make(template_root, operands[0], game, err)) {
        std::fprintf(stderr, "glimmer-new-game: %s\n", err.c_str());
        return 1;
    }
    const std::string dir = operands[0];
    // The folder is printed exactly as the user typed it, so the suggested commands work from the
    // same working directory.
    std::printf("Made \"%s\" in %s (its data: %s/share/frostwick/).\n"
                "  check it:          glimmer-check --data %s\n"
                "  play it:           glimmerhollow --data %s\n"
                "  try one location:  GLIMMER_AUTHOR=1 glimmerhollow --data %s locations/01_room/room\n",
                game.title.c_str(), dir.c_str(), dir.c_str(), dir.c_str(), dir.c_str(), dir.c_str());
    return 0;
}
