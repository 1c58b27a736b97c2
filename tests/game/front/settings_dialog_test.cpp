// The settings dialog over the headless backend, with no window: the file
// applied at start-up, the controls, OK, Cancel and a click outside, the held
// button, the hover colours and the backdrop.
#include "game/settings_fixture.h"

namespace {
TEST_F(SettingsDialogTest, WithoutAFileTheDefaultsApplyAndShutdownWritesTheirBytes) {
    build();
    EXPECT_FLOAT_EQ(media_get_music_volume(), 0.2f);
    EXPECT_FLOAT_EQ(media_get_effects_volume(), 0.8f);
    EXPECT_EQ(media_is_muted(), 0);
    EXPECT_EQ(scene_get()->custom_cursor, 1);
    EXPECT_EQ(grain_setting(), 0);
    for (const Quad* quad :
         {quads().backdrop, quads().panel, quads().ok_button, quads().cancel_caption.front})
        EXPECT_FALSE(shown(quad));
    EXPECT_EQ(quads().backdrop->texture.get()->wrap, 1);
    EXPECT_FALSE(file_exists());

    settings_save();
    std::string bytes;
    ASSERT_TRUE(filesystem_read_file(settings_path(), &bytes));
    EXPECT_EQ(bytes, std::string("\xCD\xCC\x4C\x3E\xCD\xCC\x4C\x3F\x14\x00\x00\x00", 12));
}

TEST_F(SettingsDialogTest, TheFileIsAppliedAtStartUp) {
    SettingsRecord seeded;
    seeded.music_volume = 0.5f;
    seeded.effects_volume = 0.25f;
    seeded.flags = 0x41; // mute and grain on, custom cursor and full screen off
    seed_file(seeded);
    build();
    EXPECT_FLOAT_EQ(media_get_music_volume(), 0.5f);
    EXPECT_FLOAT_EQ(media_get_effects_volume(), 0.25f);
    EXPECT_EQ(media_is_muted(), 1);
    EXPECT_EQ(scene_get()->custom_cursor, 0);
    EXPECT_EQ(grain_setting(), 1);
    EXPECT_EQ(settings_record().flags, 0x41);
}

TEST_F(SettingsDialogTest, SliderClicksSetTheVolumeFromXClampedToTheHandleRange) {
    build();
    settings_open(STATE_MENU);
    EXPECT_FLOAT_EQ(quads().music_handle->x, 412 + 200 * 0.2f);
    EXPECT_FLOAT_EQ(quads().effects_handle->x, 412 + 200 * 0.8f);
    const struct {
        float x, y, music, effects;
    } clicks[] = {
        {390, MUSIC_Y, 0.0f, 0.8f},    // on the slider, left of the handle's range
        {640, MUSIC_Y, 1.0f, 0.8f},    // right of it
        {512, MUSIC_Y, 0.5f, 0.8f},    // the middle
        {300, MUSIC_Y, 0.5f, 0.8f},    // beside the slider: no control there
        {700, MUSIC_Y, 0.5f, 0.8f},    // likewise
        {462, EFFECTS_Y, 0.5f, 0.25f}, // the effects slider
        {380, EFFECTS_Y, 0.5f, 0.0f},
    };
    for (const auto& c : clicks) {
        settings_on_click(c.x, c.y);
        EXPECT_FLOAT_EQ(media_get_music_volume(), c.music) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(media_get_effects_volume(), c.effects) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(settings_record().music_volume, c.music);
        EXPECT_FLOAT_EQ(settings_record().effects_volume, c.effects);
        EXPECT_FLOAT_EQ(quads().music_handle->x, 412 + 200 * c.music);
        EXPECT_FLOAT_EQ(quads().effects_handle->x, 412 + 200 * c.effects);
    }
    EXPECT_TRUE(g_returns.empty());
    EXPECT_FALSE(file_exists());
}

TEST_F(SettingsDialogTest, BoxesSwitchTheLiveSettingMarkAndRecord) {
    build();
    settings_open(STATE_MENU);
    EXPECT_FALSE(shown(quads().mute_mark));
    EXPECT_TRUE(shown(quads().cursor_mark));
    EXPECT_FALSE(shown(quads().grain_mark));

    settings_on_click(MUTE_X, MUTE_Y);
    EXPECT_EQ(media_is_muted(), 1);
    EXPECT_TRUE(shown(quads().mute_mark));
    EXPECT_TRUE(on(SETTING_MUTE));

    settings_on_click(CURSOR_X, CURSOR_Y);
    EXPECT_EQ(scene_get()->custom_cursor, 0);
    EXPECT_FALSE(shown(quads().cursor_mark));
    EXPECT_FALSE(on(SETTING_CUSTOM_CURSOR));

    settings_on_click(GRAIN_X, GRAIN_Y);
    EXPECT_EQ(grain_setting(), 1);
    EXPECT_TRUE(grain_visible());
    EXPECT_TRUE(shown(quads().grain_mark));
    EXPECT_TRUE(on(SETTING_FILM_GRAIN));

    for (auto [x, y] : {std::pair{MUTE_X, MUTE_Y}, {CURSOR_X, CURSOR_Y}, {GRAIN_X, GRAIN_Y}})
        settings_on_click(x, y);
    EXPECT_EQ(media_is_muted(), 0);
    EXPECT_EQ(scene_get()->custom_cursor, 1);
    EXPECT_EQ(grain_setting(), 0);
    EXPECT_FALSE(shown(quads().mute_mark));
    EXPECT_TRUE(shown(quads().cursor_mark));
    EXPECT_FALSE(shown(quads().grain_mark));
    EXPECT_TRUE(g_returns.empty());
}

TEST_F(SettingsDialogTest, OkAndAClickOutsideThePanelSaveAndReturn) {
    build();
    for (auto [x, y] : {std::pair{OK_X, BUTTON_Y}, {100.0f, 100.0f}, {770.0f, 384.0f}, {512.0f, 641.0f}}) {
        std::filesystem::remove(settings_path());
        const int effect = media_next_effect_index();
        settings_open(STATE_PROFILES);
        settings_on_click(CURSOR_X, CURSOR_Y);
        settings_on_click(512, MUSIC_Y);
        settings_on_click(x, y);
        ASSERT_EQ(g_returns, std::vector<int>{STATE_PROFILES}) << x << "," << y;
        g_returns.clear();
        settings_close();
        ASSERT_TRUE(file_exists()) << x << "," << y;
        const SettingsRecord saved = file_record();
        EXPECT_FLOAT_EQ(saved.music_volume, 0.5f);
        EXPECT_FLOAT_EQ(saved.effects_volume, 0.8f);
        EXPECT_EQ(saved.flags, scene_get()->custom_cursor ? 0x10 : 0x00) << x << "," << y;
        // OK clicks; a click outside does not.
        EXPECT_EQ(media_next_effect_index() != effect, x == OK_X) << x << "," << y;
    }
}

TEST_F(SettingsDialogTest, CancelRestoresTheLiveValuesAndTheRecordAndWritesNothing) {
    build();
    settings_open(STATE_MENU);
    // The record as the dialog opened, in line with the live settings (no window: not full screen).
    const SettingsRecord before = settings_record();
    settings_on_click(MUTE_X, MUTE_Y);
    settings_on_click(CURSOR_X, CURSOR_Y);
    settings_on_click(GRAIN_X, GRAIN_Y);
    settings_on_click(640, MUSIC_Y);
    settings_on_click(380, EFFECTS_Y);
    settings_on_click(CANCEL_X, BUTTON_Y);

    EXPECT_EQ(g_returns, std::vector<int>{STATE_MENU});
    EXPECT_EQ(media_is_muted(), 0);
    EXPECT_EQ(scene_get()->custom_cursor, 1);
    EXPECT_EQ(grain_setting(), 0);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 0.2f);
    EXPECT_FLOAT_EQ(media_get_effects_volume(), 0.8f);
    EXPECT_FALSE(file_exists());
    // The save at shutdown writes what was live when the dialog opened.
    EXPECT_EQ(settings_file_encode(settings_record()), settings_file_encode(before));
    settings_close();
    settings_save();
    EXPECT_EQ(settings_file_encode(file_record()), settings_file_encode(before));

