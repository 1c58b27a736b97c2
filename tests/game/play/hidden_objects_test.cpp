// Hidden-object scenes over the real start-up: the found bits per instance,
// counts, strikes and registrations again, groups and their entry objects,
// the list's texts and colours, refused registrations, "on_complete", the
// take effect, hint flights and their cancelling, and scripts registering and
// striking while the list is rebuilt and a hint flies.
//
// Each test runs in a data tree of its own: the build's generated tree linked
// in, with a variables file that adds the test's INTEGER variables and a few
// small locations of its own.
#include "game/game_fixture.h"
#include "game/play/gameplay.h"
#include "game/play/hidden_objects.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "render/scene.h"
#include "world/location.h"
#include "world/script.h"
#include "world/variables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace {
// The location whose script registers the hidden objects, as the refusals name it.
const std::string ROOM = "locations/hall/room";
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const FOUND = "ho_test_found";
const char* const COMPLETIONS = "ho_test_completions";

// A five-name scene, a chest that opens group 1, and the chest's close-up.
const char* const SCENE = "STATIC a BEGIN POSITION 100 300 SIZE 40 20 END\n"
                          "STATIC b BEGIN POSITION 200 300 SIZE 40 20 END\n"
                          "STATIC c BEGIN POSITION 300 300 SIZE 40 20 END\n"
                          "STATIC d BEGIN POSITION 400 300 SIZE 40 20 END\n"
                          "STATIC e BEGIN POSITION 500 300 SIZE 40 20 END\n"
                          "STATIC chest BEGIN POSITION 700 500 SIZE 60 60 ON_CLICK open_chest END\n"
                          "PARTICLES snow BEGIN POSITION 10 10 SIZE 10 10 END\n";
const char* const SCENE_SCRIPT = R"(
function location_init()
    hidden_objects_init("ho_test_found", 0)
    hidden_object_add("a", "Apple", 1, 0)
    hidden_object_add("b", "Bell", 1, 0)
    hidden_object_add("c", "Candle", 1, 0)
    hidden_object_add("d", "Drum", 1, 0)
    hidden_object_add("e", "Egg", 1, 0)
end
function on_complete()
    profile_set_integer("ho_test_completions", profile_get_integer("ho_test_completions") + 1)
end
function open_chest() sub("ho_test/chest") end
)";
const char* const GROUP_SCENE_SCRIPT = R"(
function location_init()
    hidden_objects_init("ho_test_found", 0)
    hidden_object_add("a", "Apple", 1, 0)
    hidden_object_add("ring", "Ring", 1, 1)
    hidden_object_sub("chest", 1)
end
)";
const char* const CHEST = "STATIC ring BEGIN POSITION 50 60 SIZE 20 20 END\n";
const char* const CHEST_SCRIPT = R"(
function location_init()
    hidden_objects_init("ho_test_found", 1)
    hidden_object_add("ring", "Ring", 1, 1)
end
)";

