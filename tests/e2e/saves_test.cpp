// Saved games on the real program when things go wrong around them: a game
// update that grows the catalogues (one variable, one item and one diary line
// more, in a copy of the data tree the game runs from), a damaged profile
// (the notice on screen, the old file kept), and a save folder that cannot
// be written (creating a profile says so and the dialog stays).
#include "demo_profile.h"
#include "game_runner.h"

#include "support/temporary_folder.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/variables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

const char* const GRANDMOTHERS_ROOM = "locations/03_grandmothers_room/grandmothers_room";

const std::string TO_THE_MENU = "wait state LOGO 60000\n"
                                "+300 click 512 384\n"
                                "wait state INTRO 30000\n"
                                "+300 click 512 384\n"
                                "wait state MENU 30000\n";

// Play (the profile has its difficulty), the saved location, a picture of
// it, then Save and Exit from the in-game menu, which saves the profile.
const std::string PLAY_AND_SAVE = TO_THE_MENU +
                                  "+1500 click 112 707\n"
                                  "wait location " +
                                  std::string(GRANDMOTHERS_ROOM) +
                                  " 60000\n"
                                  "+3000 screenshot @OUT@/room.png\n"
                                  "+500 key Escape\n"
                                  "+800 click 512 308\n"
                                  "wait state MENU 30000\n"
                                  "+1000 quit\n";

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A shell script the game is started through: env runs it with the game's
// own environment assignments and the game's command line as arguments.
std::string launcher(const fs::path& folder, const std::string& name, const std::string& body) {
    const fs::path path = folder / name;
    write_text(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path.string();
}

// The data tree of the build folder as an update would ship it: common/ and
// inventory/ copied and grown, everything else linked.
void grown_data_tree(const fs::path& root) {
    const fs::path from = fs::absolute("share/frostwick"), to = root / "share/frostwick";
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (name == "common" || name == "inventory")
            fs::copy(entry.path(), to / name, fs::copy_options::recursive);
        else
            fs::create_directory_symlink(entry.path(), to / name);
    }
    std::ofstream(to / "common/variables", std::ios::app) << "\nINTEGER patch_counter = 7\n";
    std::ofstream(to / "common/inventory", std::ios::app) << "\npatch_charm #ITEM_LANTERN 1\n";
    fs::copy_file(to / "inventory/lantern.png", to / "inventory/patch_charm.png");
    // The new diary line goes in first, before every entry the player has.
    const std::string diary = read_text(to / "common/diary.txt");
    const size_t first_entry = diary.find("\n#") + 1;
    write_text(to / "common/diary.txt", diary.substr(0, first_entry) +
                                            "#patch 99 2 1 9 0 TEXT \"A line the update added\"\n" +
                                            diary.substr(first_entry));
}

// A saved profile read with the catalogues of another data tree.
SavedProfile read_profile_in(const fs::path& root, const std::string& bytes) {
    const fs::path here = fs::current_path();
    fs::current_path(root);
    SavedProfile saved = read_demo_profile(bytes);
    fs::current_path(here);
    return saved;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& word) {
    std::istringstream lines(text);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (line.find(word) != std::string::npos) found.push_back(line);
    return found;
}

// Mean difference of two pictures' channels over a rectangle in pixels, y from the top.
double difference(const Screenshot& a, const Screenshot& b, int x, int y, int w, int h) {
    double sum = 0;
    long n = 0;
    for (int row = y; row < y + h && row < a.height && row < b.height; ++row)
        for (int col = x; col < x + w && col < a.width && col < b.width; ++col)
            for (int c = 0; c < 3; ++c, ++n) {
                const size_t at = (static_cast<size_t>(row) * a.width + col) * 4 + c;
                sum += std::abs(static_cast<int>(a.rgba[at]) - static_cast<int>(b.rgba[at]));
            }
    return n ? sum / static_cast<double>(n) : 0;
}

bool unshare_permitted() {
    return std::system("unshare -Urm true >/dev/null 2>&1") == 0;
}

// A game well into its story, in Grandmother's room, difficulty chosen.
std::string played_profile() {
    return demo_profile(GRANDMOTHERS_ROOM, 1, [] {
        for (const char* done : {"intro_seen", "matches_taken", "bedroom_lamp_on", "owl_met",
                                 "ho_bedroom_done", "attic_door_unlocked", "gran_room_seen"})
            variables_set_boolean(done, 1);
        variables_set_integer("ho_bedroom_found", 0);
        inventory_add("matches", 1);
        inventory_add("brass_key", 1);
        for (int id : {1, 3, 5, 7})
            diary_show(id);
    });
}
} // namespace

