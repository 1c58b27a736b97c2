// Catalogues: reading common/ again under the player's values.
#include "world/catalogues.h"

#include "core/fatal.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/tags.h"
#include "world/variables.h"

#include <functional>

namespace {
// Thrown instead of ending the game: by a reader's fatal exit, and by the
// texture cache at a missing picture (after it printed the line).
struct ReadingStopped {};
[[noreturn]] void stop_reading(int) {
    throw ReadingStopped{};
}
[[noreturn]] void stop_at_missing_picture(const std::string&) {
    throw ReadingStopped{};
}

// Runs one file's reader; false when a mistake the game would end at stopped it.
bool read_whole(const std::function<void()>& reader) {
    fatal_set_handler(stop_reading);
    textures_set_missing_handler(stop_at_missing_picture);
    bool whole = true;
    try {
        reader();
    } catch (const ReadingStopped&) {
        whole = false;
    }
    textures_set_missing_handler(nullptr);
    fatal_set_handler(nullptr);
    return whole;
}

// The item in the hand, "" for none (the inventory forgets it when it is read again).
std::string held_item() {
    std::string held;
    inventory_for_each([&](InventoryItem& item) {
        if (held.empty() && inventory_is_held(item.name)) held = item.name;
    });
    return held;
}
} // namespace

CataloguesReload catalogues_reload(const std::string& folder) {
    CataloguesReload reload;
    const SavedValues values = saved_values_take();
    const std::string held = held_item();
    const std::string language = tags_language();
    auto read = [&](const std::string& file, const std::function<void()>& reader) {
        if (!read_whole(reader)) reload.stopped.push_back(file);
    };
    // The tags first: the item titles and diary texts are looked up as they are read.
    const std::string tags = folder + "tags.txt";
    read(tags, [&] { tags_init(tags); });
    tags_set_language(language);
    const std::string variables = folder + "variables";
    variables_cleanup();
    read(variables, [&] { variables_init(variables); });
    const std::string inventory = folder + "inventory";
    inventory_cleanup();
    read(inventory, [&] { inventory_init(inventory); });
    inventory_hold(held);
    const std::string diary = folder + "diary.txt";
    read(diary, [&] { diary_init(diary); });
    reload.values = saved_values_apply(values);
    return reload;
}
