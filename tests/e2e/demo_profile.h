// Profiles of the demo for end-to-end runs: a seeded game written as the game
// writes it, and a saved file read back, both through the demo's own
// catalogues (variables, items, diary) loaded in the test's process.
#pragma once

#include <functional>
#include <map>
#include <string>

// A profile at a location with a difficulty; setup changes the new game's
// variables, items and diary entries (variables_set_*, inventory_add, diary_show).
std::string demo_profile(const std::string& location, int difficulty, const std::function<void()>& setup);

struct SavedProfile {
    int result = -1;                         // profiles_decode's result: 0 when the file was whole
    std::string location;                    // where the game was
    int difficulty = 0;                      // 0 not chosen, 1 casual, 2 expert
    std::map<std::string, int64_t> integers; // every BOOLEAN and INTEGER variable
    std::map<std::string, float> floats;     // every FLOAT variable
    std::map<std::string, int> items;        // every item's count
    std::map<int, bool> diary;               // every entry id: shown (an id shared by entries: any shown)
};
// Reads a saved profile's bytes with the demo's catalogues.
SavedProfile read_demo_profile(const std::string& bytes);
