// The save folder: where it lies for each environment, the modes of the
// folders it makes, the ../var fallback, existing folders left alone, the
// temporary files of killed writes removed at start-up (and nothing else);
// safe writes that replace a file whole or not at all, under the umask and
// beside the longest file names, and bounded reads.
#include "save/filesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace {
namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Each test gets a fresh temporary folder and its own HOME and XDG_DATA_HOME
// (unset unless the test sets them); the real ones come back afterwards.
class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("glimmer-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir);
        old_dir = fs::current_path();
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_env.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        old_umask = ::umask(022);
    }
    void TearDown() override {
        filesystem_free();
        ::umask(old_umask);
        for (auto& [name, value] : saved_env)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        fs::current_path(old_dir);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir, old_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env;
    mode_t old_umask = 022;
};

TEST_F(SaveFolder, UnderXdgDataHomeEveryMissingFolderIsMade0755) {
    const fs::path data = dir / "deep" / "data";
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), (data / "Korvo" / "Mistlebrook").string());
    for (const fs::path& made : {dir / "deep", data, data / "Korvo", data / "Korvo" / "Mistlebrook"})
        EXPECT_EQ(mode_of(made), 0755u) << made;
    EXPECT_FALSE(fs::exists(dir / "home")); // HOME is not used when XDG_DATA_HOME is set
    EXPECT_EQ(filesystem_path("bob.jsk"), (data / "Korvo" / "Mistlebrook" / "bob.jsk").string());
}

TEST_F(SaveFolder, WithOnlyHomeTheFolderIsUnderLocalShare) {
    ::setenv("HOME", dir.c_str(), 1);
    filesystem_init();
    const fs::path expected = dir / ".local" / "share" / "Korvo" / "Mistlebrook";
    EXPECT_EQ(filesystem_get_save_dir(), expected.string());
    for (const fs::path& made : {dir / ".local", dir / ".local" / "share", expected.parent_path(), expected})
        EXPECT_EQ(mode_of(made), 0755u) << made;
}

TEST_F(SaveFolder, WithNeitherHomeNorXdgDataHomeItIsVarBesideTheWorkingFolder) {
    fs::create_directories(dir / "game");
    fs::current_path(dir / "game");
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), "../var/Korvo/Mistlebrook");
    EXPECT_TRUE(fs::is_directory(dir / "var" / "Korvo" / "Mistlebrook"));
    EXPECT_EQ(mode_of(dir / "var"), 0755u);
    EXPECT_TRUE(filesystem_write_file(filesystem_path("current"), "bob"));
    EXPECT_EQ(read_all(dir / "var" / "Korvo" / "Mistlebrook" / "current"), "bob");
}

// Each game saves under its own maker and name, so two games never share
// profiles; a folder given instead (the author's throw-away one) is used as it is.
TEST_F(SaveFolder, TheGamesMakerAndNameOrAGivenFolderPlaceIt) {
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    filesystem_set_game("Lanternworks", "Moth Hollow");
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), (dir / "Lanternworks" / "Moth Hollow").string());
    filesystem_free();
    filesystem_set_folder((dir / "throwaway").string());
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), (dir / "throwaway").string());
    EXPECT_TRUE(fs::is_directory(dir / "throwaway"));
    filesystem_free();
    filesystem_set_folder("");
    filesystem_set_game("Korvo", "Mistlebrook");
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), (dir / "Korvo" / "Mistlebrook").string());
}

