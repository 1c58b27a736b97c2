// Seeded and saved profiles of the demo.
#include "demo_profile.h"

#include "render/gl_backend.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

namespace {
// The demo's catalogues loaded the way the game loads them, for one use.
struct DemoCatalogues {
    // Texture cache made in the constructor and freed last in the destructor.
    TextureCache* cache = nullptr;
    DemoCatalogues() {
        // Headless mode is set before the texture cache is made and before any catalogue is
        // loaded.
        gl_backend_set_headless(true);
        cache = textures_new();
        tags_init("share/frostwick/common/tags.txt");
        script_init();
        variables_init("share/frostwick/common/variables");
        inventory_init("share/frostwick/common/inventory");
        diary_init("share/frostwick/common/diary.txt");
    }
    // Releases profiles and what was loaded roughly in reverse order of loading, then fonts and
    // the texture cache.
    ~DemoCatalogues() {
        profiles_free();
        diary_release();
        inventory_cleanup();
        variables_cleanup();
        script_close();
        tags_cleanup();
        text_close_fonts();
        textures_free(cache);
    }
};
} // namespace

std::string demo_profile(const std::string& location, int difficulty, const std::function<void()>& setup) {
    // A fresh set of catalogues for each call, torn down after the encoded bytes are built for the
    // return.
    DemoCatalogues catalogues;
    profiles_fs_do_load_profile("seeded"); // no such file: a new game
    profiles_set_current_location(location);
    profiles_set_current_difficulty(difficulty);
    // Runs after location and difficulty are set, with the catalogues loaded. An empty function is
    // skipped.
    if (setup) setup();
    return profiles_encode();
}

SavedProfile read_demo_profile(const std::string& bytes) {
    DemoCatalogues catalogues;
    SavedProfile saved;
    saved.result = profiles_decode("saved", bytes);
    saved.location = profiles_current_location();
    saved.difficulty = profiles_current_difficulty();
    variables_for_each([&](const std::string& name, int type, int64_t value) {
        // Float variables are read by name, not taken from the integer value handed to the
        // callback.
        if (type == VARIABLE_FLOAT)
            saved.floats[name] = variables_get_float(name.c_str());
        else
            saved.integers[name] = value;
    });
    inventory_for_each([&](InventoryItem& item) { saved.items[item.name] = item.count; });
    // operator[] starts an id at false, so an id shared by several entries stays true once any of
    // them is shown.
    diary_for_each([&](DiaryEntry& entry) { saved.diary[entry.id] = saved.diary[entry.id] || entry.shown; });
    return saved;
}
