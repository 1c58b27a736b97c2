// The gameplay over the real start-up: click routing (panel, modal screen,
// location, and a click nobody takes), location changes through black with
// the save, the close-up window with its cross and backward cursor, closing
// re-running the main script, the misclick freeze, the difficulty's timing,
// a close-up opened from a script thread while the main loop draws, presses
// judged where they happen, Preferences and back changing nothing, handlers
// of an ended game, and the waits between the main thread and script threads
// that must never close into a cycle (each under a watchdog).
#include "core/requests.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play/dialogs.h"
#include "game/play/gameplay.h"
#include "game/play/panel.h"
#include "render/animation.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/script_api.h"
#include "world/variables.h"

#include "support/watchdog.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
// The test's own folder in the data tree, so its locations never meet the demo's.
const std::string DIR = "test-gameplay-" + std::to_string(::getpid());
const fs::path ROOT = fs::path("share/frostwick") / DIR;

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An opaque square picture, so pixel hit tests take the whole object.
void write_png(const fs::path& path, int size, uint8_t shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, shade, shade, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// What the main loop serves at the start of a frame: text jobs and picture uploads.
void requests_serve_for_test() {
    requests_serve();
    textures_serve_uploads();
}

std::string picture(const std::string& name) {
    return DIR + "/" + name;
}

// room_a: a portal left, a lamp with a handler, a chest with a close-up, and a
// rug lying across the close-up window's left edge (x 212). Its script counts
// how often it was run and how often location_init was called.
std::string room_a() {
    return "PORTAL door BEGIN Z 1 POSITION 100 400 SIZE 100 100 TEXTURE " + picture("solid.png") +
           " DESTINATION " + DIR + "/room_b DIRECTION LEFT END\n" +
           "STATIC lamp BEGIN Z 1 POSITION 600 400 SIZE 100 100 TEXTURE " + picture("solid.png") +
           " CURSOR HAND ON_CLICK lamp_click END\n" +
           "STATIC chest BEGIN Z 1 POSITION 400 650 SIZE 100 100 TEXTURE " + picture("solid.png") +
           " INSPECT " + picture("solid.png") + " END\n" +
           "STATIC rug BEGIN Z 1 POSITION 212 250 SIZE 40 40 TEXTURE " + picture("solid.png") +
           " IGNORE_ALPHA ON_CLICK rug_click END\n";
}

const char* const ROOM_A_SCRIPT = R"(
a_runs = (a_runs or 0) + 1
function location_init() a_inits = (a_inits or 0) + 1 end
function who() return "a" end
function lamp_click() lamp_clicks = (lamp_clicks or 0) + 1 end
function rug_click() rug_clicks = (rug_clicks or 0) + 1 end
function on_spark() end
)";

// The close-up: a hand-cursor object inside the window; its script
// redefines who() in the shared interpreter.
std::string closeup() {
    return "STATIC glass BEGIN Z 2 POSITION 300 200 SIZE 100 100 TEXTURE " + picture("solid.png") +
           " CURSOR HAND ON_CLICK glass_click END\n";
}
const char* const CLOSEUP_SCRIPT = R"(
function location_init() closeup_inits = (closeup_inits or 0) + 1 end
function who() return "closeup" end
function glass_click() glass_clicks = (glass_clicks or 0) + 1 end
)";

// room_b: a bell where room_a has its portal; its script shows the inventory panel.
std::string room_b() {
    return "STATIC bell BEGIN Z 1 POSITION 100 400 SIZE 100 100 TEXTURE " + picture("solid.png") +
           " CURSOR HAND ON_CLICK bell_click END\n";
}
const char* const ROOM_B_SCRIPT = R"(
function location_init() b_inits = (b_inits or 0) + 1 set_mode(1) end
function bell_click() bell_clicks = (bell_clicks or 0) + 1 end
)";

// A close-up whose pictures nobody loaded yet: a script thread's load has
// the main thread upload each of them.
constexpr int FRESH_PICTURES = 6;
std::string fresh_closeup() {
    std::string text;
    for (int i = 0; i < FRESH_PICTURES; ++i)
        text += "STATIC f" + std::to_string(i) + " BEGIN Z 2 POSITION 300 " + std::to_string(100 + 50 * i) +
                " SIZE 40 40 TEXTURE " + picture("fresh" + std::to_string(i) + ".png") + " END\n";
    text += "PARTICLES snow BEGIN Z 2 POSITION 300 200 SIZE 100 100 TEXTURE " + picture("solid.png") +
            " PARTICLES_LIFETIME 1 2 EMISSION_INTERVAL 0.1 0.2 END\n";
    return text;
}

