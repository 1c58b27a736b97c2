// glimmer-check: the data checker for game authors. Loads each location file
// with the engine's loader on the headless backend (pictures are decoded, so
// missing ones are found), prints exactly what the engine prints, compiles the
// location's script without running it, and warns about ON_CLICK, FRAMESEQ and
// DESTINATION lines that name a function, object or location that does not
// exist, about global functions the script calls that nothing defines, and
// about handlers given to play, dialog and confirm that the script does not
// define. Exit status 1 when any ERROR line was printed or a load stopped
// early (the end-of-file line that stops a load is only a WARNING); the
// script warnings leave the status as it is.
#include "game/play/script_functions.h"
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "script_scan.h"
#include "world/location.h"
#include "world/script_api.h"

#include <lua.hpp>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path DATA = "share/frostwick";

// Thrown by the texture cache's missing-picture handler: this location is done.
struct PictureMissing {};
[[noreturn]] void picture_missing(const std::string&) {
    throw PictureMissing{};
}

void usage(FILE* out) {
    std::fprintf(out, "Usage: glimmer-check [location-name ...]\n"
                      "\n"
                      "Checks location files the way the engine loads them. Run it from the folder\n"
                      "that holds share/. Names are given as the engine takes them, for example\n"
                      "  glimmer-check locations/00_menu_background/menu_background\n"
                      "With no names every location file under share/frostwick/locations/ is checked:\n"
                      "the files without an extension. Pictures, scripts and other files kept beside\n"
                      "them are skipped.\n"
                      "\n"
                      "For each location it prints, on standard error:\n"
                      "  - exactly the ERROR and WARNING lines the engine prints when loading it,\n"
                      "    including a missing picture (the checker then goes on to the next one);\n"
                      "  - \"ERROR: <script>: <message>\" when the location's script does not compile\n"
                      "    (the script is compiled, never run);\n"
                      "  - WARNING lines for an ON_CLICK naming a function no script defines, a\n"
                      "    FRAMESEQ naming an object the file does not declare, and a DESTINATION\n"
                      "    naming a location file that does not exist;\n"
                      "  - WARNING lines for a global function the location's script calls that\n"
                      "    neither the engine, nor Lua's standard library, nor any script under\n"
                      "    share/frostwick/ defines (scripts share one set of globals), such as a\n"
                      "    misspelt profile_set_interger, and for a handler name given as a string\n"
                      "    to play, dialog or confirm that the location's own script does not\n"
                      "    define. Names the script declares local are never reported.\n"
                      "\n"
                      "Exit status: 1 when any ERROR line was printed or a load stopped early, else 0.\n"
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
                      "  - \"ERROR: <picture> not found.\" (the game itself ends there).\n"
                      "A file that ends between an object's name and its BEGIN stops the load with\n"
                      "no line at all; the exit status still tells.\n"
                      "These report a problem and the load goes on:\n"
                      "  - \"unknown variable '<keyword>'.\" and \"unknown object type <type>.\";\n"
                      "  - a wrong word after BLENDING, CURSOR, DIRECTION, SHAPE or SHOW_OWNER\n"
                      "    (\"ALPHA or ADDITIVE expected.\" and the like, when a word is there);\n"
                      "  - \"only one ON_CLICK handler is allowed.\", \"object <name> not found.\",\n"
                      "    \"unknown animation name: <name>.\" and \"incorrect lifetime value.\".\n");
}

// A location file has no extension (its script beside it has ".lua");
// pictures and other data kept beside it have one, hidden files start with '.'.
bool is_location_file(const fs::directory_entry& entry) {
    const std::string file = entry.path().filename().string();
    return entry.is_regular_file() && !file.empty() && file[0] != '.' && !entry.path().has_extension();
}

