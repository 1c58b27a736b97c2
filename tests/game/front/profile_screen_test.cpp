// The profile screen: the first start with no profile, typing names, the
// taken-name dialog, deleting with a confirmation, the eight-row limit, and
// accepting or deleting with no row selected. Headless, from the build folder
// (the demo's pictures, fonts and catalogues); the save folder is a temporary one.
#include "game/front/profile_screen.h"

#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/filesystem.h"
#include "save/profiles.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {
namespace fs = std::filesystem;

int accepted = 0; // times accepting went on to the menu

class ProfileScreen : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        ASSERT_TRUE(fs::exists("share/frostwick/gui/profiles_panel.png")) << "run from the build folder";
        setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);
        dir = fs::temp_directory_path() /
              ("glimmer-profile-screen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_env.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        filesystem_init();
        save_dir = filesystem_get_save_dir();
        gl_backend_set_headless(true);
        cache = textures_new();
        scene_new(cache, 0);
        tags_init("share/frostwick/common/tags.txt");
        script_init();
        variables_init("share/frostwick/common/variables");
        inventory_init("share/frostwick/common/inventory");
        accepted = 0;
    }
    void TearDown() override {
        profiles_screen_set_accept_action(nullptr);
        profiles_screen_free();
        profiles_free();
        inventory_cleanup();
        variables_cleanup();
        script_close();
        tags_cleanup();
        scene_free(scene_get());
        text_close_fonts();
        textures_free(cache);
        filesystem_free();
        for (auto& [name, value] : saved_env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Seeds the save folder, builds the screen and enters it.
    void open_screen(const std::vector<std::string>& profiles, const std::string& current = "") {
        for (const std::string& file : profiles)
            std::ofstream(fs::path(save_dir) / file, std::ios::binary) << "0";
        if (!current.empty()) std::ofstream(fs::path(save_dir) / "current", std::ios::binary) << current;
        profiles_screen_init();
        profiles_screen_set_accept_action([] { ++accepted; });
        profiles_screen_show();
    }
    const ProfileScreenQuads& q() { return profiles_screen_quads(); }
    static void click(const Quad* quad) { profiles_screen_treat_click(quad->x, quad->y); }
    static void hover(const Quad* quad) { profiles_screen_treat_over(quad->x, quad->y); }
    static void type(std::initializer_list<int> keys) {
        for (int key : keys)
            profiles_screen_treat_key(key);
    }
    static void type_text(const std::string& text) {
        for (char c : text)
            profiles_screen_treat_key(c == ' ' ? static_cast<int>(SDLK_SPACE) : c);
    }
    static void clear_typed_name() {
        for (int i = 0; i < 20; ++i)
            profiles_screen_treat_key(SDLK_BACKSPACE);
    }
    bool saved(const std::string& file) const { return fs::exists(fs::path(save_dir) / file); }
    static bool shown(const Quad* quad) { return !quad_is_hidden(quad); }
    Texture* row_text(const std::string& text) {
        return textures_gizmo_get_text(cache, text.c_str(), TEXT_LEFT, TextFont{FONT_CAPTIONS, 32});
    }

    fs::path dir;
    std::string save_dir;
    TextureCache* cache = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env;
};

TEST_F(ProfileScreen, AFirstStartOpensTheNewDialogWithoutNoAndReturnCreatesTheProfile) {
    open_screen({});
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
    const ProfileDialogQuads& d = q().new_dialog;
    for (const Quad* quad : {q().backdrop, d.box, d.yes, d.text.shadow, d.text.front, q().caret, q().name})
        EXPECT_TRUE(shown(quad));
    EXPECT_FALSE(shown(d.no));
    hover(d.no_over);
    EXPECT_FALSE(shown(d.no_over)); // no "no" to hover
    click(d.no_over);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW); // nor to click
    hover(d.yes_over);
    EXPECT_TRUE(shown(d.yes_over));
    EXPECT_EQ(profiles_screen_typed_name(), "player");
    EXPECT_EQ(q().name->texture.get(),
              textures_gizmo_get_text(cache, "Player", TEXT_CENTRED, TextFont{FONT_CAPTIONS, 32}));

    clear_typed_name();
    type_text("bob lee");
    type({SDLK_RETURN});
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_TRUE(saved("bob-lee.jsk"));
    EXPECT_FALSE(shown(q().backdrop));
    EXPECT_FALSE(shown(q().caret));
    EXPECT_EQ(profiles_current_name(), "bob-lee");
    EXPECT_EQ(profiles_screen_row_name(0), "bob-lee");
    EXPECT_EQ(profiles_screen_selected(), 0);
    EXPECT_EQ(q().rows[0].front->texture.get(), row_text("Bob Lee"));
    EXPECT_FLOAT_EQ(q().rows[0].front->b, 0.0f);        // the selected row is yellow
    EXPECT_EQ(profiles_screen_typed_name(), "bob-lee"); // kept for the next time
}

TEST_F(ProfileScreen, TypingKeepsSixteenLettersDigitsAndDashes) {
    open_screen({});
    struct Case {
        std::vector<int> keys;
        std::string typed;
    };
    const std::vector<Case> cases = {
        {{SDLK_a, SDLK_z, SDLK_0, SDLK_9}, "az09"},
        {{SDLK_KP_0, SDLK_KP_1, SDLK_KP_5, SDLK_KP_9}, "0159"},
        {{SDLK_SPACE, SDLK_b}, "-b"},
        {{SDLK_F1, SDLK_MINUS, SDLK_PERIOD, SDLK_KP_ENTER, SDLK_TAB}, ""},
        {{SDLK_BACKSPACE}, ""},
        {{SDLK_c, SDLK_d, SDLK_BACKSPACE}, "c"},
        {std::vector<int>(20, SDLK_x), std::string(16, 'x')},
    };
    for (const Case& c : cases) {
        clear_typed_name();
        for (int key : c.keys)
            profiles_screen_treat_key(key);
        EXPECT_EQ(profiles_screen_typed_name(), c.typed);
    }
    // The caret sits just right of the centred name; with no name, at the centre.
    const Texture* text = q().name->texture.get();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(q().caret->x, 0.5f * text->width + 516);
    EXPECT_FLOAT_EQ(q().name->width, static_cast<float>(text->width));
    clear_typed_name();
    EXPECT_EQ(q().name->texture.get(), nullptr);
    EXPECT_FLOAT_EQ(q().caret->x, 512);
}