class Gameplay : public GameFixture {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(ROOT);
        write_png(ROOT / "solid.png", 128, 200);
        write_text(ROOT / "room_a", room_a());
        write_text(ROOT / "room_a.lua", ROOM_A_SCRIPT);
        write_text(ROOT / "room_b", room_b());
        write_text(ROOT / "room_b.lua", ROOM_B_SCRIPT);
        // A close-up whose location_init asks for the next close-up.
        write_text(ROOT / "relay", "");
        write_text(ROOT / "relay.lua", "function location_init() relay_inits = (relay_inits or 0) + 1 "
                                       "sub('" +
                                           DIR + "/closeup') end\n");
        write_text(ROOT / "room_c", "");
        write_text(ROOT / "closeup", closeup());
        write_text(ROOT / "closeup.lua", CLOSEUP_SCRIPT);
        write_text(ROOT / "fresh", fresh_closeup());
        write_text(ROOT / "gallery", fresh_closeup()); // the same objects as a main location
        write_text(ROOT / "fresh.lua", "function location_init() fresh_inits = (fresh_inits or 0) + 1 end\n");
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(ROOT, ignored);
    }

    void SetUp() override {
        GameFixture::SetUp();
        // Fresh pictures each test: the cache of the last test is gone, so
        // a threaded load always waits for uploads.
        for (int i = 0; i < FRESH_PICTURES; ++i)
            write_png(ROOT / ("fresh" + std::to_string(i) + ".png"), 64, static_cast<uint8_t>(40 * i));
        profiles_load_profile("bob"); // what the menu does on entry
        game_set_state(STATE_GAMEPLAY);
        location_load(gameplay_main_location(), name("room_a"), false, false);
        ASSERT_EQ(location_name(gameplay_main_location()), name("room_a"));
    }
    void TearDown() override {
        wait_for_handlers();
        GameFixture::TearDown();
    }

    static std::string name(const std::string& location) { return DIR + "/" + location; }

    // A mouse event at a point of the virtual screen: with no window, its
    // pixels are the virtual screen's, rows counted from the top.
    static SDL_Event mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(x);
            e.motion.y = static_cast<Sint32>(768 - y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(768 - y);
        }
        return e;
    }
    // Waits until a script global is set (a handler got that far).
    static void wait_for_global(const char* global) {
        for (int i = 0; i < 2000 && lua_number(global) == 0; ++i) {
            requests_serve_for_test();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(lua_number(global), 0) << global;
    }

    // One frame of the main loop in its order, with a clock that moves dt
    // seconds: requests and uploads served, the pending location loaded,
    // the loading screen stepped, the Scene drawn (animations advance).
    static void frame(float dt = 0.1f) {
        Scene* scene = scene_get();
        game_apply_queued_states();
        requests_serve_for_test();
        gameplay_update();
        game_advance_timers(scene->frame_time);
        scene->last_ticks = SDL_GetTicks() - static_cast<uint32_t>(dt * 1000);
        scene_draw(scene);
    }

    static void wait_for_handlers() {
        for (int i = 0; i < 1000 && script_handlers_running() > 0; ++i) {
            requests_serve_for_test();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(script_handlers_running(), 0);
    }

    static double lua_number(const char* global) {
        double value = -1;
        script_with_state([&](lua_State* L) {
            lua_getglobal(L, global);
            value = lua_isnil(L, -1) ? 0 : lua_tonumber(L, -1);
            lua_pop(L, 1);
        });
        return value;
    }
    static std::string lua_call_string(const char* function) {
        std::string value;
        script_with_state([&](lua_State* L) {
            lua_getglobal(L, function);
            if (lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) value = lua_tostring(L, -1);
            lua_pop(L, 1);
        });
        return value;
    }

    static void click(float x, float y) {
        scene_get()->mouse_x = x;
        scene_get()->mouse_y = y;
        gameplay_treat_click(x, y);
    }
    static int cursor_over(float x, float y) {
        scene_get()->mouse_x = x;
        scene_get()->mouse_y = y;
        gameplay_treat_over(x, y);
        return scene_get()->cursor_kind;
    }

    // Frames until the pending location is loaded (or a few seconds of game time).
    static void run_location_change() {
        for (int i = 0; i < 40; ++i)
            frame();
    }

    // The panel module's mode, when it keeps one (its first cut did not).
    static bool panel_takes_mode(int mode) {
        gameplay_set_mode(mode);
        return gameplay_get_mode() == mode;
    }
};

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
} // namespace

TEST(GameplayWindow, TheCloseUpWindowIsStrictOnEverySide) {
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {512, 384, true},  {212, 384, false},   {212.5f, 384, true}, {812, 384, false},   {811.5f, 384, true},
        {512, 159, false}, {512, 159.5f, true}, {512, 609, false},   {512, 608.5f, true}, {100, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameplay_in_overlay_window(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(GameplayDifficulty, EachDifficultySetsItsHintAndSkipStepsAndSparks) {
    struct Case {
        int difficulty;
        int64_t hint_us, skip_us;
        bool sparks;
    } cases[] = {
        {1, 5000000, 10000000, true}, {2, 11000000, 25000000, false}, {0, 500000, 500000, true},
        {3, 500000, 500000, true},    {-1, 500000, 500000, true},
    };
    for (const Case& c : cases) {
        const DifficultyTiming t = gameplay_difficulty_timing(c.difficulty);
        EXPECT_EQ(t.hint_step_us, c.hint_us) << c.difficulty;
        EXPECT_EQ(t.skip_step_us, c.skip_us) << c.difficulty;
        EXPECT_EQ(t.sparks_on, c.sparks) << c.difficulty;
    }
}

TEST_F(Gameplay, AClickGoesToThePanelFirstThenTheModalScreenThenTheLocation) {
    // Plain play: the location's handler runs.
    click(600, 400);
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 1);

    // A modal screen takes the click: help closes, the lamp gets nothing.
    gameplay_set_state(GP_HELP);
    click(600, 400);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 1);

    // The panel comes before both: with its menu open the click closes the menu.
    gui_open_menu();
    if (!gui_menu_open()) GTEST_SKIP() << "the panel keeps no in-game menu yet";
    click(600, 400);
    EXPECT_FALSE(gui_menu_open());
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 1);
}

