// What the whole game declares: common/ with the engine's readers, location
// objects and scripts.
#include "game_data.h"

#include "core/fatal.h"
#include "game/play/panel.h"
#include "game/play/script_functions.h"
#include "pictures.h"
#include "report.h"
#include "text_fit.h"
#include "tree.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/script_api.h"
#include "world/script_signatures.h"
#include "world/tags.h"
#include "world/variables.h"

#include <lua.hpp>

#include <map>

namespace {
const std::string TAGS = std::string(DATA_FOLDER) + "common/tags.txt";
const std::string VARIABLES = std::string(DATA_FOLDER) + "common/variables";
const std::string INVENTORY = std::string(DATA_FOLDER) + "common/inventory";
const std::string DIARY = std::string(DATA_FOLDER) + "common/diary.txt";
// 127 is the largest value a signed 8-bit number holds; for example 128 or 0 draws the warning
// below.
constexpr int LARGEST_TOTAL = 127; // totals are kept in 8 bits

struct FatalExit {};
// Installed as the fatal handler, this unwinds the stack back to read_whole instead of ending the
// checker.
[[noreturn]] void throw_fatal_exit(int) {
    throw FatalExit{};
}

// Runs a reader with standard error caught; false when it took a fatal exit.
bool read_whole(const std::string& file, const std::function<void()>& reader) {
    // Set on every call, before the reader runs, so any fatal exit inside it throws.
    fatal_set_handler(throw_fatal_exit);
    bool whole = true;
    // The reader's standard error is gathered into the report under this file's name.
    report_captured(file, [&] {
        try {
            reader();
        } catch (const FatalExit&) {
            whole = false; // the game would have ended here
        }
    });
    return whole;
}

void read_inventory(GameData& data, PictureCheck& pictures) {
    // Item name to the line of its first record, used to name the earlier line in duplicate
    // warnings.
    std::map<std::string, int> first_line;
    // Every record read counts, even one whose picture is missing: the game has no others.
    data.items_known = is_file(INVENTORY);
    read_whole(INVENTORY, [&] {
        inventory_read(
            INVENTORY, [&](const std::string& name, const std::string& title, int total, int line) {
                Report& r = report();
                data.items.insert(name);
                const auto [earlier, fresh] = first_line.emplace(name, line);
                if (!fresh)
                    r.add(INVENTORY, line,
                          "WARNING: item %s is declared again: this record replaces the one on line %d.",
                          name.c_str(), earlier->second);
                // An unknown tag is shown as the tag itself, so its fit is not measured.
                if (is_unknown_tag(data, title))
                    r.add(INVENTORY, line,
                          "WARNING: tag '%s' is not in common/tags.txt: the item's title shows the tag.",
                          title.c_str());
                else
                    check_text_fits(INVENTORY, line, "item title", title,
                                    "the name above its slot (320 wide, 1 line)", gui_item_name_layout);
                if (total < 1 || total > LARGEST_TOTAL)
                    r.add(INVENTORY, line, "WARNING: item %s: total %d is outside 1..%d.", name.c_str(),
                          total, LARGEST_TOTAL);
                const std::string picture = inventory_picture_path(name);
                if (!pictures.exists(picture))
                    r.add(INVENTORY, line, "ERROR: %s not found.", picture.c_str());
            });
    });
}

void read_diary(GameData& data, PictureCheck& pictures) {
    // Stays true if a fatal exit ends the read before diary_read returns; then only diary_known
    // becomes false.
    bool opened = true;
    data.diary_known = read_whole(DIARY, [&] {
        opened = diary_read(DIARY, [&](std::unique_ptr<DiaryEntry> entry, int line) {
            Report& r = report();
            // Stored in 16 bits to match GameData::diary_ids.
            data.diary_ids.insert(static_cast<uint16_t>(entry->id));
            if (entry->type == DIARY_PICTURE) {
                // A picture entry's text is a path under the data folder.
                const std::string picture = std::string(DATA_FOLDER) + entry->text;
                if (!pictures.exists(picture)) r.add(DIARY, line, "ERROR: %s not found.", picture.c_str());
            } else if (is_unknown_tag(data, entry->text)) {
                r.add(DIARY, line, "WARNING: tag '%s' is not in common/tags.txt: the diary shows the tag.",
                      entry->text.c_str());
            } else {
                // Copied into the lambda so the layout uses this entry's style.
                const int style = entry->style;
                check_text_fits(DIARY, line, "diary text", entry->tag,
                                "its line of the diary (360 wide, 1 line)",
                                [style](const std::string& text) { return diary_text_layout(style, text); });
            }
            if (entry->page < 1)
                r.add(DIARY, line, "WARNING: entry %d: page %d: pages count from 1, so it is never shown.",
                      entry->id, entry->page);
            // Accepted lines are 0 to 19; for example 20 or -1 is warned.
            if (entry->line < 0 || entry->line > 19)
                r.add(DIARY, line, "WARNING: entry %d: line %d is outside 0..19: it is drawn off the page.",
                      entry->id, entry->line);
        });
    });
    // diary_read reports a file it could not open by returning false; that also marks the diary
    // untrusted.
    if (!opened) {
        report().add(DIARY, 0,
                     "ERROR: %s: the diary file cannot be opened: the game shows its path in a message "
                     "box and has no diary.",
                     DIARY.c_str());
        data.diary_known = false;
    }
}

void collect_builtin(GameData& data) {
    // Built-ins are the engine's script API names plus every string key of a fresh Lua state's
    // globals with the standard libraries open.
    for (const std::string& name : script_api_names())
        data.builtin.insert(name);
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // lua_next needs a nil key on the stack to start a traversal of the globals table.
    lua_pushnil(lua);
    while (lua_next(lua, LUA_GLOBALSINDEX) != 0) {
        // Only string keys are read: lua_tostring on a number key would turn it into a string in
        // place and break lua_next's traversal.
        if (lua_type(lua, -2) == LUA_TSTRING) data.builtin.insert(lua_tostring(lua, -2));
        // Pops the value and leaves the key for the next lua_next call.
        lua_pop(lua, 1);
    }
    lua_close(lua);
}
} // namespace

