// The real program under Xvfb in author mode: a location's script that no
// longer compiles is named at F5, on standard error and across the top of
// the screen, until it is fixed and F5 loads it again; and F5 reads common/
// again, the player's values kept by name.
#include "demo_profile.h"
#include "game_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
const char* const ROOM = "locations/zz_author/room";
const char* const SCRIPT = "share/frostwick/locations/zz_author/room.lua";

// The room: the garden's picture, and two buttons whose handlers copy a
// broken or the whole script over the room's own (scripts may use Lua's io
// library); the first also puts a new variable at the top of common/variables.
// Each location_init counts itself in a variable of the author's and writes
// the count to loads.txt. The handlers stay defined after a reload that does not compile,
// since such a script defines nothing: so the file changes while the game
// runs exactly when the autopilot clicks, however loaded the machine is.
const char* const ROOM_FILE = "STATIC background BEGIN Z 0.5 POSITION 512 384 SIZE 1024 768\n"
                              "  TEXTURE locations/05_garden/background.png END\n"
                              "STATIC break_it BEGIN Z 1 POSITION 300 400 SIZE 120 120 IGNORE_ALPHA\n"
                              "  TEXTURE locations/05_garden/map_piece.png ON_CLICK author_break END\n"
                              "STATIC fix_it BEGIN Z 1 POSITION 700 400 SIZE 120 120 IGNORE_ALPHA\n"
                              "  TEXTURE locations/05_garden/map_piece.png ON_CLICK author_fix END\n";
const char* const WHOLE_SCRIPT = R"(local folder = "share/frostwick/locations/zz_author/"
local function copy(from)
    local input = io.open(folder .. from, "rb")
    local text = input:read("*a")
    input:close()
    local output = io.open(folder .. "room.lua", "wb")
    output:write(text)
    output:close()
end
local function write(file, text)
    local output = io.open(file, "wb")
    output:write(text)
    output:close()
end
function location_init()
    set_mode(0)
    profile_set_integer("zz_author_loads", profile_get_integer("zz_author_loads") + 1)
    write(folder .. "loads.txt", tostring(profile_get_integer("zz_author_loads")))
end
function author_break()
    copy("broken.txt")
    local input = io.open("share/frostwick/common/variables", "rb")
    local variables = input:read("*a")
    input:close()
    write("share/frostwick/common/variables", "INTEGER zz_author_added = 3\n" .. variables)
end
function author_fix() copy("whole.txt") end
)";
// The closing parenthesis of line 2 is missing.
const char* const BROKEN_SCRIPT = "function location_init()\n    set_mode(0\nend\n";
const char* const COMPILE_ERROR =
    "share/frostwick/locations/zz_author/room.lua:3: ')' expected (to close '(' at line 2) near 'end'\n";