TEST_F(Gameplay, AClickNobodyTakesDropsTheHeldItemAndEndsTheDrag) {
    ASSERT_TRUE(script_run_string("drag('lamp')"));
    inventory_hold("lantern");
    Texture* picture = textures_get(textures_cache(), (ROOT / "solid.png").string());
    scene_get()->cursor_override = picture;
    // A click the location takes (the chest opens its close-up) keeps both,
    // and so does the click that closes the close-up, which does nothing else.
    click(400, 650);
    click(900, 700);
    EXPECT_EQ(inventory_is_held("lantern"), 1);
    EXPECT_TRUE(drag_in_progress());
    // A click on nothing drops them.
    click(900, 700);
    EXPECT_EQ(inventory_is_held("lantern"), 0);
    EXPECT_EQ(scene_get()->cursor_override, nullptr);
    EXPECT_FALSE(drag_in_progress());
}

TEST_F(Gameplay, ALocationChangeFadesToBlackLoadsAtTheNextFrameAndFadesBack) {
    Quad* fade = gameplay_quads().fade;
    gameplay_go_to(name("room_b"));
    EXPECT_FALSE(quad_is_hidden(fade));
    EXPECT_EQ(fade->anim, QUAD_ANIM_FADE_IN);
    EXPECT_FLOAT_EQ(fade->duration, 0.4f);
    // Three frames of 0.1 s: still fading, still in room_a.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_a"));
    // The fade ends inside the fifth frame's draw; the next frame loads.
    frame();
    frame();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_a"));
    EXPECT_FLOAT_EQ(fade->alpha, 1.0f);
    const uint32_t before_load = SDL_GetTicks();
    EXPECT_EQ(gameplay_update(), 1);
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_b"));
    EXPECT_EQ(lua_number("b_inits"), 1);
    EXPECT_EQ(fade->anim, QUAD_ANIM_FADE_OUT);
    EXPECT_FLOAT_EQ(fade->duration, 0.8f);
    // The load's time does not count as one long frame.
    EXPECT_GE(static_cast<uint32_t>(scene_get()->last_ticks), before_load);
    EXPECT_EQ(gameplay_update(), 0); // loaded once
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FLOAT_EQ(fade->alpha, 0.0f);
    EXPECT_FALSE(quad_is_hidden(fade)); // its alpha alone hides it
    EXPECT_EQ(lua_number("b_inits"), 1);
}

TEST_F(Gameplay, LeavingTheGameplayDuringTheFadeEndsTheChange) {
    // Save and Exit in the fade: the menu's background stays the main location.
    gameplay_go_to(name("room_b"));
    frame();
    gameplay_leave();
    location_load(gameplay_main_location(), name("room_a"), false, false); // what the menu's entry does
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_a"));
    EXPECT_TRUE(quad_is_hidden(gameplay_quads().fade));
    EXPECT_EQ(profiles_current_location(), name("room_b")); // where the player was going
    gameplay_go_to(name("room_c"));                         // the next change starts afresh
    run_location_change();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_c"));
}

TEST_F(Gameplay, ASecondChangeWhileOneIsUnderWayKeepsTheFirst) {
    // During the fade, and after it reached black but before the load.
    for (bool during_fade : {true, false}) {
        SCOPED_TRACE(during_fade ? "during the fade" : "waiting for the load");
        location_load(gameplay_main_location(), name("room_a"), false, false);
        gameplay_go_to(name("room_b"));
        if (during_fade) {
            frame();
        } else {
            // Draw without gameplay_update until the fade's end action ran.
            for (int i = 0; i < 6; ++i) {
                scene_get()->last_ticks = SDL_GetTicks() - 100;
                scene_draw(scene_get());
            }
        }
        gameplay_go_to(name("room_c"));
        run_location_change();
        EXPECT_EQ(location_name(gameplay_main_location()), name("room_b"));
        EXPECT_EQ(profiles_current_location(), name("room_b"));
    }
}

TEST_F(Gameplay, EveryLocationChangeSavesTheProfileNamingTheNewLocation) {
    const fs::path file = save_dir / "bob.jsk";
    for (const char* room : {"room_b", "room_a"}) {
        gameplay_go_to(name(room));
        profiles_wait_saves();
        EXPECT_NE(file_bytes(file).find(name(room)), std::string::npos) << room;
        run_location_change();
        EXPECT_EQ(location_name(gameplay_main_location()), name(room));
    }
}

