// The location runtime: picking by depth, order, alpha and edges; the cursor
// per kind; clicks on portals, items, close-ups and frame sequences; and hit
// tests and hovering racing a thread that clears and reloads the location.
#include "render/animation.h"
#include "render/quad.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world_fixture.h"

#include <chrono>
#include <thread>

namespace {
using world_test::DataTree;

class LocationRuntime : public DataTree {
protected:
    void SetUp() override {
        DataTree::SetUp();
        picture("p.png", 4, 4);
        // Left half alpha 15 (clicks fall through), right half alpha 16 (clicks hit).
        world_test::write_png(data_path("half.png"), 10, 10,
                              [](int x, int) { return x < 5 ? 0xFFFFFF0Fu : 0xFFFFFF10u; });
        location = location_new(scene, cache);
    }
    void TearDown() override {
        location_clear(location.get());
        DataTree::TearDown();
    }
    void load(const std::string& text) {
        data("t", text);
        testing::internal::CaptureStderr();
        location_load(location.get(), "t", false, false);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    std::string picked(float x, float y) {
        LocationObject* o = location_pick(location.get(), x, y);
        return o ? o->name : "none";
    }
    int cursor_over(float x, float y) {
        location_treat_over(location.get(), x, y);
        return scene->cursor_kind;
    }
    LocationObject* find(const char* name) { return location_find(location.get(), name); }

    std::unique_ptr<Location> location;
};

TEST_F(LocationRuntime, PicksTheNearestThenTheFirstDeclared) {
    load("STATIC back BEGIN POSITION 100 100 SIZE 100 100 Z 1 CURSOR HAND END\n"
         "STATIC twin BEGIN POSITION 100 100 SIZE 100 100 Z 1 CURSOR HAND END\n"
         "STATIC front BEGIN POSITION 120 100 SIZE 20 20 Z 2 CURSOR EYE END\n"
         "STATIC plain BEGIN POSITION 300 300 SIZE 20 20 Z 9 END\n");
    EXPECT_EQ(picked(60, 100), "back"); // equal depths: the first declared
    EXPECT_EQ(picked(120, 100), "front");
    EXPECT_EQ(picked(50, 50), "back");    // the corner is inside
    EXPECT_EQ(picked(49.9f, 50), "none"); // just outside
    EXPECT_EQ(picked(130, 110), "front"); // the far corner of the front object
    EXPECT_EQ(picked(300, 300), "none");  // not interactive
}

TEST_F(LocationRuntime, AlphaBelowSixteenFallsThrough) {
    load("STATIC under BEGIN POSITION 100 100 SIZE 40 40 Z 1 CURSOR HAND END\n"
         "STATIC glass BEGIN POSITION 100 100 SIZE 10 10 Z 2 TEXTURE half.png CURSOR EYE END\n"
         "STATIC frame BEGIN POSITION 200 100 SIZE 10 10 Z 2 TEXTURE half.png IGNORE_ALPHA CURSOR EYE END\n");
    EXPECT_EQ(picked(97, 100), "under");  // alpha 15
    EXPECT_EQ(picked(101, 100), "glass"); // alpha 16
    EXPECT_EQ(picked(197, 100), "frame"); // transparency ignored
}

TEST_F(LocationRuntime, HiddenObjectsAreNeverPicked) {
    load("STATIC a BEGIN POSITION 100 100 SIZE 10 10 CURSOR HAND END\n"
         "STATIC b BEGIN POSITION 200 100 SIZE 10 10 CURSOR HAND END\n"
         "PARTICLES c BEGIN POSITION 300 100 SIZE 10 10 Z 5 END\n"
         "STATIC d BEGIN POSITION 300 100 SIZE 10 10 Z 1 CURSOR HAND END\n");
    quad_hide(find("a")->quad);
    location_set_enabled(location.get(), "b", false);
    EXPECT_EQ(picked(100, 100), "none");
    EXPECT_EQ(picked(200, 100), "none");
    EXPECT_EQ(find("b")->quad->skipped, 1);
    location_set_enabled(location.get(), "b", true);
    EXPECT_EQ(picked(200, 100), "b");
    // A particle emitter takes the point by its rectangle, though it does nothing.
    EXPECT_EQ(picked(300, 100), "c");
    EXPECT_EQ(location_treat_click(location.get(), 300, 100), 0);
    location_set_enabled(location.get(), "c", false);
    EXPECT_EQ(picked(300, 100), "d");
}

TEST_F(LocationRuntime, CursorPerKindAndTheCursorOverride) {
    load("PORTAL fwd BEGIN POSITION 10 10 SIZE 10 10 DIRECTION FORWARD END\n"
         "PORTAL right BEGIN POSITION 30 10 SIZE 10 10 DIRECTION RIGHT END\n"
         "PORTAL left BEGIN POSITION 50 10 SIZE 10 10 DIRECTION LEFT END\n"
         "PORTAL back BEGIN POSITION 70 10 SIZE 10 10 DIRECTION BACKWARD END\n"
         "PORTAL talk BEGIN POSITION 90 10 SIZE 10 10 DIRECTION LEFT END\n"
         "ITEM key BEGIN POSITION 110 10 SIZE 10 10 END\n"
         "STATIC look BEGIN POSITION 130 10 SIZE 10 10 INSPECT p.png END\n"
         "FRAMESEQ seq BEGIN END\n"
         "STATIC play BEGIN POSITION 150 10 SIZE 10 10 FRAMESEQ seq END\n"
         "STATIC use BEGIN POSITION 170 10 SIZE 10 10 ON_CLICK use END\n"
         "STATIC eye BEGIN POSITION 190 10 SIZE 10 10 INSPECT p.png CURSOR EYE END\n"
         "STATIC chat BEGIN POSITION 210 10 SIZE 10 10 CURSOR DIALOG END\n");
    // A portal's CURSOR line is not in its table, so its direction decides; a
    // STATIC's CURSOR replaces what its kind asks for.
    const std::pair<float, int> cases[] = {
        {10, CURSOR_ARROW_UP}, {30, CURSOR_ARROW_RIGHT}, {50, CURSOR_ARROW_LEFT}, {70, CURSOR_ARROW_DOWN},
        {110, CURSOR_HAND},    {130, CURSOR_MAGNIFIER},  {150, CURSOR_HAND},      {170, CURSOR_REGULAR},
        {190, CURSOR_EYE},     {210, CURSOR_DIALOG},     {500, CURSOR_REGULAR},
    };
    for (auto [x, cursor] : cases) {
        scene->cursor_kind = 9;
        EXPECT_EQ(cursor_over(x, 10), cursor) << x;
    }
    find("talk")->cursor = CURSOR_DIALOG; // as a script's cursor call would
    EXPECT_EQ(cursor_over(90, 10), CURSOR_DIALOG);
}

// The click that closes a close-up is spent on it: what lies under the
// picture is not what the player aimed at. While open, the picture lies over
// every object and particle of its location, whatever their depths.
TEST_F(LocationRuntime, CloseUpOpensOverTheLocationAndTheNextClickOnlyClosesIt) {
    load("STATIC look BEGIN POSITION 100 100 SIZE 10 10 INSPECT p.png END\n"
         "ITEM key BEGIN POSITION 300 100 SIZE 10 10 DESCRIPTION p.png END\n"
         "PARTICLES dust BEGIN Z 3.5 POSITION 400 300 SIZE 100 100 END\n");
    Quad* close_up = find("look")->close_up;
    EXPECT_FLOAT_EQ(close_up->depth, 1.0f);
    EXPECT_EQ(location_treat_click(location.get(), 100, 100), 1);
    EXPECT_EQ(location->shown_close_up, close_up);
    EXPECT_TRUE(location_close_up_shown(location.get()));
    EXPECT_FALSE(quad_is_hidden(close_up));
    EXPECT_GT(close_up->depth, 3.5f);
    // While it is open, hovering shows the regular cursor and reports it.
    EXPECT_NE(location_treat_over(location.get(), 300, 100), 0);
    EXPECT_EQ(scene->cursor_kind, CURSOR_REGULAR);
    // The next click closes it and nothing else: the item under the pointer stays.
    EXPECT_EQ(location_treat_click(location.get(), 300, 100), 1);
    EXPECT_TRUE(quad_is_hidden(close_up));
    EXPECT_EQ(location->shown_close_up, nullptr);
    EXPECT_FLOAT_EQ(close_up->depth, 1.0f);
    EXPECT_NE(find("key")->quad->anim, QUAD_ANIM_FLY_TO_PANEL);
    // Closed, the next click acts again.
    EXPECT_EQ(location_treat_click(location.get(), 300, 100), 1);
    EXPECT_EQ(find("key")->quad->anim, QUAD_ANIM_FLY_TO_PANEL);
    // A click on nothing closes it too.
    location_treat_click(location.get(), 100, 100);
    EXPECT_EQ(location_treat_click(location.get(), 600, 600), 1);
    EXPECT_TRUE(quad_is_hidden(close_up));
}

std::string g_went_to; // the destination the location-change hook was given

TEST_F(LocationRuntime, HandlerWinsOverCloseUpAndPortalsAct) {
    load("STATIC both BEGIN POSITION 100 100 SIZE 10 10 ON_CLICK use INSPECT p.png END\n"
         "PORTAL door BEGIN POSITION 200 100 SIZE 10 10 DESTINATION rooms/hall END\n"
         "STATIC plain BEGIN POSITION 300 100 SIZE 10 10 CURSOR HAND END\n");
    location_set_hooks({[](const std::string& destination) { g_went_to = destination; }, nullptr});
    EXPECT_EQ(location_treat_click(location.get(), 100, 100), 1);
    EXPECT_EQ(location->shown_close_up, nullptr);
    EXPECT_EQ(g_went_to, "");
    EXPECT_EQ(location_treat_click(location.get(), 200, 100), 1);
    EXPECT_EQ(g_went_to, "rooms/hall");
    EXPECT_EQ(location_treat_click(location.get(), 300, 100), 0);
    location_set_hooks({});
}

TEST_F(LocationRuntime, FrameSequencePlaysItsCyclesAndShowsTheOwnerAgain) {
    picture("f1.png", 2, 2, 0xFF0000FF);
    picture("f2.png", 2, 2, 0x00FF00FF);
    load("FRAMESEQ seq BEGIN TEXTURE f1.png TEXTURE f2.png CYCLES 2 INTERVAL 0.01 SHOW_OWNER TRUE END\n"
         "STATIC lever BEGIN POSITION 100 100 SIZE 4 4 TEXTURE p.png FRAMESEQ seq END\n");
    LocationObject* seq = find("seq");
    Quad* owner = find("lever")->quad;
    EXPECT_EQ(location_treat_click(location.get(), 100, 100), 1);
    EXPECT_TRUE(quad_is_hidden(owner));
    EXPECT_EQ(seq->cycles_left, 2);
    // The worker plays both cycles, then hides its quad and shows the owner again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seq->cycles_left != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(seq->cycles_left, 0);
    while (quad_is_hidden(owner) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(quad_is_hidden(owner));
    EXPECT_TRUE(quad_is_hidden(seq->quad));
}

// One thread clears and reloads the location while this one hit-tests it:
// no list is walked while it changes and no object is used after it is freed.
TEST_F(LocationRuntime, HitTestsRaceClearAndReload) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "STATIC s" + std::to_string(i) + " BEGIN POSITION " + std::to_string(50 + i * 10) +
                " 100 SIZE 30 30 Z " + std::to_string(i % 3) +
                " TEXTURE half.png INSPECT p.png END\n"
                "FRAMESEQ f" +
                std::to_string(i) +
                " BEGIN TEXTURE p.png INTERVAL 0.001 CYCLES 3 END\n"
                "ITEM i" +
                std::to_string(i) + " BEGIN POSITION " + std::to_string(50 + i * 10) +
                " 200 SIZE 30 30 DESCRIPTION p.png END\n";
    load(text);
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 40; ++round) {
            location_load(location.get(), "t", true, true);
            if (round % 5 == 0) location_clear(location.get());
        }
        done = true;
    });
    while (!done) {
        for (float x = 40; x < 260; x += 7) {
            location_treat_over(location.get(), x + 212, 100 + 159);
            location_treat_click(location.get(), x, 200);
            location_treat_click(location.get(), x + 212, 100 + 159);
        }
        location_set_enabled(location.get(), "s3", true);
    }
    loader.join();
    EXPECT_EQ(location_object_count(location.get()), 60u);
    EXPECT_EQ(location_treat_click(location.get(), 50, 200), 1); // the reloaded item still answers
}
// Hovering while another thread loads objects with close-ups: the cursor
// reads each close-up only as the loader left it under the lock.
TEST_F(LocationRuntime, HoverRacesALoadThatAddsCloseUps) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "STATIC s" + std::to_string(i) + " BEGIN POSITION " + std::to_string(50 + i * 10) +
                " 100 SIZE 30 30 INSPECT p.png END\n";
    load(text);
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 30; ++round)
            location_load(location.get(), "t", false, false);
        done = true;
    });
    while (!done)
        for (float x = 40; x < 360; x += 5)
            location_treat_over(location.get(), x, 100);
    loader.join();
    EXPECT_EQ(cursor_over(50, 100), CURSOR_MAGNIFIER);
}
} // namespace
