// glimmer-new-game's work: what a title may be, the save folder's name made of it, the identity file's
// values set, and a copy of the template that never writes into a folder that has files.
#include "new_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Returns the file's whole contents byte for byte. A missing file yields an empty string.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A template of two files and a generator's stamp, in a temporary folder with room for the new game.
class TemplateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // string literal.
        char name[] = "/tmp/glimmer-new-game-test.XXXXXX";
        root_ = mkdtemp(name);
        fs::create_directories(templ() / "share/frostwick/common");
        std::ofstream(templ() / "share/frostwick/common/game.txt")
            << "# the identity\nTITLE \"New game\"\nMAKER \"My Studio\"\nGAME \"New game\"\nSTART "
               "\"locations/a/a\"\n";
        std::ofstream(templ() / "share/frostwick/common/tags.txt") << "#TEXT_PLAY \"Play\"\n";
        // The stamp is the one template file the copy must leave out.
        std::ofstream(templ() / "share/frostwick/.demogen-stamp") << "0 gui/x.png\n";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path templ() const { return root_ / "template"; }
    // This folder is not created by SetUp, so tests can either leave it missing or make it first.
    fs::path game() const { return root_ / "game"; }
    fs::path root_;
};
} // namespace

TEST(NewGame, ATitleIsOneLineWithoutDoubleQuotes) {
    EXPECT_EQ(new_game_value_problem("The Lost Key"), "");
    // Non-ASCII letters and "&" are accepted. A double quote, newline or tab is rejected, as is an
    // empty title.
    EXPECT_EQ(new_game_value_problem("Schlüssel & Laterne"), "");
    EXPECT_NE(new_game_value_problem(""), "");
    EXPECT_NE(new_game_value_problem("A \"quoted\" title"), "");
    EXPECT_NE(new_game_value_problem("two\nlines"), "");
    EXPECT_NE(new_game_value_problem("a\ttab"), "");
}

TEST(NewGame, TheSaveFolderNameIsTheTitleMadeSafeForAFolder) {
    const struct {
        const char* title;
        const char* folder;
    } cases[] = {
        {"The Lost Key", "The Lost Key"},
        {"Day/Night", "Day-Night"},
        {"..hidden", "hidden"},
        {" . ", "Game"},
        {"...", "Game"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(new_game_folder_name(c.title), c.folder) << c.title;
}

TEST(NewGame, SettingAValueReplacesItsLineOrAddsOne) {
    const std::string identity = "# TITLE in a comment stays\nTITLE \"Old\"\nGAME \"Old\"\n";
    // Only a line that starts with the key is replaced, so the comment that mentions TITLE stays
    // as it was.
    EXPECT_EQ(new_game_set_value(identity, "TITLE", "New"),
              "# TITLE in a comment stays\nTITLE \"New\"\nGAME \"Old\"\n");
    // A key with no line is appended as its own quoted line with a newline.
    EXPECT_EQ(new_game_set_value(identity, "MAKER", "Me"), identity + "MAKER \"Me\"\n");
}

TEST_F(TemplateFixture, TheGameIsTheTemplateWithItsIdentityAndWithoutTheStamp) {
    std::string err;
    // With an empty second value, MAKER keeps the template's "My Studio".
    ASSERT_TRUE(new_game_make(templ(), game(), {"The Lost Key", "", "The Lost Key"}, err)) << err;
    EXPECT_EQ(read(game() / "share/frostwick/common/tags.txt"), "#TEXT_PLAY \"Play\"\n");
    EXPECT_EQ(read(game() / "share/frostwick/common/game.txt"),
              "# the identity\nTITLE \"The Lost Key\"\nMAKER \"My Studio\"\nGAME \"The Lost Key\"\n"
              "START \"locations/a/a\"\n");
    EXPECT_FALSE(fs::exists(game() / "share/frostwick/.demogen-stamp"));
}

TEST_F(TemplateFixture, AFolderWithFilesIsLeftAsItWas) {
    fs::create_directories(game());
    std::ofstream(game() / "notes.txt") << "mine";
    std::string err;
    EXPECT_FALSE(new_game_make(templ(), game(), {"T", "", "T"}, err));
    // The existing file is unchanged and no "share" tree appears, so nothing was copied before the
    // refusal.
    EXPECT_NE(err.find("not an empty folder"), std::string::npos) << err;
    EXPECT_EQ(read(game() / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(game() / "share"));
}

TEST_F(TemplateFixture, AFolderThatIsNoTemplateMakesNothing) {
    std::string err;
    EXPECT_FALSE(new_game_make(root_ / "nothing", game(), {"T", "", "T"}, err));
    EXPECT_NE(err.find("is no template"), std::string::npos) << err;
    // No game folder is created when the source has no template.
    EXPECT_FALSE(fs::exists(game()));
}

TEST_F(TemplateFixture, AnEmptyFolderTakesTheGame) {
    fs::create_directories(game());
    std::string err;
    EXPECT_TRUE(new_game_make(templ(), game(), {"T", "Me", "T"}, err)) << err;
    // A non-empty second value replaces the template's MAKER line.
    EXPECT_NE(read(game() / "share/frostwick/common/game.txt").find("MAKER \"Me\""), std::string::npos);
}