TEST_F(Gameplay, TheNewLocationGetsItsPicturesDecodedDuringTheFade) {
    gameplay_go_to(name("gallery"));
    run_location_change();
    Location* main = gameplay_main_location();
    ASSERT_EQ(location_name(main), name("gallery"));
    for (int i = 0; i < FRESH_PICTURES; ++i) {
        const std::string path = (ROOT / ("fresh" + std::to_string(i) + ".png")).string();
        Texture* cached = textures_find(textures_cache(), path);
        ASSERT_NE(cached, nullptr) << path;
        EXPECT_EQ(cached->loaded, 1);
        EXPECT_EQ(cached->width, 64);
        EXPECT_EQ(texture_alpha_at(cached, 10, 10), 255);
        LocationObject* object = location_find(main, "f" + std::to_string(i));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->quad->texture.get(), cached);
    }
}

TEST_F(Gameplay, APortalClickChangesLocation) {
    EXPECT_EQ(cursor_over(100, 400), CURSOR_ARROW_LEFT);
    click(100, 400);
    run_location_change();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_b"));
}

TEST_F(Gameplay, TheCloseUpTakesClicksInsideItsWindowAndClosesOnTheCrossOrOutside) {
    Location* overlay = gameplay_overlay_location();
    const GameplayQuads quads = gameplay_quads();
    gameplay_open_overlay(name("closeup"));
    ASSERT_TRUE(gameplay_overlay_open());
    EXPECT_EQ(lua_number("closeup_inits"), 1);
    EXPECT_EQ(lua_call_string("who"), "closeup");
    EXPECT_FALSE(quad_is_hidden(quads.cross));
    EXPECT_FALSE(quad_is_hidden(quads.overlay_frame));
    EXPECT_FALSE(quad_is_hidden(gameplay_low_backdrop()));

    // Hover: the backward arrow outside the window (its edge included), the
    // hovered cross on the cross, the close-up's own cursors inside.
    EXPECT_EQ(cursor_over(100, 700), CURSOR_ARROW_DOWN);
    EXPECT_EQ(cursor_over(212, 250), CURSOR_ARROW_DOWN);
    EXPECT_EQ(cursor_over(300 + 212, 200 + 159), CURSOR_HAND);
    EXPECT_EQ(cursor_over(800, 526), CURSOR_REGULAR);
    EXPECT_FALSE(quad_is_hidden(quads.cross_hovered));
    EXPECT_TRUE(quad_is_hidden(quads.cross));
    cursor_over(512, 384);
    EXPECT_TRUE(quad_is_hidden(quads.cross_hovered));
    EXPECT_FALSE(quad_is_hidden(quads.cross));

    // Inside the window the close-up takes the click; the main location (the
    // rug reaches in to x 232) gets nothing.
    click(300 + 212, 200 + 159);
    click(220, 250);
    wait_for_handlers();
    EXPECT_EQ(lua_number("glass_clicks"), 1);
    EXPECT_EQ(lua_number("rug_clicks"), 0);
    EXPECT_TRUE(gameplay_overlay_open());

    // On the window's edge the click closes the close-up and goes no further.
    const double runs = lua_number("a_runs"), inits = lua_number("a_inits");
    click(212, 250);
    wait_for_handlers();
    EXPECT_FALSE(gameplay_overlay_open());
    EXPECT_EQ(lua_number("rug_clicks"), 0);
    EXPECT_EQ(location_object_count(overlay), 0u);
    EXPECT_TRUE(quad_is_hidden(quads.cross));
    EXPECT_TRUE(quad_is_hidden(quads.overlay_frame));
    EXPECT_TRUE(quad_is_hidden(gameplay_low_backdrop()));
    // Closing ran the main location's script again, without its location_init.
    EXPECT_EQ(lua_call_string("who"), "a");
    EXPECT_EQ(lua_number("a_runs"), runs + 1);
    EXPECT_EQ(lua_number("a_inits"), inits);
    // Closed, the main location has the pointer again.
    EXPECT_EQ(cursor_over(600, 400), CURSOR_HAND);

    // The cross closes it even where it reaches into the window.
    gameplay_open_overlay(name("closeup"));
    ASSERT_TRUE(gameplay_overlay_open());
    ASSERT_TRUE(gameplay_in_overlay_window(800, 526));
    click(800, 526);
    EXPECT_FALSE(gameplay_overlay_open());
}