TEST_F(SaveFolder, AnExistingFolderAndItsFilesStayUntouched) {
    const fs::path folder = dir / "Korvo" / "Mistlebrook";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    std::ofstream(folder / "bob.jsk", std::ios::binary) << "0";
    const auto written = fs::last_write_time(folder / "bob.jsk");
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    for (int run = 0; run < 2; ++run) {
        filesystem_init();
        filesystem_free();
    }
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(read_all(folder / "bob.jsk"), "0");
    EXPECT_EQ(fs::last_write_time(folder / "bob.jsk"), written);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

using SafeWrite = SaveFolder;

size_t files_in(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(SafeWrite, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const fs::path path = dir / "bob.jsk";
    ASSERT_TRUE(filesystem_write_file(path, std::string("long old contents\0with a zero", 29)));
    ASSERT_TRUE(filesystem_write_file(path, "new"));
    EXPECT_EQ(read_all(path), "new");
    EXPECT_EQ(mode_of(path), 0644u);
    EXPECT_EQ(files_in(dir), 1u);
    ASSERT_TRUE(filesystem_write_file(path, ""));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(SafeWrite, AFailedWriteKeepsTheOldFileAndRemovesItsTemporary) {
    // The target is a folder with a file in it: the rename over it fails.
    fs::create_directories(dir / "taken.jsk");
    std::ofstream(dir / "taken.jsk" / "inside", std::ios::binary) << "kept";
    EXPECT_FALSE(filesystem_write_file(dir / "taken.jsk", "new"));
    EXPECT_EQ(read_all(dir / "taken.jsk" / "inside"), "kept");
    EXPECT_EQ(files_in(dir), 1u);
    // No folder to put the temporary file in.
    EXPECT_FALSE(filesystem_write_file(dir / "missing" / "bob.jsk", "new"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(SafeWrite, NewFilesTakeTheUmask) {
    const fs::path path = dir / "settings";
    for (const auto& [mask, mode] :
         {std::pair<mode_t, mode_t>{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}}) {
        ::umask(mask);
        fs::remove(path);
        ASSERT_TRUE(filesystem_write_file(path, "x"));
        EXPECT_EQ(mode_of(path), mode) << "umask " << mask;
    }
}

TEST_F(SafeWrite, TheLongestFileNameIsWrittenAndRewritten) {
    const fs::path path = dir / (std::string(251, 'n') + ".jsk"); // 255 bytes, the most a name holds
    ASSERT_TRUE(filesystem_write_file(path, "0"));
    ASSERT_TRUE(filesystem_write_file(path, "again"));
    EXPECT_EQ(read_all(path), "again");
    EXPECT_EQ(files_in(dir), 1u);
}

// Left behind by writes a kill ended before their rename: this naming with a
// process that no longer runs (or this one, which writes nothing while it
// starts), and the older ".<file>.XXXXXX" beside the files the game writes.
TEST_F(SaveFolder, StartUpRemovesLeftOverTemporaryFilesAndNothingElse) {
    const fs::path folder = dir / "Korvo" / "Mistlebrook";
    fs::create_directories(folder);
    const std::string self = std::to_string(::getpid());
    const std::set<std::string> leftovers = {
        ".glimmer-" + self + "-0", ".glimmer-999999999-12", ".bob.jsk.Ab12Cd", ".Bob.JSK.xxxxxx",
        ".bob.jsk.bak.q1w2e3",     ".settings.Zz9Yy8",      ".current.abcdef"};
    const std::set<std::string> kept = {
        "bob.jsk",        "bob.jsk.bak", "settings",          "current",       ".hidden",
        ".glimmer-1-4", // process 1 runs: its write may be under way
        ".glimmer-12x-1", ".glimmer-",   ".notes.txt.abcdef", ".settings.abc", "notes.jsk.abcdef"};
    for (const std::set<std::string>* names : {&leftovers, &kept})
        for (const std::string& name : *names)
            std::ofstream(folder / name, std::ios::binary) << "bytes";
    fs::create_directories(folder / ".glimmer-999999999-13"); // a folder is no file of ours
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    filesystem_init();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert(".glimmer-999999999-13");
    EXPECT_EQ(left, expected);
    EXPECT_EQ(filesystem_remove_leftovers(), 0);
}

TEST_F(SafeWrite, ReadsStopAtTheLimitAndAMissingFileIsNoRead) {
    const fs::path path = dir / "current";
    ASSERT_TRUE(filesystem_write_file(path, std::string(10000, 'x')));
    std::string bytes = "stale";
    ASSERT_TRUE(filesystem_read_file(path, &bytes, 5000));
    EXPECT_EQ(bytes, std::string(5000, 'x'));
    ASSERT_TRUE(filesystem_read_file(path, &bytes));
    EXPECT_EQ(bytes.size(), 10000u);
    EXPECT_FALSE(filesystem_read_file(dir / "none", &bytes));
}
} // namespace
