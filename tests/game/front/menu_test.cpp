// The menu, credits and difficulty screens: the quads' order and first
// visibility, glows and highlights under the pointer, the hot spots' actions
// and click sounds, the welcome line and the credits' speed. Run from the build
// folder, whose share/ tree holds the demo's pictures, fonts and texts.
#include "game/front/menu.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "media/media.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/filesystem.h"
#include "save/profiles.h"
#include "world/location.h"
#include "world/tags.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The menu's quads alone, built over a headless Scene.
class MenuScreens : public ::testing::Test {
protected:
    // The Scene is made over the cache before menu_build, so every quad menu_build makes turns up
    // in the Scene's nodes that scene_quads reads.
    void SetUp() override {
        gl_backend_set_headless(true);
        tags_init("share/frostwick/common/tags.txt");
        cache = textures_new();
        scene_new(cache, 0);
        menu_build();
    }
    // Frees the Scene first, then fonts, cache and tags: the reverse of SetUp, so nothing the
    // Scene holds outlives the cache it came from.
    void TearDown() override {
        scene_free(scene_get());
        text_close_fonts();
        textures_free(cache);
        tags_cleanup();
    }
    // Takes list_lock while walking the nodes and skips nodes without a quad; the pointers stay
    // owned by the Scene.
    std::vector<Quad*> scene_quads() {
        std::vector<Quad*> quads;
        std::lock_guard<std::mutex> hold(scene_get()->list_lock);
        for (const SceneNode& node : scene_get()->nodes)
            if (node.quad) quads.push_back(node.quad.get());
        return quads;
    }
    TextureCache* cache = nullptr;
};

// The whole game set up without its loop, with a save folder of its own and
// no profile yet, so the menu's actions reach real states.
class MenuGame : public GameFixture {
protected:
    // An empty name seeds no profile, so each test starts as a first start unless it calls
    // play_as.
    std::string seeded_profile() const override { return ""; }
    // Creates the profile on disk and sets its difficulty; 0 means none chosen yet, which sends
    // Play to the difficulty screen.
    static void play_as(const std::string& name, int difficulty) {
        profiles_fs_create_profile(name);
        profiles_set_current_difficulty(difficulty);
    }
    // Clicks at the glow's x and y, which are its centre (the welcome line's x plus half its width
    // is its right end), so the click lands inside the item's hot spot.
    static void click_item(int item) {
        const Quad* glow = menu_quads().glows[item];
        menu_treat_click(glow->x, glow->y);
    }
};

// A quad counts as shown when it is not hidden; a Caption needs both its shadow and front copies
// shown.
bool shown(const Quad* quad) {
    return !quad_is_hidden(quad);
}
bool shown(const Caption& caption) {
    return shown(caption.shadow) && shown(caption.front);
}
} // namespace

// The expected list is the Scene's draw order: logo and intro, then glows, welcome, captions,
// backgrounds, credits and the difficulty screen's quads.
TEST_F(MenuScreens, QuadsAreBuiltInDrawOrderAndOnlyTheLogoShows) {
    MenuQuads& m = menu_quads();
    std::vector<Quad*> expected = {m.logo, m.intro};
    for (Quad* glow : m.glows)
        expected.push_back(glow);
    expected.insert(expected.end(), {m.welcome.shadow, m.welcome.front});
    for (const Caption& caption : m.captions)
        expected.insert(expected.end(), {caption.shadow, caption.front});
    for (Quad* background : m.backgrounds)
        expected.push_back(background);
    expected.insert(expected.end(),
                    {m.credits, m.difficulty_frames, m.difficulty_title.shadow, m.difficulty_title.front,
                     m.easy.shadow, m.easy.front, m.hard.shadow, m.hard.front, m.casual_highlight,
                     m.expert_highlight, m.easy_about.shadow, m.easy_about.front, m.hard_about.shadow,
                     m.hard_about.front});
    const std::vector<Quad*> quads = scene_quads();
    EXPECT_EQ(quads, expected);
    // Only the logo starts visible; every other quad waits for its screen to show it.
    for (Quad* quad : quads)
        EXPECT_EQ(quad_is_hidden(quad), quad != m.logo);
}

