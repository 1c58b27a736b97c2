// Inventory catalogue: reader, counts, the held item.
#include "world/inventory.h"
#include "world/scanner.h"

#include "core/check.h"
#include "render/textures.h"
#include "world/data_report.h"
#include "world/tags.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {
// The catalogue's state: items owns every record, and by_name points into those records, so the
// two must be filled and emptied together; only held is shared behind a lock.
struct InventoryModule {
    std::vector<std::unique_ptr<InventoryItem>> items;       // file order (first mention); built at init
    std::unordered_map<std::string, InventoryItem*> by_name; // exact names
    // Counts every record read, repeated names included, so it can exceed items.size(); the 16-bit
    // sum wraps past 65535.
    uint16_t record_count = 0;                               // records read (16 bits)
    std::mutex held_lock;                                    // guards held
    std::string held;                                        // the held item's name; "" when none
    // The checks in init and cleanup make the two calls alternate, starting with init.
    bool initialised = false;                                // between init and cleanup; main thread
} g;

// Reads one "%255s%255s%d" record: name, title tag, total.
bool read_record(TextScanner& in, std::string& name, std::string& title, int& total) {
    // The && stops at the first read that fails, so on a short record the later outputs keep what
    // the previous record left in them.
    return in.word(name) && in.word(title) && in.integer(total);
}

// An exact, case-sensitive match; nullptr for an unknown name, which the count functions then
// ignore.
InventoryItem* find(const std::string& name) {
    auto it = g.by_name.find(name);
    return it == g.by_name.end() ? nullptr : it->second;
}
} // namespace

void inventory_read(const std::string& path,
                    const std::function<void(const std::string& name, const std::string& title, int total,
                                             int line)>& record) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        data_report(path, 0, "ERROR: %s: the inventory catalogue cannot be read.\n", path.c_str());
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    TextScanner records(text.str());
    std::string name, title;
    int total = 0;
    bool skipping = false; // a record was cut short: what follows is read out of step
    LineCounter lines(records.text());
    while (!records.at_end()) {
        records.skip_space();
        // The line is taken after skipping space, so it is the line of the record's first word;
        // positions only grow, so LineCounter counts each byte once.
        const int line = lines.line_at(records.position());
        // Only the first failure of a run is noted, and none once the end is reached; without a
        // sink, data_note does nothing.
        if (!read_record(records, name, title, total)) {
            // NOTE: the game drops such a record silently; only a checker hears of it.
            if (!skipping && !records.at_end())
                data_note(
                    path, line,
                    "ERROR: %s: item %s dropped: name, title tag and total expected; the words up to the "
                    "next whole record are lost.\n",
                    path.c_str(), name.c_str());
            skipping = true;
            continue;
        }
        skipping = false;
        record(name, title, total, line);
    }
}

void inventory_init(const std::string& path) {
    ENGINE_CHECK(!g.initialised, "inventory_init", "inventory");
    g.initialised = true;
    // The held name is cleared before any record exists.
    inventory_hold("");
    inventory_read(path, [](const std::string& name, const std::string& title, int total, int) {
        InventoryItem* item = find(name);
        // A repeated name overwrites the earlier record in place and sets its count back to 0.
        if (!item) {
            // A repeated name replaces the record but keeps its place in the order.
            g.items.push_back(std::make_unique<InventoryItem>());
            item = g.items.back().get();
            g.by_name.emplace(name, item);
        }
        item->name = name;
        item->title = tags_get(title);
        item->title_tag = title;
        item->count = 0;
        // Narrowed to 8 bits: a total of 200 becomes -56.
        item->total = static_cast<int8_t>(total);
        item->picture = textures_get(textures_cache(), inventory_picture_path(name));
        g.record_count = static_cast<uint16_t>(g.record_count + 1);
    });
}

std::string inventory_title(const InventoryItem& item) {
    // Looked up again on each call, so after a language switch this differs from item.title.
    return tags_get(item.title_tag);
}

std::string inventory_picture_path(const std::string& name) {
    return "share/frostwick/inventory/" + name + ".png";
}

void inventory_cleanup() {
    ENGINE_CHECK(g.initialised, "inventory_cleanup", "inventory");
    // by_name goes first: its pointers point into the records that items frees.
    g.by_name.clear();
    g.items.clear();
    g.record_count = 0;
    inventory_hold("");
    g.initialised = false;
}

void inventory_add(const std::string& name, int n) {
    if (InventoryItem* item = find(name)) item->count = static_cast<int8_t>(item->count + n);
}

void inventory_remove(const std::string& name, int n) {
    InventoryItem* item = find(name);
    if (!item) return;
    // The difference is narrowed and then clamped: a count of 3 minus 5 gives -2, stored as 0.
    const int8_t left = static_cast<int8_t>(item->count - n);
    item->count = std::max<int8_t>(left, 0);
}

int inventory_count(const std::string& name) {
    InventoryItem* item = find(name);
    return item ? static_cast<int>(item->count) : 0;
}

void inventory_hold(const std::string& name) {
    // held is a std::string written by script threads while the main thread reads it, so every
    // access takes the lock.
    std::lock_guard<std::mutex> hold(g.held_lock);
    g.held = name;
}

int inventory_is_held(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.held_lock);
    // Case is ignored here, unlike find; an empty name matches when nothing is held.
    return strcasecmp(name.c_str(), g.held.c_str()) == 0 ? 1 : 0;
}

void inventory_reset_counts() {
    // Only the counts change; the catalogue and the held item stay.
    for (auto& item : g.items)
        item->count = 0;
}

int inventory_items_held() {
    // Counts items, not pieces: three of one item add 1.
    return static_cast<int>(
        std::count_if(g.items.begin(), g.items.end(), [](auto& item) { return item->count > 0; }));
}

void inventory_for_each(const std::function<void(InventoryItem&)>& fn) {
    for (auto& item : g.items)
        fn(*item);
}

uint16_t inventory_record_count() {
    return g.record_count;
}
InventoryItem* inventory_find(const std::string& name) {
    return find(name);
}
