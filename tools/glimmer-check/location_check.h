// Location check for glimmer-check: loads a location file with the engine's
// own loader on the headless backend, every picture it names decoded first
// (a missing one is reported at its line and stood in for, so the load goes
// on to find the rest), then holds its ON_CLICK functions and DESTINATION
// locations against the game, and checks its script.
#pragma once

#include <string>

struct GameData;
class PictureCheck;
struct Scene;
struct TextureCache;

// True when the load stopped before the end of the file (the game would
// then not run the location's script).
bool check_location(Scene* scene, TextureCache* cache, PictureCheck& pictures, const std::string& name,
                    const GameData& data);