// Only Profiles has flip 1, which swaps both u and v (u_left 1, u_right 0), mirroring it left to
// right and top to bottom; the other items keep 0 to 1.
TEST_F(MenuScreens, ProfilesItemIsMirroredBothWaysAndGlowsPulse) {
    MenuQuads& m = menu_quads();
    for (int item = 0; item < MENU_ITEMS; ++item) {
        const float flip = item == MENU_PROFILES ? 1.0f : 0.0f;
        for (const Quad* quad : {m.glows[item], m.backgrounds[item]}) {
            EXPECT_FLOAT_EQ(quad->u_left, flip) << item;
            EXPECT_FLOAT_EQ(quad->v_top, flip) << item;
            EXPECT_FLOAT_EQ(quad->u_right, 1 - flip) << item;
            EXPECT_FLOAT_EQ(quad->v_bottom, 1 - flip) << item;
        }
        const Quad* glow = m.glows[item];
        EXPECT_EQ(glow->anim, 7);
        EXPECT_FLOAT_EQ(glow->p1, 0.75f);
        EXPECT_FLOAT_EQ(glow->p2, 1.0f);
        EXPECT_FLOAT_EQ(glow->duration, 1.3f);
        // The shadow copy is the one a player sees behind the text: black, below the front.
        const Caption& caption = m.captions[item];
        // A zero sum of r, g and b means the shadow is pure black.
        EXPECT_FLOAT_EQ(caption.shadow->r + caption.shadow->g + caption.shadow->b, 0.0f);
        // The front copy sits 2 units left of and 2 units above its shadow.
        EXPECT_FLOAT_EQ(caption.front->x, caption.shadow->x - 2);
        EXPECT_FLOAT_EQ(caption.front->y, caption.shadow->y + 2);
        ASSERT_NE(caption.front->texture.get(), nullptr) << "caption " << item << " has no text";
    }
    for (const Quad* highlight : {m.casual_highlight, m.expert_highlight}) {
        EXPECT_EQ(highlight->anim, 7);
        EXPECT_FLOAT_EQ(highlight->p1, 0.7f);
    }
    EXPECT_FLOAT_EQ(m.difficulty_title.shadow->b, 0.4f);
}

// Right and top edges are exclusive: 223.9, 751.9 still lights Play while 224, 707 lights nothing.
TEST_F(MenuScreens, AGlowShowsOnlyWhileThePointerIsInsideIt) {
    struct Case {
        float x, y;
        int glow; // the one shown, or -1
    };
    const Case cases[] = {
        {112, 707, MENU_PLAY},
        {20, 640, MENU_PREFERENCES},
        {200, 500, MENU_CREDITS},
        {112, 437, MENU_EXIT},
        {1000, 700, MENU_PROFILES},
        {112, 662, -1}, // the seam of Play and Preferences
        {224, 707, -1},
        {512, 384, -1},
        {112, 391, -1}, // under Exit
        {223.9f, 751.9f, MENU_PLAY},
        {800, 665, -1}, // Profiles' left edge
    };
    for (const Case& c : cases) {
        menu_treat_over(c.x, c.y);
        for (int item = 0; item < MENU_ITEMS; ++item)
            EXPECT_EQ(shown(menu_quads().glows[item]), item == c.glow)
                << c.x << ", " << c.y << " glow " << item;
    }
}

TEST_F(MenuScreens, AHoveredGlowKeepsPulsingWhileShown) {
    Quad* glow = menu_quads().glows[MENU_CREDITS];
    menu_treat_over(112, 527);
    float low = 1, high = 0;
    for (int frame = 0; frame < 50; ++frame) {
        menu_treat_over(112, 527); // the pointer stays over the item
        quad_draw(glow, 0.03f, 112, 527);
        low = std::min<float>(low, glow->alpha);
        high = std::max<float>(high, glow->alpha);
    }
    EXPECT_GE(low, 0.75f - 1e-5f);
    EXPECT_LE(high, 1.0f + 1e-5f);
    // A spread over 0.1 shows the alpha moves although the pointer is reported again every frame.
    EXPECT_GT(high - low, 0.1f);
}

