// Script API for objects: argument reading, the trampoline that leaves the
// interpreter lock for the engine work, object lookup in both locations, the
// drag record and the sparkle workers.
#include "world/script_api.h"

#include "core/pauses.h"
#include "core/thread_list.h"
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world/script.h"
#include "world/script_call.h"

#include <lua.hpp>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

namespace {
// The drag in progress. Objects are kept by name and location, never by
// pointer, so a location cleared meanwhile leaves nothing dangling; clearing
// a location also forgets what of the drag lived there, so a later drag_end
// never acts on a namesake in the location loaded next.
struct Drag {
    // Every field but started is read and written only under lock, and the drag functions below
    // never hold this lock while they call into a location: each copies or swaps out what it needs
    // first, then acts.
    std::mutex lock;           // guards the fields below
    std::string name;          // the dragged object's name; "" when no drag
    Location* where = nullptr; // the location it was found in
    std::string target;        // the drop target's name; "" when none
    Location* target_where = nullptr;
    // drag_start sets it to 1, and only drag_clear_started and script_api_free reset it.
    // run_handler clears it before calling its function, then checks it afterwards: a handler that
    // set up a drag leaves that drag running for the player, and any other handler ends it.
    std::atomic<int> started{0}; // set by drag; read by the handler that called it
};

// The one instance behind every function in this file, the way g in script.cpp holds the host.
struct ScriptApi {
    Drag drag;
    // Each sparkle_worker sets it to 1 as it starts. script_api_stop_sparkles and script_api_free
    // set it to 0, which cuts both of a worker's waits short, so its nodes are removed at once.
    std::atomic<int> sparkle_flag{0}; // 1 while sparkles may live; clearing it ends every worker
    ThreadList sparkles;              // sparkle workers, joined by script_api_free
    // Functions of the layers above (the game's), registered with these; set before script_init.
    std::vector<luaL_Reg> more_functions;
    // l_set_mode does nothing while this is null.
    std::atomic<void (*)(int)> set_mode{nullptr}; // the panel's mode change, set by the game
} g;

// Runs fn on the first object of that name in the main location, else in the
// overlay, under that location's lock; false when neither has it.
template <typename Fn> bool with_object(const ScriptName& name, Fn&& fn) {
    // An absent name looks nothing up. The main location is searched first, so for a name in both
    // locations only the main location's object is acted on.
    if (!name.present) return false;
    for (Location* location : {location_main(), location_overlay()}) {
        if (!location) continue;
        // fn runs with this lock held, so it must not call anything that takes the same location's
        // lock again (std::mutex is not recursive).
        std::lock_guard<std::mutex> hold(location->lock);
        if (LocationObject* object = location_find_locked(location, name.text)) {
            fn(*object);
            return true;
        }
    }
    return false;
}

// with_object stops at the first object of the name whatever its kind, so a non-static namesake in
// the main location hides a static one in the overlay. The caller cannot tell a non-static match
// from no match.
template <typename Fn> void with_static(const ScriptName& name, Fn&& fn) {
    with_object(name, [&](LocationObject& o) {
        if (o.kind == OBJECT_STATIC) fn(o);
    });
}

// Unpacks a 0xRRGGBB integer into 0..1 channels. For 0x336699 this gives 0.2, 0.4, 0.6; for -1
// every byte is 255, so all three channels are 1.
void set_colour(float rgb[3], int c) {
    rgb[0] = static_cast<float>((c >> 16) & 255) / 255.0f;
    rgb[1] = static_cast<float>((c >> 8) & 255) / 255.0f;
    rgb[2] = static_cast<float>(c & 255) / 255.0f;
}

// ---------------------------------------------------------------------------
// Sparkles

// A steady sparkle's light: about as bright and as large as a twinkling one on average.
constexpr float STEADY_SPARKLE_ALPHA = 0.2f;
// In pixels, like the twinkling glow's size, which shrinks from 48 to 16.
constexpr float STEADY_SPARKLE_SIZE = 32.0f;

// Waits steps ticks of pause_length(10 ms) each and returns early once sparkle_flag is no longer
// 1.
void sleep_while_sparkling(int steps) {
    for (int i = 0; i < steps && g.sparkle_flag == 1; ++i)
        std::this_thread::sleep_for(pause_length(std::chrono::milliseconds(10)));
}

// The settings both sparkle systems share: particles that stay where they were emitted (zero
// speed) in any direction, drawn at depth 8, starting from the colour of -1 (white).
std::unique_ptr<ParticleSystem> sparkle_system(float x, float y, const char* picture) {
    auto s = particle_system_new();
    s->x = x;
    s->y = y;
    s->depth = 8.0f;
    s->blend = 1;
    s->speed_min = 0;
    s->speed_max = 0;
    s->spread = 360;
    s->angle = 13;
    float start[3], end[3];
    set_colour(start, -1);
    set_colour(end, 13689087);
    s->start_r = start[0], s->start_g = start[1], s->start_b = start[2];
    s->end_r = end[0], s->end_g = end[1], s->end_b = end[2];
    s->texture = textures_get(textures_cache(), picture);
    return s;
}

// Lives on its own thread in g.sparkles. It adds a glow and, unless reduced motion is on, a burst
// of stars. Both emit for 80 ticks, then emission pauses, and 100 more ticks let the particles
// already out (lifetimes of 0.8 s and 0.4 s) fade before both nodes are removed.
void sparkle_worker(float x, float y) {
    g.sparkle_flag = 1;
    Scene* scene = scene_get();
    if (scene) {
        auto glow = sparkle_system(x, y, "share/frostwick/common/sparkle.png");
        // A 1×1 emitter puts every glow particle on the spot itself; the stars come from a 128×128
        // ellipse around it.
        glow->width = 1, glow->height = 1;
        glow->shape = SHAPE_RECTANGLE;
        glow->interval_min = 0.08f, glow->interval_max = 0.08f;
        glow->alpha_start = 0.4f, glow->alpha_end = 0;
        glow->size_start = 48, glow->size_end = 16;
        glow->spin_min = -360, glow->spin_max = 360;
        glow->lifetime_min = 0.8f, glow->lifetime_max = 0.8f;
        auto stars = sparkle_system(x, y, "share/frostwick/common/star.png");
        stars->width = 128, stars->height = 128;
        stars->shape = SHAPE_ELLIPSE;
        stars->interval_min = 0.1f, stars->interval_max = 0.1f;
        stars->alpha_start = 1.0f, stars->alpha_end = 0;
        stars->size_start = 8, stars->size_end = 0;
        stars->spin_min = 0, stars->spin_max = 720;
        stars->lifetime_min = 0.4f, stars->lifetime_max = 0.4f;
        // With reduced motion the spot glows steadily: no twinkling stars, no spinning or shrinking light.
        const bool steady = aids_reduced_motion();
        // In steady mode the glow neither fades nor shrinks, since start and end are equal.
        if (steady) {
            glow->alpha_start = glow->alpha_end = STEADY_SPARKLE_ALPHA;
            glow->size_start = glow->size_end = STEADY_SPARKLE_SIZE;
            glow->spin_min = glow->spin_max = 0;
        }
        // The scene takes over the systems. The raw pointers it returns are what the worker later
        // pauses and removes. In steady mode stars is never moved and is freed when the function
        // returns.
        ParticleSystem* a = scene_add_particle_system(scene, std::move(glow));
        ParticleSystem* b = steady ? nullptr : scene_add_particle_system(scene, std::move(stars));
        // Re-sorts the scene now that the new nodes sit at depth 8.
        scene_sort(scene);
        sleep_while_sparkling(80);
        particle_system_pause(a);
        if (b) particle_system_pause(b);
        sleep_while_sparkling(100);
        scene_remove_node(scene, a);
        if (b) scene_remove_node(scene, b);
    }
}

// Sparkle threads are joined by script_api_free, so each one ends by script_close at the latest.
void start_sparkle(float x, float y) {
    // Sparkles would draw over an open close-up.
    if (location_close_up_shown(location_main()) || location_close_up_shown(location_overlay())) return;
    g.sparkles.start([x, y] { sparkle_worker(x, y); });
}

// ---------------------------------------------------------------------------
// The drag

// Draws the drop target again, which the drag kept hidden.
void show_drop_target(Location* where, const std::string& target) {
    // Restores the visibility drag_start removed: both the quad and the particle system, whichever
    // the object has.
    location_with_object(where, target, [&](LocationObject& o) {
        if (o.quad) scene_set_node_visible(where->scene, o.quad, true);
        if (o.system) scene_set_node_visible(where->scene, o.system, true);
    });
}

// Any earlier drag ends first, so its object goes back and its drop target shows again. Each
// search stops at the first location that reports the name, whatever the object's kind.
void drag_start(const ScriptName& name, const ScriptName& target) {
    drag_end();
    Location* where = nullptr;
    for (Location* location : {location_main(), location_overlay()}) {
        if (name.present && location_with_object(location, std::string(name.text), [&](LocationObject& o) {
                if (o.kind != OBJECT_STATIC) return;
                o.quad->depth = 9.9f; // above everything but the cursor
                quad_anim_follow_mouse(o.quad);
            })) {
            where = location;
            break;
        }
    }
    // With no dragged object nothing is recorded and the drop target stays visible.
    if (!where) return;
    Location* target_where = nullptr;
    for (Location* location : {location_main(), location_overlay()}) {
        if (target.present &&
            location_with_object(location, std::string(target.text), [&](LocationObject& o) {
                // The drop target is not drawn while the drag lasts.
                if (o.quad) scene_set_node_visible(location->scene, o.quad, false);
                if (o.system) scene_set_node_visible(location->scene, o.system, false);
            })) {
            target_where = location;
            break;
        }
    }
    {
        // The target is recorded only when it was found; otherwise it keeps the empty value
        // drag_end left.
        std::lock_guard<std::mutex> hold(g.drag.lock);
        g.drag.started = 1;
        g.drag.name = name.text;
        g.drag.where = where;
        if (target_where) {
            g.drag.target = target.text;
            g.drag.target_where = target_where;
        }
    }
    // Re-sorts because the dragged quad's depth just changed to 9.9.
    if (Scene* scene = scene_get()) scene_sort(scene);
}

// ---------------------------------------------------------------------------
// The functions, in the order of the registration table.

int l_wait(lua_State* L) {
    // As in every function here, arguments are read before engine_call, whose body runs with the
    // interpreter lock let go. A non-number reads as 0, which script_sleep treats as no wait.
    const double seconds = lua_tonumber(L, 1);
    return engine_call(L, [&] { script_sleep(seconds); });
}

// Unlike with_object, this acts on every location that has the name, the main one and the overlay
// alike.
int l_show(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (!name.present) return;
        const std::string shown(name.text);
        location_set_enabled(location_main(), shown, true);
        location_set_enabled(location_overlay(), shown, true);
    });
}

