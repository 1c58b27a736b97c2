// Catalogues: the files of common/ (tags and their languages, variables,
// inventory, diary) read again while the game runs, so an author sees a
// changed text, variable, item or diary entry at once. The player's values
// are kept by name with the matching a profile gets after a game update.
//
// A mistake that ends the game at start-up ends only its own file's reading
// here: a malformed tags or language file leaves every text as it was; a
// malformed diary line or a missing item picture leaves the entries read
// before it. The loaders print their lines as at start-up.
//
// Threads: main thread, while no script handler runs and no screen keeps an
// item or a diary entry (the catalogues are built anew: pointers into the old
// ones go stale; texts the tags returned stay valid).
#pragma once

#include "world/saved_values.h"

#include <string>
#include <vector>

struct CataloguesReload {
    SavedValuesReport values;         // what the player's values could not keep
    std::vector<std::string> stopped; // files a mistake stopped, in reading order
};

// Reads <folder>tags.txt, variables, inventory and diary.txt again, as the
// game does at start-up, keeps the language in use and the held item, and
// puts the player's values back. folder ends in '/'. Main thread.
CataloguesReload catalogues_reload(const std::string& folder);
