// The engine functions through which location scripts drive the game itself:
// locations and close-ups, the inventory, the profile's typed variables,
// sounds and videos, notices, dialogs and the other modal screens, the diary,
// the hidden-object scene and the loading screen. Each reads its arguments,
// leaves the interpreter (world/script_call.h) and forwards to the module that
// owns the feature. A missing string argument does nothing.
#include "game/play/script_functions.h"

#include "game/game.h"
#include "game/play/dialogs.h"
#include "game/play/gameplay.h"
#include "game/play/hidden_objects.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "game/play/preloader.h"
#include "media/media.h"
#include "save/profiles.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/script_api.h"
#include "world/script_call.h"
#include "world/tags.h"
#include "world/variables.h"

#include <glib.h>

#include <vector>

namespace {
// Relative root of the data tree: data_path joins folder arguments below it, and l_play prefixes
// it to video paths, so both resolve against the working directory.
const char* const DATA_ROOT = "share/frostwick";
// Longest video path l_play hands to the media module; a longer one is cut to this many
// characters.
constexpr size_t MAX_PATH_LENGTH = 255;

// A folder or file argument joined below the data tree.
std::string data_path(const ScriptName& relative) {
    // g_build_filename puts the platform separator between the parts and returns memory that must
    // go back through g_free, hence the copy into a std::string first; "gfx/hall" becomes
    // "share/frostwick/gfx/hall".
    gchar* joined = g_build_filename(DATA_ROOT, relative.str().c_str(), nullptr);
    std::string path(joined);
    g_free(joined);
    return path;
}

// Notices, dialogs, help and captions show the text that the tags module gives for a tag, never
// the tag itself.
std::string text_of(const ScriptName& tag) {
    return tags_get(tag.str());
}

// ---------------------------------------------------------------------------
// Locations

int l_open(lua_State* L) {
    // The argument is read before engine_call, because the lambda runs after the interpreter is
    // left; sparkles stop even when no name was given.
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        script_api_stop_sparkles();
        if (name.present) gameplay_go_to(name.str());
    });
}

// Same as open, but the location is opened as an overlay over the current one.
int l_sub(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        script_api_stop_sparkles();
        if (name.present) gameplay_open_overlay(name.str());
    });
}

int l_close(lua_State* L) {
    return engine_call(L, [] {
        script_api_stop_sparkles();
        gameplay_close_overlay();
    });
}

int l_game_over(lua_State* L) {
    return engine_call(L, [] {
        // The game ends first: no handler of it writes into the profile that starts over.
        script_end_game();
        profiles_reset_current_profile();
        // Both changes reach the main loop in order: the menu's enter action
        // runs, then the credits'.
        game_set_state(STATE_MENU);
        game_set_state(STATE_CREDITS);
    });
}

// ---------------------------------------------------------------------------
// Inventory

int l_add(lua_State* L) {
    // The inventory panel is refreshed after every change; a missing name changes nothing and
    // refreshes nothing.
    ScriptName name = script_arg_name(L, 1);
    const int n = script_arg_int(L, 2);
    return engine_call(L, [&] {
        if (!name.present) return;
        inventory_add(name.str(), n);
        gui_refresh_inventory();
    });
}

int l_remove(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const int n = script_arg_int(L, 2);
    return engine_call(L, [&] {
        if (!name.present) return;
        inventory_remove(name.str(), n);
        gui_refresh_inventory();
    });
}

// The count held, or 0 when no name was given.
int l_how_many(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] { return name.present ? inventory_count(name.str()) : 0; });
}

// False without a name; any nonzero answer from the inventory counts as held.
int l_taken(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] { return name.present && inventory_is_held(name.str()) != 0; });
}

// ---------------------------------------------------------------------------
// Profile variables

int l_profile_get_boolean(lua_State* L) {
    // Unlike the other functions, the profile functions do not skip a missing name: they pass
    // nullptr on to the variables module.
    ScriptName name = script_arg_name(L, 1);
    return engine_call(
        L, [&] { return variables_get_boolean(name.present ? name.str().c_str() : nullptr) != 0; });
}

