// The trampoline every engine function registered for scripts goes through,
// and the readers of their arguments. Arguments are read by position without
// checking while the interpreter lock is held (a missing number reads 0, a
// missing boolean false, a missing string is absent); the engine work then
// runs without the lock, so other scripts and the main loop go on meanwhile;
// the lock is taken back to push at most one result. A script whose game has
// ended (or any while the host closes) is ended with an error instead, before
// the work when that was so already, after it when it came meanwhile (the
// work of a wait, for instance, wakes at once then).
//
// Threads: script threads (and the main thread inside location_init).
#pragma once

#include "world/script.h"

#include <lua.hpp>

#include <string>
#include <string_view>
#include <type_traits>

// A string argument. It stays on the calling script's stack, which nothing
// else touches and the collector keeps alive, while the engine works.
struct ScriptName {
    bool present = false; // a missing string names nothing
    std::string_view text;
    std::string str() const { return std::string(text); }
};

inline ScriptName script_arg_name(lua_State* L, int index) {
    ScriptName name;
    size_t length = 0;
    if (const char* s = lua_tolstring(L, index, &length)) {
        name.present = true;
        name.text = std::string_view(s, length);
    }
    return name;
}
inline float script_arg_float(lua_State* L, int index) {
    return static_cast<float>(lua_tonumber(L, index));
}
inline int script_arg_int(lua_State* L, int index) {
    return static_cast<int>(lua_tointeger(L, index));
}
inline bool script_arg_bool(lua_State* L, int index) {
    return lua_toboolean(L, index) != 0;
}

// Pushes a result of an engine function: booleans as booleans, integers as
// numbers, floats as numbers.
inline void script_push_result(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
}
inline void script_push_result(lua_State* L, int value) {
    lua_pushinteger(L, value);
}
inline void script_push_result(lua_State* L, double value) {
    lua_pushnumber(L, value);
}

// The error that ends a script that must stop.
inline int script_stop(lua_State* L) {
    return luaL_error(L, "the script's game has ended");
}

// Runs work without the interpreter lock and pushes its result, if any.
template <typename Work> int engine_call(lua_State* L, Work&& work) {
    using Result = decltype(work());
    if (script_game_ended()) return script_stop(L); // no effect for an ended game
    script_leave_interpreter();
    if constexpr (std::is_void_v<Result>) {
        work();
        if (script_enter_interpreter()) return script_stop(L);
        return 0;
    } else {
        const Result result = work();
        if (script_enter_interpreter()) return script_stop(L);
        script_push_result(L, result);
        return 1;
    }
}
