// The settings dialog's test fixture: the headless backend, the media module
// on fake sinks and a save folder of its own, and the dialog built the way
// start-up builds it, with a recorder for the state it returns to. Tests run
// in the build folder, which holds the demo data tree.
#pragma once

#include "game/front/settings_dialog.h"
#include "game/game.h"
#include "media/media.h"
#include "render/display.h"
#include "render/gl_backend.h"
#include "render/grain.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text_layout.h"
#include "render/textures.h"
#include "save/accessibility_file.h"
#include "save/filesystem.h"
#include "save/settings_file.h"
#include "world/tags.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

inline std::vector<int> g_returns; // states the dialog returned to, in order

// Where the controls are, in virtual units.
constexpr float MUTE_X = 512, MUTE_Y = 524;
constexpr float MUSIC_Y = 450, EFFECTS_Y = 384;
constexpr float FULLSCREEN_X = 617, FULLSCREEN_Y = 343;
constexpr float CURSOR_X = 615, CURSOR_Y = 303;
constexpr float GRAIN_X = 613, GRAIN_Y = 263;
constexpr float OK_X = 421, CANCEL_X = 608, BUTTON_Y = 201;
constexpr float LANGUAGE_X = 640, LANGUAGE_Y = 512;

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        std::random_device seed;
        home_ =
            std::filesystem::temp_directory_path() / ("glimmer-settings-dialog-" + std::to_string(seed()));
        std::filesystem::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        filesystem_init();
        MediaOptions options;
        options.audio_sink = "fakesink";
        media_init_with(0, nullptr, options);
        g_returns.clear();
        settings_set_state_hook([](int state) { g_returns.push_back(state); });
    }
    void TearDown() override {
        settings_set_state_hook(nullptr);
        settings_release();
        grain_set_off();
        grain_free();
        if (Scene* scene = scene_get()) scene_free(scene);
        text_close_fonts();
        if (TextureCache* cache = textures_cache()) textures_free(cache);
        tags_cleanup();
        media_shutdown();
        filesystem_free();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // Start-up's part of it: cache, tags, Scene, grain, then the dialog,
    // which applies the settings file.
    void build() {
        textures_new();
        tags_init("share/frostwick/common/tags.txt");
        scene_new(textures_cache(), 1);
        grain_init();
        settings_build();
    }

    std::string settings_path() const { return filesystem_path("settings"); }
    void seed_file(const SettingsRecord& record) {
        ASSERT_TRUE(filesystem_write_file(settings_path(), settings_file_encode(record)));
    }
    bool file_exists() const { return std::filesystem::exists(settings_path()); }
    SettingsRecord file_record() {
        std::string bytes;
        EXPECT_TRUE(filesystem_read_file(settings_path(), &bytes));
        EXPECT_EQ(bytes.size(), 12u);
        return settings_file_decode(bytes);
    }

    static const SettingsQuads& quads() { return settings_quads(); }
    static bool shown(const Quad* quad) { return !quad_is_hidden(quad); }
    static bool on(SettingsField field) { return settings_field_on(settings_record(), field); }

    std::filesystem::path home_;
};
