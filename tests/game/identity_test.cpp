// The game's identity file: a game without one is the demo as it always was,
// every key is read, and each damaged line is named with the file and its
// line and changes nothing, while the good lines around it still count.
#include "game/identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Passed to identity_parse only as the name printed in errors, so every message starts "ERROR:
// share/frostwick/common/game.txt:<line>: "; nothing is read from disk under this name.
const char* const FILE_NAME = "share/frostwick/common/game.txt";

// Parses the text as the file; what it printed on standard error.
std::string parse(const std::string& text, GameIdentity& identity, bool* whole = nullptr) {
    // Capture starts before the call and ends right after it, so the returned text holds only what
    // this one parse printed.
    testing::internal::CaptureStderr();
    const bool ok = identity_parse(FILE_NAME, text, identity);
    // whole is optional: callers that pass null check only the printed errors.
    if (whole) *whole = ok;
    return testing::internal::GetCapturedStderr();
}

// Every field, each with its own line on failure.
void expect_same(const GameIdentity& got, const GameIdentity& expected) {
    // Pointers to members let one loop compare all eight string fields, each failing on its own
    // line; a field added to GameIdentity but not listed here goes unchecked.
    const std::string GameIdentity::*fields[] = {
        &GameIdentity::title, &GameIdentity::maker, &GameIdentity::game,  &GameIdentity::start,
        &GameIdentity::icon,  &GameIdentity::logo,  &GameIdentity::intro, &GameIdentity::menu_background};
    for (const auto field : fields)
        EXPECT_EQ(got.*field, expected.*field);
}

TEST(Identity, WithoutAFileTheGameIsTheDemoAsItWas) {
    // The process id keeps parallel runs apart; the folder is never created, so the path names a
    // file that does not exist.
    const fs::path dir = fs::temp_directory_path() / ("glimmer-identity-" + std::to_string(::getpid()));
    GameIdentity identity;
    // A missing file is no error: the read succeeds and leaves the demo's values, and
    // identity_get() then returns the same values.
    EXPECT_TRUE(identity_read((dir / "game.txt").string(), identity));
    expect_same(identity, {"Glimmerhollow", "Korvo", "Mistlebrook", "locations/01_girls_bedroom/game_intro",
                           "gui/icon.png", "gui/logos/distributor.png", "videos/intro.ogg",
                           "locations/00_menu_background/menu_background"});
    expect_same(identity_get(), identity);
    // A relative data path is mapped below share/frostwick/, so "videos/intro.ogg" becomes
    // "share/frostwick/videos/intro.ogg".
    EXPECT_EQ(identity_data_path(identity.intro), "share/frostwick/videos/intro.ogg");
}