int l_hide(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        if (!name.present) return;
        const std::string hidden(name.text);
        location_set_enabled(location_main(), hidden, false);
        location_set_enabled(location_overlay(), hidden, false);
    });
}

// Puts the object back at the position and depth its file declared, visible and unscaled. A
// particle system gets back its position and depth only.
int l_restore(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        with_object(name, [](LocationObject& o) {
            if (o.kind == OBJECT_STATIC) {
                quad_set_position(o.quad, o.x, o.y);
                o.quad->depth = o.depth; // no re-sort
                quad_show(o.quad);
                o.quad->scale_x = 1.0f;
                o.quad->scale_y = 1.0f;
            } else if (o.kind == OBJECT_PARTICLES) {
                o.system->x = o.x;
                o.system->y = o.y;
                o.system->depth = o.depth;
            }
        });
    });
}

// Setting enabled makes the object pickable again, which disappear alone never undoes.
int l_appear(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float duration = script_arg_float(L, 2);
    return engine_call(L, [&] {
        with_object(name, [&](LocationObject& o) {
            if (o.quad) {
                quad_anim_fade_in(o.quad, duration);
                scene_set_node_visible(nullptr, o.quad, true);
            }
            if (o.system) scene_set_node_visible(nullptr, o.system, true);
            o.enabled = 1;
        });
    });
}

