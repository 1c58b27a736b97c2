// Script signatures: the table of the engine functions' arguments.
#include "world/script_signatures.h"

namespace {
using A = ScriptArg;

// A function that takes exactly these arguments.
ScriptSignature exactly(const char* name, std::vector<ScriptArg> arguments) {
    // The one count serves as both least and most, so a call must give exactly as many arguments
    // as are listed, with no repeated group: drag gets least 2 and most 2, and close gets 0 and 0.
    const int n = static_cast<int>(arguments.size());
    return {name, std::move(arguments), n, n, {}};
}

// Built once at static initialization and never changed, so pointers into it stay valid. The
// entries written out in full rather than through exactly take a range of argument counts. For
// instructions_load, least 2 covers the picture and the caption count, and most -1 lets the groups
// of five follow: two captions make 2 + 2×5 = 12 arguments. For hidden_object_add, most 5 makes
// the instance optional.
const std::vector<ScriptSignature> SIGNATURES = {
    // Objects
    exactly("show", {A::OBJECT}),
    exactly("hide", {A::OBJECT}),
    exactly("restore", {A::OBJECT}),
    exactly("appear", {A::OBJECT, A::NUMBER}),
    exactly("disappear", {A::OBJECT, A::NUMBER}),
    exactly("disappear_and_hide", {A::OBJECT, A::NUMBER}),
    exactly("cursor", {A::OBJECT, A::INTEGER}),
    exactly("color", {A::OBJECT, A::INTEGER}),
    exactly("rotate", {A::OBJECT, A::NUMBER}),
    exactly("blending", {A::OBJECT, A::NUMBER}),
    exactly("set_position", {A::OBJECT, A::NUMBER, A::NUMBER}),
    exactly("set_alpha", {A::OBJECT, A::NUMBER}),
    exactly("particle_system_stop", {A::OBJECT}),
    exactly("spark", {A::OBJECT}),
    exactly("spark_xy", {A::NUMBER, A::NUMBER}),
    exactly("drag", {A::OBJECT, A::OBJECT}),
    exactly("dragged", {A::OBJECT}),
    exactly("set_mode", {A::INTEGER}),
    {"set_scrollable_mode", {}, 0, -1, {}}, // takes anything and does nothing
    exactly("wait", {A::NUMBER}),
    // Animation
    exactly("animate_rotation", {A::OBJECT, A::NUMBER, A::NUMBER, A::BOOLEAN}),
    exactly("animate_linear", {A::OBJECT, A::NUMBER, A::NUMBER, A::NUMBER}),
    exactly("animate_sinealpha", {A::OBJECT, A::NUMBER, A::NUMBER, A::NUMBER}),
    exactly("animate_moveto", {A::OBJECT, A::OBJECT, A::NUMBER}),
    exactly("animate_movefrom", {A::OBJECT, A::NUMBER, A::NUMBER, A::NUMBER}),
    exactly("animate_none", {A::OBJECT}),
    exactly("animate_diary", {A::OBJECT}),
    // Locations
    exactly("open", {A::LOCATION}),
    exactly("sub", {A::LOCATION}),
    exactly("close", {}),
    exactly("game_over", {}),
    // Inventory
    exactly("add", {A::ITEM, A::INTEGER}),
    exactly("remove", {A::ITEM, A::INTEGER}),
    exactly("how_many", {A::ITEM}),
    exactly("taken", {A::ITEM}),
    // Profile variables
    exactly("profile_get_boolean", {A::BOOLEAN_VARIABLE}),
    exactly("profile_set_boolean", {A::BOOLEAN_VARIABLE, A::BOOLEAN}),
    exactly("profile_get_integer", {A::INTEGER_VARIABLE}),
    exactly("profile_set_integer", {A::INTEGER_VARIABLE, A::INTEGER}),
    exactly("profile_get_float", {A::FLOAT_VARIABLE}),
    exactly("profile_set_float", {A::FLOAT_VARIABLE, A::NUMBER}),
    // Sound and video
    exactly("sound", {A::SOUND}),
    exactly("play", {A::VIDEO, A::HANDLER}),
    // Notices, screens and the diary
    exactly("idea", {A::TEXT}),
    exactly("task", {A::TEXT}),
    exactly("dialog", {A::CHARACTER, A::BOOLEAN, A::TEXT, A::HANDLER}),
    exactly("dialog_end", {}),
    exactly("confirm", {A::TEXT, A::HANDLER}),
    exactly("congratulations", {A::ITEM, A::LOCATION}),
    exactly("show_help", {A::TEXT}),
    // The picture, how many captions, then that many groups of five.
    {"instructions_load",
     {A::PICTURE, A::INTEGER},
     2,
     -1,
     {A::NUMBER, A::NUMBER, A::INTEGER, A::INTEGER, A::TEXT}},
    exactly("instructions_show", {}),
    exactly("diary_show", {A::DIARY_ENTRY}),
    exactly("diary_hide", {A::DIARY_ENTRY}),
    // Hidden-object scenes
    exactly("hidden_objects_init", {A::INTEGER_VARIABLE, A::INTEGER}),
    // The instance is read only when the count is 2 or more.
    {"hidden_object_add", {A::OBJECT, A::KEY, A::INTEGER, A::INTEGER, A::INTEGER}, 4, 5, {}},
    exactly("hidden_object_stroke", {A::KEY, A::INTEGER}),
    exactly("hidden_object_hint", {A::INTEGER}),
    exactly("hidden_object_take", {A::OBJECT}),
    exactly("inventory_object_take", {A::OBJECT}),
    exactly("hidden_object_sub", {A::OBJECT, A::INTEGER}),
    // Loading screen
    {"preloader_begin", {A::ANY}, 0, 1, {}}, // its number is not used
    exactly("preloader_add", {A::FOLDER}),
    exactly("preloader_release", {A::FOLDER}),
    exactly("preloader_end", {}),
    exactly("preloader_finish", {}),
};
} // namespace

// Hands out the table itself by reference, in the order it is written above.
const std::vector<ScriptSignature>& script_signatures() {
    return SIGNATURES;
}

// Searches linearly, comparing the std::string with each const char* name by content. The first
// match wins. A name not in the table gives nullptr, which callers must check before reading the
// signature.
const ScriptSignature* script_signature(const std::string& name) {
    for (const ScriptSignature& s : SIGNATURES)
        if (name == s.name) return &s;
    return nullptr;
}

// Only NUMBER, INTEGER and DIARY_ENTRY read as numbers; BOOLEAN and ANY have their own answers.
// Every other kind falls to the default and reports "a string", so a new kind that Lua gives as a
// number needs its own case here.
const char* script_arg_lua_type(ScriptArg kind) {
    switch (kind) {
    case ScriptArg::NUMBER:
    case ScriptArg::INTEGER:
    case ScriptArg::DIARY_ENTRY: return "a number";
    case ScriptArg::BOOLEAN: return "a boolean";
    case ScriptArg::ANY: return "anything";
    default: return "a string";
    }
}
