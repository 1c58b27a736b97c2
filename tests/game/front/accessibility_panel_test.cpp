// The accessibility panel over the settings dialog, headless: its button
// opens it in the dialog's place, OK keeps the choices in the accessibility
// file and puts them into effect, Back leaves everything as it was, and
// Preferences shows again exactly as it was left; the file's choices apply at
// start-up.
#include "game/front/accessibility_panel.h"
#include "game/settings_fixture.h"
#include "render/player_aids.h"

namespace {
constexpr float AIDS_X = 384, AIDS_Y = 527; // "Accessibility", left of the mute box
constexpr float VALUE_X = 622, TEXT_SIZE_Y = 500, MOTION_Y = 440, SPOTS_Y = 376, LANGUAGE_Y = 312;

class AccessibilityPanelTest : public SettingsDialogTest {
protected:
    void TearDown() override {
        accessibility_panel_release();
        accessibility_apply(AccessibilityRecord{});
        SettingsDialogTest::TearDown();
    }
    void build_all() {
        build();
        accessibility_panel_build();
    }
    static const AccessibilityPanelQuads& panel() { return accessibility_panel_quads(); }
    static bool shown(const Caption& c) { return !quad_is_hidden(c.shadow) && !quad_is_hidden(c.front); }
    using SettingsDialogTest::shown;
    // Opens Preferences and, from it, the panel.
    static void open_panel() {
        settings_open(STATE_MENU);
        settings_on_click(AIDS_X, AIDS_Y);
        ASSERT_TRUE(accessibility_panel_is_open());
    }
    // Every choice away from its default.
    static void change_everything() {
        settings_on_click(VALUE_X, TEXT_SIZE_Y);
        settings_on_click(VALUE_X, MOTION_Y);
        settings_on_click(VALUE_X, SPOTS_Y);
    }
};

TEST_F(AccessibilityPanelTest, OkKeepsTheChoicesAppliesThemAndPreferencesComesBackAsItWas) {
    build_all();
    settings_open(STATE_MENU);
    settings_on_click(512, MUSIC_Y); // a change Preferences' Cancel would undo
    ASSERT_FLOAT_EQ(media_get_music_volume(), 0.5f);
    settings_on_click(AIDS_X, AIDS_Y);
    ASSERT_TRUE(accessibility_panel_is_open());
    // The panel takes the dialog's place; the backdrop stays behind it.
    EXPECT_TRUE(shown(quads().backdrop));
    EXPECT_FALSE(shown(quads().ok_button));
    EXPECT_FALSE(shown(quads().mute_box));
    EXPECT_TRUE(shown(panel().panel));
    EXPECT_TRUE(shown(panel().text_size_normal));
    EXPECT_FALSE(shown(panel().text_size_large));
    EXPECT_FALSE(shown(panel().motion_mark));
    EXPECT_TRUE(shown(panel().spots_hold));

    change_everything();
    EXPECT_TRUE(shown(panel().text_size_large));
    EXPECT_FALSE(shown(panel().text_size_normal));
    EXPECT_TRUE(shown(panel().motion_mark));
    EXPECT_TRUE(shown(panel().spots_toggle));
    // Nothing is in effect before OK.
    EXPECT_FLOAT_EQ(aids_text_scale(), 1.0f);
    EXPECT_FALSE(aids_reduced_motion());

    settings_on_click(OK_X, BUTTON_Y);
    EXPECT_FALSE(accessibility_panel_is_open());
    EXPECT_TRUE(g_returns.empty()); // still in Preferences
    const AccessibilityRecord kept = accessibility_file_load();
    EXPECT_EQ(kept.text_size, TextSize::LARGE);
    EXPECT_TRUE(kept.reduce_motion);
    EXPECT_EQ(kept.clickable_spots, SpotsMode::TOGGLE);
    EXPECT_EQ(accessibility_in_effect(), kept);
    EXPECT_FLOAT_EQ(aids_text_scale(), LARGE_TEXT_SCALE);
    EXPECT_TRUE(aids_reduced_motion());
    for (const Quad* quad : {panel().panel, panel().ok_button, panel().text_size_large.front})
        EXPECT_FALSE(shown(quad));
    // Preferences as it was: its controls, its marks, and its Cancel still undoes the volume.
    for (const Quad* quad : {quads().panel, quads().mute_box, quads().ok_button, quads().music_handle})
        EXPECT_TRUE(shown(quad));
    EXPECT_FALSE(shown(quads().mute_mark));
    EXPECT_TRUE(shown(quads().fullscreen_mark) == on(SETTING_FULLSCREEN));
    settings_on_click(CANCEL_X, BUTTON_Y);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 0.2f);
    ASSERT_EQ(g_returns.size(), 1u);
}

TEST_F(AccessibilityPanelTest, BackLeavesTheFileTheEffectAndTheLanguageAsTheyWere) {
    build_all();
    open_panel();
    change_everything();
    settings_on_click(VALUE_X, LANGUAGE_Y);
    EXPECT_EQ(tags_language(), "de"); // the panel's captions follow at once
    settings_on_click(CANCEL_X, BUTTON_Y);
    EXPECT_FALSE(accessibility_panel_is_open());
    EXPECT_EQ(tags_language(), "en");
    EXPECT_EQ(accessibility_file_load(), AccessibilityRecord{});
    EXPECT_EQ(accessibility_in_effect(), AccessibilityRecord{});
    EXPECT_FLOAT_EQ(aids_text_scale(), 1.0f);
    EXPECT_TRUE(shown(quads().ok_button));
    // Opened again, it shows the choices in effect, not the abandoned ones.
    settings_on_click(AIDS_X, AIDS_Y);
    EXPECT_TRUE(shown(panel().text_size_normal));
    EXPECT_FALSE(shown(panel().motion_mark));
}

TEST_F(AccessibilityPanelTest, TheFilesChoicesApplyAtStartUpAndHoldTheGrainBackWithoutChangingIt) {
    AccessibilityRecord seeded;
    seeded.text_size = TextSize::LARGE;
    seeded.reduce_motion = true;
    ASSERT_TRUE(accessibility_file_save(seeded));
    SettingsRecord grain_on;
    grain_on.flags = 0x54; // the defaults with the film grain on
    seed_file(grain_on);
    build_all();
    grain_allow();
    EXPECT_EQ(accessibility_in_effect(), seeded);
    EXPECT_FLOAT_EQ(aids_text_scale(), LARGE_TEXT_SCALE);
    EXPECT_TRUE(aids_reduced_motion());
    EXPECT_EQ(grain_setting(), 1); // the player's grain setting is kept...
    EXPECT_FALSE(grain_visible()); // ...but no grain shows
    settings_save();
    EXPECT_EQ(file_record().flags, 0x54);

    // Switched off in the panel, the grain shows again.
    open_panel();
    settings_on_click(VALUE_X, MOTION_Y);
    settings_on_click(OK_X, BUTTON_Y);
    EXPECT_FALSE(aids_reduced_motion());
    EXPECT_TRUE(grain_visible());
}
} // namespace