// A lit choice shows its highlight and turns its caption's shadow blue (b 1); an unlit one keeps b
// 0, and r and g stay 0 throughout.
TEST_F(MenuScreens, DifficultyChoicesLightUpOverTheirHighlightOrCaptionShadow) {
    MenuQuads& m = menu_quads();
    struct Case {
        float x, y;
        bool casual, expert;
    };
    const Case cases[] = {
        {296.5f, 434, true, false}, // the casual picture
        {300, 184, true, false},    // the casual caption's shadow
        {722, 431, false, true},    // the expert picture
        {726, 184, false, true},    // the expert caption's shadow
        {512, 719, false, false},   // the title
        {512, 60, false, false},
    };
    // The screen is shown once; each case's hover then replaces the previous one's lighting.
    difficulty_show();
    for (const Case& c : cases) {
        difficulty_treat_over(c.x, c.y);
        EXPECT_EQ(shown(m.casual_highlight), c.casual) << c.x << ", " << c.y;
        EXPECT_EQ(shown(m.expert_highlight), c.expert) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(m.easy.shadow->b, c.casual ? 1.0f : 0.0f) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(m.hard.shadow->b, c.expert ? 1.0f : 0.0f) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(m.easy.shadow->r + m.easy.shadow->g + m.hard.shadow->r + m.hard.shadow->g, 0.0f);
    }
}

TEST_F(MenuScreens, DifficultyScreenShowsFramesAndCaptionsButNotTheHighlights) {
    MenuQuads& m = menu_quads();
    difficulty_show();
    EXPECT_TRUE(shown(m.difficulty_frames));
    EXPECT_TRUE(shown(m.difficulty_title) && shown(m.easy) && shown(m.hard));
    EXPECT_FALSE(shown(m.casual_highlight) || shown(m.expert_highlight));
    // Lights the expert highlight before hiding, so difficulty_hide must hide a lit highlight too.
    difficulty_treat_over(722, 431);
    difficulty_hide();
    for (const Quad* quad : {m.difficulty_frames, m.casual_highlight, m.expert_highlight,
                             m.difficulty_title.front, m.easy.shadow, m.hard.front})
        EXPECT_FALSE(shown(quad));
}

// Under each choice the screen says what it changes, with the seconds the
// game really plays with, in the language in use when it opens.
TEST_F(MenuScreens, EachDifficultySaysWhatItChangesInTheLanguageInUse) {
    // Each case sets the language first, since the texts are read in the language in use when the
    // screen opens.
    struct Case {
        const char* language;
        int difficulty;
        const char* text;
    };
    const Case cases[] = {
        {"en", 1,
         "The hint recharges in 45 seconds.\n"
         "The skip recharges in 60 seconds.\n"
         "Sparkles show where to look next."},
        {"en", 2,
         "The hint recharges in 99 seconds.\n"
         "The skip recharges in 150 seconds.\n"
         "No sparkles: you find the way alone."},
        {"de", 1,
         "Der Hinweis l\u00e4dt sich in 45 Sekunden auf.\n"
         "\u00dcberspringen: bereit nach 60 Sekunden.\n"
         "Funkeln zeigt, wo es weitergeht."},
    };
    MenuQuads& m = menu_quads();
    for (const Case& c : cases) {
        tags_set_language(c.language);
        EXPECT_EQ(difficulty_description(c.difficulty), c.text);
        difficulty_show();
        const Caption& about = c.difficulty == 1 ? m.easy_about : m.hard_about;
        EXPECT_TRUE(shown(about));
        // Built with the same caption font at 18 and a 400-wide box, so the texture must match and
        // its width stays within 400.
        EXPECT_EQ(about.front->texture,
                  widget_text(c.text, TextFont{FONT_CAPTIONS, 18}, TextBox{400, 0, 0, 4}));
        ASSERT_NE(about.front->texture, nullptr);
        EXPECT_LE(about.front->width, 400);
        difficulty_hide();
        EXPECT_FALSE(shown(about));
    }
    // Restores English so later tests see the default language.
    tags_set_language("en");
}

