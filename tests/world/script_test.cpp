// The script host and the script API for objects: loading and calling,
// handler threads and their error lines, the interpreter lock (waiting
// handlers run side by side while the main thread goes on), lookups in both
// locations, drag, sparkles, and the full list of registered names.
#include "core/requests.h"
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world/script.h"
#include "world/script_api.h"
#include "world_fixture.h"

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

class Script : public world_test::DataTree {
protected:
    void SetUp() override {
        DataTree::SetUp();
        picture("common/sparkle.png", 4, 4);
        picture("common/star.png", 4, 4);
        picture("p.png", 4, 4);
        script_init();
        main = location_new(scene, cache);
        overlay = location_new(scene, cache);
        location_set_main(main.get());
        location_set_overlay(overlay.get());
    }
    void TearDown() override {
        script_close();
        location_set_main(nullptr);
        location_set_overlay(nullptr);
        location_clear(main.get());
        location_clear(overlay.get());
        inventory_hold("");
        DataTree::TearDown();
    }
    // Loads a location file and its script into the main (or overlay) location.
    void load(const std::string& name, const std::string& text, const std::string& script,
              bool into_overlay = false) {
        data(name, text);
        if (!script.empty()) data(name + ".lua", script);
        location_load(into_overlay ? overlay.get() : main.get(), name, false, into_overlay);
    }
    void wait_for_handlers() {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (script_handlers_running() > 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(script_handlers_running(), 0);
    }
    bool lua(const std::string& code) { return script_run_string(code); }
    LocationObject* in_main(const char* name) { return location_find(main.get(), name); }
    LocationObject* in_overlay(const char* name) { return location_find(overlay.get(), name); }

    std::unique_ptr<Location> main, overlay;
};

TEST_F(Script, RegistersEveryObjectFunction) {
    const std::vector<std::string> expected = {"wait",
                                               "restore",
                                               "show",
                                               "hide",
                                               "appear",
                                               "disappear",
                                               "disappear_and_hide",
                                               "cursor",
                                               "color",
                                               "rotate",
                                               "blending",
                                               "animate_rotation",
                                               "animate_linear",
                                               "animate_sinealpha",
                                               "animate_moveto",
                                               "animate_movefrom",
                                               "animate_none",
                                               "animate_diary",
                                               "particle_system_stop",
                                               "set_position",
                                               "set_alpha",
                                               "spark",
                                               "spark_xy",
                                               "drag",
                                               "dragged",
                                               "set_mode",
                                               "set_scrollable_mode"};
    EXPECT_EQ(script_api_names(), expected);
    for (const std::string& name : expected)
        EXPECT_TRUE(lua("assert(type(" + name + ") == 'function')")) << name;
    EXPECT_TRUE(lua("assert(string.format and math.sin and table.insert and os.time)")); // standard libraries
}

TEST_F(Script, LocationInitRunsAtLoadAndAMissingScriptRunsNone) {
    load("rooms/a", "STATIC a BEGIN TEXTURE p.png END\n",
         "function location_init() set_alpha('a', 0.25) end\n");
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.25f);
    // No script: the earlier location_init does not run for this location.
    testing::internal::CaptureStderr();
    load("rooms/b", "STATIC a BEGIN TEXTURE p.png ALPHA 0.5 END\n", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.5f);
    // An empty location file still runs its script's location_init.
    load("rooms/c", "", "function location_init() spark_xy(1, 2) set_mode(1) end\n");
    EXPECT_EQ(location_name(main.get()), "rooms/c");
}

TEST_F(Script, LaterScriptsRedefineFunctionsAndFailuresAreReported) {
    load("rooms/a", "STATIC a BEGIN END\n",
         "function f() set_alpha('a', 0.1) end\nfunction g() error('bad') end\n");
    load("rooms/b", "STATIC a BEGIN END\n", "function f() set_alpha('a', 0.2) end\n");
    script_call("f");
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.2f);
    testing::internal::CaptureStderr();
    script_call("g"); // defined by the first script, still there
    script_call("undefined_function");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: share/frostwick/rooms/b.lua: LUA syntax error in function g.\n");
}

