// Author tools over the real start-up, with locations of the test's own:
// F5 reloads the played location (and the open close-up) keeping variables
// and items, reads changed pictures and scripts again, and in plain play
// common/ too, prints the loader's errors and goes on; F2 outlines every interactive object; without
// GLIMMER_AUTHOR neither key is taken.
#include "game/drivers/author_tools.h"
#include "game/game_fixture.h"
#include "game/play/gameplay.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/variables.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

const char* LAB = "locations/lab/lab";
const char* CLOSE_UP = "locations/lab/drawer";

// The demo's data tree with a "locations/lab" folder, variables and an item
// of the test's own: a folder of links to the build's share/frostwick/
// entries, made the working directory before the game starts.
class AuthorTools : public GameFixture {
protected:
    virtual bool author_mode() const { return true; }

    void SetUp() override {
        static int counter = 0;
        old_dir = fs::current_path();
        tree = fs::temp_directory_path() /
               ("glimmer-author-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        const fs::path demo = old_dir / "share/frostwick", own = tree / "share/frostwick";
        fs::create_directories(own / "locations");
        for (const char* folder : {"common", "inventory"}) {
            fs::create_directories(own / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(demo / folder))
                fs::create_symlink(entry.path(), own / folder / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(demo)) {
            const fs::path name = entry.path().filename();
            if (name != "locations" && name != "common" && name != "inventory")
                fs::create_directory_symlink(entry.path(), own / name);
        }
        fs::remove(own / "common/variables");
        fs::remove(own / "common/inventory");
        data("common/variables", "BOOLEAN letter_read = false\nINTEGER visits = 0\nINTEGER gems = 0\n"
                                 "INTEGER order = 0\n");
        data("common/inventory", "lab_key #ITEM_LAB_KEY 1\n");
        picture("inventory/lab_key.png", 4, 4);
        fs::current_path(tree);
        if (author_mode())
            setenv("GLIMMER_AUTHOR", "1", 1);
        else
            unsetenv("GLIMMER_AUTHOR");
        write_lab();
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        unsetenv("GLIMMER_AUTHOR");
        fs::current_path(old_dir);
        std::error_code ignored;
        fs::remove_all(tree, ignored);
    }

    void data(const std::string& name, const std::string& text) {
        const fs::path path = tree / "share/frostwick" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void picture(const std::string& name, int w, int h) {
        const fs::path path = tree / "share/frostwick" / name;
        fs::create_directories(path.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xFFFFFFFF);
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }

    // A wall, a lamp to click, a door, a key to take, dust and a drawer
    // close-up; location_init counts the visits.
    void write_lab() {
        picture("locations/lab/wall.png", 8, 4);
        picture("locations/lab/lamp.png", 4, 4);
        picture("locations/lab/shared.png", 4, 4);
        data(LAB,
             "STATIC wall BEGIN Z 0.5 POSITION 512 384 SIZE 1024 768 TEXTURE locations/lab/wall.png END\n"
             "STATIC lamp BEGIN Z 2 POSITION 200 300 SIZE 64 64 TEXTURE locations/lab/lamp.png\n"
             "  ON_CLICK use_lamp IGNORE_ALPHA END\n"
             "PORTAL door BEGIN Z 1 POSITION 900 384 SIZE 100 400 TEXTURE locations/lab/shared.png\n"
             "  DESTINATION locations/lab/lab DIRECTION RIGHT END\n"
             "ITEM key BEGIN Z 3 POSITION 500 100 SIZE 32 32 TEXTURE locations/lab/shared.png END\n"
             "PARTICLES dust BEGIN Z 4 POSITION 600 600 SIZE 50 50 TEXTURE locations/lab/shared.png\n"
             "  PARTICLES_LIFETIME 1 2 END\n");
        data(std::string(LAB) + ".lua", "function location_init()\n"
                                        "  profile_set_integer('visits', profile_get_integer('visits') + 1)\n"
                                        "  profile_set_integer('order', 1)\n"
                                        "end\n"
                                        "function use_lamp() end\n");
        data(CLOSE_UP,
             "STATIC inside BEGIN Z 2 POSITION 300 225 SIZE 100 100 TEXTURE locations/lab/lamp.png\n"
             "  CURSOR HAND END\n");
        data(std::string(CLOSE_UP) + ".lua",
             "function location_init()\n"
             "  profile_set_integer('order', profile_get_integer('order') * 10 + 2)\n"
             "end\n");
    }

    void play_lab() {
        profiles_set_current_location(LAB);
        game_begin_play();
        ASSERT_EQ(game_get_state(), STATE_GAMEPLAY);
        ASSERT_EQ(location_name(gameplay_main_location()), LAB);
    }
    static Quad* quad_of(Location* location, const std::string& name) {
        LocationObject* object = location_find(location, name);
        return object ? object->quad : nullptr;
    }

    fs::path old_dir, tree;
};

class WithoutAuthorMode : public AuthorTools {
protected:
    bool author_mode() const override { return false; }
};
} // namespace

TEST_F(AuthorTools, F5KeepsVariablesAndItemsAndRunsTheNewFilesInitAgain) {
    play_lab();
    EXPECT_EQ(variables_get_integer("visits"), 1);
    variables_set_integer("gems", 5);
    inventory_add("lab_key", 1);
    // Another screen shows the picture the door and the key use: it must survive.
    Quad* keeper = scene_add_quad(scene_get(), quad_new());
    Texture* shared = textures_get(textures_cache(), "share/frostwick/locations/lab/shared.png");
    quad_set_texture(keeper, shared);
    // The author changes a picture and the script.
    picture("locations/lab/wall.png", 16, 2);
    data(std::string(LAB) + ".lua", "function location_init()\n"
                                    "  profile_set_integer('visits', 100)\n"
                                    "  profile_set_boolean('letter_read', true)\n"
                                    "end\n");

    on_key_down(SDLK_F5, 0);
    EXPECT_EQ(variables_get_integer("visits"), 100); // the new location_init ran
    EXPECT_EQ(variables_get_boolean("letter_read"), 1);
    EXPECT_EQ(variables_get_integer("gems"), 5); // the profile is kept
    EXPECT_EQ(inventory_count("lab_key"), 1);
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    Quad* wall = quad_of(gameplay_main_location(), "wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->texture.get()->width, 16); // read again from disk
    EXPECT_EQ(textures_find(textures_cache(), "share/frostwick/locations/lab/shared.png"), shared);
    EXPECT_EQ(keeper->texture.get(), shared);
    EXPECT_EQ(quad_of(gameplay_main_location(), "door")->texture.get(), shared);
}

TEST_F(AuthorTools, F5PrintsTheLoadersErrorsAndTheGameGoesOn) {
    play_lab();
    const size_t objects = location_object_count(gameplay_main_location());
    struct Case {
        const char* file;
        const char* printed;
    } cases[] = {
        {"STATIC wall BEGIN Z x END\n", "ERROR: locations/lab/lab: float value expected.\n"},
        {"STATIC wall BEGIN TEXTURE locations/lab/gone.png END\n",
         "ERROR: share/frostwick/locations/lab/gone.png not found.\n"},
    };
    for (const Case& c : cases) {
        data(LAB, c.file);
        ::testing::internal::CaptureStderr();
        on_key_down(SDLK_F5, 0);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
        EXPECT_EQ(location_object_count(gameplay_main_location()), 1u);
        scene_draw(scene_get()); // the game goes on drawing what was loaded
    }
    write_lab();
    on_key_down(SDLK_F5, 0);
    EXPECT_EQ(location_object_count(gameplay_main_location()), objects);
    EXPECT_EQ(location_name(gameplay_main_location()), LAB);
}

TEST_F(AuthorTools, F5ReadsCommonAgainInPlainPlayKeepingThePlayersValuesByName) {
    play_lab();
    variables_set_integer("gems", 5);
    inventory_add("lab_key", 1);
    // A variable put before the others, and an item added before the player's.
    const std::string variables = "BOOLEAN letter_read = false\nINTEGER visits = 0\nINTEGER order = 0\n";
    data("common/variables", "INTEGER coins = 3\nINTEGER gems = 0\n" + variables);
    picture("inventory/lab_map.png", 4, 4);
    data("common/inventory", "lab_map #ITEM_LAB_KEY 1\nlab_key #ITEM_LAB_KEY 1\n");
    auto f5 = [] {
        ::testing::internal::CaptureStderr();
        on_key_down(SDLK_F5, 0);
        return ::testing::internal::GetCapturedStderr();
    };

    // Not under a screen: the location alone is loaded again.
    gameplay_set_state(GP_HELP);
    std::string printed = f5();
    EXPECT_NE(printed.find("author: share/frostwick/common/ is not reloaded while a screen is open; press F5 "
                           "again in plain play.\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(inventory_find("lab_map"), nullptr);
    EXPECT_EQ(variables_get_integer("visits"), 2);
    gameplay_set_state(GP_PLAY);

    printed = f5();
    EXPECT_NE(printed.find("author: reloading share/frostwick/common/\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    EXPECT_EQ(variables_get_integer("coins"), 3);
    EXPECT_EQ(variables_get_integer("gems"), 5);
    EXPECT_EQ(variables_get_integer("visits"), 3); // and location_init ran after it
    EXPECT_NE(inventory_find("lab_map"), nullptr);
    EXPECT_EQ(inventory_count("lab_key"), 1);

    // What common/ no longer has is named.
    data("common/variables", variables);
    printed = f5();
    EXPECT_NE(printed.find("WARNING: author: the player's values of what share/frostwick/common/ no longer "
                           "has are dropped: variables coins, gems.\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(variables_get_integer("visits"), 4);
}

TEST_F(AuthorTools, F5ReloadsTheOpenCloseUpAfterTheMainLocationAndShowsIt) {
    play_lab();
    gameplay_open_overlay(CLOSE_UP);
    ASSERT_TRUE(gameplay_overlay_open());
    EXPECT_EQ(variables_get_integer("order"), 12); // main 1, then the close-up's init
    picture("locations/lab/lamp.png", 6, 6);

    on_key_down(SDLK_F5, 0);
    EXPECT_EQ(variables_get_integer("order"), 12); // the same order again
    EXPECT_TRUE(gameplay_overlay_open());
    Quad* inside = quad_of(gameplay_overlay_location(), "inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->held, 0); // revealed
    EXPECT_FALSE(quad_is_hidden(inside));
    EXPECT_EQ(inside->texture.get()->width, 6);
    EXPECT_EQ(quad_of(gameplay_main_location(), "lamp")->texture.get()->width, 6);
}

TEST_F(AuthorTools, F2OutlinesEachInteractiveObjectOnceWithItsName) {
    play_lab();
    on_key_down(SDLK_F2, 0);
    ASSERT_TRUE(author_tools_outlines_shown());
    gl_backend_clear_recorded();
    author_tools_draw();
    // The lamp, the door, the key and the dust; the wall is no hotspot.
    const auto& outlines = gl_backend_recorded_outlines();
    ASSERT_EQ(outlines.size(), 4u);
    EXPECT_FLOAT_EQ(outlines[0].left, 168); // the lamp's hit area: 200 ± 32
    EXPECT_FLOAT_EQ(outlines[0].right, 232);
    EXPECT_FLOAT_EQ(outlines[0].bottom, 268);
    EXPECT_FLOAT_EQ(outlines[0].top, 332);
    EXPECT_GT(gl_backend_recorded().size(), 4u); // and the names
    const float lamp_yellow = outlines[0].b;

    // A hidden lamp is still outlined, in grey: it takes no clicks now.
    location_set_enabled(gameplay_main_location(), "lamp", false);
    gl_backend_clear_recorded();
    author_tools_draw();
    ASSERT_EQ(gl_backend_recorded_outlines().size(), 4u);
    EXPECT_NE(gl_backend_recorded_outlines()[0].b, lamp_yellow);

    // Under a modal screen the location takes no clicks: no outline.
    gameplay_set_state(GP_HELP);
    gl_backend_clear_recorded();
    author_tools_draw();
    EXPECT_TRUE(gl_backend_recorded_outlines().empty());
    gameplay_set_state(GP_PLAY);

    // With the close-up open only its objects take clicks.
    gameplay_open_overlay(CLOSE_UP);
    gl_backend_clear_recorded();
    author_tools_draw();
    ASSERT_EQ(gl_backend_recorded_outlines().size(), 1u);
    EXPECT_FLOAT_EQ(gl_backend_recorded_outlines()[0].left, 300 + 212 - 50);

    on_key_down(SDLK_F2, 0);
    gl_backend_clear_recorded();
    author_tools_draw();
    EXPECT_TRUE(gl_backend_recorded_outlines().empty());
}

TEST_F(AuthorTools, TheAuthorsKeysGoNoFurtherOnAnyScreen) {
    ASSERT_EQ(game_get_state(), STATE_LOGO);
    on_key_down(SDLK_F5, 0); // outside gameplay it reloads nothing, and the logo stays
    on_key_down(SDLK_F2, 0);
    EXPECT_EQ(game_get_state(), STATE_LOGO);
    on_key_down(SDLK_F3, 0);
    EXPECT_EQ(game_get_state(), STATE_INTRO);
}

TEST_F(WithoutAuthorMode, F5AndF2AreKeysLikeAnyOther) {
    on_key_down(SDLK_F5, 0);
    EXPECT_EQ(game_get_state(), STATE_INTRO);
    on_key_down(SDLK_F2, 0);
    EXPECT_EQ(game_get_state(), STATE_MENU);
    EXPECT_FALSE(author_tools_outlines_shown());
    play_lab();
    variables_set_integer("visits", 7);
    on_key_down(SDLK_F5, 0);
    EXPECT_EQ(variables_get_integer("visits"), 7); // no reload
}