TEST(Identity, EveryKeyIsReadWithCommentsBlanksAndEscapes) {
    GameIdentity identity;
    bool whole = false;
    // One text covers comments (indented too), a blank line, leading spaces and a tab, a CRLF
    // ending, trailing spaces, escaped quotes and a last line without a newline.
    const std::string err = parse("# The lantern game\n"
                                  "\n"
                                  "TITLE \"The \\\"Lantern\\\" of Moth Hollow\"\n"
                                  "  MAKER \"Lanternworks\"\r\n"
                                  "GAME\t\"Moth Hollow\"   \n"
                                  "    # indented comment\n"
                                  "START \"locations/01_porch/porch\"\n"
                                  "ICON \"gui/moth.png\"\n"
                                  "LOGO \"gui/logos/lanternworks.png\"\n"
                                  "INTRO \"videos/moths.ogg\"\n"
                                  "MENU_BACKGROUND \"locations/00_menu/menu\"",
                                  identity, &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(err, "");
    expect_same(identity,
                {"The \"Lantern\" of Moth Hollow", "Lanternworks", "Moth Hollow", "locations/01_porch/porch",
                 "gui/moth.png", "gui/logos/lanternworks.png", "videos/moths.ogg", "locations/00_menu/menu"});
}

TEST(Identity, ADamagedLineIsNamedWithItsFileAndLineAndChangesNothing) {
    // Each pair is a damaged line and a piece of its message; the check is a substring search, so
    // a short piece stands for the longer message it begins.
    const std::pair<const char*, const char*> cases[] = {
        {"TITEL \"Moth\"", "unknown key TITEL; the keys are TITLE, MAKER, GAME, START, ICON, LOGO, INTRO and "
                           "MENU_BACKGROUND."},
        {"title \"Moth\"", "unknown key title;"},
        {"TITLE Moth", "TITLE needs its value in double quotes: TITLE \"...\"."},
        {"TITLE", "TITLE needs its value in double quotes"},
        {"TITLE \"Moth", "TITLE needs its value in double quotes"},
        {"TITLE \"\"", "TITLE's value is empty."},
        {"TITLE \"Moth\" Hollow", "text after the closing quote of TITLE's value."},
        {"MAKER \"Lantern/works\"", "MAKER names one folder of the save path: no '/', and not . or .."},
        {"GAME \"..\"", "GAME names one folder of the save path"},
        {"START \"../../etc/passwd\"", "START is a path below share/frostwick/: no .. in it."},
        {"LOGO \"/usr/share/pixmaps/x.png\"", "LOGO is a path below share/frostwick/, not an absolute one."},
        {"\"Moth\"", "a key is missing before the value."},
    };
    for (const auto& [line, why] : cases) {
        SCOPED_TRACE(line);
        GameIdentity identity;
        bool whole = true;
        const std::string err =
            parse("# comment\nICON \"gui/moth.png\"\n" + std::string(line) + "\n", identity, &whole);
        EXPECT_FALSE(whole) << line;
        // rfind from position 0 returns 0 only when err begins with the prefix.
        EXPECT_EQ(err.rfind("ERROR: share/frostwick/common/game.txt:3: ", 0), 0u) << line << " -> " << err;
        EXPECT_NE(err.find(why), std::string::npos) << line << " -> " << err;
        // Exactly one newline: the damaged line yields one message and nothing else is reported.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        GameIdentity expected;
        expected.icon = "gui/moth.png"; // the good line before it still counts
        expect_same(identity, expected);
    }
}

TEST(Identity, EveryDamagedLineIsNamedAndARepeatedKeyKeepsTheFirst) {
    GameIdentity identity;
    const std::string err = parse("TITLE \"Moth\"\nMAKER\nTITLE \"Lantern\"\nGAME \"\"\n", identity);
    EXPECT_EQ(err, "ERROR: share/frostwick/common/game.txt:2: MAKER needs its value in double quotes: MAKER "
                   "\"...\".\n"
                   "ERROR: share/frostwick/common/game.txt:3: TITLE is given twice (first on line 1).\n"
                   "ERROR: share/frostwick/common/game.txt:4: GAME's value is empty.\n");
    EXPECT_EQ(identity.title, "Moth");
}

TEST(Identity, AFileThatCannotBeReadIsAnError) {
    const fs::path dir =
        fs::temp_directory_path() / ("glimmer-identity-folder-" + std::to_string(::getpid()));
    // A folder named game.txt makes the path exist yet be unreadable as a file.
    fs::create_directories(dir / "game.txt");
    GameIdentity identity;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(identity_read((dir / "game.txt").string(), identity));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: " + (dir / "game.txt").string() + ": cannot be read: it is a folder.\n");
    fs::remove_all(dir);
    // A file that exists is read whole.
    fs::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read.
    std::ofstream(dir / "game.txt") << "GAME \"Moth Hollow\"\n";
    // The identity left over from the failed read is reused; only GAME is checked afterwards.
    EXPECT_TRUE(identity_read((dir / "game.txt").string(), identity));
    EXPECT_EQ(identity.game, "Moth Hollow");
    fs::remove_all(dir);
}
} // namespace