TEST_F(Script, HandlerNamingNothingPrintsNotAFunction) {
    load("rooms/a", "", "x = 5\n");
    testing::internal::CaptureStderr();
    script_run_handler("nobody", 0);
    wait_for_handlers();
    script_run_handler("x", 0);
    wait_for_handlers();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: share/frostwick/rooms/a.lua: Not a function: nobody ((null)).\n"
              "ERROR: share/frostwick/rooms/a.lua: Not a function: x (5).\n");
}

TEST_F(Script, FailingHandlerStillReleasesTheHeldItemAndTheDrag) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 20 Z 3 TEXTURE p.png END\nSTATIC t BEGIN END\n",
         "function grab() drag('a', 't') end\nfunction use()\n error('boom')\nend\n");
    script_run_handler("grab", 0);
    wait_for_handlers();
    EXPECT_TRUE(drag_in_progress());
    EXPECT_EQ(in_main("t")->quad->skipped, 1);
    inventory_hold("key");
    scene->cursor_override = textures_find(cache, "share/frostwick/p.png");
    testing::internal::CaptureStderr();
    script_run_handler("use", 1);
    wait_for_handlers();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: share/frostwick/rooms/a.lua: use: share/frostwick/rooms/a.lua:3: boom.\n");
    EXPECT_TRUE(inventory_is_held(""));
    EXPECT_EQ(scene->cursor_override, nullptr);
    EXPECT_FALSE(drag_in_progress());
    EXPECT_EQ(in_main("t")->quad->skipped, 0);
    EXPECT_FLOAT_EQ(in_main("a")->quad->depth, 3.0f);
    EXPECT_FLOAT_EQ(in_main("a")->quad->x, 10.0f);
}

TEST_F(Script, HandlerThatStartsADragKeepsIt) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 20 END\n", "function grab() drag('a', 'missing') end\n");
    script_run_handler("grab", 1);
    wait_for_handlers();
    EXPECT_TRUE(drag_in_progress());
    EXPECT_TRUE(lua("assert(dragged('A') and not dragged('b') and not dragged(''))"));
    EXPECT_FLOAT_EQ(in_main("a")->quad->depth, 9.9f);
    EXPECT_EQ(in_main("a")->quad->anim, QUAD_ANIM_FOLLOW_MOUSE);
    drag_end();
    EXPECT_TRUE(lua("assert(not dragged('a') and dragged('') and dragged())"));
}

TEST_F(Script, ADragEndsWithTheLocationOfItsObject) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 20 Z 3 END\nSTATIC t BEGIN END\n", "");
    EXPECT_TRUE(lua("drag('a', 't')"));
    EXPECT_TRUE(drag_in_progress());
    // The next location has an animated object of the same name.
    load("rooms/b", "STATIC a BEGIN POSITION 300 400 Z 2 ANIMATION ROTATION 5 END\n", "");
    EXPECT_FALSE(drag_in_progress());
    EXPECT_TRUE(lua("assert(not dragged('a'))"));
    drag_end(); // a click that hits nothing leaves the namesake alone
    Quad* a = in_main("a")->quad;
    EXPECT_FLOAT_EQ(a->x, 300.0f);
    EXPECT_FLOAT_EQ(a->y, 400.0f);
    EXPECT_FLOAT_EQ(a->depth, 2.0f);
    EXPECT_EQ(a->anim, QUAD_ANIM_ROTATE);
}