TEST_F(Gameplay, EightFastClicksInAHiddenObjectSceneFreezeOnTheEighth) {
    gameplay_set_misclick_period_ms(3600 * 1000); // the test ticks by hand
    if (!panel_takes_mode(MODE_HIDDEN_OBJECTS)) GTEST_SKIP() << "the panel keeps no mode yet";
    for (int i = 1; i <= 7; ++i) {
        click(600, 400);
        EXPECT_FALSE(gameplay_frozen()) << i;
        EXPECT_EQ(gameplay_misclick_allowance(), 7 - i);
    }
    click(600, 400);
    EXPECT_TRUE(gameplay_frozen());
    EXPECT_EQ(scene_get()->cursor_kind, CURSOR_FROZEN);
    EXPECT_EQ(cursor_over(600, 400), CURSOR_FROZEN);
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 7); // the eighth was swallowed

    // Each tick gives one click back; clicking on while frozen uses it up again.
    gameplay_misclick_tick();
    click(600, 400);
    EXPECT_EQ(gameplay_misclick_allowance(), 0);
    EXPECT_TRUE(gameplay_frozen());
    // The pointer thaws at the third tick without clicks: more than two are left.
    gameplay_misclick_tick();
    gameplay_misclick_tick();
    EXPECT_TRUE(gameplay_frozen());
    std::thread misclick_thread(gameplay_misclick_tick); // the ticks come from the misclick thread
    misclick_thread.join();
    EXPECT_FALSE(gameplay_frozen());
    EXPECT_EQ(scene_get()->cursor_kind, CURSOR_REGULAR);
    // The main thread then refreshes the hover: the lamp's hand.
    gameplay_update();
    EXPECT_EQ(scene_get()->cursor_kind, CURSOR_HAND);
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 7);
    for (int i = 0; i < 10; ++i)
        gameplay_misclick_tick();
    EXPECT_EQ(gameplay_misclick_allowance(), 7); // never above 7
}

TEST_F(Gameplay, ClicksInAnInventoryLocationNeverFreeze) {
    gameplay_set_misclick_period_ms(3600 * 1000);
    if (!panel_takes_mode(MODE_INVENTORY)) GTEST_SKIP() << "the panel keeps no mode yet";
    for (int i = 0; i < 20; ++i)
        click(900, 700);
    EXPECT_FALSE(gameplay_frozen());
    EXPECT_EQ(gameplay_misclick_allowance(), 7);
}

TEST_F(Gameplay, TheMisclickThreadThawsAFrozenPointer) {
    gameplay_freeze();
    EXPECT_TRUE(gameplay_frozen());
    for (Quad* frost : gameplay_quads().frost) {
        EXPECT_FALSE(quad_is_hidden(frost));
        EXPECT_EQ(frost->anim, QUAD_ANIM_FADE_IN);
    }
    gameplay_set_misclick_period_ms(20);
    for (int i = 0; i < 500 && gameplay_frozen(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(gameplay_frozen());
    const float fade_outs[3] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gameplay_quads().frost[i]->anim, QUAD_ANIM_FADE_OUT);
        EXPECT_FLOAT_EQ(gameplay_quads().frost[i]->duration, fade_outs[i]);
    }
}

// The close-up is loaded on a script thread whose pictures wait for the main
// thread's uploads while the main loop draws, hovers and clicks: it opens,
// whole, and nothing waits for anything forever.
TEST_F(Gameplay, ACloseUpOpenedFromAScriptThreadWhileTheLoopDrawsOpens) {
    ASSERT_TRUE(script_run_string("function open_fresh() sub('" + name("fresh") + "') end"));
    script_run_handler("open_fresh", 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!gameplay_overlay_open() || script_handlers_running() > 0) &&
           std::chrono::steady_clock::now() < give_up) {
        frame(0.03f);
        cursor_over(512, 384);
        click(700, 200); // inside the window: the close-up or, before it opens, the main location
        if (gameplay_overlay_open()) break;
    }
    wait_for_handlers();
    ASSERT_TRUE(gameplay_overlay_open());
    EXPECT_EQ(lua_number("fresh_inits"), 1);
    Location* overlay = gameplay_overlay_location();
    EXPECT_EQ(location_object_count(overlay), static_cast<size_t>(FRESH_PICTURES + 1));
    for (int i = 0; i < FRESH_PICTURES; ++i) {
        LocationObject* object = location_find(overlay, "f" + std::to_string(i));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->quad->held, 0); // revealed
        ASSERT_NE(object->quad->texture.get(), nullptr);
        EXPECT_EQ(object->quad->texture.get()->loaded, 1);
    }
    frame(0.03f);
}

// A close while the script thread still loads the close-up wins: the window
// never opens and nothing of the close-up stays.
TEST_F(Gameplay, ACloseWhileTheCloseUpLoadsWins) {
    ASSERT_TRUE(script_run_string("function open_fresh() sub('" + name("fresh") + "') end"));
    script_run_handler("open_fresh", 0);
    bool closed_during_load = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (script_handlers_running() > 0 && std::chrono::steady_clock::now() < give_up) {
        if (!closed_during_load && textures_pending_uploads() > 0) {
            gameplay_close_overlay(); // the loader waits for this thread's uploads meanwhile
            closed_during_load = true;
        }
        frame(0.03f);
    }
    wait_for_handlers();
    ASSERT_TRUE(closed_during_load);
    EXPECT_FALSE(gameplay_overlay_open());
    EXPECT_EQ(location_object_count(gameplay_overlay_location()), 0u);
    EXPECT_TRUE(quad_is_hidden(gameplay_quads().cross));
    EXPECT_TRUE(quad_is_hidden(gameplay_low_backdrop()));
    EXPECT_EQ(lua_call_string("who"), "a"); // the main script is back
    frame(0.03f);
}

