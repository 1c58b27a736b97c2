// The profile screen: the first start with no profile, typing names (accented
// letters, refused keys and the limit with their signs), the taken-name
// dialog and its messages, deleting with a confirmation that names the
// profile, Escape, the sorted list, the eight-row limit, case twins, a create
// the disk refuses, the damaged-profile notice, and accepting or deleting with
// no row selected. Headless, from the build folder (the demo's pictures, fonts
// and catalogues); the save folder is a temporary one.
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
    const std::string refused = "Names take letters, digits and spaces.";
    const std::string too_long = "A name has 16 characters at most.";
    struct Case {
        std::vector<int> keys;
        std::string typed;
        std::string note; // the sign under the dialog after the last key
    };
    // n times x, then the key.
    auto x_then = [](size_t n, int key) {
        std::vector<int> keys(n, SDLK_x);
        keys.push_back(key);
        return keys;
    };
    const std::vector<Case> cases = {
        {{SDLK_a, SDLK_z, SDLK_0, SDLK_9}, "az09", ""},
        {{SDLK_KP_0, SDLK_KP_1, SDLK_KP_5, SDLK_KP_9}, "0159", ""},
        {{SDLK_SPACE, SDLK_b}, "-b", ""},
        // Accented letters as their base letters: "Zoë Ångström".
        {{SDLK_z, SDLK_o, 0xEB, SDLK_SPACE, 0xC5, SDLK_n, SDLK_g, SDLK_s, SDLK_t, SDLK_r, 0xF6, SDLK_m},
         "zoe-angstrom",
         ""},
        {{0xDF, 0x142, 0x152, 0x219, 0xE6}, "ssloesae", ""},
        // Keys that print what no name takes say so; other keys say nothing.
        {{SDLK_PERIOD}, "", refused},
        {{SDLK_a, SDLK_MINUS}, "a", refused},
        {{SDLK_EXCLAIM}, "", refused},
        {{0x416}, "", refused}, // Cyrillic Zhe
        {{SDLK_KP_PLUS}, "", refused},
        {{SDLK_F1, SDLK_TAB, SDLK_LSHIFT, SDLK_UP, SDLK_KP_ENTER, SDLK_BACKSPACE}, "", ""},
        {{SDLK_PERIOD, SDLK_c}, "c", ""}, // the next key takes the sign away
        // The 16th character is taken, the 17th is not and says so; a letter
        // typed as two never goes half in.
        {x_then(15, SDLK_y), std::string(15, 'x') + "y", ""},
        {x_then(16, SDLK_y), std::string(16, 'x'), too_long},
        {x_then(15, 0xDF), std::string(15, 'x'), too_long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " / " + c.note);
        clear_typed_name();
        for (int key : c.keys)
            profiles_screen_treat_key(key);
        EXPECT_EQ(profiles_screen_typed_name(), c.typed);
        EXPECT_EQ(profiles_screen_note(), c.note);
        EXPECT_EQ(shown(q().note.front), !c.note.empty());
        if (!c.note.empty()) {
            EXPECT_EQ(
                q().note.front->texture.get(),
                textures_gizmo_get_text(cache, c.note.c_str(), TEXT_CENTRED, TextFont{FONT_CAPTIONS, 20}));
        }
    }
    clear_typed_name();
    type({SDLK_z, SDLK_o, 0xEB, SDLK_SPACE, 0xC5, SDLK_n, SDLK_g, SDLK_s, SDLK_t, SDLK_r, 0xF6, SDLK_m});
    EXPECT_EQ(q().name->texture.get(),
              textures_gizmo_get_text(cache, "Zoe Angstrom", TEXT_CENTRED, TextFont{FONT_CAPTIONS, 32}));
    // The caret sits just right of the centred name; with no name, at the centre.
    const Texture* text = q().name->texture.get();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(q().caret->x, 0.5f * text->width + 516);
    EXPECT_FLOAT_EQ(q().name->width, static_cast<float>(text->width));
    clear_typed_name();
    EXPECT_EQ(q().name->texture.get(), nullptr);
    EXPECT_FLOAT_EQ(q().caret->x, 512);
}

