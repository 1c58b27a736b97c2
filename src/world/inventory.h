// Inventory catalogue: every item the player can carry, read once from
// "share/frostwick/common/inventory" (name, title tag, how many exist), with
// the player's count of each and the item held in the hand.
//
// Threads: the catalogue is built once at start-up; counts are atomic bytes
// and the held name has its own lock, so script threads change them while the
// main thread draws the panel.
#pragma once

#include "core/relaxed.h"

#include <cstdint>
#include <functional>
#include <string>

struct Texture;

struct InventoryItem {
    std::string title;          // the display title (the tag's text in the language at start-up)
    std::string title_tag;      // the title's tag as the catalogue gives it
    std::string name;           // the key
    Relaxed<int8_t> count{0};   // how many the player has
    int8_t total = 0;           // how many exist
    Texture* picture = nullptr; // "share/frostwick/inventory/<name>.png"; owned by the cache
};

// Reads the catalogue and loads each item's picture. Once, after the tags.
void inventory_init(const std::string& path);
// Reads the catalogue's records, giving each with the line it starts on; an
// unreadable file is reported. inventory_init builds on it; a checker reads
// the records without loading anything. Any thread.
void inventory_read(const std::string& path,
                    const std::function<void(const std::string& name, const std::string& title, int total,
                                             int line)>& record);
// The item's title in the language in use (inventory_init's record keeps the
// one at start-up). Any thread.
std::string inventory_title(const InventoryItem& item);
// The picture of an item: "share/frostwick/inventory/<name>.png".
std::string inventory_picture_path(const std::string& name);
void inventory_cleanup();

// Count changes in 8 bits; removing never goes below 0; unknown names are ignored.
void inventory_add(const std::string& name, int n);
void inventory_remove(const std::string& name, int n);
int inventory_count(const std::string& name);
// The held item ("" = nothing held). Any thread.
void inventory_hold(const std::string& name);
// 1 when name equals the held item's name without regard to case.
int inventory_is_held(const std::string& name);
void inventory_reset_counts();
// Items the player has at least one of.
int inventory_items_held();

// For the panel and the profile: records in the catalogue file's order, their
// number (16 bits), and lookup by name.
void inventory_for_each(const std::function<void(InventoryItem&)>& fn);
uint16_t inventory_record_count();
InventoryItem* inventory_find(const std::string& name);