class HiddenObjects : public GameFixture {
protected:
    void SetUp() override {
        static int counter = 0;
        build_dir = fs::current_path();
        data_dir = fs::temp_directory_path() /
                   ("glimmer-ho-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        const fs::path share = build_dir / "share/frostwick";
        const fs::path mine = data_dir / "share/frostwick";
        fs::create_directories(mine / "common");
        fs::create_directories(mine / "ho_test");
        for (const fs::directory_entry& entry : fs::directory_iterator(share))
            if (entry.path().filename() != "common")
                fs::create_directory_symlink(entry.path(), mine / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(share / "common"))
            if (entry.path().filename() != "variables")
                fs::create_symlink(entry.path(), mine / "common" / entry.path().filename());
        std::ifstream in(share / "common/variables", std::ios::binary);
        std::string variables((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write(mine / "common/variables",
              variables + "\nINTEGER " + FOUND + " = -1\nINTEGER " + COMPLETIONS + " = 0\n");
        write(mine / "ho_test/scene", SCENE);
        write(mine / "ho_test/scene.lua", SCENE_SCRIPT);
        write(mine / "ho_test/groups", SCENE);
        write(mine / "ho_test/groups.lua", GROUP_SCENE_SCRIPT);
        write(mine / "ho_test/chest", CHEST);
        write(mine / "ho_test/chest.lua", CHEST_SCRIPT);
        fs::current_path(data_dir);
        GameFixture::SetUp();
        script_begin_game(); // the scene's handlers ("on_complete") run in a game in play
        hints_reset_charges();
        variables_set_integer(FOUND, -1);
        script_run_string("function on_complete() end"); // scenes without one stay quiet
    }
    void TearDown() override {
        GameFixture::TearDown();
        fs::current_path(build_dir);
        std::error_code ignored;
        fs::remove_all(data_dir, ignored);
    }

    // Loads a main location as a location change does. Main thread.
    static void load(const std::string& name) {
        ho_clear();
        location_load(gameplay_main_location(), name, false, false);
    }
    static std::vector<HoListLine> rebuilt() {
        ho_request_rebuild();
        ho_rebuild_if_requested();
        return ho_list_lines();
    }
    static uint64_t found_bits() { return static_cast<uint64_t>(variables_get_integer(FOUND)); }
    static uint64_t bit(int index, int instance) { return uint64_t{1} << (4 * index + instance - 1); }
    static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    static LocationObject* main_object(const char* name) {
        return location_find(gameplay_main_location(), name);
    }
    // The click handler of a main-location object, read under the location's lock.
    static std::string handler_of(const char* name) {
        std::string handler = "(none)";
        location_with_object(gameplay_main_location(), name,
                             [&](LocationObject& o) { handler = o.on_click; });
        return handler;
    }

    fs::path build_dir, data_dir;
};

TEST_F(HiddenObjects, FoundBitsFollowInstancesStrikesAndRegistrationsAgain) {
    // Instance 2 of the second name was found in an earlier visit.
    variables_set_integer(FOUND, static_cast<int32_t>(~bit(1, 2)));
    hidden_objects_init(FOUND, 0);
    EXPECT_EQ(ho_add(ROOM, "cup", "Cup", 1, 0, 1, 10, 20), 1);
    EXPECT_EQ(ho_add(ROOM, "key1", "Key", 3, 0, 1, 30, 40), 1);
    EXPECT_EQ(ho_add(ROOM, "key2", "Key", 3, 0, 2, 50, 60), 0);
    EXPECT_EQ(ho_add(ROOM, "key3", "Key", 3, 0, 3, 70, 80), 1);
    EXPECT_EQ(ho_remaining_total(), 3);
    EXPECT_EQ(ho_group_remaining(0), 3);

    // Registering an instance again changes no counter.
    EXPECT_EQ(ho_add(ROOM, "key2", "Key", 3, 0, 2, 50, 60), 0);
    EXPECT_EQ(ho_add(ROOM, "key1", "Key", 3, 0, 1, 30, 40), 1);
    EXPECT_EQ(ho_remaining_total(), 3);
    EXPECT_EQ(ho_group_remaining(0), 3);

    ho_stroke("Key", 1);
    EXPECT_EQ(found_bits(), ~bit(1, 2) & ~bit(1, 1));
    EXPECT_EQ(ho_remaining_total(), 2);
    EXPECT_EQ(ho_group_remaining(0), 2);
    EXPECT_EQ(rebuilt()[1].label, "Key (1)");

    // Strokes of found instances, unknown keys and instances beyond the name
    // change nothing: no bit flips back to hidden.
    ho_stroke("Key", 1);
    ho_stroke("Key", 2);
    ho_stroke("Key", 4);
    ho_stroke("Key", 0);
    ho_stroke("Nope", 1);
    EXPECT_EQ(found_bits(), ~bit(1, 2) & ~bit(1, 1));
    EXPECT_EQ(ho_remaining_total(), 2);
    EXPECT_EQ(ho_add(ROOM, "key1", "Key", 3, 0, 1, 30, 40), 0); // found now, still not counted twice
    EXPECT_EQ(ho_remaining_total(), 2);

    ho_stroke("Cup", 1);
    ho_stroke("Key", 3);
    EXPECT_EQ(found_bits(), ~(bit(0, 1) | bit(1, 1) | bit(1, 2) | bit(1, 3)));
    EXPECT_EQ(ho_remaining_total(), 0);
    EXPECT_EQ(ho_group_remaining(0), 0);
}

TEST_F(HiddenObjects, CloseUpRegistrationsOnlyMovePositionsAndColours) {
    hidden_objects_init(FOUND, 0);
    EXPECT_EQ(ho_add(ROOM, "lamp", "Lamp", 1, 0, 1, 10, 20), 1);
    EXPECT_EQ(ho_add(ROOM, "ring", "Ring", 2, 1, 1, 0, 768), 1);
    EXPECT_EQ(ho_add(ROOM, "ring", "Ring", 2, 1, 2, 0, 768), 1);
    EXPECT_EQ(ho_group_remaining(1), 2);
    // The close-up plays group 1: its positions are stored, the counters stay.
    hidden_objects_init(FOUND, 1);
    EXPECT_EQ(ho_add(ROOM, "ring", "Ring", 2, 1, 2, 400, 300), 1);
    EXPECT_EQ(ho_remaining_total(), 3);
    EXPECT_EQ(ho_group_remaining(1), 2);
    float x = 0, y = 0;
    ho_hint_target(1, &x, &y);
    EXPECT_EQ(x, 0); // instance 1 is the first still present
    ho_stroke("Ring", 1);
    ho_hint_target(1, &x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    std::vector<HoListLine> lines = rebuilt();
    EXPECT_EQ(lines[0].b, 1.0f);
    EXPECT_EQ(lines[0].r, 0.3f); // another group's name is blue, and marked for those who see no blue
    EXPECT_EQ(lines[0].label, std::string(HO_ELSEWHERE_MARK) + "Lamp");
    EXPECT_EQ(lines[1].r, 1.0f); // the close-up's own is white and unmarked
    EXPECT_EQ(lines[1].label, "Ring (1)");
    ho_set_current_group(0);
    lines = rebuilt();
    EXPECT_EQ(lines[0].r, 1.0f);
    EXPECT_EQ(lines[1].r, 0.3f);
    EXPECT_EQ(lines[0].label, "Lamp");
    EXPECT_EQ(lines[1].label, std::string(HO_ELSEWHERE_MARK) + "Ring (1)");
}

TEST_F(HiddenObjects, ListCountsDownThenGreysAndStrikesTheName) {
    hidden_objects_init(FOUND, 0);
    for (int n = 1; n <= 3; ++n)
        ho_add(ROOM, "lamp", "Lamp", 3, 0, n, 0, 0);
    ho_add(ROOM, "cup", "Cup", 1, 0, 1, 0, 0);
    const char* const labels[] = {"Lamp (3)", "Lamp (2)", "Lamp (1)", "Lamp"};
    for (int n = 0; n <= 3; ++n) {
        if (n > 0) ho_stroke("Lamp", n);
        const HoListLine line = rebuilt()[0];
        EXPECT_EQ(line.label, labels[n]);
        EXPECT_EQ(line.struck, n == 3);
        EXPECT_EQ(line.r, n == 3 ? 0.25f : 1.0f);
        EXPECT_EQ(line.g, n == 3 ? 0.25f : 1.0f);
    }
    const std::vector<HoListLine> lines = rebuilt();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[1].label, "Cup");
    // Entry k sits in column k / 4 and row k % 4.
    EXPECT_EQ(lines[1].x, 272);
    EXPECT_EQ(lines[1].y, 52);
    EXPECT_EQ(lines[6].x, 432);
    EXPECT_EQ(lines[6].y, 76);
    EXPECT_EQ(lines[6].label, ""); // a free slot shows nothing

    // With the panel built, the quads carry it: face, shadow 2 right and 2 down, stroke.
    const PanelListEntry quads = gui_list_entry(0);
    if (quads.face) {
        ASSERT_NE(quads.face->texture.get(), nullptr);
        EXPECT_EQ(quads.face->r, 0.25f);
        EXPECT_EQ(quads.shadow->x, 274);
        EXPECT_EQ(quads.shadow->y, 26);
        EXPECT_NE(quads.stroke->texture.get(), nullptr);
        EXPECT_EQ(quads.stroke->width, quads.face->width + 8);
        EXPECT_EQ(gui_list_entry(6).face->texture.get(), nullptr);
    }
}

TEST_F(HiddenObjects, RegistrationsTheListCannotHoldAreRefused) {
    hidden_objects_init(FOUND, 0);
    for (int k = 0; k < 15; ++k)
        ASSERT_EQ(ho_add(ROOM, "o" + std::to_string(k), "N" + std::to_string(k), 1, 0, 1, 0, 0), 1);
    ASSERT_EQ(ho_add(ROOM, "pot", "Pot", 3, 0, 1, 0, 0), 1); // the 16th name
    struct Case {
        const char* object;
        const char* key;
        int count, group, instance;
    };
    const Case cases[] = {
        {"vase", "Vase", 1, 0, 1},  // a 17th name
        {"zero", "N0", 0, 0, 1},    // count below 1
        {"five", "N0", 5, 0, 5},    // count above 4
        {"inst0", "N0", 1, 0, 0},   // instance below 1
        {"inst4", "Pot", 3, 0, 4},  // instance above the count
        {"beyond", "Pot", 4, 0, 4}, // within the count, beyond the name's three
        {"g16", "N0", 1, 16, 1},    // group above 15
        {"gneg", "N0", 1, -1, 1},   // group below 0
    };
    const uint64_t bits_before = found_bits();
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ho_add(ROOM, c.object, c.key, c.count, c.group, c.instance, 0, 0), 0) << c.object;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(std::string("WARNING: ") + ROOM + ": hidden object \"" + c.key + "\" (object " +
                                c.object + ") refused: ",
                            0),
                  0u)
            << err;
        EXPECT_EQ(ho_remaining_total(), 18) << c.object;
    }
    EXPECT_EQ(found_bits(), bits_before);
    std::vector<HoListLine> lines = rebuilt();
    EXPECT_EQ(lines[15].label, "Pot (3)");
    // Every bit of the 16th name is its own: striking its third touches bit 62 alone.
    ho_stroke("Pot", 3);
    EXPECT_EQ(found_bits(), ~bit(15, 3));
}