TEST_F(ProfileScreen, TakenEmptyAndDashFirstNamesOpenTheTakenDialogEachWithItsMessage) {
    open_screen({"Bob.jsk"});
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_EQ(profiles_current_name(), "Bob"); // the only profile was selected and loaded
    click(q().create.front);
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
    EXPECT_TRUE(shown(q().new_dialog.no)); // a profile exists to go back to
    struct Case {
        std::string name;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"bob", "That name is taken.\nPlease choose another one."},
        {"", "Please type a name first."},
        {" x", "A name cannot begin with a space."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_typed_name();
        type_text(c.name);
        type({SDLK_RETURN});
        EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_TAKEN);
        EXPECT_EQ(profiles_screen_dialog_text(), c.message);
        EXPECT_EQ(
            q().taken_dialog.text.front->texture.get(),
            textures_gizmo_get_text(cache, c.message.c_str(), TEXT_CENTRED, TextFont{FONT_CAPTIONS, 20}));
        EXPECT_TRUE(shown(q().taken_dialog.box));
        EXPECT_FALSE(shown(q().caret));
        type({SDLK_a}); // keys do nothing here
        click(q().taken_dialog.yes_over);
        EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
        EXPECT_EQ(profiles_screen_typed_name(), c.name == " x" ? "-x" : c.name);
    }
    click(q().new_dialog.no_over);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_FALSE(saved("bob.jsk"));
}

TEST_F(ProfileScreen, EscapeClosesADialogAsItsNoDoes) {
    open_screen({});
    type({SDLK_ESCAPE});
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW); // nothing to go back to
    type({SDLK_RETURN});                                     // creates "player"
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    click(q().create.front);
    type({SDLK_x, SDLK_ESCAPE});
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_FALSE(saved("playerx.jsk"));
    click(q().remove.front);
    type({SDLK_ESCAPE});
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_TRUE(saved("player.jsk"));
    click(q().create.front);
    type({SDLK_BACKSPACE, SDLK_RETURN}); // "player" again: taken
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_TAKEN);
    type({SDLK_ESCAPE});
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
}

TEST_F(ProfileScreen, DeletingAsksFirstAndDeletingTheLastReopensTheNewDialog) {
    open_screen({"bob.jsk", "anna.jsk"}, "BOB");
    EXPECT_EQ(profiles_screen_row_name(0), "anna");
    EXPECT_EQ(profiles_screen_selected(), 1); // "current" named bob
    click(q().remove.front);
    ASSERT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_DELETE);
    EXPECT_EQ(profiles_screen_dialog_text(), "Delete Bob?\nAre you sure?");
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
    for (int i = 0; i < PROFILE_ROWS; ++i) // the first eight by name
        EXPECT_EQ(profiles_screen_row_name(i), std::string(1, static_cast<char>('a' + i)));
    EXPECT_FALSE(shown(q().create.front));
    EXPECT_TRUE(shown(q().full.front)); // "Eight players at most" in its place
    EXPECT_EQ(
        q().full.front->texture.get(),
        textures_gizmo_get_text(cache, "Eight players at most", TEXT_CENTRED, TextFont{FONT_CAPTIONS, 20}));
    // It is built from its tag, so it follows a switch of language like every caption.
    tags_set_language("de");
    widgets_retext();
    EXPECT_EQ(q().full.front->texture.get(),
              widget_text(tags_get(std::string("#TEXT_PROFILES_FULL")), TextFont{FONT_CAPTIONS, 20},
                          TextBox{270, 0, 0, 1})); // the buttons' box
    EXPECT_NE(tags_get(std::string("#TEXT_PROFILES_FULL")), "Eight players at most");
    tags_set_language("en");
    widgets_retext();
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
    EXPECT_FALSE(shown(q().full.front));
    hover(q().create.shadow);
    EXPECT_FLOAT_EQ(q().create.shadow->r, 1.0f);
}

