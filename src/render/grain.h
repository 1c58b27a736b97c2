// Film grain: eight 64 x 64 tiles of faint coloured noise and a full-screen
// overlay quad that shows one of them at a random offset, changed every
// 40 ms by a thread of its own. The overlay shows only while the current
// screen allows it and the player's setting is on.
//
// Threads: the changer thread writes the overlay quad's texture and texture
// window; the switches may be called from any thread (state changes also run
// on script threads). grain_init and grain_free run on the main thread.
#pragma once

#include <vector>

struct Texture;
struct TextureCache;

// Makes count tiles (count is a signed 8-bit number; none when it is not
// positive), uploads them with wrap mode repeat and caches them under
// ":film:0", ":film:1", ... Main thread.
std::vector<Texture*> textures_gizmo_get_film_grain(TextureCache* cache, int count);

// Builds the overlay (hidden) in the Scene, makes the eight tiles and starts
// the changer thread. Needs the texture cache and the Scene. Main thread.
void grain_init();
// Stops and joins the changer thread and takes the overlay out of the Scene
// when that Scene still exists. Copes with a partial init; grain_init works
// again afterwards. Main thread.
void grain_free();

// The current screen allows the overlay; shows it when the setting is on.
void grain_allow();
// The current screen forbids the overlay; hides it.
void grain_forbid();
// The player's setting on; shows the overlay when the screen allows it.
void grain_set_on();
// The player's setting off; hides the overlay.
void grain_set_off();
// Switches the setting.
void grain_toggle();
// Shows or hides the overlay again after reduced motion (player_aids.h), which
// holds it back whatever the setting, was switched.
void grain_refresh();
// The player's setting (1 on, 0 off), for the settings file.
int grain_setting();
// True while the overlay is shown (tests).
bool grain_visible();