TEST_F(HiddenObjects, WithoutFoundBitsNothingIsStoredAndEachLocationWarnsOnce) {
    hidden_objects_init(FOUND, 0);
    ho_add(ROOM, "cup", "Cup", 1, 0, 1, 0, 0);
    ho_stroke("Cup", 1);
    const uint64_t bits = found_bits();
    // The next location forgets that variable; its script calls no hidden_objects_init.
    ho_clear();
    for (int round = 0; round < 2; ++round) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ho_add(ROOM, "cup", "Cup", 1, 0, 1, 0, 0), 1);
        EXPECT_EQ(ho_add(ROOM, "pen", "Pen", 1, 0, 1, 0, 0), 1);
        ho_stroke("Cup", 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(std::string("WARNING: ") + ROOM + ": ", 0), 0u) << err;
        EXPECT_EQ(err.find("WARNING", 1), std::string::npos) << err;
        EXPECT_EQ(ho_remaining_total(), 0);
        EXPECT_EQ(rebuilt()[0].label, "");
        ho_clear();
    }
    EXPECT_EQ(found_bits(), bits);
}

TEST_F(HiddenObjects, ReloadShowsEarlierFindsAndCompletesOnceAfterTheRest) {
    load("ho_test/scene");
    EXPECT_EQ(ho_remaining_total(), 5);
    ho_stroke("Apple", 1);
    ho_stroke("Bell", 1);
    load("ho_test/scene");
    std::vector<HoListLine> lines = rebuilt();
    EXPECT_TRUE(lines[0].struck);
    EXPECT_TRUE(lines[1].struck);
    EXPECT_FALSE(lines[2].struck);
    EXPECT_EQ(ho_remaining_total(), 3);
    for (const char* key : {"Candle", "Drum"})
        ho_stroke(key, 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(variables_get_integer(COMPLETIONS), 0);
    ho_stroke("Egg", 1);
    ho_stroke("Egg", 1);
    EXPECT_TRUE(eventually([] { return variables_get_integer(COMPLETIONS) == 1; }));
    EXPECT_TRUE(eventually([] { return script_handlers_running() == 0; }));
    EXPECT_EQ(variables_get_integer(COMPLETIONS), 1);
    EXPECT_EQ(found_bits(), ~uint64_t{0x11111});
    // A visit after everything was found shows every name struck and runs nothing.
    load("ho_test/scene");
    EXPECT_EQ(ho_remaining_total(), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(rebuilt()[k].struck) << k;
}

TEST_F(HiddenObjects, FinishedGroupRetiresItsEntryObjectAndClosesTheCloseUp) {
    load("ho_test/groups");
    EXPECT_EQ(handler_of("chest"), "open_chest");
    EXPECT_EQ(ho_group_remaining(1), 1);
    // With every main name found, a hint of group 0 points at the group's entry object.
    ho_stroke("Apple", 1);
    float x = 0, y = 0;
    ho_hint_target(0, &x, &y);
    EXPECT_EQ(x, 700);
    EXPECT_EQ(y, 500);

    gameplay_open_overlay("ho_test/chest");
    ASSERT_TRUE(gameplay_overlay_open());
    std::thread finder([] { ho_stroke("Ring", 1); }); // blocks for the close's 3 s
    ASSERT_TRUE(eventually([] { return gameplay_overlay_auto_close(); }));
    EXPECT_EQ(handler_of("chest"), "");
    EXPECT_EQ(main_object("chest")->cursor, 0);
    std::this_thread::sleep_for(2500ms);
    EXPECT_TRUE(gameplay_overlay_open());
    EXPECT_TRUE(eventually([] { return !gameplay_overlay_open(); }, 1500ms));
    finder.join();
    EXPECT_EQ(ho_group_remaining(1), 0);
    ho_hint_target(0, &x, &y);
    EXPECT_EQ(x, 960); // nothing left: the hint stays at its button
    EXPECT_EQ(y, 64);

    // The next visit retires the entry object as soon as the script names it.
    load("ho_test/groups");
    EXPECT_EQ(handler_of("chest"), "");
}

// The last find of a group with the hint at 8 of 9: the close-up closes after
// its 3 s, not after the full hint's sparkle, and the ninth segment (with
// its sparkle) comes after the close, so no hint is spent on the finished group.
TEST_F(HiddenObjects, AGroupsLastFindClosesTheCloseUpBeforeTheFullHintsSparkle) {
    load("ho_test/groups");
    for (int i = 0; i < 8; ++i)
        hints_add_hint_step();
    ASSERT_EQ(hints_hint_charge(), 8);
    gameplay_open_overlay("ho_test/chest");
    ASSERT_TRUE(gameplay_overlay_open());
    const auto start = std::chrono::steady_clock::now();
    std::thread finder([] { ho_stroke("Ring", 1); });
    ASSERT_TRUE(eventually([] { return gameplay_overlay_auto_close(); }, 1000ms));
    EXPECT_EQ(hints_hint_charge(), 8); // the find's step waits for the close
    EXPECT_TRUE(eventually([] { return !gameplay_overlay_open(); }, 4000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4000ms);
    EXPECT_TRUE(eventually([] { return hints_hint_charge() == 9; }, 1000ms));
    finder.join(); // the owl's sparkle
}

TEST_F(HiddenObjects, ReopeningTheCloseUpDuringTheWaitKeepsItOpen) {
    load("ho_test/groups");
    gameplay_open_overlay("ho_test/chest");
    std::thread finder([] { ho_stroke("Ring", 1); });
    ASSERT_TRUE(eventually([] { return gameplay_overlay_auto_close(); }));
    gameplay_close_overlay();
    gameplay_open_overlay("ho_test/chest"); // reopening clears the pending close
    finder.join();
    EXPECT_TRUE(gameplay_overlay_open());
}

TEST_F(HiddenObjects, TakeStopsTheObjectAndFliesItWithAHalo) {
    load("ho_test/scene");
    size_t nodes_before = 0;
    auto nodes = [] {
        std::lock_guard<std::mutex> hold(scene_get()->list_lock);
        return scene_get()->nodes.size();
    };
    nodes_before = nodes();
    ho_take_effect("b", 1);
    EXPECT_TRUE(gameplay_take_in_progress(false));
    LocationObject* b = main_object("b");
    EXPECT_EQ(b->enabled, 0);
    EXPECT_EQ(b->quad->anim, 17);
    EXPECT_EQ(b->quad->p1, 1); // to the inventory strip
    EXPECT_FLOAT_EQ(b->quad->depth, 9.9f);
    EXPECT_EQ(nodes(), nodes_before + 2); // the halo and its stars
    // A location change ends the stars' chase; the halo and stars leave the Scene.
    gameplay_set_take_in_progress(false, false);
    EXPECT_TRUE(eventually([&] { return nodes() == nodes_before; }, 3000ms));

    // A particle emitter only stops reacting; a name nobody holds only sets the flag.
    ho_take_effect("snow", 0);
    EXPECT_EQ(main_object("snow")->enabled, 0);
    ho_take_effect("nobody", 0);
    EXPECT_EQ(nodes(), nodes_before);
    EXPECT_TRUE(gameplay_take_in_progress(false));
}

TEST_F(HiddenObjects, HintFliesOverTheCornersToARemainingObject) {
    load("ho_test/scene");
    ho_stroke("Apple", 1);
    Quad* halo = ho_hint_halo();
    ho_hint(0);
    ASSERT_TRUE(eventually([&] { return !quad_is_hidden(halo); }));
    EXPECT_EQ(ho_hint_stars()->emitting, 1);
    // The curve rises towards the upper corners before it comes down on "b".
    EXPECT_TRUE(eventually([&] { return halo->y > 400; }));
    EXPECT_TRUE(eventually([&] { return std::fabs(halo->x - 200) < 1 && std::fabs(halo->y - 300) < 1; }));
    EXPECT_TRUE(eventually([&] { return quad_is_hidden(halo); }, 4000ms));
    EXPECT_EQ(ho_hint_stars()->emitting, 0);
    EXPECT_TRUE(eventually([] { return ho_effect_threads_running() == 0; }));
}

TEST_F(HiddenObjects, HintStopsAtOnceWhenTheCloseUpCloses) {
    load("ho_test/scene");
    Quad* halo = ho_hint_halo();
    ho_hint(0);
    ho_hint(0); // waits for the first
    ASSERT_TRUE(eventually([&] { return !quad_is_hidden(halo); }));
    gameplay_close_overlay();
    EXPECT_TRUE(quad_is_hidden(halo));
    EXPECT_EQ(ho_hint_stars()->emitting, 0);
    EXPECT_EQ(ho_hint_smoke()->emitting, 0);
    // Neither flight goes on: the second one was asked for before the close.
    EXPECT_TRUE(eventually([] { return ho_effect_threads_running() == 0; }, 500ms));
    EXPECT_TRUE(quad_is_hidden(halo));
}

// Scripts register and strike on their threads while the main thread rebuilds
// the list, hints fly and are cancelled, and the table is cleared.
TEST_F(HiddenObjects, ScriptsAddAndStrikeWhileTheListIsRebuiltAndAHintFlies) {
    load("ho_test/scene"); // its "on_complete" runs whenever a round is complete
    ho_clear();
    hidden_objects_init(FOUND, 0);
    std::atomic<bool> done{false};
    // Four names of two instances: at most eight strokes count, whatever the order.
    const char* const keys[] = {"K0", "K1", "K2", "K3"};
    auto adder = [&] {
        for (int i = 0; !done; ++i) {
            const int k = i % 4;
            ho_add(ROOM, std::string(1, 'a' + k), keys[k], 2, 0, 1 + i % 2, 10.0f * i, 20);
            std::this_thread::sleep_for(1ms);
        }
    };
    auto striker = [&] {
        for (int i = 0; !done; ++i) {
            ho_stroke(keys[i % 4], 1 + i % 2);
            std::this_thread::sleep_for(3ms);
        }
    };
    auto hinter = [&] {
        for (int i = 0; !done; ++i) {
            ho_hint(i % 2);
            std::this_thread::sleep_for(60ms);
            if (i % 3 == 2) ho_cancel_hint();
        }
    };
    auto clearer = [&] {
        while (!done) {
            std::this_thread::sleep_for(150ms);
            ho_clear();
            hidden_objects_init(FOUND, 0);
        }
    };
    std::thread threads[] = {std::thread(adder), std::thread(adder), std::thread(striker),
                             std::thread(hinter), std::thread(clearer)};
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end) {
        ho_request_rebuild();
        ho_rebuild_if_requested();
        ho_list_lines();
        std::this_thread::sleep_for(2ms);
    }
    done = true;
    for (std::thread& t : threads)
        t.join();
    ho_cancel_hint();
    EXPECT_TRUE(quad_is_hidden(ho_hint_halo()));
    EXPECT_GE(ho_remaining_total(), 0);
}
} // namespace