void read_tags_and_variables(GameData& data) {
    // Trusted only when the read ran to its end and no ERROR line was recorded for the file;
    // language files are checked only against a trusted table.
    data.tags_known = read_whole(TAGS, [] { tags_init(TAGS); }) && !report().has_error(TAGS);
    if (data.tags_known) check_language_files();
    // Printing here puts the tags file's lines before any variables line.
    report().flush();
    // The variables module wants the script host open; it is closed again at
    // once, so no location's script ever runs in the checker.
    script_init();
    data.variables_known =
        read_whole(VARIABLES, [] { variables_init(VARIABLES); }) && !report().has_error(VARIABLES);
    script_close();
    // Whatever was read is recorded with its type even when the table is not trusted;
    // variables_known decides whether it is used.
    variables_for_each([&](const std::string& name, int type, int64_t) { data.variables[name] = type; });
    report().flush();
}

void read_inventory_and_diary(GameData& data, PictureCheck& pictures) {
    read_inventory(data, pictures);
    report().flush();
    read_diary(data, pictures);
    report().flush();
}

// Collects every location's object names, then scans each script, merging its functions and
// globals into the game-wide sets.
void read_game_wide(GameData& data) {
    for (const std::string& name : all_locations())
        for (const LocationOutline::Object& object : location_outline(name).objects)
            data.objects.insert(object.name);
    for (const std::string& path : all_scripts()) {
        ScriptScan scan = script_scan(read_text(path), path);
        data.functions.insert(scan.functions.begin(), scan.functions.end());
        data.globals.insert(scan.globals.begin(), scan.globals.end());
        // The scan is moved only after its functions and globals have been copied out.
        data.scripts.emplace(path, std::move(scan));
    }
    collect_builtin(data);
}

bool is_unknown_tag(const GameData& data, const std::string& text) {
    // An untrusted table, empty text or text not starting with '#' is never reported as an unknown
    // tag.
    if (!data.tags_known || text.empty() || text[0] != '#') return false;
    // tags_get returns the pointer it was given for an unknown tag, so an equal address means the
    // tag is missing; for a known one it returns another pointer, to the tag's text.
    return tags_get(text.c_str()) == text.c_str(); // a known tag gives its text
}
