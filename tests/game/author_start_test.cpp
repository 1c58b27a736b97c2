// The author's start: only GLIMMER_AUTHOR=1 with a location asks for it; its
// throw-away save folder is the one the game saves in, and it is gone after
// the game ends, however it ends.
#include "game/author_start.h"

#include "core/fatal.h"
#include "save/filesystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {
namespace fs = std::filesystem;

// A temporary folder of the test's own as TMPDIR, so what is made there can be counted.
class AuthorStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("glimmer-author-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const char* name : {"TMPDIR", "GLIMMER_AUTHOR", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    size_t folders_made() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(AuthorStart, OnlyTheVariableSetToOneWithALocationAsksForIt) {
    const struct {
        const char* variable; // nullptr: unset
        const char* location;
        bool wanted;
    } cases[] = {{nullptr, "locations/porch", false},
                 {"0", "locations/porch", false},
                 {"yes", "locations/porch", false},
                 {"1", "", false},
                 {"1", "locations/porch", true}};
    for (const auto& c : cases) {
        c.variable ? ::setenv("GLIMMER_AUTHOR", c.variable, 1) : ::unsetenv("GLIMMER_AUTHOR");
        EXPECT_EQ(author_start_wanted(c.location), c.wanted) << (c.variable ? c.variable : "unset");
    }
}

TEST_F(AuthorStart, TheGameSavesInTheThrowAwayFolderAndItIsGoneAtTheEnd) {
    ASSERT_TRUE(author_start_prepare());
    const std::string folder = author_start_folder();
    EXPECT_EQ(fs::path(folder).parent_path(), dir);
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), folder);
    ASSERT_TRUE(filesystem_write_file(filesystem_path("author.jsk"), "0"));
    filesystem_free();
    author_start_finish();
    EXPECT_EQ(author_start_folder(), "");
    EXPECT_EQ(folders_made(), 0u);
    // The per-user folder is the save folder again.
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    filesystem_init();
    EXPECT_EQ(filesystem_get_save_dir(), (dir / "Korvo" / "Mistlebrook").string());
    filesystem_free();
}

TEST_F(AuthorStart, AFatalExitRemovesTheFolderToo) {
    EXPECT_EXIT(
        {
            if (!author_start_prepare()) std::_Exit(1);
            filesystem_init();
            filesystem_write_file(filesystem_path("author.jsk"), "0");
            fatal_exit(3); // a missing picture in the location being tried
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(folders_made(), 0u);
}
} // namespace
