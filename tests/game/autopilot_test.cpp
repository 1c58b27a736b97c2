// Reading autopilot files.
#include "game/autopilot.h"

#include <SDL.h>
#include <gtest/gtest.h>

// The comment, the blank line, "500 dance" (an unknown command) and "600 click 5" (missing its y)
// are skipped, so five of the nine lines become steps.
TEST(Autopilot, ReadsEveryCommandAndSkipsWhatItCannotRead) {
    auto steps = autopilot_parse("# a comment\n"
                                 "100 move 10 20\n"
                                 "200 click 512 384\n"
                                 "300 key Return alt\n"
                                 "400 screenshot /tmp/x.png\n"
                                 "\n"
                                 "500 dance\n"
                                 "600 click 5\n"
                                 "700 quit\n");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].command, "move");
    EXPECT_FLOAT_EQ(steps[0].y, 20);
    EXPECT_EQ(steps[1].at_ms, 200u);
    EXPECT_FLOAT_EQ(steps[1].x, 512);
    EXPECT_EQ(steps[2].argument, "Return");
    // The word "alt" after the key name is read as the left Alt modifier bit.
    EXPECT_EQ(steps[2].mods, static_cast<unsigned>(KMOD_LALT));
    EXPECT_EQ(steps[3].argument, "/tmp/x.png");
    EXPECT_EQ(steps[4].command, "quit");
}
