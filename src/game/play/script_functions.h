// The engine functions scripts call to drive the game (locations, inventory,
// profile variables, sound and video, notices and screens, the diary, the
// hidden-object scene, the loading screen). They join the script host's one
// registry beside the object functions.
#pragma once

// Adds the game's functions to the registry and routes set_mode to the panel.
// Before script_init. Main thread.
void script_functions_register();
