// Location check: pictures first, the engine's load, references, the script.
#include "location_check.h"

#include "game_data.h"
#include "pictures.h"
#include "render/textures.h"
#include "report.h"
#include "script_check.h"
#include "tree.h"
#include "world/location.h"

#include <set>

namespace {
constexpr size_t LONGEST_PATH = 255; // the loader refuses a longer one itself

// Thrown by the texture cache's missing-picture handler: a picture the
// checker did not see coming; the engine has printed its line.
struct PictureMissing {};
[[noreturn]] void picture_missing(const std::string&) {
    throw PictureMissing{};
}

bool is_picture_keyword(const std::string& keyword) {
    return keyword == "TEXTURE" || keyword == "INSPECT" || keyword == "DESCRIPTION";
}

// Every picture the file names, decoded before the load.
void prepare_pictures(const LocationOutline& outline, PictureCheck& pictures) {
    std::vector<std::string> paths;
    for (const LocationOutline::Reference& r : outline.references)
        if (is_picture_keyword(r.keyword)) paths.push_back(std::string(DATA_FOLDER) + r.word);
    pictures.prepare(paths);
}

// The missing ones, once each at their first line, as the game reports the
// first (after the load, so they follow the loader's lines on the same line).
void report_missing_pictures(const std::string& file, const LocationOutline& outline,
                             PictureCheck& pictures) {
    std::set<std::string> reported;
    for (const LocationOutline::Reference& r : outline.references) {
        const std::string path = std::string(DATA_FOLDER) + r.word;
        if (!is_picture_keyword(r.keyword) || path.size() > LONGEST_PATH || !reported.insert(path).second)
            continue;
        if (!pictures.exists(path)) report().add(file, r.line, "ERROR: %s not found.", path.c_str());
    }
}

// Loads the file as the game loads the main location; true when the load stopped.
bool load(Scene* scene, TextureCache* cache, const std::string& file, const std::string& name) {
    textures_set_missing_handler(picture_missing);
    bool stopped = true;
    report_captured(file, [&] {
        // A fresh location has no name; only a load that ran to the end gives it one.
        auto location = location_new(scene, cache);
        try {
            location_load(location.get(), name, false, false);
            stopped = location_name(location.get()) != name;
        } catch (const PictureMissing&) {
        }
        location_clear(location.get());
        location_free(std::move(location));
    });
    return stopped;
}

// ON_CLICK functions some script defines, DESTINATION locations that exist.
// A location whose script does not compile has its ERROR already: its
// handlers are not each reported missing as well.
void check_references(const std::string& file, const LocationOutline& outline, const GameData& data,
                      bool script_compiles) {
    for (const LocationOutline::Reference& r : outline.references) {
        const char* word = r.word.c_str();
        if (r.keyword == "ON_CLICK" && script_compiles && !data.functions.count(r.word))
            report().add(file, r.line, "WARNING: ON_CLICK function '%s' is not defined by any script.", word);
        else if (r.keyword == "DESTINATION" && !location_exists(r.word))
            report().add(file, r.line, "WARNING: DESTINATION location '%s' does not exist.", word);
    }
}
} // namespace

bool check_location(Scene* scene, TextureCache* cache, PictureCheck& pictures, const std::string& name,
                    const GameData& data) {
    const std::string file = std::string(DATA_FOLDER) + name;
    const LocationOutline outline = location_outline(name);
    prepare_pictures(outline, pictures);
    const bool stopped = load(scene, cache, file, name);
    report_missing_pictures(file, outline, pictures);
    const std::string script = file + ".lua";
    auto it = data.scripts.find(script);
    check_references(file, outline, data, it == data.scripts.end() || it->second.compiles);
    if (it != data.scripts.end()) check_script(script, it->second, data);
    return stopped;
}
