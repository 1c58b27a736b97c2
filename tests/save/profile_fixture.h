// Shared by the profile tests: a temporary data tree made the working folder
// (world_fixture.h) with a small catalogue (three variables of the three
// types, two items, four diary entries), and a temporary HOME and
// XDG_DATA_HOME, so the save folder lies inside the test's own folder.
#pragma once

#include "world/world_fixture.h"

#include "render/text.h"
#include "save/filesystem.h"
#include "save/profiles.h"
#include "save/save_writer.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/variables.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace save_test {
namespace fs = std::filesystem;

inline const char* const VARIABLES = "BOOLEAN door_open = false\nINTEGER apples = 4\nFLOAT speed = 1.5\n";
inline const char* const INVENTORY = "key #key 1\ncoin #coin 5\n";
// Two entries share id 2; 70000 is saved in 16 bits.
inline const char* const DIARY = "#title 1 1 1 0 1 TEXT \"The lanterns\"\n"
                                 "#task 2 1 1 2 2 TEXT \"=  Find the key\"\n"
                                 "#note 2 2 1 0 0 TEXT \"A note\"\n"
                                 "#far 70000 1 2 0 1 TEXT \"Far away\"\n";

class ProfileGame : public world_test::DataTree {
protected:
    void SetUp() override {
        setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);
        DataTree::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_env.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        filesystem_init();
        save_dir = filesystem_get_save_dir();
        // The diary's font comes from the generated demo tree of the build folder.
        const fs::path fonts = old_dir / "share/frostwick/fonts";
        ASSERT_TRUE(fs::exists(fonts / "j.ttf")) << "run from the build folder";
        fs::create_directory_symlink(fonts, data_path("fonts"));
        picture("common/sparkle.png", 4, 4);
        picture("common/star.png", 4, 4);
        for (const char* item : {"key", "coin", "lamp"})
            picture(std::string("inventory/") + item + ".png", 4, 4);
        script_init();
        load_variables(VARIABLES);
        data("common/inventory", INVENTORY);
        inventory_init(data_path("common/inventory").string());
        data("common/diary.txt", DIARY);
        diary_init("share/frostwick/common/diary.txt");
        modules_ready = true;
    }
    void TearDown() override {
        // A SetUp stopped by its font check has no modules to take apart, and
        // their checks would abort before the data tree is removed.
        if (modules_ready) {
            save_writer_stop(); // a test that started the writer and failed leaves nothing waiting
            profiles_free();
            diary_release();
            inventory_cleanup();
            variables_cleanup();
            script_close();
            text_close_fonts();
        }
        filesystem_free();
        for (auto& [name, value] : saved_env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        DataTree::TearDown();
    }
    // Replace a catalogue (an author adds a variable, say). New items need their pictures.
    void load_variables(const std::string& text) {
        if (variables_loaded) variables_cleanup();
        data("common/variables", text);
        variables_init(data_path("common/variables").string());
        variables_loaded = true;
    }
    void load_inventory(const std::string& text) {
        inventory_cleanup();
        data("common/inventory", text);
        inventory_init(data_path("common/inventory").string());
    }
    void load_diary(const std::string& text) {
        data("common/diary.txt", text);
        diary_init("share/frostwick/common/diary.txt");
    }
    fs::path save_path(const std::string& file) const { return fs::path(save_dir) / file; }
    void write_save(const std::string& file, const std::string& bytes) const {
        std::ofstream(save_path(file), std::ios::binary) << bytes;
    }
    std::string read_save(const std::string& file) const {
        std::ifstream in(save_path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<DiaryEntry*> diary_entries() {
        std::vector<DiaryEntry*> all;
        diary_for_each([&](DiaryEntry& e) { all.push_back(&e); });
        return all;
    }
    // A state unlike a new game's in every part the profile holds.
    void play_a_little(int step = 1) {
        profiles_set_current_location("locations/02_hall/hall");
        profiles_set_current_difficulty(2);
        variables_set_boolean("door_open", 5); // any non-zero value is saved as 1
        variables_set_integer("apples", -2 - step);
        variables_set_float("speed", 2.25f);
        inventory_add("coin", 3);
        diary_show(2);
    }

    std::string save_dir;
    bool variables_loaded = false;
    bool modules_ready = false; // SetUp went to its end
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env;
};
} // namespace save_test
