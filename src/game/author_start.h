// Author start: with GLIMMER_AUTHOR=1 and a location on the command line, the
// game starts right in that location, without logo, intro or menu, on a
// throw-away profile whose save folder is a temporary folder of its own. So
// an author tries one location as often as they like and a player's saves
// (and settings) are never read or touched. The folder is removed at exit,
// a fatal exit's included.
//
// Threads: main thread, at start-up and exit.
#pragma once

#include <string>

// The throw-away profile's name.
inline constexpr char AUTHOR_PROFILE[] = "author";

// True when GLIMMER_AUTHOR is "1" and a start location was given.
bool author_start_wanted(const std::string& location);
// Makes the temporary save folder and has the save folder module use it.
// False, after an ERROR line, when it cannot be made.
bool author_start_prepare();
// The temporary save folder; "" before author_start_prepare and after finish.
const std::string& author_start_folder();
// Removes the temporary save folder and everything in it. After the game's
// shutdown has saved its last file.
void author_start_finish();
