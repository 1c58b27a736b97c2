// The whole game set up without its loop: the headless backend, media on
// sinks that discard the sound, and a save folder of its own (HOME and
// XDG_DATA_HOME point into a temporary folder), optionally seeded with a
// profile that "current" names. Tests run in the build folder, which holds
// the demo data tree.
#pragma once

#include "game/game.h"
#include "media/media.h"
#include "render/gl_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class GameFixture : public ::testing::Test {
protected:
    // The profile "current" names at start-up ("" for none).
    virtual std::string seeded_profile() const { return "bob"; }

    void SetUp() override {
        static int counter = 0;
        home = std::filesystem::temp_directory_path() /
               ("glimmer-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        save_dir = home / "data" / "Korvo" / "Mistlebrook";
        std::filesystem::create_directories(save_dir);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        if (!seeded_profile().empty()) {
            write(save_dir / "current", seeded_profile());
            write(save_dir / (seeded_profile() + ".jsk"), "0");
        }
        gl_backend_set_headless(true);
        MediaOptions options;
        options.audio_sink = "fakesink";
        media_init_with(0, nullptr, options);
        game_setup();
    }
    void TearDown() override {
        game_shutdown();
        media_shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path home;     // the test's own HOME
    std::filesystem::path save_dir; // the game's save folder inside it
};