int l_disappear(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float duration = script_arg_float(L, 2);
    return engine_call(L, [&] {
        with_object(name, [&](LocationObject& o) {
            if (o.quad) quad_anim_fade_out(o.quad, duration); // still clickable while faded
        });
    });
}

// Static objects only. The callback captures a copy of the name and looks it up in both locations
// when it fires, so it never holds a pointer to the object.
int l_disappear_and_hide(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float duration = script_arg_float(L, 2);
    return engine_call(L, [&] {
        with_static(name, [&](LocationObject& o) {
            quad_anim_fade_out(o.quad, duration);
            // NOTE: the callback stays on the quad, so the end of any later
            // animation of it hides the object again.
            quad_set_callback(o.quad, [hidden = std::string(name.text)] {
                location_set_enabled(location_main(), hidden, false);
                location_set_enabled(location_overlay(), hidden, false);
            });
        });
    });
}

// Giving an object a cursor also makes it interactive, so it can be picked from then on.
int l_cursor(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const int cursor = script_arg_int(L, 2);
    return engine_call(L, [&] {
        with_object(name, [&](LocationObject& o) {
            o.cursor = cursor;
            o.interactive = 1;
        });
    });
}

// For a particle system only the start colour changes; particles still fade to the system's end
// colour.
int l_color(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const int colour = script_arg_int(L, 2);
    return engine_call(L, [&] {
        float rgb[3];
        set_colour(rgb, colour);
        with_object(name, [&](LocationObject& o) {
            if (o.kind == OBJECT_STATIC) quad_set_colour(o.quad, rgb[0], rgb[1], rgb[2]);
            if (o.kind == OBJECT_PARTICLES)
                o.system->start_r = rgb[0], o.system->start_g = rgb[1], o.system->start_b = rgb[2];
        });
    });
}

