// The inventory catalogue: the input is the whole file. Reading prints nothing
// unless an item's picture is missing, which ends the program with status -1
// right after "ERROR: <picture> not found." (the data tree holds pictures for
// the demo's and the tests' items only). Every item read has its picture, a
// count of 0, and counts that move in 8 bits and never go below 0.
#include "fuzz_support.h"

#include "render/textures.h"
#include "world/inventory.h"
#include "world/tags.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace {
const char* const PATH = "share/frostwick/common/inventory";
const char* const ITEMS[] = {"brass_key", "lantern",       "matches", "winding_key", "ribbon",
                             "map_piece", "frost_crystal", "key",     "coin",        "a"};
TextureCache* g_cache = nullptr; // the headless cache; renewed when it grows large

std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void check_item(InventoryItem& item) {
    FUZZ_CHECK(!item.name.empty() && item.picture != nullptr && item.count == 0, item.name);
    inventory_add(item.name, 3);
    FUZZ_CHECK(inventory_count(item.name) == 3, item.name);
    inventory_remove(item.name, 5);
    FUZZ_CHECK(inventory_count(item.name) == 0, item.name);
    inventory_add(item.name, 200); // 8 bits: 200 is -56, shown as no item held
    FUZZ_CHECK(inventory_count(item.name) == static_cast<int8_t>(200), item.name);
    inventory_hold(upper(item.name));
    FUZZ_CHECK(inventory_is_held(item.name) == 1 && inventory_is_held("") == 0, item.name);
    inventory_hold("");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("inventory");
    g_cache = textures_new();
    for (const char* item : ITEMS)
        fuzz_write_picture(std::string("share/frostwick/inventory/") + item + ".png");
    fuzz_write("share/frostwick/common/tags.txt", "#ITEM_LANTERN \"Lantern\"\n#key \"Key\"\n");
    tags_init("share/frostwick/common/tags.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write(PATH, std::string_view(reinterpret_cast<const char*>(data), size));
    StderrCapture capture;
    try {
        inventory_init(PATH);
    } catch (const FatalExit& exit) {
        const std::string text = capture.take();
        // Nothing else is printed first, and the path names the item's picture.
        // (A name with a NUL byte is printed up to it.)
        FUZZ_CHECK(exit.status == -1 && starts_with(text, "ERROR: share/frostwick/inventory/") &&
                       ends_with(text, " not found.\n") && std::count(text.begin(), text.end(), '\n') == 1,
                   text);
        inventory_cleanup();
        return 0;
    }
    const std::string text = capture.take();
    FUZZ_CHECK(text.empty(), text);
    std::vector<InventoryItem*> items;
    inventory_for_each([&](InventoryItem& item) { items.push_back(&item); });
    FUZZ_CHECK(inventory_record_count() >= items.size() || items.size() > 65535, "record count");
    for (InventoryItem* item : items) {
        FUZZ_CHECK(inventory_find(item->name) == item, item->name);
        check_item(*item);
    }
    inventory_reset_counts();
    FUZZ_CHECK(inventory_items_held() == 0, "items held after a reset");
    inventory_cleanup();
    // Spellings of one picture path ("a/../key") are keys of their own: start afresh now and then.
    if (g_cache->textures.size() > 4096) {
        textures_free(g_cache);
        g_cache = textures_new();
    }
    return 0;
}