int l_profile_set_boolean(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const bool value = script_arg_bool(L, 2);
    return engine_call(
        L, [&] { variables_set_boolean(name.present ? name.str().c_str() : nullptr, value ? 1 : 0); });
}

int l_profile_get_integer(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    // Kept to 32 bits, as scripts count with it.
    return engine_call(L, [&] {
        // Only 32 bits reach the script: if the stored value is wider, 4294967301 comes back as 5.
        return static_cast<int>(
            static_cast<int32_t>(variables_get_integer(name.present ? name.str().c_str() : nullptr)));
    });
}

int l_profile_set_integer(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const int value = script_arg_int(L, 2);
    return engine_call(L, [&] { variables_set_integer(name.present ? name.str().c_str() : nullptr, value); });
}

int l_profile_get_float(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        // The stored float is widened to double for the script.
        return static_cast<double>(variables_get_float(name.present ? name.str().c_str() : nullptr));
    });
}

int l_profile_set_float(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    // The script's number is narrowed to float before it is stored, so it may come back slightly
    // different.
    const float value = script_arg_float(L, 2);
    return engine_call(L, [&] { variables_set_float(name.present ? name.str().c_str() : nullptr, value); });
}

// ---------------------------------------------------------------------------
// Sound and video

int l_sound(lua_State* L) {
    // The path is passed as given: media_play_effect joins it below the data tree itself.
    ScriptName path = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (path.present) media_play_effect(path.str());
    });
}

int l_play(lua_State* L) {
    ScriptName video = script_arg_name(L, 1), handler = script_arg_name(L, 2);
    return engine_call(L, [&] {
        if (!video.present) return;
        // Joined with a plain "/" rather than g_build_filename; a 300-character result loses its
        // last 45 characters.
        std::string path = std::string(DATA_ROOT) + "/" + video.str();
        if (path.size() > MAX_PATH_LENGTH) path.resize(MAX_PATH_LENGTH);
        media_play_video(path);
        // Set on every play: a missing handler stores an empty name, which clears any handler left
        // from an earlier video.
        media_set_video_end_handler(handler.present ? handler.str() : std::string());
    });
}

// ---------------------------------------------------------------------------
// Notices, screens and the diary

int l_idea(lua_State* L) {
    ScriptName tag = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (tag.present) gui_show_idea(text_of(tag));
    });
}

int l_task(lua_State* L) {
    ScriptName tag = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (!tag.present) return;
        // The sound starts before the task notice appears.
        media_play_effect("effects/magic.ogg");
        gui_show_task(text_of(tag));
    });
}

int l_dialog(lua_State* L) {
    ScriptName character = script_arg_name(L, 1);
    const bool side = script_arg_bool(L, 2);
    ScriptName tag = script_arg_name(L, 3), handler = script_arg_name(L, 4);
    return engine_call(L, [&] {
        // Character and tag are both required; the side flag becomes 1 or 0, and a missing handler
        // becomes an empty name.
        if (!character.present || !tag.present) return;
        media_play_effect("effects/dialog.ogg");
        dialog_show(character.str(), side ? 1 : 0, text_of(tag),
                    handler.present ? handler.str() : std::string());
    });
}

int l_dialog_end(lua_State* L) {
    return engine_call(L, [] { dialog_end(); });
}

int l_show_help(lua_State* L) {
    ScriptName tag = script_arg_name(L, 1);
    return engine_call(L, [&] {
        // Sparkles stop before the help screen shows.
        if (!tag.present) return;
        media_play_effect("effects/hint.ogg");
        script_api_stop_sparkles();
        help_show(text_of(tag));
    });
}