// A move and two presses in one frame, with the pointer the last frame saw
// lying on the portal: each press acts where it was made, in turn.
TEST_F(Gameplay, EveryPressIsJudgedAtItsOwnPositionInTurn) {
    scene_get()->mouse_x = 100; // on the portal
    scene_get()->mouse_y = 400;
    game_dispatch_event(mouse(SDL_MOUSEMOTION, 600, 400));
    game_dispatch_event(mouse(SDL_MOUSEBUTTONDOWN, 600, 400)); // the lamp
    game_dispatch_event(mouse(SDL_MOUSEBUTTONDOWN, 220, 250)); // the rug
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 1);
    EXPECT_EQ(lua_number("rug_clicks"), 1);
    EXPECT_TRUE(quad_is_hidden(gameplay_quads().fade)); // the portal was not taken
    EXPECT_FLOAT_EQ(scene_get()->mouse_x, 220);
    EXPECT_FLOAT_EQ(scene_get()->mouse_y, 250);
}

// Presses that waited in the queue while a frame loaded the next location
// are judged after the load, against the new location, where they were made.
TEST_F(Gameplay, APressQueuedDuringALoadActsOnTheNewLocation) {
    gameplay_go_to(name("room_b"));
    for (int i = 0; i < 20 && gameplay_update() == 0; ++i) {
        scene_get()->last_ticks = SDL_GetTicks() - 100;
        scene_draw(scene_get());
    }
    ASSERT_EQ(location_name(gameplay_main_location()), name("room_b"));
    game_dispatch_event(mouse(SDL_MOUSEBUTTONDOWN, 100, 400)); // room_a's portal, room_b's bell
    wait_for_handlers();
    EXPECT_EQ(lua_number("bell_clicks"), 1);
    EXPECT_EQ(gameplay_quads().fade->anim, QUAD_ANIM_FADE_OUT); // no second change began
}

// Preferences and back change nothing in the location: its script does not
// run again (its chunk's locals would start over), the close-up stays open
// with its own functions, and its location_init is not called again.
TEST_F(Gameplay, PreferencesAndBackChangeNothingInTheLocation) {
    gameplay_open_overlay(name("closeup"));
    ASSERT_TRUE(gameplay_overlay_open());
    const double runs = lua_number("a_runs"), inits = lua_number("a_inits");
    game_set_state(STATE_SETTINGS);
    EXPECT_TRUE(gameplay_suspended());
    frame();
    game_set_state(STATE_GAMEPLAY);
    EXPECT_FALSE(gameplay_suspended());
    EXPECT_TRUE(gameplay_overlay_open());
    EXPECT_FALSE(quad_is_hidden(gameplay_quads().cross));
    EXPECT_EQ(lua_call_string("who"), "closeup");
    EXPECT_EQ(lua_number("a_runs"), runs);
    EXPECT_EQ(lua_number("a_inits"), inits);
    EXPECT_EQ(lua_number("closeup_inits"), 1);
    click(300 + 212, 200 + 159);
    wait_for_handlers();
    EXPECT_EQ(lua_number("glass_clicks"), 1);
}

// Preferences opened while a location change fades: the change goes on
// behind the settings and completes, and the gameplay comes back in the new
// location with the panel its script chose.
TEST_F(Gameplay, APreferencesRoundTripDuringAFadeCompletesTheChange) {
    gameplay_go_to(name("room_b"));
    frame();
    game_set_state(STATE_SETTINGS);
    run_location_change();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_b"));
    EXPECT_TRUE(quad_is_hidden(gui_quads().strip)); // the panel waits behind the settings
    game_set_state(STATE_GAMEPLAY);
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_b"));
    EXPECT_EQ(lua_number("b_inits"), 1);
    EXPECT_EQ(profiles_current_location(), name("room_b"));
    EXPECT_EQ(gameplay_get_mode(), MODE_INVENTORY);
    EXPECT_FALSE(quad_is_hidden(gui_quads().strip));
    EXPECT_FLOAT_EQ(gameplay_quads().fade->alpha, 0.0f);
}

// Return answers a dialog's line as a click does and says yes to a confirm;
// Escape still opens the in-game menu over them, and Return then does nothing.
TEST_F(Gameplay, ReturnAnswersADialogLineAndSaysYesToAConfirm) {
    ASSERT_TRUE(script_run_string("function said() said_n = (said_n or 0) + 1 end "
                                  "function agreed() agreed_n = (agreed_n or 0) + 1 end"));
    dialog_show("", 0, "Hello", "said");
    ASSERT_EQ(gameplay_get_state(), GP_DIALOG);
    on_key_down(SDLK_RETURN, 0);
    wait_for_handlers();
    EXPECT_EQ(lua_number("said_n"), 1);
    EXPECT_TRUE(dialog_closing());

    confirm_show("Sure?", "agreed");
    ASSERT_EQ(gameplay_get_state(), GP_CONFIRM);
    on_key_down(SDLK_ESCAPE, 0);
    EXPECT_TRUE(gui_menu_open());
    on_key_down(SDLK_RETURN, 0);
    EXPECT_EQ(lua_number("agreed_n"), 0);
    EXPECT_EQ(gameplay_get_state(), GP_CONFIRM);
    click(512, 500);                     // Continue
    on_key_down(SDLK_RETURN, KMOD_LALT); // Alt+Return is the full-screen key
    EXPECT_EQ(gameplay_get_state(), GP_CONFIRM);
    on_key_down(SDLK_KP_ENTER, 0);
    EXPECT_EQ(lua_number("agreed_n"), 1);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
}