TEST_F(Script, ADropTargetIsShownWhenItsDragEndsWithTheCloseUpOrForgottenWithIt) {
    const char* room = "STATIC t BEGIN END\nSTATIC d BEGIN POSITION 5 5 Z 4 END\n";
    const char* close = "STATIC c BEGIN END\nSTATIC u BEGIN END\n";
    load("rooms/main", room, "");
    load("rooms/close", close, "", true);
    // Dragging from the close-up over the room: closing it ends the drag and the target is back.
    EXPECT_TRUE(lua("drag('c', 't')"));
    EXPECT_EQ(in_main("t")->quad->skipped, 1);
    location_clear(overlay.get());
    EXPECT_FALSE(drag_in_progress());
    EXPECT_EQ(in_main("t")->quad->skipped, 0);

    // Dragging from the room over the close-up: closing it drops only the target.
    load("rooms/close", close, "", true);
    EXPECT_TRUE(lua("drag('d', 'u')"));
    EXPECT_EQ(in_overlay("u")->quad->skipped, 1);
    location_clear(overlay.get());
    EXPECT_TRUE(lua("assert(dragged('d'))"));
    load("rooms/close", close, "", true);
    EXPECT_TRUE(lua("hide('u')"));
    drag_end();
    EXPECT_EQ(in_overlay("u")->quad->skipped, 1); // the new close-up's own u stays hidden
    EXPECT_FLOAT_EQ(in_main("d")->quad->depth, 4.0f);
    EXPECT_NE(in_main("d")->quad->anim, QUAD_ANIM_FOLLOW_MOUSE);
}

TEST_F(Script, WaitingHandlersRunSideBySideWhileTheMainThreadGoesOn) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 CURSOR HAND END\nSTATIC b BEGIN END\n",
         "function one() wait(0.6) set_alpha('a', 0.3) end\nfunction two() wait(0.6) set_alpha('b', 0.4) "
         "end\n");
    const auto start = Clock::now();
    script_run_handler("one", 0);
    script_run_handler("two", 0);
    // Hovering, drawing and other script calls are not held up by the waits.
    for (int frame = 0; frame < 10; ++frame) {
        const auto before = Clock::now();
        location_treat_over(main.get(), 10, 10);
        scene_draw(scene);
        EXPECT_TRUE(lua("set_alpha('b', 0.9)"));
        EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    wait_for_handlers();
    const auto took = Clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1100)); // not 1.2 s: the second did not wait for the first
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.3f);
    EXPECT_FLOAT_EQ(in_main("b")->quad->alpha, 0.4f);
}