int l_instructions_load(lua_State* L) {
    ScriptName picture = script_arg_name(L, 1);
    const int count = script_arg_int(L, 2);
    // No more captions than the script gave: the groups of five are read while they are there.
    std::vector<InstructionCaption> captions;
    // Group i occupies indices 3+5i to 7+5i, so it is read only if the stack reaches 7+5i; with
    // count 3 and 12 arguments, groups 0 and 1 are read (needing 7 and 12) and group 2 (needing
    // 17) is dropped.
    for (int i = 0; i < count && lua_gettop(L) >= 2 + 5 * (i + 1); ++i) {
        // Groups start after the picture and the count.
        const int base = 3 + 5 * i;
        InstructionCaption caption;
        caption.x = script_arg_float(L, base);
        caption.y = script_arg_float(L, base + 1);
        caption.align = script_arg_int(L, base + 2);
        caption.font_size = script_arg_int(L, base + 3);
        ScriptName tag = script_arg_name(L, base + 4);
        // A caption without a tag gets empty text.
        caption.text = tag.present ? text_of(tag) : std::string();
        captions.push_back(std::move(caption));
    }
    // The captions are collected from the stack before engine_call; the picture is still required,
    // so without it the collected captions are discarded.
    return engine_call(L, [&] {
        if (picture.present) instructions_load(picture.str(), captions);
    });
}

int l_instructions_show(lua_State* L) {
    return engine_call(L, [] {
        media_play_effect("effects/skip.ogg");
        script_api_stop_sparkles();
        instructions_show();
    });
}

int l_confirm(lua_State* L) {
    ScriptName tag = script_arg_name(L, 1), handler = script_arg_name(L, 2);
    return engine_call(L, [&] {
        // The tag is required; a missing handler becomes an empty name.
        if (tag.present) confirm_show(text_of(tag), handler.present ? handler.str() : std::string());
    });
}

int l_congratulations(lua_State* L) {
    ScriptName item = script_arg_name(L, 1), next = script_arg_name(L, 2);
    return engine_call(L, [&] {
        // Nothing happens unless both the item and the next name are given.
        if (item.present && next.present) congratulations_request(item.str(), next.str());
    });
}

int l_diary_show(lua_State* L) {
    const int id = script_arg_int(L, 1);
    return engine_call(L, [&] {
        // The glow is added only in inventory and minigame modes; the diary entry shows in every
        // mode.
        const int mode = gameplay_get_mode();
        if (mode == MODE_INVENTORY || mode == MODE_MINIGAME) gui_diary_glow();
        diary_show(id);
    });
}

int l_diary_hide(lua_State* L) {
    const int id = script_arg_int(L, 1);
    return engine_call(L, [&] { diary_hide(id); });
}

// ---------------------------------------------------------------------------
// The hidden-object scene

int l_hidden_objects_init(lua_State* L) {
    // A missing variable name is passed on as an empty string rather than skipped.
    ScriptName variable = script_arg_name(L, 1);
    const int group = script_arg_int(L, 2);
    return engine_call(
        L, [&] { hidden_objects_init(variable.present ? variable.str() : std::string(), group); });
}

// The declared position of the object of that name: main location first,
// then the overlay; (0, 768) when neither has it.
// Where a location file puts a hidden object, and the name of that location
// (the main location's when no file declares the object).
struct DeclaredPlace {
    // Empty when no location declares the object and there is no main location either.
    std::string location;
    float x = 0, y = 768;
};
DeclaredPlace declared_place(const std::string& name) {
    DeclaredPlace place;
    // The main location is searched first, so if both locations declare the name, the main one's
    // position wins; the callback copies both coordinates only for a found object.
    for (Location* location : {location_main(), location_overlay()}) {
        if (location &&
            location_with_object(location, name, [&](LocationObject& o) { place.x = o.x, place.y = o.y; })) {
            place.location = location_name(location);
            return place;
        }
    }
    // Fallback: the default position, attributed to the main location.
    if (Location* main = location_main()) place.location = location_name(main);
    return place;
}

int l_hidden_object_add(lua_State* L) {
    ScriptName name = script_arg_name(L, 1), key = script_arg_name(L, 2);
    const int count = script_arg_int(L, 3), group = script_arg_int(L, 4);
    // Instance is read only for counts of 2 or more; with count 1 it is 1, whatever argument 5
    // holds.
    const int instance = count >= 2 ? script_arg_int(L, 5) : 1;
    return engine_call(L, [&] {
        // Without name or key, the script gets 0.
        if (!name.present || !key.present) return 0;
        const DeclaredPlace place = declared_place(name.str());
        const int still_hidden =
            ho_add(place.location, name.str(), key.str(), count, group, instance, place.x, place.y);
        // A rebuild is requested after each add, so several adds in a row can share one rebuild.
        ho_request_rebuild();
        return still_hidden;
    });
}