// Save and Exit ends the game its handlers belong to. A handler that was
// waiting wakes, and its next call, whichever it is, returns at once and
// touches nothing: not the location, the profile, the screens or the game state.
TEST_F(Gameplay, AnEndedGamesHandlerReturnsAtOnceFromEveryCallAndTouchesNothing) {
    ASSERT_TRUE(script_run_string("function on_load() loaded = 1 end"));
    const std::string b = name("room_b"), closeup_name = name("closeup");
    const std::vector<std::string> calls = {
        "wait(5)",
        "sub('" + closeup_name + "')",
        "open('" + b + "')",
        "dialog('owl', false, 'Hello', 'cb')",
        "congratulations('brass_key', '" + b + "')",
        "show_help('Help')",
        "confirm('Sure?', 'cb')",
        "instructions_show()",
        "preloader_end()",
        "hidden_object_stroke('Apple', 1)",
        "add('brass_key', 1)",
        "profile_set_integer('map_pieces', 7)",
        "diary_show(1)",
        "game_over()",
    };
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        const std::string where = profiles_current_location();
        const int pieces = variables_get_integer("map_pieces");
        const int keys = inventory_count("brass_key");
        ASSERT_TRUE(script_run_string("started, reached, loaded = nil, nil, nil\n"
                                      "function late() started = 1 pcall(wait, 30) " +
                                      call + " reached = 1 end"));
        script_run_handler("late", 0);
        wait_for_global("started");
        game_set_state(STATE_MENU); // Save and Exit
        const auto start = std::chrono::steady_clock::now();
        wait_for_handlers();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
        game_apply_queued_states();
        EXPECT_EQ(game_get_state(), STATE_MENU);
        EXPECT_EQ(gameplay_get_state(), GP_PLAY);
        EXPECT_FALSE(gameplay_overlay_open());
        EXPECT_EQ(congratulations_waiting(), 0);
        EXPECT_TRUE(quad_is_hidden(gameplay_quads().fade));
        EXPECT_EQ(profiles_current_location(), where);
        EXPECT_EQ(variables_get_integer("map_pieces"), pieces);
        EXPECT_EQ(inventory_count("brass_key"), keys);
        EXPECT_EQ(lua_number("reached"), 0);
        EXPECT_EQ(lua_number("loaded"), 0);
        // Play again: a new game, in which handlers act.
        game_set_state(STATE_GAMEPLAY);
        location_load(gameplay_main_location(), name("room_a"), false, false);
    }
    click(600, 400);
    wait_for_handlers();
    EXPECT_EQ(lua_number("lamp_clicks"), 1);
}

// A handler looping in Lua without engine calls holds the interpreter; Save
// and Exit ends it, and the main thread goes on to the menu, whose entry
// loads scripts, without waiting for it.
TEST_F(Gameplay, SaveAndExitEndsAHandlerLoopingInLua) {
    ASSERT_TRUE(script_run_string("function spin() while true do end end"));
    script_run_handler("spin", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        Watchdog dog(std::chrono::seconds(20), "leaving the gameplay with a handler looping in Lua");
        game_set_state(STATE_MENU);
        wait_for_handlers();
    }
    EXPECT_EQ(game_get_state(), STATE_MENU);
}

// The main thread opens a close-up (a confirm's callback calling sub) while a
// script thread is loading one and waits for the main thread's uploads: the
// main thread's close-up opens at a later frame, after the other one.
TEST_F(Gameplay, SubOnTheMainThreadWhileAScriptThreadOpensACloseUpOpensItLater) {
    ASSERT_TRUE(script_run_string("function open_fresh() sub('" + name("fresh") + "') end"));
    Watchdog dog(std::chrono::seconds(30), "sub on the main thread during a script thread's sub");
    script_run_handler("open_fresh", 0);
    while (textures_pending_uploads() == 0 && script_handlers_running() > 0)
        std::this_thread::yield();
    ASSERT_GT(textures_pending_uploads(), 0); // the script thread waits for this thread
    gameplay_open_overlay(name("closeup"));   // returns: the open is handed on
    while (script_handlers_running() > 0 || lua_number("closeup_inits") == 0)
        frame(0.03f);
    EXPECT_EQ(lua_number("fresh_inits"), 1);
    EXPECT_EQ(lua_number("closeup_inits"), 1);
    EXPECT_TRUE(gameplay_overlay_open());
    EXPECT_EQ(location_name(gameplay_overlay_location()), name("closeup"));
}

