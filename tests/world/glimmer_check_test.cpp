// glimmer-check run over fixture files prints the lines the loader tests
// expect, goes on after a missing picture, checks only location files, and
// exits 1 after an ERROR or a load that stopped early.
#include "world_fixture.h"

#include <sys/wait.h>

#include <cstdio>

namespace {
using world_test::DataTree;

class GlimmerCheck : public DataTree {
protected:
    // Runs the checker in the data tree; returns its standard error, sets status.
    std::string run(const std::string& arguments, int& status) {
        const std::string command = std::string(GLIMMER_CHECK_PATH) + " " + arguments + " 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        status = WEXITSTATUS(pclose(pipe));
        return out;
    }
};

TEST_F(GlimmerCheck, PrintsTheLoaderLinesAndGoesOnAfterAMissingPicture) {
    picture("p.png", 4, 4);
    data("locations/a/first", "STATIC a BEGIN ALPHA 0.5 0.7 TEXTURE missing.png END\n");
    data("locations/a/second", "PORTAL d BEGIN GLOW DESTINATION locations/a/first END\n"
                               "STATIC b BEGIN INSPECT p.png INSPECT p.png END\n");
    data("locations/b/third", "STATIC a BEGIN Z 1");
    data("locations/b/third.lua", "function on_use()\nend\n");
    int status = 0;
    EXPECT_EQ(run("", status), "WARNING: locations/a/first: unknown variable '0.7'.\n"
                               "ERROR: share/frostwick/missing.png not found.\n"
                               "WARNING: locations/a/second: unknolocationwn variable 'GLOW'.\n"
                               "ERROR: locations/a/second: only one INSPECT entry allowed.\n"
                               "WARNING: locations/b/third: unexpected end of file.\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(run("locations/b/third", status), "WARNING: locations/b/third: unexpected end of file.\n");
    EXPECT_EQ(status, 1); // only a WARNING, but the load stopped there: the script does not run
}

struct StatusCase {
    const char* text;
    int status;
};

TEST_F(GlimmerCheck, ExitsOneAfterAnErrorOrALoadThatStopped) {
    const StatusCase cases[] = {
        {"STATIC a BEGIN GLOW END\n", 0},              // a WARNING, and the load goes on
        {"STATIC a BEGIN Z 1", 1},                     // a WARNING that stops the load
        {"STATIC a BEGIN BLENDING SOFT END\n", 1},     // an ERROR, and the load goes on
        {"STATIC a BEGIN Z x END\n", 1},               // an ERROR that stops the load
        {"STATIC a\n", 1},                             // a stop without any line
        {"STATIC a BEGIN END\nSTATIC b BEGIN END", 0}, // the file ends right after an END
    };
    for (const StatusCase& c : cases) {
        data("locations/s/room", c.text);
        int status = -1;
        const std::string out = run("locations/s/room", status);
        EXPECT_EQ(status, c.status) << c.text << "\n" << out;
    }
}

TEST_F(GlimmerCheck, ChecksOnlyLocationFilesAmongWhatLiesBesideThem) {
    // The guide's layout: pictures and the script beside the location file.
    picture("locations/hall/background.png", 8, 8);
    data("locations/hall/hall", "STATIC bg BEGIN TEXTURE locations/hall/background.png ON_CLICK look END\n");
    data("locations/hall/hall.lua", "function look()\nend\n");
    data("locations/hall/notes.txt", "STATIC x BEGIN Z\n");
    data("locations/hall/.hall.swp", "STATIC y BEGIN Z\n");
    data("locations/hall/cellar/cellar", "STATIC c BEGIN GLOW END\n");
    int status = -1;
    EXPECT_EQ(run("", status), "WARNING: locations/hall/cellar/cellar: unknown variable 'GLOW'.\n");
    EXPECT_EQ(status, 0);
}

TEST_F(GlimmerCheck, ReportsScriptSyntaxAndDanglingReferences) {
    data("locations/r/room", "FRAMESEQ Spin BEGIN END\n"
                             "STATIC a BEGIN ON_CLICK open_box FRAMESEQ spin END\n"
                             "STATIC b BEGIN ON_CLICK nobody FRAMESEQ ghost END\n"
                             "PORTAL c BEGIN DESTINATION locations/r/room END\n"
                             "PORTAL d BEGIN DESTINATION locations/r/attic END\n");
    data("locations/r/room.lua", "function open_box()\n  show('lid'\nend\n");
    int status = 0;
    EXPECT_EQ(
        run("locations/r/room", status),
        "ERROR: locations/r/room: object ghost not found.\n"
        "ERROR: share/frostwick/locations/r/room.lua: share/frostwick/locations/r/room.lua:3: ')' expected "
        "(to close '(' at line 2) near 'end'\n"
        "WARNING: locations/r/room: ON_CLICK function 'nobody' is not defined by any script.\n"
        "WARNING: locations/r/room: FRAMESEQ object 'ghost' does not exist.\n"
        "WARNING: locations/r/room: DESTINATION location 'locations/r/attic' does not exist.\n");
    EXPECT_EQ(status, 1);
}

TEST_F(GlimmerCheck, FindsCallsOfFunctionsNothingDefinesAndHandlersTheScriptLacks) {
    data("locations/k/kitchen", "STATIC stove BEGIN ON_CLICK light_stove END\n");
    data("locations/k/kitchen.lua", R"(-- profile_set_interger("in a comment", 1)
local function warm(level)
    profile_set_integer("stove_heat", level) -- the engine's function
end
function light_stove()
    local count = profile_get_integer("stove_lit")
    profile_set_interger("stove_lit", count + 1)
    warm(string.format("%d", math.floor(count)))
    shared_helper()
    sound "effects/fire.ogg"
    print([[ undefined_in_a_string() ]])
    dialog("cook", true, "#COOK_HOT", "after_talk")
    dialog("cook", false, "#COOK_BYE", "cook_leaves")
    confirm("#EAT", "eat_soup")
    play("videos/boil.ogg", 'boiled')
    play("videos/boil.ogg", handler_name)
    profile_set_interger("stove_lit", 0)
    spin_the_ladle()
end
after_talk = function() dialog_end() end
function eat_soup() end
)");
    data("locations/k/pantry", "");
    data("locations/k/pantry.lua", "function shared_helper() end\nfunction cook_leaves() end\n");
    // Every script of the tree is scanned, even one that ends inside a string or a long comment.
    data("common/broken.lua", std::string("x = 'a\\\0\xff\n--[==[ never closed", 24));
    int status = -1;
    EXPECT_EQ(
        run("locations/k/kitchen", status),
        "WARNING: locations/k/kitchen: function 'profile_set_interger' called on line 7 of the script is "
        "not defined by the engine, Lua or any script.\n"
        "WARNING: locations/k/kitchen: function 'spin_the_ladle' called on line 18 of the script is not "
        "defined by the engine, Lua or any script.\n"
        "WARNING: locations/k/kitchen: dialog handler 'cook_leaves' on line 13 of the script is not "
        "defined by the script.\n"
        "WARNING: locations/k/kitchen: play handler 'boiled' on line 15 of the script is not defined by "
        "the script.\n");
    EXPECT_EQ(status, 0); // warnings alone leave the status at 0
}

TEST_F(GlimmerCheck, HelpExplainsItselfAndWhichLinesStopALoad) {
    FILE* pipe = popen((std::string(GLIMMER_CHECK_PATH) + " --help").c_str(), "r");
    std::string help;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        help.append(buffer, n);
    const int status = WEXITSTATUS(pclose(pipe));
    EXPECT_EQ(help.rfind("Usage: glimmer-check [location-name ...]\n", 0), 0u);
    EXPECT_EQ(status, 0);
    const size_t stops = help.find("A load stops at");
    const size_t goes_on = help.find("the load goes on");
    ASSERT_NE(stops, std::string::npos);
    ASSERT_NE(goes_on, std::string::npos);
    const size_t end_of_file = help.find("unexpected end of file");
    EXPECT_TRUE(stops < end_of_file && end_of_file < goes_on); // listed among the lines that stop
    EXPECT_GT(help.find("only one ON_CLICK handler"), goes_on);
    EXPECT_NE(help.find("misspelt profile_set_interger"), std::string::npos);
    EXPECT_NE(help.find("script warnings above included, leave it at 0"), std::string::npos);
}
} // namespace
