// Script host: the interpreter, its lock, loading scripts, synchronous calls,
// handler threads and their shutdown.
#include "world/script.h"

#include "core/fast_mutex.h"
#include "core/requests.h"
#include "core/startup_clock.h"
#include "core/thread_list.h"

#include "render/scene.h"
#include "render/textures.h"
#include "world/inventory.h"
#include "world/script_api.h"
#include "world/script_call.h"

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {
constexpr double LONGEST_TIMED_WAIT_SECONDS = 365.0 * 24 * 3600; // a wait beyond lasts until close
// How often a running script looks whether it must stop: a loop without
// engine calls ends within this many Lua instructions of its game's end.
constexpr int STOP_CHECK_INSTRUCTIONS = 1000;
constexpr int MAX_WAKERS = 16;

struct ScriptHost {
    FastMutex interpreter_lock;       // the interpreter lock: held by whoever runs script code
    lua_State* state = nullptr;       // the one interpreter; guarded by interpreter_lock
    std::string script_path;          // the script loaded last; guarded by interpreter_lock
    std::atomic<bool> open{false};    // between script_init and script_close
    std::atomic<bool> closing{false}; // script_close has begun: waits end, engine calls stop scripts
    ThreadList handlers;              // handler threads, joined by script_close
    std::mutex sleep_lock;            // pairs with wake for wait
    std::condition_variable wake;     // ends every wait when closing or when a game ends
    // The game in play, or the last one when none is. Ending a game moves the
    // number on, so the handlers of every earlier game find theirs ended.
    std::atomic<uint64_t> game{1};
    std::atomic<bool> in_play{true};
    std::atomic<void (*)()> wakers[MAX_WAKERS] = {};   // module waits to wake at a game's end
    std::mutex errors_lock;                            // guards compile_errors
    std::map<std::string, std::string> compile_errors; // script path → why its last load did not compile
} g;

// The game the scripts on this thread run for; 0 for a thread of no game
// (the main thread, tools, tests). Set by a handler thread when it starts.
thread_local uint64_t t_game = 0;

void call_wakers() {
    for (auto& waker : g.wakers)
        if (void (*wake)() = waker.load()) wake();
}

// The count hook of every script thread: a script of an ended game (or any
// script while the host closes) stops even when it never calls the engine.
void stop_hook(lua_State* L, lua_Debug*) {
    if (!script_game_ended()) return;
    // From now on at every instruction: a script that catches the error with
    // pcall and loops on meets it again outside the pcall.
    lua_sethook(L, stop_hook, LUA_MASKCOUNT, 1);
    script_stop(L);
}

void watch(lua_State* thread) {
    lua_sethook(thread, stop_hook, LUA_MASKCOUNT, STOP_CHECK_INSTRUCTIONS);
}

const char* SPARKLE_PICTURES[] = {"share/frostwick/common/sparkle.png", "share/frostwick/common/star.png"};

// The Lua stack a call on this thread runs on, with the interpreter lock
// held: the main thread uses the main interpreter thread (its nested calls,
// such as a close-up's location_init inside a script's sub, stack up there
// as any Lua call does); every other thread gets a coroutine of its own,
// anchored in the registry while fn runs, so two calls never share a stack
// while one of them waits in an engine function.
template <typename Fn> void with_own_stack(Fn&& fn) {
    if (on_main_thread()) {
        fn(g.state);
        return;
    }
    lua_State* thread = lua_newthread(g.state);
    const int anchor = luaL_ref(g.state, LUA_REGISTRYINDEX);
    watch(thread);
    fn(thread);
    luaL_unref(g.state, LUA_REGISTRYINDEX, anchor);
}

// The body of a handler thread, which runs for the given game.
void run_handler(const std::string& function, int holding, uint64_t game) {
    t_game = game;
    {
        std::unique_lock<FastMutex> hold(g.interpreter_lock);
        if (g.state && !script_game_ended()) {
            lua_State* thread = lua_newthread(g.state);
            const int anchor = luaL_ref(g.state, LUA_REGISTRYINDEX); // keeps the coroutine alive
            watch(thread);
            lua_getglobal(thread, function.c_str());
            drag_clear_started();
            if (!lua_isfunction(thread, -1)) {
                const char* text = lua_tostring(thread, -1);
                std::fprintf(stderr, "ERROR: %s: Not a function: %s (%s).\n", g.script_path.c_str(),
                             function.c_str(), text ? text : "(null)");
                lua_pop(thread, 1);
            } else if (lua_pcall(thread, 0, 0, 0) != 0) {
                const char* message = lua_tostring(thread, -1);
                // A handler ended by its game's end or by script_close is no script error.
                if (!script_game_ended())
                    std::fprintf(stderr, "ERROR: %s: %s: %s.\n", g.script_path.c_str(), function.c_str(),
                                 message ? message : "(null)");
                lua_pop(thread, 1);
            }
            luaL_unref(g.state, LUA_REGISTRYINDEX, anchor);
        }
    }
    // What the player holds now belongs to a later game, if this one ended.
    if (holding == 1 && !script_game_ended()) {
        inventory_hold("");
        if (Scene* scene = scene_get()) scene->cursor_override = nullptr;
        if (!drag_was_started()) drag_end();
    }
}
} // namespace

void script_init() {
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    g.closing = false;
    g.in_play = true; // tools and tests run handlers without a game of their own
    g.handlers.open();
    {
        const StartupTimer timer(StartupPhase::SCRIPTS);
        g.state = luaL_newstate();
        luaL_openlibs(g.state);
        script_api_register(g.state);
    }
    g.script_path.clear();
    if (TextureCache* cache = textures_cache())
        for (const char* picture : SPARKLE_PICTURES)
            textures_get(cache, picture);
    g.open = true;
}