    // Cancel clicks (the click above was muted: it sounds before the mute is undone).
    settings_open(STATE_MENU);
    const int effect = media_next_effect_index();
    settings_on_click(CANCEL_X, BUTTON_Y);
    EXPECT_NE(media_next_effect_index(), effect);
}

// Letting go of the effects slider plays a sample at the volume chosen, once;
// letting go after anything else plays nothing.
TEST_F(SettingsDialogTest, ReleasingTheEffectsSliderPlaysOneSample) {
    build();
    settings_open(STATE_MENU);
    struct Case {
        float x, y;
        bool sample;
    };
    const Case cases[] = {
        {462, EFFECTS_Y, true}, // the effects slider
        {462, MUSIC_Y, false},  // the music slider
        {300, 300, false},      // the panel, no control
    };
    for (const Case& c : cases) {
        settings_on_click(c.x, c.y);
        const int effect = media_next_effect_index();
        settings_on_release();
        EXPECT_EQ(media_next_effect_index() != effect, c.sample) << c.x << "," << c.y;
        const int after = media_next_effect_index();
        settings_on_release(); // a second release has nothing to sound
        EXPECT_EQ(media_next_effect_index(), after);
    }
    // A drag from the music slider onto the effects slider sets the effects too.
    settings_on_click(462, MUSIC_Y);
    scene_get()->button_held = 1;
    settings_on_move(512, EFFECTS_Y);
    scene_get()->button_held = 0;
    const int effect = media_next_effect_index();
    settings_on_release();
    EXPECT_NE(media_next_effect_index(), effect);
    settings_close();
}