// Speed is (h − 768) / 52 in integers: 4096 gives 3328 / 52 = 64, 1000 gives 232 / 52 = 4, and 800
// gives 32 / 52 = 0.
TEST_F(MenuScreens, CreditsStartAtTheTopAndScrollWholeUnitsPerSecond) {
    struct Case {
        uint16_t height;
        float speed; // (h - 768) / 52 in integers
    };
    const Case cases[] = {{4096, 64}, {1000, 4}, {800, 0}};
    Quad* credits = menu_quads().credits;
    for (const Case& c : cases) {
        Texture picture;
        picture.width = 1024;
        picture.height = c.height;
        // Points the quad at a stack Texture only for menu_start_credits, then clears it before
        // the Texture goes out of scope.
        credits->texture = &picture;
        menu_start_credits();
        credits->texture = nullptr;
        // y is the centre, so 768 − h/2 puts the picture's top at 768, the top of the screen: for
        // 4096 that is −1280.
        EXPECT_FLOAT_EQ(credits->y, 768 - c.height / 2.0f) << c.height;
        EXPECT_EQ(credits->anim, 1);
        EXPECT_FLOAT_EQ(credits->p1, 90.0f);
        EXPECT_FLOAT_EQ(credits->p2, c.speed) << c.height;
        EXPECT_FLOAT_EQ(credits->duration, 52.0f);
        EXPECT_EQ(credits->loop, 0);
        EXPECT_TRUE(shown(credits));
    }
}

// With no current profile, entering the menu moves straight to the profile screen and shows no
// welcome line.
TEST_F(MenuGame, WithoutAProfileTheMenuOpensTheProfileScreenFromItsEnterAction) {
    ASSERT_FALSE(profiles_has_current());
    menu_enter();
    EXPECT_EQ(game_get_state(), STATE_PROFILES);
    EXPECT_FALSE(shown(menu_quads().welcome.front)) << "no welcome line without a player";
}

// "anna-marie" is shown as "Anna Marie": dash to space and each word capitalised.
TEST_F(MenuGame, WelcomeLineShowsTheDisplayNameEndingSixteenUnitsFromTheRight) {
    play_as("anna-marie", 1);
    menu_enter();
    MenuQuads& m = menu_quads();
    Texture* line = textures_gizmo_get_text(textures_cache(), "Welcome, Anna Marie!", TEXT_LEFT,
                                            TextFont{FONT_CAPTIONS, 16});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(m.welcome.front->texture.get(), line);
    EXPECT_EQ(m.welcome.shadow->texture.get(), line);
    const float w = line->width;
    // The line's centre plus half its width is 1008, its right end 16 units from the 1024 edge.
    EXPECT_FLOAT_EQ(m.welcome.front->x + w / 2, 1024 - 16);
    EXPECT_FLOAT_EQ(m.welcome.front->y, 725);
    EXPECT_FLOAT_EQ(m.welcome.front->depth, 9.7f);
    // The shadow sits 2 right of and 2 below the front, at depth 9.6 just behind its 9.7.
    EXPECT_FLOAT_EQ(m.welcome.shadow->x, m.welcome.front->x + 2);
    EXPECT_FLOAT_EQ(m.welcome.shadow->y, 723);
    EXPECT_FLOAT_EQ(m.welcome.shadow->depth, 9.6f);
    EXPECT_FLOAT_EQ(m.welcome.shadow->r + m.welcome.shadow->g + m.welcome.shadow->b, 0.0f);
    EXPECT_TRUE(shown(m.welcome));
    for (int item = 0; item < MENU_ITEMS; ++item) {
        EXPECT_TRUE(shown(m.backgrounds[item]) && shown(m.captions[item])) << item;
        EXPECT_FALSE(shown(m.glows[item])) << "glows wait for the pointer";
    }
    EXPECT_EQ(location_name(location_main()), "locations/00_menu_background/menu_background");
    EXPECT_EQ(profiles_current_name(), "anna-marie");

    // Lights Play's glow first so menu_leave must hide a glow shown by hovering as well.
    menu_treat_over(112, 707);
    menu_leave();
    for (const Quad* quad : {m.glows[MENU_PLAY], m.backgrounds[MENU_EXIT], m.captions[MENU_PROFILES].shadow,
                             m.captions[MENU_PLAY].front, m.welcome.shadow, m.welcome.front})
        EXPECT_FALSE(shown(quad));
}

