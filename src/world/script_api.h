// Script API for objects: the engine functions location scripts call to show,
// hide, animate and recolour objects, throw sparkles, drag objects and pause.
// Every function reads its arguments by position without checking (a missing
// number reads 0, a missing string names no object), looks objects up in the
// main location and then the overlay, and does its work without the
// interpreter lock (see engine_call in script_api.cpp).
//
// Threads: the functions run on script threads; sparkle workers on threads of
// their own, tracked and joined by script_api_free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;
struct Location;

// Registers every engine function of the registry as a global: this module's
// object functions, then those the layers above added. Interpreter lock held.
void script_api_register(lua_State* state);
// The Lua names of the registry, in registration order (tests check the full list).
std::vector<std::string> script_api_names();
// Adds the engine functions of a layer above (the game's) to the registry;
// a name already there is kept once. Before script_init. Main thread.
void script_api_add_functions(const struct luaL_Reg* functions, size_t count);
// Where set_mode forwards the panel mode (the game sets the panel's
// gameplay_set_mode); none ignores it. Any thread.
void script_api_set_mode_handler(void (*set_mode)(int mode));

// Ends every running sparkle worker at once (location changes).
void script_api_stop_sparkles();
// Stops and joins the sparkle workers and forgets the drag (shutdown, tests).
void script_api_free();

// The drag: ended by the next drag, by a click handler run while something
// was held, and by a click that hits nothing.
void drag_end();
// Forgets the parts of the drag that live in the location, which is being
// cleared: the dragged object ends the drag, and a drop target in the other
// location, hidden by it, is shown again; a drop target in this one is just
// dropped. Called by location_clear before the objects go. Any thread.
void drag_forget_location(Location* location);
// A drag is in progress (an object name is being dragged).
bool drag_in_progress();
// The flag drag sets so that the click handler that called it keeps the drag.
void drag_clear_started();
bool drag_was_started();
