// Author tools: with GLIMMER_AUTHOR=1 in the environment, F5 in gameplay
// reloads the location being played (and then the open close-up) and
// common/ from disk, keeping the player's variables, items and diary, so a
// change to a location file, a picture, a script or a text shows at once; F2 toggles outlines of every
// interactive object's hit area, with its name, drawn over the scene. Without
// the variable neither key is taken.
//
// Threads: everything here runs on the main thread.
#pragma once

#include <string>

// Reads GLIMMER_AUTHOR and hides the outlines. Main thread, at start-up.
void author_tools_init();
// Frees the label quad. Main thread, at exit.
void author_tools_free();
bool author_tools_enabled();

// In author mode F2 and F5 belong to the tools in every state: true when the
// key was one of them, and it then goes no further. Main thread.
bool author_tools_treat_key(int sym);

// Reloads the main location the player is in and its script, then the open
// close-up's (loaded here on the main thread), after releasing those pictures
// of the locations' folders that nothing else on screen shows. In plain play
// with no script handler running, common/ (tags, variables, inventory, diary)
// is read again first, the player's values kept by name as a profile's are
// after a game update. location_init runs again. The loaders print their
// messages as usual, and a missing picture or a malformed common/ file stops
// only its own reading. Does nothing outside gameplay. Main thread.
void author_tools_reload();

void author_tools_toggle_outlines();
bool author_tools_outlines_shown();
// In author mode, the scripts that did not compile at their last load
// ("file:line: message", as printed at the load) are written across the top
// of the screen, in every state, until each loads again and compiles. And
// while the outlines are shown, in plain play (no dialog, diary or other modal screen over the
// location) and in the menu (whose background is a live location), outlines the hit area of every interactive
// object of the location that takes the clicks (the close-up while it is open) and writes its name in the
// corner. Objects that cannot be clicked now (hidden or disabled) are outlined in grey. Main thread, after
// the Scene is drawn.
void author_tools_draw();