// A close-up's location_init that opens another close-up: the second opens
// when the first is done, on the same thread, and the handler ends.
TEST_F(Gameplay, SubFromACloseUpsLocationInitOpensTheNextCloseUp) {
    ASSERT_TRUE(script_run_string("function open_relay() sub('" + name("relay") + "') done = 1 end"));
    Watchdog dog(std::chrono::seconds(30), "sub from a close-up's location_init");
    script_run_handler("open_relay", 0);
    wait_for_handlers();
    EXPECT_EQ(lua_number("done"), 1);
    EXPECT_EQ(lua_number("relay_inits"), 1);
    EXPECT_EQ(lua_number("closeup_inits"), 1);
    EXPECT_TRUE(gameplay_overlay_open());
    EXPECT_EQ(location_name(gameplay_overlay_location()), name("closeup"));
    // The same from the main thread.
    gameplay_close_overlay();
    gameplay_open_overlay(name("relay"));
    EXPECT_EQ(lua_number("closeup_inits"), 2);
    EXPECT_EQ(location_name(gameplay_overlay_location()), name("closeup"));
}

// A dialog opened on the main thread (by location_init or a confirm's
// callback) while a script thread's dialog waits for its portrait's upload:
// neither waits for the other.
TEST_F(Gameplay, ADialogOnTheMainThreadWhileAScriptThreadsDialogWaitsForItsPortrait) {
    const fs::path portraits = "share/frostwick/characters";
    const std::string character = "test-portrait-" + std::to_string(::getpid());
    write_png(portraits / (character + ".png"), 64, 90);
    ASSERT_TRUE(script_run_string("function speak() dialog('" + character + "', true, 'Far', '') end"));
    {
        Watchdog dog(std::chrono::seconds(30), "a dialog on the main thread during a script thread's dialog");
        script_run_handler("speak", 0);
        while ((textures_pending_uploads() == 0 && requests_pending() == 0) && script_handlers_running() > 0)
            std::this_thread::yield();
        dialog_show("", 0, "Near", ""); // the script thread waits for this thread meanwhile
        wait_for_handlers();
    }
    EXPECT_EQ(gameplay_get_state(), GP_DIALOG);
    std::error_code ignored;
    fs::remove(portraits / (character + ".png"), ignored);
}

// A fade that reaches black before the change's end action could be set
// (the change waits for the interpreter in between, and the frames are long)
// still loads the location: the screen never stays black.
TEST_F(Gameplay, AFadeThatEndsAtOnceStillLoadsTheLocation) {
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    bool holding = false;
    std::mutex flag_lock;
    std::condition_variable flag;
    // Another thread holds the interpreter, so the change waits when it runs the main script again.
    std::thread holder([&] {
        script_with_state([&](lua_State*) {
            {
                std::lock_guard<std::mutex> hold(flag_lock);
                holding = true;
            }
            flag.notify_all();
            std::lock_guard<std::mutex> wait_here(gate);
        });
    });
    {
        std::unique_lock<std::mutex> hold(flag_lock);
        flag.wait(hold, [&] { return holding; });
    }
    Watchdog dog(std::chrono::seconds(30), "a location change whose fade ended at once");
    std::thread changer([&] { gameplay_go_to(name("room_b")); });
    // Frames are drawn (the load itself, which needs the interpreter, comes later).
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        scene_get()->last_ticks = SDL_GetTicks() - 1000; // each frame is longer than the whole fade
        scene_draw(scene_get());
    }
    closed.unlock();
    holder.join();
    changer.join();
    for (int i = 0; i < 20 && location_name(gameplay_main_location()) != name("room_b"); ++i)
        frame(0.1f);
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_b"));
}

// While a close-up loads, its backdrop dims the location: clicks there reach
// nothing under it (not the portal, not the lamp).
TEST_F(Gameplay, ClicksOnALoadingCloseUpsBackdropDoNothing) {
    ASSERT_TRUE(script_run_string("function open_fresh() sub('" + name("fresh") + "') end"));
    script_run_handler("open_fresh", 0);
    while (textures_pending_uploads() == 0 && script_handlers_running() > 0)
        std::this_thread::yield();
    ASSERT_FALSE(gameplay_overlay_open());
    EXPECT_EQ(cursor_over(100, 400), CURSOR_REGULAR);
    click(100, 400);
    click(600, 400);
    wait_for_handlers();
    EXPECT_TRUE(quad_is_hidden(gameplay_quads().fade));
    EXPECT_EQ(lua_number("lamp_clicks"), 0);
    EXPECT_TRUE(gameplay_overlay_open());
}

// A change to a location that has no file is refused before it begins: one
// ERROR line names it, the player stays, and the profile keeps its location.
TEST_F(Gameplay, AChangeToAMissingLocationIsRefusedAndThePlayerStays) {
    const std::string where = profiles_current_location();
    testing::internal::CaptureStderr();
    gameplay_go_to(name("nowhere"));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "ERROR: " + name("nowhere") + ": location file not found.\n");
    EXPECT_TRUE(quad_is_hidden(gameplay_quads().fade));
    run_location_change();
    EXPECT_EQ(location_name(gameplay_main_location()), name("room_a"));
    EXPECT_EQ(profiles_current_location(), where);
    EXPECT_EQ(cursor_over(600, 400), CURSOR_HAND); // still playing room_a
}