TEST_F(Script, SynchronousCallsOnOtherThreadsRunOnStacksOfTheirOwn) {
    // A close-up's location_init runs on the script thread that called sub
    // while another call may wait in an engine function: each must keep its
    // own locals and return to its own caller.
    requests_record_main_thread();
    ASSERT_TRUE(lua("total = 0\n"
                    "function slow() local mine = 1 wait(0.2) total = total + mine end\n"
                    "function quick() local mine = 10 total = total + mine end"));
    std::thread waiting([] { script_call("slow"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::thread other([] { script_call("quick"); });
    other.join();
    waiting.join();
    ASSERT_TRUE(lua("assert(total == 11, 'total is ' .. total)"));
}

TEST_F(Script, CloseEndsWaitingHandlers) {
    load("rooms/a", "",
         "function forever() while true do wait(10) end end\n"
         "function spin() while true do end end\n");
    script_run_handler("forever", 0);
    script_run_handler("spin", 0); // never calls the engine: the interpreter ends it
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = Clock::now();
    script_close();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(script_is_open());
    script_init(); // for TearDown, and to show init works again
}

// Found by the script-functions fuzzer: wait(0/0) converted NaN to clock ticks.
TEST_F(Script, WaitOfNoNumberIsNoWaitAndAnEndlessOneLastsUntilClose) {
    load("rooms/a", "", "function endless() wait(math.huge) end\n");
    const auto start = Clock::now();
    EXPECT_TRUE(lua("wait(0/0) wait(-0/0) wait(-1) wait(-math.huge) wait(0) wait('x')"));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    script_run_handler("endless", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(script_handlers_running(), 1);
    script_close();
    EXPECT_EQ(script_handlers_running(), 0);
    script_init(); // for TearDown
}

// A game's end stops its handlers without waiting for them: one asleep in
// wait wakes and its next call does nothing, one looping in Lua without
// engine calls is ended by the interpreter, neither reports an error, and
// the main thread has the interpreter again at once. Until the next game no
// handler starts.
TEST_F(Script, EndingTheGameStopsItsHandlersWithoutWaitingForThem) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 END\n",
         "function sleeper() wait(30) set_alpha('a', 0.5) woke = true end\n"
         "function spinner() while true do end end\n"
         "function stubborn() while true do pcall(function() while true do end end) pcall(wait, 1) end end\n"
         "function later() later_ran = true end\n");
    testing::internal::CaptureStderr();
    script_run_handler("sleeper", 0);
    script_run_handler("spinner", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(script_handlers_running(), 2);
    const auto start = Clock::now();
    script_end_game(); // returns at once: the main thread never waits for a handler
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(script_game_in_play());
    EXPECT_TRUE(lua("assert(woke == nil)")); // the interpreter is free again
    wait_for_handlers();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(lua("assert(woke == nil)"));
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 1.0f);

    script_run_handler("later", 0); // no game in play: nothing starts
    EXPECT_EQ(script_handlers_running(), 0);
    wait_for_handlers();
    EXPECT_TRUE(lua("assert(later_ran == nil)"));
    // The main thread's own calls belong to no game and still act.
    EXPECT_TRUE(lua("set_alpha('a', 0.7)"));
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.7f);
    script_begin_game();
    script_run_handler("later", 0);
    wait_for_handlers();
    EXPECT_TRUE(lua("assert(later_ran == true)"));

    // A loop that catches the errors ending it, and loops on, is ended too.
    script_run_handler("stubborn", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    script_end_game();
    wait_for_handlers();
}

TEST_F(Script, ShowAndHideActOnBothLocations) {
    load("rooms/main", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 CURSOR HAND END\n", "");
    load("rooms/close", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 CURSOR HAND END\n", "", true);
    EXPECT_TRUE(lua("hide('a')"));
    EXPECT_EQ(in_main("a")->enabled, 0);
    EXPECT_EQ(in_overlay("a")->enabled, 0);
    EXPECT_EQ(in_overlay("a")->quad->skipped, 1);
    EXPECT_TRUE(lua("show('a') hide() show(nil)"));
    EXPECT_EQ(in_main("a")->enabled, 1);
    EXPECT_EQ(in_overlay("a")->enabled, 1);
    // Functions that name one object take the main location's first.
    EXPECT_TRUE(lua("set_alpha('a', 0.7)"));
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.7f);
    EXPECT_FLOAT_EQ(in_overlay("a")->quad->alpha, 1.0f);
}

TEST_F(Script, HideThenAppearAndDisappearLeavesItClickable) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 CURSOR HAND END\n", "");
    EXPECT_TRUE(lua("hide('a') appear('a', 0.5)"));
    EXPECT_EQ(in_main("a")->enabled, 1);
    EXPECT_EQ(in_main("a")->quad->skipped, 0);
    EXPECT_EQ(in_main("a")->quad->anim, QUAD_ANIM_FADE_IN);
    EXPECT_NE(location_pick(main.get(), 10, 10), nullptr);
    EXPECT_TRUE(lua("disappear('a', 0.5)"));
    EXPECT_EQ(in_main("a")->quad->anim, QUAD_ANIM_FADE_OUT);
    EXPECT_NE(location_pick(main.get(), 10, 10), nullptr);
}

TEST_F(Script, SetPositionKeepsTheHitAreaAndRestoreUndoesIt) {
    load("rooms/a", "STATIC a BEGIN POSITION 100 100 SIZE 10 10 Z 2 CURSOR HAND END\n", "");
    EXPECT_TRUE(lua("set_position('a', 500, 500)"));
    EXPECT_FLOAT_EQ(in_main("a")->quad->x, 500.0f);
    EXPECT_NE(location_pick(main.get(), 100, 100), nullptr);
    EXPECT_EQ(location_pick(main.get(), 500, 500), nullptr);
    in_main("a")->quad->scale_x = 3;
    EXPECT_TRUE(lua("restore('a')"));
    EXPECT_FLOAT_EQ(in_main("a")->quad->x, 100.0f);
    EXPECT_FLOAT_EQ(in_main("a")->quad->scale_x, 1.0f);
}

TEST_F(Script, ObjectFunctionsChangeTheirKindsOnly) {
    load("rooms/a",
         "STATIC s BEGIN POSITION 100 100 END PARTICLES p BEGIN POSITION 1 2 END PORTAL d BEGIN END "
         "STATIC target BEGIN POSITION 300 400 END\n",
         "");
    EXPECT_TRUE(
        lua("color('s', 0xFF8000) color('p', 0x0000FF) rotate('s', 45) rotate('p', 90) "
            "blending('s', 1.7) blending('d', 1) cursor('d', 7) set_alpha('p', 0.1) "
            "animate_moveto('s', 'target', 2) animate_moveto('s', 'nowhere', 5) particle_system_stop('p')"));
    EXPECT_FLOAT_EQ(in_main("s")->quad->g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(in_main("p")->system->start_b, 1.0f);
    EXPECT_FLOAT_EQ(in_main("s")->quad->rotation, 45);
    EXPECT_FLOAT_EQ(in_main("p")->system->angle, 90);
    EXPECT_EQ(in_main("s")->quad->blend, 1);
    EXPECT_EQ(in_main("d")->quad->blend, 0); // portals keep their blending
    EXPECT_EQ(in_main("d")->cursor, 7);
    EXPECT_EQ(in_main("s")->quad->anim, QUAD_ANIM_MOVE_TO);
    EXPECT_FLOAT_EQ(in_main("s")->quad->p1, 300); // the target's declared position
    EXPECT_EQ(in_main("p")->system->emitting, 0);
}

// Found by the script-functions fuzzer: blending converted its number to int out of range.
TEST_F(Script, BlendingTakesNumbersBeyondIntLikeEveryIntegerArgument) {
    load("rooms/a", "STATIC s BEGIN END\n", "");
    EXPECT_TRUE(lua("blending('s', 3.38915e12) blending('s', 0/0) blending('s', -1/0)"));
    EXPECT_TRUE(lua("blending('s', 1)"));
    EXPECT_EQ(in_main("s")->quad->blend, 1);
}

TEST_F(Script, DisappearAndHideHidesAgainAfterALaterAnimation) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 TEXTURE p.png CURSOR HAND END\n", "");
    auto draw_until = [&](auto done) {
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (!done() && Clock::now() < deadline) {
            scene_draw(scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    EXPECT_TRUE(lua("disappear_and_hide('a', 0.05)"));
    EXPECT_TRUE(draw_until([&] { return in_main("a")->enabled == 0; }));
    EXPECT_TRUE(lua("show('a') appear('a', 0.05)"));
    EXPECT_EQ(in_main("a")->enabled, 1);
    EXPECT_TRUE(draw_until([&] { return in_main("a")->enabled == 0; }));
}

TEST_F(Script, LocationChangeRemovesSparklesAtOnce) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 10 END\n", "");
    const size_t before = scene_nodes();
    EXPECT_TRUE(lua("spark('a') spark('nothing')"));
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (scene_nodes() < before + 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(scene_nodes(), before + 2);
    const auto start = Clock::now();
    load("rooms/b", "", "");
    while (scene_nodes() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(scene_nodes(), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300)); // not the 1.8 s a sparkle lives
}

// A sparkle would draw over an open close-up: opening one ends those that
// run, and none starts while it is open.
TEST_F(Script, NoSparkleDrawsOverAnOpenCloseUp) {
    load("rooms/a", "STATIC look BEGIN POSITION 100 100 SIZE 10 10 INSPECT p.png END\n", "");
    const size_t before = scene_nodes();
    EXPECT_TRUE(lua("spark_xy(10, 10)"));
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (scene_nodes() < before + 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(scene_nodes(), before + 2);
    EXPECT_EQ(location_treat_click(main.get(), 100, 100), 1);
    while (scene_nodes() > before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(scene_nodes(), before);
    EXPECT_TRUE(lua("spark_xy(10, 10)"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(scene_nodes(), before);
}

TEST_F(Script, ClickStartsTheHandlerWithTheHoldingFlag) {
    load("rooms/a", "STATIC a BEGIN POSITION 10 10 SIZE 10 10 ON_CLICK use END\n",
         "function use() set_alpha('a', 0.2) end\n");
    inventory_hold("key");
    EXPECT_EQ(location_treat_click(main.get(), 10, 10), 1);
    wait_for_handlers();
    EXPECT_FLOAT_EQ(in_main("a")->quad->alpha, 0.2f);
    EXPECT_TRUE(inventory_is_held("")); // released after the handler ran
}
} // namespace
