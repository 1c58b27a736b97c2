// The search for a game's folder: a table of which folders hold a game and
// which pointers are given, against the folder found or the message; and the
// program itself, started where no game is, names what it searched and ends
// with status 2 before it opens a window.
#include "game/data_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// A folder of folders: here/ (the working folder), asked/ (for --data),
// named/ (for GLIMMER_DATA), prefix/bin/ (the program's) and
// prefix/share/glimmerhollow/ (the installed game); each holds a game only
// when the case says so.
class Search : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("glimmer-search-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        for (const char* folder : {"here", "asked", "named", "prefix/bin", "prefix/share/glimmerhollow"})
            fs::create_directories(dir / folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void make_game(const std::string& folder) { fs::create_directories(dir / folder / "share/frostwick"); }
    DataSearch search(const std::string& option, const std::string& environment) const {
        return {option, environment, (dir / "here").string(), (dir / "prefix/bin").string()};
    }
    fs::path dir;
};

struct Case {
    const char* games;       // the folders that hold a game, blank-separated
    const char* option;      // --data, relative to the working folder; "" for none
    const char* environment; // GLIMMER_DATA; "" for none
    const char* found;       // the folder found, from the test's folder; "" when none
    const char* message;     // in the message when none is found
};

TEST_F(Search, FindsTheFirstFolderAskedForOrHeldInThisOrder) {
    const Case cases[] = {
        {"here", "", "", "here", ""},
        {"here asked named", "../asked", "", "asked", ""},         // --data comes first
        {"here asked named", "", "../named", "named", ""},         // then GLIMMER_DATA
        {"here asked named", "../asked", "../named", "asked", ""}, // --data over GLIMMER_DATA
        {"here prefix/share/glimmerhollow", "", "", "here", ""}, // the working folder over the installed game
        {"prefix/share/glimmerhollow", "", "", "prefix/share/glimmerhollow", ""},
        {"here", "../asked", "", "", "asked (--data) holds no game: it has no share/frostwick/ folder."},
        {"here", "", "../named", "", "named (GLIMMER_DATA) holds no game"},
        {"", "", "", "", "no game found; none of these folders holds share/frostwick/:\n  "},
        {"", "", "", "", "here (the working folder)\n"},
        {"", "", "", "", "prefix/share/glimmerhollow (the installed game)\n"},
        {"", "", "", "", "point at one with --data DIR or GLIMMER_DATA=DIR.\n"},
    };
    for (const Case& c : cases) {
        std::istringstream games(c.games);
        for (std::string game; games >> game;)
            make_game(game);
        const DataFolder folder = data_folder_find(search(c.option, c.environment), "glimmerhollow");
        if (*c.found) {
            EXPECT_EQ(folder.root, (dir / c.found).string()) << c.games << " | " << c.option;
            EXPECT_EQ(folder.message, "");
        } else {
            EXPECT_EQ(folder.root, "") << c.games << " | " << c.option;
            EXPECT_NE(folder.message.find(c.message), std::string::npos) << folder.message;
            EXPECT_EQ(folder.message.rfind("glimmerhollow: ", 0), 0u) << folder.message;
        }
        TearDown(); // a fresh set of folders for the next case
        SetUp();
    }
}

TEST_F(Search, AbsoluteFoldersAreTakenAsTheyAreAndAFileIsNoGame) {
    make_game("asked");
    EXPECT_EQ(data_folder_find(search((dir / "asked/").string(), ""), "x").root, (dir / "asked").string());
    fs::create_directories(dir / "here/share");
    std::ofstream(dir / "here/share/frostwick") << "not a folder";
    EXPECT_EQ(data_folder_find(search("", ""), "x").root, "");
    // Without the program's folder the installed game is not searched, nor named.
    DataSearch unknown = search("", "");
    unknown.program_folder.clear();
    EXPECT_EQ(data_folder_find(unknown, "x").message.find("installed"), std::string::npos);
}

// Runs the program in a folder with the environment given; its status and standard error.
std::pair<int, std::string> run_program(const fs::path& folder, const std::string& command) {
    const std::string line =
        "cd '" + folder.string() + "' && env -u GLIMMER_DATA " + command + " 2>&1 >/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    std::string err;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        err.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST_F(Search, TheProgramWithoutAGameSaysWhereItLookedAndEndsWithStatusTwo) {
    for (const char* program : {GLIMMER_PATH, GLIMMER_CHECK_PATH}) {
        const auto [status, err] = run_program(dir / "here", program);
        EXPECT_EQ(status, 2) << program;
        EXPECT_NE(err.find("no game found"), std::string::npos) << err;
        EXPECT_NE(err.find((dir / "here").string() + " (the working folder)"), std::string::npos) << err;
        const auto [asked_status, asked_err] =
            run_program(dir / "here", std::string(program) + " --data ../asked");
        EXPECT_EQ(asked_status, 2);
        EXPECT_NE(asked_err.find((dir / "asked").string() + " (--data) holds no game"), std::string::npos)
            << asked_err;
    }
}
} // namespace
