// The loading screen over the real start-up: which files a folder queues,
// registering and releasing folders, the start delay and the bar's steps,
// the state it returns to and "on_load", a second end during a run, nothing
// queued, and releasing a folder whose pictures are still drawn.
#include "core/requests.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play/hidden_objects.h"
#include "game/play/preloader.h"
#include "game/play/widgets.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
const std::string DIR = "test-preloader-" + std::to_string(::getpid());
const fs::path ROOT = fs::path("share/frostwick") / DIR;

void write_png(const fs::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 120, 200, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

class Preloader : public GameFixture {
protected:
    void SetUp() override {
        // "pics": three pictures by the first-dot rule and files that are none.
        fs::create_directories(ROOT / "pics" / "sub.png");
        for (const char* name : {"a.png", "B.PNG", "c.Png", "d.png.bak", "e.jpg", "noext", "two.dots.png"})
            write_png(ROOT / "pics" / name);
        fs::create_directories(ROOT / "more");
        write_png(ROOT / "more" / "x.png");
        GameFixture::SetUp();
        game_set_state(STATE_GAMEPLAY);
        ASSERT_TRUE(script_run_string("on_loads = 0 function on_load() on_loads = on_loads + 1 end"));
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(ROOT, ignored);
    }

    static std::string folder(const std::string& name) { return (ROOT / name).string(); }
    static std::string pic(const std::string& name) { return (ROOT / "pics" / name).string(); }

    static std::vector<std::string> queued() {
        std::vector<std::string> names = preloader_pending_pictures();
        for (std::string& name : names)
            name = fs::path(name).filename().string();
        std::sort(names.begin(), names.end());
        return names;
    }
    static int on_loads() {
        int n = -1;
        script_with_state([&](lua_State* L) {
            lua_getglobal(L, "on_loads");
            n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        });
        return n;
    }
    // One frame of the main loop as far as the loading screen goes.
    static void frame() {
        game_apply_queued_states();
        requests_serve();
        game_advance_timers(0.03f);
    }
    static bool screen_shown() {
        const PreloaderQuads q = preloader_quads();
        return !quad_is_hidden(q.background) && !quad_is_hidden(q.bottom) && !quad_is_hidden(q.fill) &&
               !quad_is_hidden(q.top);
    }
    static bool screen_hidden() {
        const PreloaderQuads q = preloader_quads();
        return quad_is_hidden(q.background) && quad_is_hidden(q.bottom) && quad_is_hidden(q.fill) &&
               quad_is_hidden(q.top);
    }
    static void wait_until_hidden() {
        for (int i = 0; i < 300 && !screen_hidden(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};
} // namespace

TEST_F(Preloader, AFolderQueuesTheFilesWhoseNameFromTheFirstDotIsPngInAnyCase) {
    preloader_add(folder("pics"));
    EXPECT_EQ(queued(), (std::vector<std::string>{"B.PNG", "a.png", "c.Png"}));
    EXPECT_EQ(preloader_pending_pictures().front().rfind(folder("pics") + "/", 0), 0u); // folder/name
}

TEST_F(Preloader, AFolderIsAddedOnceInAnyCaseUntilReleased) {
    preloader_add(folder("pics"));
    std::string shouted = folder("pics");
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), ::toupper);
    preloader_add(shouted);
    preloader_add(folder("more"));
    EXPECT_EQ(queued().size(), 4u);
    preloader_begin();
    EXPECT_TRUE(queued().empty());
    preloader_add(folder("pics"));
    EXPECT_TRUE(queued().empty()); // still registered
    preloader_release(shouted);    // in any case, too
    preloader_add(folder("pics"));
    EXPECT_EQ(queued().size(), 3u);
    // A folder that cannot be read adds nothing and stays registered.
    preloader_add(folder("missing"));
    EXPECT_EQ(queued().size(), 3u);
}

TEST_F(Preloader, ARunWaitsTwentyFiveStepsLoadsOnePicturePerStepThenReturnsAndRunsOnLoadOnce) {
    preloader_add(folder("pics"));
    preloader_end();
    EXPECT_TRUE(preloader_running());
    EXPECT_EQ(game_get_state(), STATE_LOADING);
    EXPECT_TRUE(screen_shown());
    const PreloaderQuads q = preloader_quads();
    EXPECT_FLOAT_EQ(q.fill->scale_x, 0.0f);
    EXPECT_EQ(q.fill->texture.get()->wrap, 1);
    // Two steps per frame: 24 of the 25 delay steps in twelve frames, nothing loaded.
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(textures_find(textures_cache(), pic("a.png")), nullptr);
    EXPECT_EQ(preloader_pending_pictures().size(), 3u);
    // Frame 13: the last delay step and the first picture, at 0 of 3.
    frame();
    EXPECT_FLOAT_EQ(q.fill->scale_x, 0.0f);
    EXPECT_FLOAT_EQ(q.fill->x, 384.0f);
    // Frame 14: the second and the third, the bar at 2 of 3; the screen stays.
    frame();
    EXPECT_FLOAT_EQ(q.fill->scale_x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(q.fill->x, 384.0f + 128.0f * 2.0f / 3.0f);
    EXPECT_EQ(game_get_state(), STATE_LOADING);
    for (const char* name : {"a.png", "B.PNG", "c.Png"})
        EXPECT_NE(textures_find(textures_cache(), pic(name)), nullptr) << name;
    EXPECT_EQ(on_loads(), 0);
    // Frame 15 finds the list done: the state returns and "on_load" runs, once.
    frame();
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    EXPECT_FALSE(preloader_running());
    EXPECT_EQ(on_loads(), 1);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(on_loads(), 1);
    // The screen goes half a second later.
    EXPECT_TRUE(screen_shown());
    wait_until_hidden();
    EXPECT_TRUE(screen_hidden());
}

TEST_F(Preloader, ASecondEndDuringARunIsIgnored) {
    preloader_add(folder("pics"));
    preloader_end();
    frame();
    preloader_end(); // would remember the loading state as the one to return to
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    EXPECT_EQ(on_loads(), 1);
    // The list stays until the next begin: a new end loads it again (cached, quickly).
    preloader_end();
    EXPECT_EQ(game_get_state(), STATE_LOADING);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    EXPECT_EQ(on_loads(), 2);
}

TEST_F(Preloader, WithNothingQueuedOnLoadRunsAtOnceAndTheScreenNeverShows) {
    preloader_add(folder("pics"));
    preloader_begin();
    preloader_end();
    EXPECT_EQ(on_loads(), 1);
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    EXPECT_FALSE(preloader_running());
    EXPECT_TRUE(screen_hidden());
    // The same from a script thread: "on_load" runs there, before end returns.
    ASSERT_TRUE(script_run_string("function go() preloader_end() after_end = on_loads end"));
    script_run_handler("go", 0);
    for (int i = 0; i < 500 && script_handlers_running() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(script_handlers_running(), 0);
    EXPECT_EQ(on_loads(), 2);
    EXPECT_TRUE(script_run_string("assert(after_end == 2)"));
    EXPECT_TRUE(screen_hidden());
}

TEST_F(Preloader, ARunStartedOnAScriptThreadEntersTheLoadingStateAtTheNextFrame) {
    ASSERT_TRUE(script_run_string("function go() preloader_add('" + DIR + "/pics') preloader_end() end"));
    script_run_handler("go", 0);
    for (int i = 0; i < 500 && script_handlers_running() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(script_handlers_running(), 0);
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY); // queued for the main loop
    EXPECT_TRUE(preloader_running());
    frame();
    EXPECT_EQ(game_get_state(), STATE_LOADING);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    EXPECT_EQ(on_loads(), 1);
}

TEST_F(Preloader, LeavingTheLoadingStateBeforeTheEndAbandonsTheRun) {
    preloader_add(folder("pics"));
    preloader_end();
    frame();
    game_set_state(STATE_MENU); // say, the end of the game from a script
    EXPECT_FALSE(preloader_running());
    wait_until_hidden();
    EXPECT_TRUE(screen_hidden());
    EXPECT_EQ(on_loads(), 0);
    // A later run is not refused.
    game_set_state(STATE_GAMEPLAY);
    preloader_end();
    EXPECT_EQ(game_get_state(), STATE_LOADING);
}

TEST_F(Preloader, ReleasingAFolderKeepsThePicturesStillDrawn) {
    preloader_add(folder("pics"));
    for (const char* name : {"a.png", "B.PNG", "c.Png"})
        textures_get(textures_cache(), pic(name));
    // a.png is on a quad (hidden ones count too); B.PNG is a frame of a sequence.
    Quad* quad = widget_picture(pic("a.png"), 100, 100, 16, 16, 1.0f);
    std::ofstream(ROOT / "room") << "FRAMESEQ seq BEGIN TEXTURE " << DIR << "/pics/B.PNG INTERVAL 1 END\n";
    location_load(location_main(), DIR + "/room", false, false);
    LocationObject* seq = location_find(location_main(), "seq");
    ASSERT_NE(seq, nullptr);
    quad_set_texture(seq->quad, nullptr); // on no quad between plays

    preloader_release(folder("pics"));
    EXPECT_NE(textures_find(textures_cache(), pic("a.png")), nullptr);
    EXPECT_EQ(quad->texture.get(), textures_find(textures_cache(), pic("a.png")));
    EXPECT_NE(textures_find(textures_cache(), pic("B.PNG")), nullptr);
    EXPECT_EQ(textures_find(textures_cache(), pic("c.Png")), nullptr);

    // From a script thread the release is done by the main thread.
    location_clear(location_main());
    preloader_add(folder("pics"));
    ASSERT_TRUE(script_run_string("function free() preloader_release('" + DIR + "/pics') end"));
    script_run_handler("free", 0);
    for (int i = 0; i < 500 && script_handlers_running() > 0; ++i) {
        requests_serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(script_handlers_running(), 0);
    EXPECT_NE(textures_find(textures_cache(), pic("a.png")), nullptr); // still on its quad
    EXPECT_EQ(textures_find(textures_cache(), pic("B.PNG")), nullptr);
}

// The inventory's items and the diary's entries keep their pictures for the
// whole game: releasing a folder that holds them would leave the slots and
// the diary page drawing freed memory.
TEST_F(Preloader, ReleasingAFolderKeepsTheInventorysAndTheDiarysPictures) {
    InventoryItem* item = inventory_find("matches");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->picture, nullptr);
    const Texture* diary_picture = nullptr;
    diary_for_each([&](DiaryEntry& entry) {
        if (entry.type == DIARY_PICTURE) diary_picture = entry.texture;
    });
    ASSERT_NE(diary_picture, nullptr);
    for (const char* folder : {"share/frostwick/inventory", "share/frostwick/diary", "share/frostwick"}) {
        preloader_add(folder);
        preloader_release(folder);
    }
    EXPECT_EQ(textures_find(textures_cache(), "share/frostwick/inventory/matches.png"), item->picture);
    int kept = 0;
    for (const auto& [key, texture] : textures_cache()->textures)
        kept += texture.get() == diary_picture;
    EXPECT_EQ(kept, 1);
}

// The hidden-object effects keep their pictures for the whole game, drawn or
// not (the hint's rings are on no node until a hint flies): releasing the
// folder that holds them would leave the next effect drawing freed memory.
TEST_F(Preloader, ReleasingAFolderKeepsTheHiddenObjectEffectsPictures) {
    const std::vector<const Texture*> pictures = ho_effect_pictures();
    ASSERT_EQ(std::count(pictures.begin(), pictures.end(), nullptr), 0);
    for (const char* folder : {"share/frostwick/common", "share/frostwick"}) {
        preloader_add(folder);
        preloader_release(folder);
    }
    for (const char* name : {"star", "halo", "smoke", "circle"}) {
        SCOPED_TRACE(name);
        const Texture* cached =
            textures_find(textures_cache(), std::string("share/frostwick/common/") + name + ".png");
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), cached), pictures.end());
    }
}
