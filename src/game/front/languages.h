// The language the game speaks: chosen at start-up from the player's
// preference (kept in the accessibility file), else from the locale, else
// tags.txt's; switched in Preferences, after which every screen shows its
// texts in the new language without a restart.
//
// Threads: main thread (switching makes text textures).
#pragma once

#include <string>

// Chooses the language from the accessibility file's preference, else the
// locale's, else tags.txt's. Main thread, after filesystem_init and tags_init
// and before the screens are built.
void languages_choose_at_start();
// The code of the language after the one in use, in the order the game ships
// them (after the last, the first); the code in use when the game ships one.
std::string languages_next();
// True when the game ships more than one language (there is something to switch).
bool languages_switchable();
// Switches to the language of the preference (a code, or "" for the locale's
// choice, as at start-up), keeps the preference in the accessibility file, and makes every screen's texts
// again: the captions, the diary, the hidden-object list (whatever shows a text made from a tag when it opens
// follows by itself). False when the language in use did not change. Main thread.
bool languages_switch(const std::string& preference);
// The player's preference as the accessibility file holds it ("": none).
std::string languages_preference();