int l_hidden_object_stroke(lua_State* L) {
    ScriptName key = script_arg_name(L, 1);
    const int instance = script_arg_int(L, 2);
    return engine_call(L, [&] {
        if (key.present) ho_stroke(key.str(), instance);
    });
}

int l_hidden_object_hint(lua_State* L) {
    const int group = script_arg_int(L, 1);
    return engine_call(L, [&] { ho_hint(group); });
}

int l_hidden_object_take(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        // hidden_object_take and inventory_object_take differ only in this second argument: 0
        // here, 1 there.
        if (name.present) ho_take_effect(name.str(), 0);
    });
}

int l_inventory_object_take(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (name.present) ho_take_effect(name.str(), 1);
    });
}

int l_hidden_object_sub(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const int group = script_arg_int(L, 2);
    return engine_call(L, [&] {
        // Only groups 1 to 15 are accepted; 0 or 16 do nothing.
        if (name.present && group >= 1 && group <= 15) ho_set_group_object(name.str(), group);
    });
}

// ---------------------------------------------------------------------------
// The loading screen

int l_preloader_begin(lua_State* L) {
    return engine_call(L, [] { preloader_begin(); }); // its number is not used
}

int l_preloader_add(lua_State* L) {
    ScriptName folder = script_arg_name(L, 1);
    return engine_call(L, [&] {
        // Both add and release join the folder with data_path, so a release names the same string
        // that the add registered.
        if (folder.present) preloader_add(data_path(folder));
    });
}

int l_preloader_release(lua_State* L) {
    ScriptName folder = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (folder.present) preloader_release(data_path(folder));
    });
}

int l_preloader_end(lua_State* L) {
    return engine_call(L, [] { preloader_end(); });
}

int l_preloader_finish(lua_State* L) {
    return engine_call(L, [] {}); // does nothing
}

// Each script name maps to the function of the same name with the l_ prefix; registration counts
// the entries from the array's size, so a new entry needs nothing more.
const luaL_Reg game_functions[] = {
    {"game_over", l_game_over},
    {"idea", l_idea},
    {"task", l_task},
    {"diary_show", l_diary_show},
    {"diary_hide", l_diary_hide},
    {"add", l_add},
    {"remove", l_remove},
    {"how_many", l_how_many},
    {"taken", l_taken},
    {"sub", l_sub},
    {"close", l_close},
    {"open", l_open},
    {"show_help", l_show_help},
    {"instructions_load", l_instructions_load},
    {"instructions_show", l_instructions_show},
    {"sound", l_sound},
    {"hidden_objects_init", l_hidden_objects_init},
    {"hidden_object_take", l_hidden_object_take},
    {"inventory_object_take", l_inventory_object_take},
    {"hidden_object_add", l_hidden_object_add},
    {"hidden_object_stroke", l_hidden_object_stroke},
    {"hidden_object_hint", l_hidden_object_hint},
    {"hidden_object_sub", l_hidden_object_sub},
    {"profile_get_boolean", l_profile_get_boolean},
    {"profile_set_boolean", l_profile_set_boolean},
    {"profile_get_integer", l_profile_get_integer},
    {"profile_set_integer", l_profile_set_integer},
    {"profile_get_float", l_profile_get_float},
    {"profile_set_float", l_profile_set_float},
    {"dialog", l_dialog},
    {"dialog_end", l_dialog_end},
    {"play", l_play},
    {"congratulations", l_congratulations},
    {"confirm", l_confirm},
    {"preloader_begin", l_preloader_begin},
    {"preloader_add", l_preloader_add},
    {"preloader_release", l_preloader_release},
    {"preloader_end", l_preloader_end},
    {"preloader_finish", l_preloader_finish},
};
} // namespace

void script_functions_register() {
    // The division gives the entry count, 39 here.
    script_api_add_functions(game_functions, sizeof game_functions / sizeof game_functions[0]);
    // Scripts' set_mode calls are routed to gameplay_set_mode.
    script_api_set_mode_handler(gameplay_set_mode);
}