int l_rotate(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float angle = script_arg_float(L, 2);
    return engine_call(L, [&] {
        with_object(name, [&](LocationObject& o) {
            if (o.kind == OBJECT_STATIC) o.quad->rotation = angle;
            if (o.kind == OBJECT_PARTICLES) o.system->angle = angle;
        });
    });
}

// Covers every kind that draws through a quad.
int l_blending(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    // Read as every integer argument: a number beyond int never converts out of range.
    const int mode = script_arg_int(L, 2);
    return engine_call(L, [&] {
        with_object(name, [&](LocationObject& o) {
            if (o.kind == OBJECT_STATIC || o.kind == OBJECT_ITEM || o.kind == OBJECT_FRAMESEQ)
                o.quad->blend = mode;
            if (o.kind == OBJECT_PARTICLES) o.system->blend = mode;
        });
    });
}

int l_animate_rotation(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float target = script_arg_float(L, 2), duration = script_arg_float(L, 3);
    // A missing or false fourth argument means no loop.
    const int loop = lua_toboolean(L, 4);
    return engine_call(L, [&] {
        with_static(name, [&](LocationObject& o) { quad_anim_rotate(o.quad, target, duration, loop); });
    });
}

// loop is set after the animation call, so it overrides anything that call leaves there.
int l_animate_linear(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float angle = script_arg_float(L, 2), speed = script_arg_float(L, 3),
                duration = script_arg_float(L, 4);
    return engine_call(L, [&] {
        with_static(name, [&](LocationObject& o) {
            quad_anim_move(o.quad, angle, speed, duration);
            o.quad->loop = 0;
        });
    });
}

int l_animate_sinealpha(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float low = script_arg_float(L, 2), high = script_arg_float(L, 3), period = script_arg_float(L, 4);
    return engine_call(L, [&] {
        with_static(name, [&](LocationObject& o) {
            // The pulse repeats until another animation or animate_none replaces it.
            quad_anim_pulse(o.quad, low, high, period);
            o.quad->loop = 1;
        });
    });
}

// The target may be of any kind in either location. The two lookups take their locations' locks
// one after the other, never both at once.
int l_animate_moveto(lua_State* L) {
    ScriptName name = script_arg_name(L, 1), target = script_arg_name(L, 2);
    const float duration = script_arg_float(L, 3);
    return engine_call(L, [&] {
        float x = 0, y = 0;
        // The target's declared position, not where its picture is now.
        if (!with_object(target, [&](LocationObject& o) { x = o.x, y = o.y; })) return;
        with_static(name, [&](LocationObject& o) {
            quad_anim_move_to(o.quad, x, y, duration);
            o.quad->loop = 0;
        });
    });
}

