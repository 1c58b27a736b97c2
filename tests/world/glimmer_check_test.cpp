// glimmer-check run over fixture files prints the lines the loader tests
// expect, goes on after a missing picture, and exits 1 only after an ERROR.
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

TEST_F(GlimmerCheck, HelpExplainsItself) {
    int status = 1;
    FILE* pipe = popen((std::string(GLIMMER_CHECK_PATH) + " --help").c_str(), "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    status = WEXITSTATUS(pclose(pipe));
    EXPECT_EQ(std::string(line), "Usage: glimmer-check [location-name ...]\n");
    EXPECT_EQ(status, 0);
}
} // namespace