// The language's name, right of the mute box, goes to the next language: the
// dialog's own captions follow at once, the choice is kept in the
// accessibility file, and Cancel puts back the language and the file's choice.
TEST_F(SettingsDialogTest, TheLanguageSwitchesAtOnceIsKeptAndCancelPutsItBack) {
    build();
    const auto text_of = [](const Caption& caption) { return caption.front->texture.get(); };
    const auto made = [](const char* text) {
        return textures_gizmo_get_text_in_box(textures_cache(), text, TEXT_CENTRED, {FONT_CAPTIONS, 20},
                                              {380, 0, 0, 1});
    };
    settings_open(STATE_MENU);
    ASSERT_TRUE(shown(quads().language_name.front));
    EXPECT_EQ(text_of(quads().music_caption), made("Music volume"));

    settings_on_click(LANGUAGE_X, LANGUAGE_Y);
    EXPECT_EQ(tags_language(), "de");
    EXPECT_EQ(text_of(quads().music_caption), made(tags_get("#TEXT_MUSIC_VOLUME")));
    EXPECT_STREQ(tags_get("#TEXT_MUSIC_VOLUME"), "Musiklautst\xC3\xA4rke");
    EXPECT_EQ(accessibility_file_load().language, "de");

    settings_on_click(CANCEL_X, BUTTON_Y);
    EXPECT_EQ(tags_language(), "en");
    EXPECT_EQ(text_of(quads().music_caption), made("Music volume"));
    EXPECT_EQ(accessibility_file_load().language, "");

    // OK keeps it.
    settings_open(STATE_MENU);
    settings_on_click(LANGUAGE_X, LANGUAGE_Y);
    settings_on_click(OK_X, BUTTON_Y);
    EXPECT_EQ(tags_language(), "de");
    EXPECT_EQ(accessibility_file_load().language, "de");
}

// Alt+G outside the dialog switches the grain without the record; the dialog
// opened after it and cancelled keeps what was live when it opened, in the
// game and in the file.
TEST_F(SettingsDialogTest, CancelKeepsWhatAShortcutSwitchedBeforeTheDialogOpened) {
    build();
    struct Step {
        int grain;     // live after the shortcut, and after Cancel
        uint8_t flags; // the flags byte written afterwards (no window: full screen off)
    };
    for (const Step& step : {Step{1, 0x50}, Step{0, 0x10}}) {
        grain_toggle(); // what Alt+G does
        settings_open(STATE_MENU);
        settings_on_click(CANCEL_X, BUTTON_Y);
        EXPECT_EQ(grain_setting(), step.grain);
        settings_save();
        std::string bytes;
        ASSERT_TRUE(filesystem_read_file(settings_path(), &bytes));
        EXPECT_EQ(bytes, std::string("\xCD\xCC\x4C\x3E\xCD\xCC\x4C\x3F", 8) + static_cast<char>(step.flags) +
                             std::string(3, '\0'));
    }
}

