// Tags: the reader's token rules, quotes and escapes, lookups, and the two
// fatal errors with their exact lines.
#include "world/tags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {
class Tags : public ::testing::Test {
protected:
    // Set before every test body, including in a death test's child, which runs SetUp again; the
    // death test's expected output includes the box text after "Message: ".
    void SetUp() override { setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1); }
    void TearDown() override {
        // The table is freed first so the next test's tags_init starts from nothing; then only the
        // last file written is removed, since path holds just that one.
        tags_cleanup();
        if (!path.empty()) std::remove(path.c_str());
    }

    // Writes the text as a tags file and returns its path.
    std::string write(const std::string& text) {
        // The name comes from the running test, so calling write again in the same test overwrites
        // the same file.
        path = ::testing::TempDir() + "tags_test_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        // Binary mode keeps each "\n" one byte; the temporary stream is closed at the end of the
        // statement, so the file is complete before tags_init reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string path;
};

TEST_F(Tags, TheReaderKeepsTextsBetweenTheFirstAndTheLastQuote) {
    tags_init(write(R"(-- Menu captions
#TEXT_PLAY "Play"
#TEXT_QUOTE   He said "go" now "here"  -- not a comment
  #TEXT_TWO_LINES "First\nSecond"
#TEXT_ESCAPES "tab\there \"quoted\" back\\slash \101"

-- a comment line -- with dashes
#TEXT_PLAY "Play again"
#TEXT_ONE "x"
)"));
    const struct {
        const char* tag;
        const char* text;
    } cases[] = {
        {"#TEXT_PLAY", "Play again"}, // a later line replaces the text
        {"#TEXT_QUOTE", "go\" now \"here"},
        {"#TEXT_TWO_LINES", "First\nSecond"},
        {"#TEXT_ESCAPES", "tab\there \"quoted\" back\\slash A"},
        {"#TEXT_ONE", "x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(tags_get(c.tag), c.text) << c.tag;
    // Six tag lines give five tags: the second #TEXT_PLAY reuses its entry.
    EXPECT_EQ(tags_count(), 5);
    EXPECT_EQ(tags_get(std::string("#TEXT_TWO_LINES")), "First\nSecond");
}

// EXPECT_EQ on const char* compares addresses, so an unknown, plain or wrong-case text comes back
// as the very pointer passed in; lookups are case-sensitive.
TEST_F(Tags, AnythingButAKnownTagIsReturnedAsItIs) {
    tags_init(write("#TEXT_OK \"OK\"\n"));
    const char* unknown = "#TEXT_UNKNOWN";
    const char* plain = "Plain words";
    const char* wrong_case = "#text_ok";
    EXPECT_EQ(tags_get(unknown), unknown);
    EXPECT_EQ(tags_get(plain), plain);
    EXPECT_EQ(tags_get(wrong_case), wrong_case);
    // The cast selects the const char* overload; a null pointer comes back null.
    EXPECT_EQ(tags_get(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(tags_get(std::string("#TEXT_UNKNOWN")), "#TEXT_UNKNOWN");
    EXPECT_EQ(tags_get(std::string()), "");
    EXPECT_STREQ(tags_get("#TEXT_OK"), "OK");
}

TEST_F(Tags, AMissingFileLeavesEveryTagShownAsItself) {
    testing::internal::CaptureStderr();
    tags_init(::testing::TempDir() + "no-such-dir/tags.txt");
    const std::string err = testing::internal::GetCapturedStderr();
    // The error names the path exactly as given, and the run goes on with an empty table.
    EXPECT_NE(err.find("ERROR: " + ::testing::TempDir() + "no-such-dir/tags.txt: cannot open the tags file"),
              std::string::npos)
        << err;
    EXPECT_EQ(tags_count(), 0);
    EXPECT_STREQ(tags_get("#TEXT_PLAY"), "#TEXT_PLAY");
}

TEST_F(Tags, AnEmptyFileOrOneOfCommentsGivesAnEmptyTable) {
    tags_init(write(""));
    EXPECT_EQ(tags_count(), 0);
    // A second tags_init, with no cleanup between, still counts zero; blank lines of spaces and a
    // last line without a newline are accepted.
    tags_init(write("-- nothing\n   \n-- but comments"));
    EXPECT_EQ(tags_count(), 0);
}

using TagsDeathTest = Tags;

// A line that must end the program, and the exact error line it prints.
struct Fatal {
    // The file's text, a printf format whose %s becomes the file's path, and the message box text.
    const char* file;
    const char* line;
    const char* box;
};

TEST_F(TagsDeathTest, MalformedFilesEndTheProgramWithTheExactLines) {
    // In threadsafe style the child runs SetUp again before tags_init.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "--" must be followed by a space to be a comment, and a line starting with anything but "--"
    // or "#" is fatal even after good lines; no quotes, empty quotes and a lone quote all give the
    // same "empty string" error.
    const Fatal cases[] = {
        {"--comment without a space\n", "error: %s: -- comment or #tag expected. Got --comment instead.\n",
         "error: invalid tag"},
        {"#TEXT_OK \"OK\"\nPlay \"Play\"\n", "error: %s: -- comment or #tag expected. Got Play instead.\n",
         "error: invalid tag"},
        {"#TEXT_EMPTY \"\"\n",
         "error: %s: empty string #TEXT_EMPTY. Text should be quoted and have at least one character.\n",
         "ERROR: empty string in tags"},
        {"#TEXT_UNQUOTED Play\n#TEXT_OK \"OK\"\n",
         "error: %s: empty string #TEXT_UNQUOTED. Text should be quoted and have at least one character.\n",
         "ERROR: empty string in tags"},
        {"#TEXT_ONE_QUOTE \"Play\n",
         "error: %s: empty string #TEXT_ONE_QUOTE. Text should be quoted and have at least one character.\n",
         "ERROR: empty string in tags"},
    };
    for (const Fatal& c : cases) {
        const std::string file = write(c.file);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.line, file.c_str());
        // The pattern matches the error line and the box's text literally.
        std::string pattern;
        // The error line is followed directly by "Message: " and the box text; regex characters
        // are escaped so the path's dots and the text's parentheses match literally.
        for (char ch : std::string(expected) + "Message: " + c.box) {
            if (std::strchr(".[]{}()\\*+?^$|", ch)) pattern += '\\';
            pattern += ch;
        }
        // The process must exit with EXIT_FAILURE; an abort or another code fails the case.
        EXPECT_EXIT(tags_init(file), ::testing::ExitedWithCode(EXIT_FAILURE), pattern) << c.file;
    }
}
} // namespace
