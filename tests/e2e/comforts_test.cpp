// The real program under Xvfb: F12 saves exactly the frame on screen (but
// the pointer) and a notice follows, without skipping the logo.
#include "game_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

TEST(EndToEnd, F12SavesTheScreenInTheSaveFolderAndTheLogoGoesOn) {
    // The autopilot's screenshot is taken from the same frame as the F12 one;
    // the pointer waits in the bottom right corner.
    GameRun run = run_game("500 move 990 30\n"
                           "1000 key F12\n"
                           "1000 screenshot @OUT@/same-frame.png\n"
                           "4200 screenshot @OUT@/notice.png\n"
                           "4600 quit\n");
    ASSERT_EQ(run.status, 0) << run.log;
    std::vector<fs::path> saved;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run.save_dir + "/screenshots", ec))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << run.log;
    EXPECT_NE(run.log.find("screenshot: saved " + saved[0].string()), std::string::npos) << run.log;

    Screenshot f12 = run.shot("home/data/Korvo/Mistlebrook/screenshots/" + saved[0].filename().string());
    Screenshot same = run.shot("same-frame.png"), notice = run.shot("notice.png");
    ASSERT_TRUE(f12.loaded() && same.loaded() && notice.loaded()) << run.log;
    EXPECT_EQ(f12.width, 1024);
    EXPECT_EQ(f12.height, 768);
    EXPECT_GT(f12.brightness(312, 234, 400, 300), 8.0); // the logo
    // The same pixels everywhere but under the pointer, which the picture leaves out.
    int differing = 0;
    for (int y = 0; y < 768 && f12.loaded() && same.height == 768; ++y)
        for (int x = 0; x < 1024 && same.width == 1024; ++x) {
            const size_t at = (static_cast<size_t>(y) * 1024 + x) * 4;
            const bool under_pointer = x >= 990 - 64 && y >= 768 - 30 - 64;
            if (!under_pointer && std::memcmp(&f12.rgba[at], &same.rgba[at], 3) != 0) ++differing;
        }
    EXPECT_EQ(differing, 0) << "the saved picture is not the frame on screen";
    EXPECT_GT(same.brightness(990, 738, 20, 20), f12.brightness(990, 738, 20, 20) + 5.0) << "no pointer?";

    // Later the logo still shows (F12 went no further), and the notice is
    // written in white at the top of the screen: the sky there is dark.
    EXPECT_GT(notice.brightness(312, 234, 400, 300), 8.0);
    auto white_pixels = [](const Screenshot& s) {
        int n = 0;
        for (int y = 10; y < 60; ++y)
            for (int x = 262; x < 762; ++x)
                if (s.brightness(x, y, 1, 1) > 200) ++n;
        return n;
    };
    EXPECT_EQ(white_pixels(same), 0);
    EXPECT_GT(white_pixels(notice), 300) << "no notice at the top";
}