// The demo saves a game; an update adds a variable, an item and a diary line;
// the game goes on where it was with what the player had, and the old file
// is kept beside it.
TEST(Saves, AGameUpdateKeepsTheSavedGame) {
    RunOptions first;
    first.save_files = {{"current", "bob"}, {"bob.jsk", played_profile()}, {"settings", SETTINGS_WINDOWED}};
    first.pilot = PLAY_AND_SAVE;
    first.timeout_s = 240;
    GameRun saved_run = run_game(first);
    ASSERT_EQ(saved_run.status, 0) << saved_run.log;
    const std::string saved = saved_run.save_file("bob.jsk");
    const SavedProfile before = read_demo_profile(saved);
    ASSERT_EQ(before.result, 0);
    ASSERT_EQ(before.location, GRANDMOTHERS_ROOM);
    ASSERT_EQ(before.items.at("brass_key"), 1);

    const test_support::TemporaryFolder update_folder("glimmer-saves");
    const fs::path& update = update_folder.path();
    grown_data_tree(update);
    RunOptions second;
    second.save_files = {{"current", "bob"}, {"bob.jsk", saved}, {"settings", SETTINGS_WINDOWED}};
    second.pilot = PLAY_AND_SAVE; // it waits for the saved location: the game continues there
    second.timeout_s = 240;
    second.environment = "GLIMMER_TEST_DATA=" + update.string();
    second.game_environment =
        launcher(update, "from-the-update", "cd \"$GLIMMER_TEST_DATA\" && exec env \"$@\"");
    GameRun run = run_game(second);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(lines_with(run.err, "ERROR").empty()) << run.err;
    EXPECT_EQ(
        lines_with(run.err, "WARNING"),
        std::vector<std::string>{"WARNING: Profile \"bob\": it was saved with other catalogues of the game; "
                                 "the old file is kept as " +
                                 run.save_dir + "/bob.jsk.bak."})
        << run.err;
    EXPECT_EQ(run.save_file("bob.jsk.bak"), saved);
    EXPECT_TRUE(run.shot("room.png").loaded());

    // What the update's game saved, read with the update's catalogues: the
    // player's values, and the new entries at their new-game values.
    const SavedProfile after = read_profile_in(update, run.save_file("bob.jsk"));
    EXPECT_EQ(after.result, 0);
    EXPECT_EQ(after.location, GRANDMOTHERS_ROOM);
    EXPECT_EQ(after.difficulty, before.difficulty);
    std::map<std::string, int64_t> integers = before.integers;
    integers["patch_counter"] = 7;
    EXPECT_EQ(after.integers, integers);
    std::map<std::string, int> items = before.items;
    items["patch_charm"] = 0;
    EXPECT_EQ(after.items, items);
    std::map<int, bool> diary = before.diary;
    diary[99] = false;
    EXPECT_EQ(after.diary, diary);
}

// A profile whose signature is damaged: the player reads a notice over the
// main menu naming the profile and the copy; the copy is kept.
TEST(Saves, ADamagedProfileIsShownAndKept) {
    std::string damaged = played_profile();
    damaged[0] = 'X';
    const std::string pilot = TO_THE_MENU + "+1500 screenshot @OUT@/menu.png\n+500 quit\n";
    RunOptions options;
    options.save_files = {{"current", "bob"}, {"bob.jsk", damaged}, {"settings", SETTINGS_WINDOWED}};
    options.pilot = pilot;
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(
        run.err.find("ERROR: Profile \"bob\": the old file is kept as " + run.save_dir + "/bob.jsk.bak.\n"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ERROR: Profile \"bob\": 101.\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.save_file("bob.jsk.bak"), damaged);
    EXPECT_EQ(read_demo_profile(run.save_file("bob.jsk")).result, 0); // saved whole over it at exit

    // The same start with a whole profile shows no notice: the band of the
    // idea box at the top of the screen differs only with it.
    options.save_files["bob.jsk"] = played_profile();
    GameRun plain = run_game(options);
    ASSERT_EQ(plain.status, 0) << plain.log;
    const Screenshot notice = run.shot("menu.png"), menu = plain.shot("menu.png");
    ASSERT_TRUE(notice.loaded() && menu.loaded());
    EXPECT_GT(difference(notice, menu, 300, 20, 424, 100), 8.0);
}

// With the save folder read-only, creating a profile says so under the
// dialog, which stays open with the typed name; Escape goes back to the list.
TEST(Saves, AReadOnlySaveFolderKeepsTheNewProfileDialogOpen) {
    if (!unshare_permitted())
        GTEST_SKIP() << "unshare -Urm is not permitted here: no mount namespace of our own";
    const test_support::TemporaryFolder scripts_folder("glimmer-saves");
    const fs::path& scripts = scripts_folder.path();
    RunOptions options;
    options.pilot = TO_THE_MENU + "+1500 click 912 665\n"
                                  "wait state PROFILES 30000\n"
                                  "+1000 click 744 501\n"
                                  "+800 screenshot @OUT@/dialog.png\n"
                                  "+300 key Return\n"
                                  "+800 screenshot @OUT@/refused.png\n"
                                  "+300 key Escape\n"
                                  "+800 screenshot @OUT@/list.png\n"
                                  "+300 quit\n";
    options.game_environment = launcher(
        scripts, "read-only-saves",
        "exec unshare -Urm sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && "
        "exec env \"$@\"' \"$XDG_DATA_HOME/Korvo/Mistlebrook\" \"$@\"");
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.err.find("ERROR: Profile \"player\": " + run.save_dir + "/player.jsk cannot be written.\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(run.has_save_file("player.jsk"));
    EXPECT_EQ(run.save_file("current"), "bob");
    const Screenshot dialog = run.shot("dialog.png"), refused = run.shot("refused.png"),
                     list = run.shot("list.png");
    ASSERT_TRUE(dialog.loaded() && refused.loaded() && list.loaded());
    // The dialog's box (centre) is still there; the message appeared under it.
    EXPECT_LT(difference(dialog, refused, 300, 280, 424, 200), 2.0);
    EXPECT_GT(difference(dialog, refused, 300, 525, 424, 35), 8.0);
    EXPECT_GT(difference(refused, list, 300, 280, 424, 200), 8.0); // Escape closed it
}
