// Reading common/ again while the game runs: the new texts, variables, items
// and diary entries come in, the player's values stay by name (and the
// language in use and the item in the hand with them), and a mistake the
// game would end at start-up stops only its own file.
#include "world/catalogues.h"
#include "world_fixture.h"

#include "world/diary.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

#include <cstdlib>

namespace {
const std::string COMMON = "share/frostwick/common/";

const char* const TAGS = "#KEY \"Key\"\n#MAP \"Map\"\n";
const char* const VARIABLES = "BOOLEAN lamp = false\nINTEGER coins = 0\nFLOAT oil = 0.5\nINTEGER gone = 3\n";
const char* const INVENTORY = "key #KEY 1\nmap #MAP 1\n";
const char* const DIARY = "#a 1 1 1 0 0 PICTURE \"diary/a.png\"\n#b 2 1 1 1 0 PICTURE \"diary/b.png\"\n";

class Catalogues : public world_test::DataTree {
protected:
    void SetUp() override {
        setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);
        DataTree::SetUp();
        picture("common/sparkle.png", 4, 4); // the script host loads its sparkle pictures
        picture("common/star.png", 4, 4);
        for (const char* file : {"inventory/key.png", "inventory/map.png", "inventory/cup.png", "diary/a.png",
                                 "diary/b.png", "diary/c.png"})
            picture(file, 4, 4);
        data("common/tags.txt", TAGS);
        data("common/tags.de.txt", "#LANGUAGE_NAME \"Deutsch\"\n#KEY \"Schlüssel\"\n");
        data("common/variables", VARIABLES);
        data("common/inventory", INVENTORY);
        data("common/diary.txt", DIARY);
        tags_init(COMMON + "tags.txt");
        script_init();
        variables_init(COMMON + "variables");
        inventory_init(COMMON + "inventory");
        diary_init(COMMON + "diary.txt");
    }
    void TearDown() override {
        diary_release();
        inventory_cleanup();
        variables_cleanup();
        script_close();
        tags_cleanup();
        DataTree::TearDown();
    }
    // The player's game so far.
    void play() {
        variables_set_boolean("lamp", 1);
        variables_set_integer("coins", 7);
        variables_set_float("oil", 0.25f);
        variables_set_integer("gone", 9);
        inventory_add("key", 1);
        inventory_hold("key");
        diary_show(2);
    }
    // The reload, with what it printed.
    CataloguesReload reload(std::string* printed) {
        testing::internal::CaptureStderr();
        CataloguesReload r = catalogues_reload(COMMON);
        *printed = testing::internal::GetCapturedStderr();
        return r;
    }
    std::vector<std::pair<std::string, int>> diary_marks() {
        std::vector<std::pair<std::string, int>> marks;
        diary_for_each([&](DiaryEntry& e) { marks.emplace_back(e.text, e.shown.get()); });
        return marks;
    }
};

TEST_F(Catalogues, TheNewFilesComeInAndThePlayersValuesStayByName) {
    tags_set_language("de");
    play();
    data("common/tags.txt", "#KEY \"Brass key\"\n#MAP \"Map\"\n#CUP \"Cup\"\n");
    data("common/tags.de.txt", "#LANGUAGE_NAME \"Deutsch\"\n#CUP \"Tasse\"\n");
    // New and reordered names, one name gone and one of another type.
    data("common/variables", "INTEGER fresh = 4\nINTEGER coins = 0\nBOOLEAN lamp = false\nINTEGER oil = 2\n");
    data("common/inventory", "cup #CUP 1\nmap #MAP 1\nkey #KEY 1\n");
    // An entry added to id 2 follows its fellow; one of a new id starts hidden.
    data("common/diary.txt", std::string(DIARY) + "#b2 2 1 1 2 0 PICTURE \"diary/c.png\"\n"
                                                  "#c 3 1 1 3 0 PICTURE \"diary/c.png\"\n");
    std::string printed;
    const CataloguesReload r = reload(&printed);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(r.stopped.empty());

    EXPECT_EQ(tags_language(), "de");
    EXPECT_EQ(tags_get(std::string("#CUP")), "Tasse");
    EXPECT_EQ(tags_get(std::string("#KEY")), "Brass key"); // the language file no longer has it
    EXPECT_EQ(variables_get_boolean("lamp"), 1);
    EXPECT_EQ(variables_get_integer("coins"), 7);
    EXPECT_EQ(variables_get_integer("fresh"), 4);
    EXPECT_EQ(variables_get_integer("oil"), 2); // another type now: the file's value
    EXPECT_EQ(r.values.dropped_variables, std::vector<std::string>{"gone"});
    ASSERT_EQ(r.values.retyped.size(), 1u);
    EXPECT_EQ(r.values.retyped[0].name, "oil");
    EXPECT_EQ(inventory_count("key"), 1);
    EXPECT_EQ(inventory_count("cup"), 0);
    ASSERT_NE(inventory_find("cup"), nullptr);
    EXPECT_EQ(inventory_find("cup")->title, "Tasse");
    EXPECT_EQ(inventory_is_held("key"), 1);
    const std::vector<std::pair<std::string, int>> marks = {
        {"diary/a.png", 0}, {"diary/b.png", 1}, {"diary/c.png", 1}, {"diary/c.png", 0}};
    EXPECT_EQ(diary_marks(), marks);
}

TEST_F(Catalogues, AMistakeTheGameEndsAtStopsOnlyItsOwnFile) {
    struct Case {
        const char* file;
        std::string text;
        std::string printed;
    };
    // The inventory last: the item it stopped at stays in the catalogue, without its picture.
    const Case cases[] = {
        {"tags.txt", "#KEY \"Brass key\"\n#MAP Map\n",
         "error: share/frostwick/common/tags.txt: empty string #MAP. Text should be quoted and have at least "
         "one character.\nMessage: ERROR: empty string in tags\n"},
        {"diary.txt", std::string(DIARY) + "#c 3 1 1 3 0 PICTUR \"diary/c.png\"\n",
         "ERROR: share/frostwick/common/diary.txt: Unknown entry type: PICTUR\n"
         "Message: ERROR: Unknown entry type in diary.\n"},
        {"inventory", std::string(INVENTORY) + "lamp #KEY 1\n",
         "ERROR: share/frostwick/inventory/lamp.png not found.\n"},
    };
    play();
    for (const Case& c : cases) {
        data("common/variables", std::string(VARIABLES) + "INTEGER added = 5\n");
        data(std::string("common/") + c.file, c.text);
        std::string printed;
        const CataloguesReload r = reload(&printed);
        EXPECT_EQ(printed, c.printed) << c.file;
        EXPECT_EQ(r.stopped, std::vector<std::string>{COMMON + c.file});
        // The other files are read, and the values kept.
        EXPECT_EQ(variables_get_integer("added"), 5) << c.file;
        EXPECT_EQ(variables_get_integer("coins"), 7) << c.file;
        EXPECT_EQ(inventory_count("key"), 1) << c.file;
        EXPECT_EQ(diary_marks().at(1), std::make_pair(std::string("diary/b.png"), 1)) << c.file;
        EXPECT_TRUE(r.values.nothing_lost()) << c.file;
        // A tags file that stopped leaves every text as it was.
        EXPECT_EQ(tags_get(std::string("#KEY")), "Key") << c.file;
        data("common/tags.txt", TAGS);
        data("common/inventory", INVENTORY);
        data("common/diary.txt", DIARY);
    }
}
} // namespace