TEST_F(ProfileScreen, TakenEmptyAndDashFirstNamesOpenTheTakenDialog) {
    open_screen({"Bob.jsk"});
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_EQ(profiles_current_name(), "Bob"); // the only profile was selected and loaded
    click(q().create.front);
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
    EXPECT_TRUE(shown(q().new_dialog.no)); // a profile exists to go back to
    for (const std::string& name : {std::string("bob"), std::string(), std::string(" x")}) {
        SCOPED_TRACE(name);
        clear_typed_name();
        type_text(name);
        type({SDLK_RETURN});
        EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_TAKEN);
        EXPECT_TRUE(shown(q().taken_dialog.box));
        EXPECT_FALSE(shown(q().caret));
        type({SDLK_a}); // keys do nothing here
        click(q().taken_dialog.yes_over);
        EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
        EXPECT_EQ(profiles_screen_typed_name(), name == " x" ? "-x" : name);
    }
    click(q().new_dialog.no_over);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_FALSE(saved("bob.jsk"));
}

TEST_F(ProfileScreen, DeletingAsksFirstAndDeletingTheLastReopensTheNewDialog) {
    open_screen({"anna.jsk", "bob.jsk"}, "BOB");
    const int bob = profiles_screen_row_name(0) == "bob" ? 0 : 1;
    EXPECT_EQ(profiles_screen_selected(), bob); // "current" named it
    click(q().remove.front);
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_DELETE);
    EXPECT_TRUE(shown(q().remove_dialog.no));
    click(q().remove_dialog.no_over);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_TRUE(saved("bob.jsk"));

    click(q().remove.front);
    click(q().remove_dialog.yes_over);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_FALSE(saved("bob.jsk"));
    EXPECT_EQ(profiles_screen_row_name(0), "anna");
    EXPECT_EQ(profiles_screen_row_name(1), "");
    EXPECT_EQ(profiles_screen_selected(), 0);

    click(q().remove.front);
    click(q().remove_dialog.yes_over);
    EXPECT_FALSE(saved("anna.jsk"));
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
    EXPECT_FALSE(shown(q().new_dialog.no));
    EXPECT_FALSE(shown(q().remove_dialog.box));
    EXPECT_EQ(profiles_screen_selected(), -1);
    EXPECT_FALSE(profiles_has_current());
}

TEST_F(ProfileScreen, EightRowsAtMostAndThenNoCreateCaption) {
    std::vector<std::string> files;
    for (char c = 'a'; c <= 'i'; ++c)
        files.push_back(std::string(1, c) + ".jsk");
    open_screen(files);
    const std::vector<std::string> listed = profiles_fs_list();
    for (int i = 0; i < PROFILE_ROWS; ++i) // the first eight in folder order
        EXPECT_EQ(profiles_screen_row_name(i), listed[i]);
    EXPECT_FALSE(shown(q().create.front));
    hover(q().create.shadow);
    EXPECT_FLOAT_EQ(q().create.shadow->r, 0.0f);
    click(q().create.front);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);

    // With seven the caption comes back, hover and all.
    profiles_fs_delete_profile(listed[8]);
    profiles_screen_refresh();
    EXPECT_FALSE(shown(q().create.front));
    profiles_fs_delete_profile(listed[7]);
    profiles_screen_refresh();
    EXPECT_TRUE(shown(q().create.front));
    hover(q().create.shadow);
    EXPECT_FLOAT_EQ(q().create.shadow->r, 1.0f);
}

TEST_F(ProfileScreen, AcceptAndDeleteWithNoSelectedRowDoNothing) {
    open_screen({"anna.jsk"});
    profiles_screen_select(-1);
    click(q().accept.shadow);
    profiles_screen_treat_click(5, 5); // outside the panel
    click(q().remove.front);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    // A delete dialog whose row went away meanwhile deletes nothing either.
    profiles_screen_select(0);
    click(q().remove.front);
    profiles_screen_select(-1);
    click(q().remove_dialog.yes_over);
    EXPECT_TRUE(saved("anna.jsk"));

    click(q().remove_dialog.no_over);
    hover(q().rows[0].front);
    EXPECT_FLOAT_EQ(q().rows[0].shadow->g, 0.3f); // the hovered row's shadow glows
    click(q().rows[0].front);
    EXPECT_EQ(profiles_screen_selected(), 0);
    EXPECT_FLOAT_EQ(q().rows[0].front->b, 0.0f);
    click(q().accept.shadow);
    EXPECT_EQ(accepted, 1);
    profiles_screen_treat_click(5, 5);
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(profiles_current_name(), "anna");
}

TEST_F(ProfileScreen, LeavingHidesTheListAndAnOpenDialog) {
    open_screen({});
    profiles_screen_hide();
    for (const Quad* quad : {q().title.front, q().panel, q().accept.shadow, q().create.front,
                             q().rows[0].front, q().backdrop, q().new_dialog.box, q().caret})
        EXPECT_FALSE(shown(quad));
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
}
} // namespace