TEST_F(ProfileScreen, TheListIsSortedByNameIgnoringCase) {
    open_screen({"Zoe.jsk", "finn.jsk", "Eve.jsk", "dan.jsk"}, "finn");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(profiles_screen_row_name(i), (std::vector<std::string>{"dan", "Eve", "finn", "Zoe"}[i]));
    EXPECT_EQ(profiles_screen_selected(), 2);
}

// "bob.jsk" and "bob.JSK" are two rows of the same name; each acts on its own file.
TEST_F(ProfileScreen, CaseTwinsEachRowActsOnItsOwnFile) {
    open_screen({"bob.jsk", "bob.JSK"});
    ASSERT_EQ(profiles_screen_row_name(0), "bob");
    ASSERT_EQ(profiles_screen_row_name(1), "bob");
    EXPECT_EQ(profiles_screen_row_file(0), "bob.JSK");
    EXPECT_EQ(profiles_screen_row_file(1), "bob.jsk");
    click(q().rows[1].front);
    click(q().accept.shadow);
    EXPECT_EQ(profiles_current_file(), "bob.jsk");
    click(q().remove.front);
    click(q().remove_dialog.yes_over);
    EXPECT_FALSE(saved("bob.jsk"));
    EXPECT_TRUE(saved("bob.JSK"));
    EXPECT_EQ(profiles_screen_row_file(0), "bob.JSK");
    EXPECT_EQ(profiles_screen_row_file(1), "");
}

// The save folder refuses the file (here a folder has its name): the dialog
// stays open with a message under it, and nothing changes.
TEST_F(ProfileScreen, ACreateTheDiskRefusesKeepsTheDialogOpenWithAMessage) {
    fs::create_directory(fs::path(save_dir) / "player.jsk");
    open_screen({});
    testing::internal::CaptureStderr();
    type({SDLK_RETURN});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("player.jsk cannot be written"), std::string::npos);
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
    EXPECT_EQ(profiles_screen_note(), "The profile cannot be made:\nthe save folder cannot be written.");
    EXPECT_TRUE(shown(q().note.front));
    EXPECT_FLOAT_EQ(q().note.front->alpha, 1.0f); // it stays, unlike a sign about a key
    EXPECT_FALSE(profiles_has_current());
    EXPECT_TRUE(shown(q().caret));
    type({SDLK_s}); // the player goes on: the message goes
    EXPECT_FALSE(shown(q().note.front));
    type({SDLK_RETURN});
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NONE);
    EXPECT_EQ(profiles_current_name(), "players");

    // With a profile to go back to, the list stays as it was.
    fs::create_directory(fs::path(save_dir) / "ann.jsk");
    click(q().create.front);
    clear_typed_name();
    type_text("ann");
    testing::internal::CaptureStderr();
    click(q().new_dialog.yes_over);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(profiles_screen_dialog(), PROFILE_DIALOG_NEW);
    EXPECT_EQ(profiles_current_name(), "players");
    EXPECT_EQ(profiles_screen_selected(), 0);
    EXPECT_EQ(profiles_screen_row_name(1), "");
}

TEST_F(ProfileScreen, TheDamagedProfileNoticeNamesTheProfileAndItsCopy) {
    open_screen({});
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(profiles_screen_damaged_text("zoe-angstrom",
                                           home + "/.local/share/Korvo/Mistlebrook/zoe-angstrom.jsk.bak"),
              "Zoe Angstrom's saved game was damaged.\n"
              "A copy of the old file is kept in\n"
              "~/.local/share/Korvo/Mistlebrook");
    EXPECT_EQ(profiles_screen_damaged_text("bob", "/srv/saves/bob.jsk.bak"),
              "Bob's saved game was damaged.\nA copy of the old file is kept in\n/srv/saves");
    EXPECT_EQ(profiles_screen_damaged_text("bob", ""),
              "Bob's saved game was damaged.\n"
              "Its old file cannot be copied,\nso the game does not save over it.");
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