int l_animate_movefrom(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float x = script_arg_float(L, 2), y = script_arg_float(L, 3), duration = script_arg_float(L, 4);
    return engine_call(L, [&] {
        with_static(name, [&](LocationObject& o) {
            quad_anim_move_from(o.quad, x, y, duration);
            o.quad->loop = 0;
        });
    });
}

int l_animate_none(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] { with_static(name, [](LocationObject& o) { quad_anim_stop(o.quad); }); });
}

int l_animate_diary(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L,
                       [&] { with_static(name, [](LocationObject& o) { quad_anim_fade_in_out(o.quad); }); });
}

int l_particle_system_stop(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        with_object(name, [](LocationObject& o) {
            if (o.kind == OBJECT_PARTICLES) particle_system_pause(o.system);
        });
    });
}

// The running animation is dropped so that it cannot move the quad away from the new position.
int l_set_position(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float x = script_arg_float(L, 2), y = script_arg_float(L, 3);
    return engine_call(L, [&] {
        with_static(name, [&](LocationObject& o) {
            quad_set_position(o.quad, x, y); // the hit area stays where the file put it
            o.quad->loop = 0;
            o.quad->anim = QUAD_ANIM_NONE;
        });
    });
}

int l_set_alpha(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    const float alpha = script_arg_float(L, 2);
    return engine_call(L, [&] { with_static(name, [&](LocationObject& o) { o.quad->alpha = alpha; }); });
}

// Sparkles at the object's declared position, even while its picture is elsewhere, for example
// while it is being dragged.
int l_spark(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        float x = 0, y = 0;
        if (with_object(name, [&](LocationObject& o) { x = o.x, y = o.y; })) start_sparkle(x, y);
    });
}

int l_spark_xy(lua_State* L) {
    const float x = script_arg_float(L, 1), y = script_arg_float(L, 2);
    return engine_call(L, [&] { start_sparkle(x, y); });
}

int l_drag(lua_State* L) {
    ScriptName name = script_arg_name(L, 1), target = script_arg_name(L, 2);
    return engine_call(L, [&] { drag_start(name, target); });
}

// Compared without regard to case, so "Key" matches a drag of "key".
int l_dragged(lua_State* L) {
    ScriptName name = script_arg_name(L, 1);
    return engine_call(L, [&] {
        std::lock_guard<std::mutex> hold(g.drag.lock);
        return strcasecmp(std::string(name.text).c_str(), g.drag.name.c_str()) == 0;
    });
}

int l_set_mode(lua_State* L) {
    const int mode = script_arg_int(L, 1);
    return engine_call(L, [&] {
        if (auto set_mode = g.set_mode.load()) set_mode(mode);
    });
}

// Still goes through engine_call, so a handler of an ended game is stopped here as at any engine
// call.
int l_set_scrollable_mode(lua_State* L) {
    return engine_call(L, [] {}); // has no effect
}

// Each name becomes a Lua global. script_api_names lists this table, then more_functions, in that
// order.
const luaL_Reg object_functions[] = {
    {"wait", l_wait},
    {"restore", l_restore},
    {"show", l_show},
    {"hide", l_hide},
    {"appear", l_appear},
    {"disappear", l_disappear},
    {"disappear_and_hide", l_disappear_and_hide},
    {"cursor", l_cursor},
    {"color", l_color},
    {"rotate", l_rotate},
    {"blending", l_blending},
    {"animate_rotation", l_animate_rotation},
    {"animate_linear", l_animate_linear},
    {"animate_sinealpha", l_animate_sinealpha},
    {"animate_moveto", l_animate_moveto},
    {"animate_movefrom", l_animate_movefrom},
    {"animate_none", l_animate_none},
    {"animate_diary", l_animate_diary},
    {"particle_system_stop", l_particle_system_stop},
    {"set_position", l_set_position},
    {"set_alpha", l_set_alpha},
    {"spark", l_spark},
    {"spark_xy", l_spark_xy},
    {"drag", l_drag},
    {"dragged", l_dragged},
    {"set_mode", l_set_mode},
    {"set_scrollable_mode", l_set_scrollable_mode},
};
} // namespace

