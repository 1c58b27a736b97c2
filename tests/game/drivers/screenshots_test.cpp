// F12 over the real start-up on the headless backend: the key is taken on
// every screen (the credits go on), the picture of the viewport lands as a
// PNG in the save folder's "screenshots" folder under a new name each time,
// a notice follows, and a folder that cannot be written is reported.
#include "game/drivers/screenshots.h"
#include "game/game_fixture.h"
#include "render/display.h"
#include "render/gl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {
namespace fs = std::filesystem;

class Screenshots : public GameFixture {
protected:
    std::set<fs::path> pictures() const {
        std::set<fs::path> found;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(save_dir / "screenshots", ec))
            found.insert(entry.path());
        return found;
    }
    // One frame's part: the capture after the Scene, then the notice.
    void end_frame(int w = 64, int h = 48, Viewport picture = {0, 0, 64, 48}) {
        gl_backend_clear_recorded();
        screenshots_capture(w, h, picture);
        screenshots_draw_notice();
    }
};
} // namespace

TEST_F(Screenshots, F12DuringTheCreditsSavesThePictureAndTheCreditsGoOn) {
    game_set_state(STATE_CREDITS);
    on_key_down(SDLK_F12, 0);
    EXPECT_EQ(game_get_state(), STATE_CREDITS);
    end_frame(100, 60, {10, 5, 80, 50}); // a letterboxed frame: only the picture is kept
    screenshots_wait();
    const std::set<fs::path> saved = pictures();
    ASSERT_EQ(saved.size(), 1u);
    const fs::path path = *saved.begin();
    EXPECT_EQ(path.extension(), ".png");
    EXPECT_EQ(path.filename().string().rfind("glimmerhollow-", 0), 0u) << path;
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 80);
    EXPECT_EQ(png->h, 50);
    SDL_FreeSurface(png);
    EXPECT_EQ(fs::status(save_dir / "screenshots").permissions() & fs::perms::all, fs::perms(0755));

    // The next frame shows the notice: its two copies, over the screens.
    end_frame();
    ASSERT_EQ(gl_backend_recorded().size(), 2u);
    EXPECT_GT(gl_backend_recorded()[1].corners[0].z, 9.9f);
}

TEST_F(Screenshots, EveryPictureGetsANameOfItsOwn) {
    for (int i = 0; i < 3; ++i) {
        on_key_down(SDLK_F12, 0);
        end_frame();
    }
    screenshots_wait();
    EXPECT_EQ(pictures().size(), 3u);
    EXPECT_EQ(game_get_state(), STATE_LOGO); // F12 never skips the logo
}

TEST_F(Screenshots, AFolderThatCannotBeWrittenIsReportedAndNothingElseBreaks) {
    GameFixture::write(save_dir / "screenshots", "a file where the folder should be");
    on_key_down(SDLK_F12, 0);
    ::testing::internal::CaptureStderr();
    end_frame();
    screenshots_wait();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("ERROR: screenshot: cannot write"), std::string::npos) << printed;
    EXPECT_TRUE(fs::is_regular_file(save_dir / "screenshots"));
    end_frame();
    EXPECT_EQ(gl_backend_recorded().size(), 2u); // the notice says it failed
}
