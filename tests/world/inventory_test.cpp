// Inventory catalogue: reading (titles through the tags, totals in 8 bits,
// repeated names, dropped records), counts, the held item, iteration order.
#include "world/inventory.h"
#include "world_fixture.h"

namespace {
class Inventory : public world_test::DataTree {
protected:
    void SetUp() override {
        DataTree::SetUp();
        for (const char* item : {"key", "coin", "map", "rope"})
            picture(std::string("inventory/") + item + ".png", 4, 4);
    }
    void TearDown() override {
        inventory_cleanup();
        DataTree::TearDown();
    }
    // Returns whatever inventory_init printed to stderr, so an empty string means the catalogue
    // was read without a reported error.
    std::string init(const std::string& text) {
        data("common/inventory", text);
        testing::internal::CaptureStderr();
        inventory_init(data_path("common/inventory").string());
        return testing::internal::GetCapturedStderr();
    }
    // Collects item names in the order inventory_for_each visits them, which the tests expect to
    // be file order.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        inventory_for_each([&](InventoryItem& item) { names.push_back(item.name); });
        return names;
    }
};

TEST_F(Inventory, ReadsTheCatalogueInFileOrder) {
    EXPECT_EQ(init("key #key 1\ncoin Coin 300 map #map x rope Rope 2\nkey #key2 3\n"), "");
    // "map #map x": the number is missing, so "x rope Rope" is read next and dropped too...
    EXPECT_EQ(order(), (std::vector<std::string>{"key", "coin"}));
    EXPECT_EQ(inventory_find("key")->total, 3); // the repeated name replaced the record
    EXPECT_EQ(inventory_find("key")->title, "#key2");
    // The total is kept in 8 bits, so 300 wraps to 300 - 256 = 44.
    EXPECT_EQ(inventory_find("coin")->total, static_cast<int8_t>(300));
    EXPECT_EQ(inventory_find("coin")->picture, textures_find(cache, "share/frostwick/inventory/coin.png"));
    // The record count includes the repeated "key" record, so it is 3 while iteration yields only
    // two names.
    EXPECT_EQ(inventory_record_count(), 3);
}

TEST_F(Inventory, CountsStayInEightBitsAndNeverBelowZero) {
    init("key #key 1 coin #coin 5\n");
    inventory_add("coin", 2);
    // Counts start at 0 here: 0 + 2 - 3 would be -1, and removal stops at zero.
    inventory_remove("coin", 3);
    EXPECT_EQ(inventory_count("coin"), 0);
    inventory_add("coin", 127);
    // 127 + 1 does not fit in a signed 8-bit count and wraps to -128.
    inventory_add("coin", 1);
    EXPECT_EQ(inventory_count("coin"), -128); // 8-bit arithmetic
    // A name absent from the catalogue gains no count.
    inventory_add("ghost", 1);
    EXPECT_EQ(inventory_count("ghost"), 0);
    inventory_reset_counts();
    inventory_add("key", 1);
    EXPECT_EQ(inventory_items_held(), 1);
    inventory_reset_counts();
    EXPECT_EQ(inventory_items_held(), 0);
}

TEST_F(Inventory, HeldItemInAnyCase) {
    init("key #key 1\n");
    // An empty name stands for holding nothing, which is the state right after init.
    EXPECT_TRUE(inventory_is_held(""));
    inventory_hold("Key");
    EXPECT_TRUE(inventory_is_held("KEY"));
    EXPECT_FALSE(inventory_is_held(""));
    inventory_hold("");
    EXPECT_TRUE(inventory_is_held(""));
}

TEST_F(Inventory, UnreadableCatalogueIsReported) {
    testing::internal::CaptureStderr();
    // A path that cannot be read reports one error line and leaves no records.
    inventory_init("share/frostwick/common/none");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: share/frostwick/common/none: the inventory catalogue cannot be read.\n");
    EXPECT_EQ(inventory_record_count(), 0);
}
} // namespace