void script_load(const std::string& path) {
    const StartupTimer timer(StartupPhase::SCRIPTS);
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    if (!g.state) return;
    std::string compile_error;
    // A script that does not compile or fails simply defines less. NOTE: one
    // that does not compile is reported, "file:line: message" as Lua words it,
    // so its author finds out at once rather than from "Not a function" at
    // every click; a chunk that fails while it runs stays silent.
    with_own_stack([&](lua_State* L) {
        if (luaL_loadfile(L, path.c_str()) == 0) {
            if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        } else {
            const char* message = lua_tostring(L, -1);
            compile_error = message ? message : path + ": does not compile";
            lua_pop(L, 1);
        }
    });
    g.script_path = path;
    if (!compile_error.empty()) std::fprintf(stderr, "%s\n", compile_error.c_str());
    std::lock_guard<std::mutex> errors(g.errors_lock);
    if (compile_error.empty())
        g.compile_errors.erase(path);
    else
        g.compile_errors[path] = compile_error;
}

void script_load_if_present(const std::string& path) {
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        std::fclose(file);
        script_load(path);
    }
}

void script_call(const std::string& function) {
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    if (!g.state) return;
    with_own_stack([&](lua_State* L) {
        lua_getglobal(L, function.c_str());
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        if (lua_pcall(L, 0, 0, 0) != 0) {
            // A call ended by its game's end or by script_close is no script error.
            if (!script_game_ended())
                std::fprintf(stderr, "ERROR: %s: LUA syntax error in function %s.\n", g.script_path.c_str(),
                             function.c_str());
            lua_pop(L, 1);
        }
    });
}

void script_run_handler(const std::string& function, int holding) {
    // script_close closes the list before joining it, so a handler either
    // starts before that (and is joined) or not at all.
    if (!g.open || g.closing) return;
    // A handler started by a handler belongs to its game; any other to the
    // game in play. None starts for an ended game or while none is in play.
    uint64_t game = t_game;
    if (game == 0) {
        game = g.game;
        if (!g.in_play) return;
    } else if (script_game_ended()) {
        return;
    }
    g.handlers.start([function, holding, game] { run_handler(function, holding, game); });
}

void script_close() {
    if (!g.open) return;
    // Waiting handlers wake up, and their next engine call ends them.
    {
        std::lock_guard<std::mutex> hold(g.sleep_lock);
        g.closing = true;
    }
    g.wake.notify_all();
    call_wakers();
    g.handlers.close();
    script_api_free();
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    lua_close(g.state);
    g.state = nullptr;
    g.script_path.clear();
    g.open = false;
    std::lock_guard<std::mutex> errors(g.errors_lock);
    g.compile_errors.clear();
}

std::vector<std::string> script_compile_errors() {
    std::lock_guard<std::mutex> hold(g.errors_lock);
    std::vector<std::string> errors;
    for (const auto& [path, error] : g.compile_errors)
        errors.push_back(error);
    return errors;
}

bool script_is_open() {
    return g.open;
}

void script_clear_global(const std::string& name) {
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    if (!g.state) return;
    lua_pushnil(g.state);
    lua_setglobal(g.state, name.c_str());
}

bool script_run_string(const std::string& code) {
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    if (!g.state) return false;
    if (luaL_loadstring(g.state, code.c_str()) != 0 || lua_pcall(g.state, 0, 0, 0) != 0) {
        std::fprintf(stderr, "ERROR: %s\n", lua_tostring(g.state, -1));
        lua_pop(g.state, 1);
        return false;
    }
    return true;
}

void script_with_state(const std::function<void(lua_State*)>& fn) {
    std::lock_guard<FastMutex> hold(g.interpreter_lock);
    if (g.state) fn(g.state);
}

int script_handlers_running() {
    return g.handlers.running();
}

void script_begin_game() {
    std::lock_guard<std::mutex> hold(g.sleep_lock);
    g.in_play = true;
}

void script_end_game() {
    {
        std::lock_guard<std::mutex> hold(g.sleep_lock);
        if (!g.in_play) return;
        g.in_play = false;
        g.game.fetch_add(1);
    }
    g.wake.notify_all();
    call_wakers();
}

bool script_game_in_play() {
    return g.in_play;
}

bool script_game_ended() {
    if (g.closing) return true;
    return t_game != 0 && t_game != g.game.load();
}

void script_add_game_end_waker(void (*waker)()) {
    for (auto& slot : g.wakers) {
        void (*expected)() = nullptr;
        if (slot.load() == waker || slot.compare_exchange_strong(expected, waker) || expected == waker)
            return;
    }
}

void script_leave_interpreter() {
    g.interpreter_lock.unlock();
}

bool script_enter_interpreter() {
    g.interpreter_lock.lock();
    return script_game_ended();
}

void script_sleep(double seconds) {
    // NOTE: a time that is no number is no wait, like none at all; one longer
    // than any game lasts (infinity among them) waits until the host closes.
    // Either would otherwise overflow the conversion to the clock's ticks.
    if (!(seconds > 0)) return;
    std::unique_lock<std::mutex> hold(g.sleep_lock);
    if (seconds > LONGEST_TIMED_WAIT_SECONDS) {
        g.wake.wait(hold, [] { return script_game_ended(); });
        return;
    }
    const auto micros = std::chrono::microseconds(static_cast<long long>(seconds * 1000000.0));
    if (micros.count() <= 0) return;
    g.wake.wait_for(hold, micros, [] { return script_game_ended(); });
}