// Every location file under locations/.
std::vector<std::string> all_locations() {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(DATA / "locations", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!is_location_file(*it)) continue;
        names.push_back(fs::relative(it->path(), DATA).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// What every script of the game defines (scripts share one namespace, so a
// handler or a helper may come from another location's script), and what
// needs no script: the engine's functions and Lua's standard library.
struct Known {
    std::set<std::string> functions; // global functions some script defines
    std::set<std::string> globals;   // every global some script assigns, functions included
    std::set<std::string> builtin;   // the engine's functions and Lua's own globals
};

Known known_names() {
    Known known;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(DATA, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".lua") continue;
        const ScriptScan scan = script_scan(read_text(it->path()));
        known.functions.insert(scan.functions.begin(), scan.functions.end());
        known.globals.insert(scan.globals.begin(), scan.globals.end());
    }
    script_functions_register(); // the game's functions join the registry beside the object functions
    for (const std::string& name : script_api_names())
        known.builtin.insert(name);
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    lua_pushnil(lua);
    while (lua_next(lua, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(lua, -2) == LUA_TSTRING) known.builtin.insert(lua_tostring(lua, -2));
        lua_pop(lua, 1);
    }
    lua_close(lua);
    return known;
}

std::vector<std::string> tokens_of(const std::string& name) {
    std::ifstream file(DATA / name, std::ios::binary);
    std::vector<std::string> tokens;
    std::string token;
    while (file >> token)
        tokens.push_back(token);
    return tokens;
}

bool same_word(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Walks the declarations and warns about references to nothing.
void check_references(const std::string& name, const std::set<std::string>& functions) {
    const std::vector<std::string> tokens = tokens_of(name);
    std::vector<std::string> objects;
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        if (same_word(tokens[i + 2], "BEGIN")) objects.push_back(tokens[i + 1]);
    std::string type;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (i + 2 < tokens.size() && same_word(tokens[i + 2], "BEGIN") && type.empty()) {
            type = tokens[i];
            i += 2;
            continue;
        }
        if (same_word(tokens[i], "END")) {
            type.clear();
            continue;
        }
        const std::string& keyword = tokens[i];
        const std::string& word = tokens[i + 1];
        if (same_word(type, "STATIC") && same_word(keyword, "ON_CLICK") && !functions.count(word)) {
            std::fprintf(stderr, "WARNING: %s: ON_CLICK function '%s' is not defined by any script.\n",
                         name.c_str(), word.c_str());
        } else if (same_word(type, "STATIC") && same_word(keyword, "FRAMESEQ") &&
                   std::none_of(objects.begin(), objects.end(), [&](const std::string& o) {
                       return strcasecmp(o.c_str(), word.c_str()) == 0;
                   })) {
            std::fprintf(stderr, "WARNING: %s: FRAMESEQ object '%s' does not exist.\n", name.c_str(),
                         word.c_str());
        } else if (same_word(type, "PORTAL") && same_word(keyword, "DESTINATION") &&
                   !fs::is_regular_file(DATA / word)) {
            std::fprintf(stderr, "WARNING: %s: DESTINATION location '%s' does not exist.\n", name.c_str(),
                         word.c_str());
        }
    }
}

// Global functions the script calls that nothing defines, and handlers it
// names that it does not define itself; each name once, at its first line.
void check_script_names(const std::string& name, const std::string& source, const Known& known) {
    const ScriptScan scan = script_scan(source);
    std::set<std::string> reported;
    for (const ScriptUse& call : scan.calls) {
        if (known.builtin.count(call.name) || known.globals.count(call.name) ||
            scan.locals.count(call.name) || !reported.insert(call.name).second)
            continue;
        std::fprintf(
            stderr,
            "WARNING: %s: function '%s' called on line %d of the script is not defined by the engine, "
            "Lua or any script.\n",
            name.c_str(), call.name.c_str(), call.line);
    }
    std::set<std::string> reported_handlers;
    for (const ScriptUse& handler : scan.handlers) {
        if (scan.globals.count(handler.name) || !reported_handlers.insert(handler.name).second) continue;
        std::fprintf(stderr,
                     "WARNING: %s: %s handler '%s' on line %d of the script is not defined by the script.\n",
                     name.c_str(), handler.via.c_str(), handler.name.c_str(), handler.line);
    }
}

// Compiles the script without running it; a script that compiles is then
// checked for the names it uses.
void check_script(const std::string& name, const Known& known) {
    const std::string path = (DATA / (name + ".lua")).generic_string();
    if (!fs::exists(path)) return;
    lua_State* lua = luaL_newstate();
    const bool compiles = luaL_loadfile(lua, path.c_str()) == 0;
    if (!compiles) std::fprintf(stderr, "ERROR: %s: %s\n", path.c_str(), lua_tostring(lua, -1));
    lua_close(lua);
    if (compiles) check_script_names(name, read_text(path), known);
}

// Runs one check with standard error captured; prints it and counts ERROR
// lines, and a load that stopped early as one more.
int check_location(Scene* scene, TextureCache* cache, const std::string& name, const Known& known) {
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    // A fresh location has no name; only a load that ran to the end gives it one.
    auto location = location_new(scene, cache);
    bool stopped = true;
    try {
        location_load(location.get(), name, false, false);
        stopped = location_name(location.get()) != name;
    } catch (const PictureMissing&) {
        // The engine would have ended here; the checker goes on.
    }
    location_clear(location.get());
    location_free(std::move(location));
    check_script(name, known);
    check_references(name, known.functions);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);

    int errors = stopped ? 1 : 0;
    std::rewind(capture);
    char line[4096];
    while (std::fgets(line, sizeof line, capture)) {
        std::fputs(line, stderr);
        if (std::strncmp(line, "ERROR", 5) == 0) ++errors;
    }
    std::fclose(capture);
    return errors;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        names.push_back(arg);
    }
    if (!fs::is_directory(DATA)) {
        std::fprintf(stderr, "glimmer-check: no %s here; run it from the folder that holds share/.\n",
                     DATA.c_str());
        return 1;
    }
    if (names.empty()) names = all_locations();

    gl_backend_set_headless(true);
    textures_set_missing_handler(picture_missing);
    TextureCache* cache = textures_new();
    Scene* scene = scene_new(cache, 0);
    const Known known = known_names();

    int errors = 0;
    for (const std::string& name : names)
        errors += check_location(scene, cache, name, known);

    scene_free(scene);
    textures_free(cache);
    return errors ? 1 : 0;
}