TEST_F(SettingsDialogTest, TheHeldButtonDragsASliderOnlyAfterAPressInsideTheDialog) {
    build();
    Scene* scene = scene_get();
    // The press that opened the dialog is still down when the dialog shows.
    scene->button_held = 1;
    settings_open(STATE_MENU);
    EXPECT_EQ(scene->button_held, 0);
    scene->button_held = 1;
    settings_on_move(640, EFFECTS_Y);
    settings_on_move(380, MUSIC_Y);
    EXPECT_FLOAT_EQ(media_get_effects_volume(), 0.8f);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 0.2f);

    scene->button_held = 0;
    settings_on_click(462, EFFECTS_Y);
    scene->button_held = 1;
    settings_on_move(562, EFFECTS_Y);
    EXPECT_FLOAT_EQ(media_get_effects_volume(), 0.75f);
    EXPECT_FLOAT_EQ(quads().effects_handle->x, 562);
    settings_on_move(640, MUSIC_Y);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 1.0f);

    scene->button_held = 0; // released: moving changes nothing
    settings_on_move(412, MUSIC_Y);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 1.0f);

    // Opening again forgets the earlier press.
    settings_close();
    settings_open(STATE_MENU);
    scene->button_held = 1;
    settings_on_move(412, MUSIC_Y);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 1.0f);
}

TEST_F(SettingsDialogTest, OkLightsOverItsButtonAndCancelOverItsCaption) {
    build();
    settings_open(STATE_MENU);
    const Quad* ok = quads().ok_caption.shadow;
    const Quad* cancel = quads().cancel_caption.shadow;
    auto orange = [](const Quad* q) { return q->r == HOVER_R && q->g == HOVER_G && q->b == HOVER_B; };
    auto black = [](const Quad* q) { return q->r == 0.0f && q->g == 0.0f && q->b == 0.0f; };
    const struct {
        float x, y;
        bool ok_lit, cancel_lit;
    } moves[] = {
        {OK_X + 45, BUTTON_Y + 30, true, false},      // a corner of the OK button
        {OK_X + 2, BUTTON_Y - 5, true, false},        // its caption
        {CANCEL_X + 45, BUTTON_Y + 30, false, false}, // a corner of the Cancel button, off its caption
        {CANCEL_X + 2, BUTTON_Y - 5, false, true},    // the Cancel caption
        {512, 384, false, false},
    };
    for (const auto& m : moves) {
        settings_on_move(m.x, m.y);
        EXPECT_TRUE(m.ok_lit ? orange(ok) : black(ok)) << m.x << "," << m.y;
        EXPECT_TRUE(m.cancel_lit ? orange(cancel) : black(cancel)) << m.x << "," << m.y;
        EXPECT_EQ(quads().ok_caption.front->r, 1.0f);
    }
}

TEST_F(SettingsDialogTest, BackdropShowsAloneForOtherScreens) {
    build();
    settings_backdrop_show();
    EXPECT_TRUE(shown(quads().backdrop));
    EXPECT_FALSE(shown(quads().panel));
    settings_backdrop_hide();
    EXPECT_FALSE(shown(quads().backdrop));
    // Before the dialog is built (or after it is released) both do nothing.
    settings_release();
    settings_backdrop_show();
    settings_backdrop_hide();
}

TEST_F(SettingsDialogTest, WithoutAWindowTheFullScreenBoxDoesNothingAndIsGrey) {
    ASSERT_EQ(display_get(), nullptr);
    build();
    settings_open(STATE_MENU);
    EXPECT_FLOAT_EQ(quads().fullscreen_caption.front->r, 0.5f);
    const uint8_t flags = settings_record().flags;
    settings_on_click(FULLSCREEN_X, FULLSCREEN_Y);
    EXPECT_EQ(settings_record().flags, flags);
    EXPECT_TRUE(g_returns.empty());
}
} // namespace