// A data tree of its own, made the working folder: the build's folders
// linked, locations/ holding links to the demo's locations beside the
// author's room, and common/ links but for a copy of the variables with the
// author's own, so the demo's own tree is never touched.
class PrivateTree {
public:
    PrivateTree() {
        char name[] = "/tmp/glimmer-author.XXXXXX";
        root_ = mkdtemp(name);
        old_ = fs::current_path();
        const fs::path built = old_ / "share/frostwick";
        const fs::path data = root_ / "share/frostwick";
        const fs::path room = data / "locations/zz_author";
        fs::create_directories(room);
        for (const auto& entry : fs::directory_iterator(built)) {
            const fs::path folder = entry.path().filename();
            if (folder != "locations" && folder != "common")
                fs::create_directory_symlink(entry.path(), data / folder);
        }
        for (const auto& entry : fs::directory_iterator(built / "locations"))
            fs::create_directory_symlink(entry.path(), data / "locations" / entry.path().filename());
        // common/ linked file by file but for the variables, which the room changes: a copy with the
        // author's.
        fs::create_directory(data / "common");
        for (const auto& entry : fs::directory_iterator(built / "common"))
            if (entry.path().filename() != "variables")
                fs::create_symlink(entry.path(), data / "common" / entry.path().filename());
        fs::copy_file(built / "common/variables", data / "common/variables");
        std::ofstream(data / "common/variables", std::ios::app) << "\nINTEGER zz_author_loads = 0\n";
        std::ofstream(room / "room") << ROOM_FILE;
        std::ofstream(room / "room.lua") << WHOLE_SCRIPT;
        std::ofstream(room / "whole.txt") << WHOLE_SCRIPT;
        std::ofstream(room / "broken.txt") << BROKEN_SCRIPT;
        fs::current_path(root_);
    }
    // What the room's last location_init counted.
    std::string loads() const {
        std::ifstream file(root_ / "share/frostwick/locations/zz_author/loads.txt");
        std::string count;
        file >> count;
        return count;
    }
    ~PrivateTree() {
        fs::current_path(old_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

private:
    fs::path root_, old_;
};

// The mean of one colour channel (0 red, 1 green, 2 blue) over a rectangle, y from the top.
double channel(const Screenshot& s, int c, int x, int y, int w, int h) {
    double sum = 0;
    int n = 0;
    for (int row = y; row < y + h && row < s.height; ++row)
        for (int col = x; col < x + w && col < s.width; ++col, ++n)
            sum += s.rgba[(static_cast<size_t>(row) * s.width + col) * 4 + c];
    return n ? sum / n : 0;
}

// Pixels of the top band (where the errors are written) that are clearly red.
int red_pixels_at_the_top(const Screenshot& s) {
    int n = 0;
    for (int y = 0; y < 40 && y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = &s.rgba[(static_cast<size_t>(y) * s.width + x) * 4];
            if (p[0] > 150 && p[0] > p[1] + 60 && p[0] > p[2] + 60) ++n;
        }
    return n;
}
} // namespace

TEST(Author, AScriptThatNoLongerCompilesIsNamedOnScreenUntilItIsFixedAndReloaded) {
    PrivateTree tree;
    RunOptions options;
    options.environment = "GLIMMER_AUTHOR=1";
    options.save_files = {
        {"current", "bob"}, {"bob.jsk", demo_profile(ROOM, 1, [] {})}, {"settings", SETTINGS_WINDOWED}};
    options.timeout_s = 180;
    options.pilot = std::string("wait state LOGO 30000\n"
                                "+500 click 512 384\n"
                                "wait state INTRO 20000\n"
                                "+500 click 512 384\n"
                                "wait state MENU 30000\n"
                                "+1500 click 112 707\n"
                                "wait location ") +
                    ROOM +
                    " 60000\n"
                    "+1500 screenshot @OUT@/whole.png\n"
                    "+500 click 300 400\n" // the broken script goes on disk
                    "+1500 key F5\n"
                    "+2000 screenshot @OUT@/broken.png\n"
                    "+500 click 700 400\n" // the whole one comes back
                    "+1500 key F5\n"
                    "+2000 screenshot @OUT@/fixed.png\n"
                    "+500 key F4 alt\n";
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    // Printed once, at the reload that met it.
    const size_t first = run.err.find(COMPILE_ERROR);
    EXPECT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(COMPILE_ERROR, first + 1), std::string::npos) << run.err;

    const Screenshot whole = run.shot("whole.png"), broken = run.shot("broken.png"),
                     fixed = run.shot("fixed.png");
    ASSERT_TRUE(whole.loaded() && broken.loaded() && fixed.loaded()) << run.log;
    EXPECT_EQ(red_pixels_at_the_top(whole), 0);
    EXPECT_GT(red_pixels_at_the_top(broken), 300) << "no error written at the top";
    // The band reaches across the screen: past the end of the text the night sky turns dark red.
    EXPECT_GT(channel(whole, 2, 960, 4, 60, 24), channel(whole, 0, 960, 4, 60, 24));
    EXPECT_GT(channel(broken, 0, 960, 4, 60, 24), channel(broken, 2, 960, 4, 60, 24)) << "no band";
    EXPECT_EQ(red_pixels_at_the_top(fixed), 0) << "the error stayed after the fix";

    // Both F5s read common/ again: the count of loads survived a new variable
    // put before it (the broken script's load ran no location_init).
    const std::string reloading = "author: reloading share/frostwick/common/\n";
    const size_t reload = run.err.find(reloading);
    EXPECT_NE(reload, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(reloading, reload + 1), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WARNING: author:"), std::string::npos) << run.err;
    EXPECT_EQ(tree.loads(), "2");
}

// GLIMMER_AUTHOR=1 with a location: no logo, intro or menu (nothing clicks
// Play, yet the garden opens), a profile of its own in a temporary folder
// under TMPDIR that is gone afterwards, and the player's save folder exactly
// as it was.
TEST(Author, WithALocationTheGameStartsThereAndLeavesThePlayersSavesAlone) {
    RunOptions options;
    options.environment = "GLIMMER_AUTHOR=1 TMPDIR=@OUT@/home";
    options.arguments = "locations/05_garden/garden";
    options.timeout_s = 120;
    options.pilot = "wait location locations/05_garden/garden 60000\n"
                    "+1500 screenshot @OUT@/garden.png\n"
                    "+500 key F4 alt\n";
    const RunOptions seeded;
    GameRun run = run_game(options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.shot("garden.png").loaded());
    for (const auto& [name, bytes] : seeded.save_files)
        EXPECT_EQ(run.save_file(name), bytes) << name;
    EXPECT_FALSE(run.has_save_file("author.jsk"));
    // The throw-away folder went with the game.
    for (const auto& entry : fs::directory_iterator(fs::path(run.folder) / "home"))
        EXPECT_NE(entry.path().filename().string().rfind("glimmer-author-", 0), 0u) << entry.path();
}