// A sound counts as played when media_next_effect_index moves; Exit plays none and only requests a
// quit.
TEST_F(MenuGame, EachHotSpotRunsItsActionWithItsClickSound) {
    struct Case {
        int item;
        int difficulty;
        int state; // the state afterwards
        bool sound;
        bool quits;
    };
    // Play with difficulty 0 opens the difficulty screen, with one chosen it goes to gameplay;
    // Exit is last because its quit request is never cleared.
    const Case cases[] = {
        {MENU_PLAY, 0, STATE_DIFFICULTY, true, false},
        {MENU_PLAY, 2, STATE_GAMEPLAY, true, false},
        {MENU_PREFERENCES, 1, STATE_SETTINGS, true, false},
        {MENU_CREDITS, 1, STATE_CREDITS, true, false},
        {MENU_PROFILES, 1, STATE_PROFILES, true, false},
        {MENU_EXIT, 1, STATE_MENU, false, true}, // last: the quit request stays
    };
    play_as("bob", 0);
    for (const Case& c : cases) {
        // Re-entering the menu each case returns the state to STATE_MENU after the previous item
        // moved it on.
        game_set_state(STATE_MENU); // entering the menu loads the profile
        ASSERT_EQ(game_get_state(), STATE_MENU);
        profiles_set_current_difficulty(c.difficulty);
        const int effect = media_next_effect_index();
        click_item(c.item);
        EXPECT_EQ(game_get_state(), c.state) << "item " << c.item;
        EXPECT_EQ(media_next_effect_index() != effect, c.sound) << "item " << c.item;
        EXPECT_EQ(game_quit_requested(), c.quits) << "item " << c.item;
    }
}

// Play with difficulty 2 loads the profile's saved location as the main location.
TEST_F(MenuGame, PlayWithAChosenDifficultyOpensTheProfilesLocation) {
    play_as("bob", 2);
    game_set_state(STATE_MENU); // entering the menu loads the profile
    profiles_set_current_difficulty(2);
    click_item(MENU_PLAY);
    EXPECT_EQ(game_get_state(), STATE_GAMEPLAY);
    EXPECT_EQ(location_name(location_main()), profiles_current_location());
}

// The click tests the highlight's and caption shadow's areas even though the highlight is hidden,
// since no hover precedes it.
TEST_F(MenuGame, ADifficultyClickChoosesByHighlightOrCaptionEvenWhileTheHighlightIsHidden) {
    struct Case {
        float x, y;
        int difficulty; // 0: back to the menu, the profile's choice untouched
    };
    const Case cases[] = {
        {722, 431, 2}, {726, 184, 2}, {296.5f, 434, 1}, {300, 184, 1}, {512, 719, 0}, {512, 60, 0},
    };
    play_as("bob", 0);
    for (const Case& c : cases) {
        // Difficulty is reset to 0 each case so a miss can be told apart: it leaves 0 and returns
        // to the menu.
        profiles_set_current_difficulty(0);
        game_set_state(STATE_DIFFICULTY);
        ASSERT_TRUE(quad_is_hidden(menu_quads().expert_highlight));
        const int effect = media_next_effect_index();
        difficulty_treat_click(c.x, c.y);
        EXPECT_EQ(profiles_current_difficulty(), c.difficulty) << c.x << ", " << c.y;
        EXPECT_EQ(game_get_state(), c.difficulty ? STATE_GAMEPLAY : STATE_MENU) << c.x << ", " << c.y;
        // Unlike the menu's items, choosing here plays no effect.
        EXPECT_EQ(media_next_effect_index(), effect) << "the difficulty screen has no click sound";
    }
}