// script_init calls this with the interpreter lock held, so more_functions must be complete before
// then.
void script_api_register(lua_State* state) {
    for (const luaL_Reg& f : object_functions)
        lua_register(state, f.name, f.func);
    for (const luaL_Reg& f : g.more_functions)
        lua_register(state, f.name, f.func);
}

std::vector<std::string> script_api_names() {
    std::vector<std::string> names;
    for (const luaL_Reg& f : object_functions)
        names.push_back(f.name);
    for (const luaL_Reg& f : g.more_functions)
        names.push_back(f.name);
    return names;
}

// A name already in more_functions is skipped, so the first registration of a name wins. Only the
// pointers are copied, so the caller's name strings and functions must outlive the interpreter.
void script_api_add_functions(const luaL_Reg* functions, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bool known = false;
        for (const luaL_Reg& f : g.more_functions)
            known = known || std::string(f.name) == functions[i].name;
        if (!known) g.more_functions.push_back(functions[i]);
    }
}

void script_api_set_mode_handler(void (*set_mode)(int mode)) {
    g.set_mode = set_mode;
}

// Only signals the workers; it does not wait for them, and each removes its nodes once its current
// tick ends.
void script_api_stop_sparkles() {
    g.sparkle_flag = 0;
}

// The flag is cleared before joining, so no worker sits out its full waits. The drag is only
// forgotten: no object is moved back and no target is shown again.
void script_api_free() {
    g.sparkle_flag = 0;
    g.sparkles.join_all();
    std::lock_guard<std::mutex> hold(g.drag.lock);
    g.drag.name.clear();
    g.drag.target.clear();
    g.drag.where = g.drag.target_where = nullptr;
    g.drag.started = 0;
}

// The record is swapped out under the lock and acted on after it is released. started stays as it
// is, which lets run_handler still see that a drag was begun.
void drag_end() {
    std::string name, target;
    Location *where = nullptr, *target_where = nullptr;
    {
        std::lock_guard<std::mutex> hold(g.drag.lock);
        name.swap(g.drag.name);
        target.swap(g.drag.target);
        where = g.drag.where;
        target_where = g.drag.target_where;
        g.drag.where = g.drag.target_where = nullptr;
    }
    // The object is looked up again by name in its location, so one cleared meanwhile is simply
    // not found.
    if (where && !name.empty()) {
        location_with_object(where, name, [](LocationObject& o) {
            if (o.kind != OBJECT_STATIC) return;
            // Back to its depth and to where the follow animation found it.
            o.quad->depth = o.depth;
            quad_anim_stop(o.quad);
            quad_set_position(o.quad, o.quad->start_x, o.quad->start_y);
        });
    }
    if (target_where && !target.empty()) show_drop_target(target_where, target);
    if (Scene* scene = scene_get()) scene_sort(scene);
}

// Example: the object is dragged from the overlay onto a target in the main location, and the
// overlay is cleared. The name is forgotten, and the target, now without a drag, is shown again in
// the main location. A target inside the cleared location is only forgotten.
void drag_forget_location(Location* location) {
    if (!location) return;
    std::string target;
    Location* target_where = nullptr;
    {
        std::lock_guard<std::mutex> hold(g.drag.lock);
        if (g.drag.where == location) {
            g.drag.name.clear();
            g.drag.where = nullptr;
        }
        if (g.drag.target_where == location) {
            g.drag.target.clear();
            g.drag.target_where = nullptr;
        }
        // Without its dragged object the drag is over: a drop target elsewhere is due back.
        if (g.drag.name.empty() && !g.drag.target.empty()) {
            target.swap(g.drag.target);
            target_where = g.drag.target_where;
            g.drag.target_where = nullptr;
        }
    }
    if (target_where) show_drop_target(target_where, target);
}

// Decided by the dragged name alone; drag_forget_location never leaves a target recorded without
// one.
bool drag_in_progress() {
    std::lock_guard<std::mutex> hold(g.drag.lock);
    return !g.drag.name.empty();
}

// Paired with drag_was_started around each handler's call in run_handler.
void drag_clear_started() {
    g.drag.started = 0;
}
bool drag_was_started() {
    return g.drag.started != 0;
}
