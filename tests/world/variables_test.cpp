// Game variables: the file's record pattern and its errors, typed access,
// reset, the pointer getter, unknown names (two message boxes, seen on
// standard error) and the programming-error checks.
#include "world/script.h"
#include "world/variables.h"
#include "world_fixture.h"

namespace {
// Each test gets a fresh data tree with two 4x4 pictures under common/, and the script host is
// opened before any variables are read.
class Variables : public world_test::DataTree {
protected:
    void SetUp() override {
        DataTree::SetUp();
        picture("common/sparkle.png", 4, 4);
        picture("common/star.png", 4, 4);
        script_init();
    }
    void TearDown() override {
        // The death test shows that variables_cleanup before init ends the program, so it runs
        // only when init did.
        if (initialised) variables_cleanup();
        script_close();
        DataTree::TearDown();
    }
    // Reads a variables file; returns what it printed.
    std::string init(const std::string& text) {
        data("common/variables", text);
        // Capture starts before reading, so the returned text is everything the reader printed; an
        // empty string means no message.
        testing::internal::CaptureStderr();
        variables_init(data_path("common/variables").string());
        initialised = true;
        return testing::internal::GetCapturedStderr();
    }
    bool initialised = false;
};

// Several records may share a line and type words ignore case; only TRUE (any case) is true, so
// "1" is false, an unparsable number is read as 0 with no message, and 5000000000 fits because
// integers are 64-bit.
TEST_F(Variables, ValuesByType) {
    EXPECT_EQ(init("BOOLEAN door_open = true\nboolean lamp_on = 1 Boolean seen =TRUE\n"
                   "INTEGER apples = -3 integer pears = x INTEGER big = 5000000000\n"
                   "FLOAT speed = 1.5 float none = abc\n"),
              "");
    EXPECT_EQ(variables_get_boolean("door_open"), 1);
    EXPECT_EQ(variables_get_boolean("lamp_on"), 0); // only TRUE is true
    EXPECT_EQ(variables_get_boolean("seen"), 1);    // no space needed after '='
    EXPECT_EQ(variables_get_integer("apples"), -3);
    EXPECT_EQ(variables_get_integer("pears"), 0);
    EXPECT_EQ(variables_get_integer("big"), 5000000000LL);
    EXPECT_FLOAT_EQ(variables_get_float("speed"), 1.5f);
    EXPECT_FLOAT_EQ(variables_get_float("none"), 0.0f);
    // Eight names, including those whose values became 0.
    EXPECT_EQ(variables_count(), 8);
}

TEST_F(Variables, RecordsWithoutTheirEqualsSignAreSkippedTokenByToken) {
    EXPECT_EQ(init("INTEGER a 5 INTEGER b = 6\nINTEGER c= 7\n"), "");
    // "INTEGER a 5" fails at 5; the next read starts there ("5 INTEGER b"), and so on: none fits.
    EXPECT_EQ(variables_count(), 0);
}

// A duplicate name stops reading: a keeps 1 and later is never read; an unknown type STRING
// likewise leaves only f, so g is never read.
TEST_F(Variables, FileErrorsStopReadingAndKeepWhatWasRead) {
    std::string path = data_path("common/variables").string();
    EXPECT_EQ(init("INTEGER a = 1 INTEGER a = 2 INTEGER later = 3\n"),
              "ERROR: " + path + ": variable a already exists.\n");
    EXPECT_EQ(variables_get_integer("a"), 1);
    // An unknown name prints its message box to standard error, so that output is swallowed here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(variables_get_pointer_to_integer("later"), nullptr);
    testing::internal::GetCapturedStderr();
    // Freed before the second read; init sets initialised again, so TearDown frees this second
    // table.
    variables_cleanup();
    EXPECT_EQ(init("FLOAT f = 2 STRING s = x FLOAT g = 3\n"),
              "ERROR: " + path + ": unknown variable type STRING. BOOLEAN, INTEGER or FLOAT expected.\n");
    EXPECT_EQ(variables_count(), 1);
}

TEST_F(Variables, UnreadableFileIsReportedAndLeavesNoVariables) {
    testing::internal::CaptureStderr();
    // A relative path with no file behind it, read from the tree's root, which is the working
    // directory.
    variables_init("share/frostwick/common/none");
    // Set although nothing was read, so TearDown's cleanup also covers a table that stayed empty.
    initialised = true;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: share/frostwick/common/none: the variables file cannot be read.\n");
    EXPECT_EQ(variables_count(), 0);
}

TEST_F(Variables, SettersResetAndThePointerGetter) {
    init("INTEGER found = 4 BOOLEAN b = false FLOAT f = 0.5\n");
    variables_set_integer("found", 7);
    variables_set_boolean("b", 1);
    variables_set_float("f", 2.25f);
    EXPECT_EQ(variables_get_integer("found"), 7);
    // The pointer reaches the stored atomic value itself, so the += below is seen by
    // variables_get_integer.
    std::atomic<int64_t>* counter = variables_get_pointer_to_integer("found");
    ASSERT_NE(counter, nullptr);
    *counter += 1;
    EXPECT_EQ(variables_get_integer("found"), 8);
    variables_set_integer("found", -1);
    EXPECT_EQ(variables_get_integer("found"), -1); // sign-extended
    // Reset returns every variable to the value read from the file, here 4, false and 0.5.
    variables_reset();
    EXPECT_EQ(variables_get_integer("found"), 4);
    EXPECT_EQ(variables_get_boolean("b"), 0);
    EXPECT_FLOAT_EQ(variables_get_float("f"), 0.5f);
    EXPECT_TRUE(variables_assign("b", VARIABLE_BOOLEAN, 1));
    // variables_assign returns false when the type given differs from the declared one, and leaves
    // the value unchanged.
    EXPECT_FALSE(variables_assign("b", VARIABLE_INTEGER, 1));
    EXPECT_EQ(variables_get_boolean("b"), 1);
}

// Only the two named lookups print; the null name returns 0 silently, so exactly two messages
// appear, each with its name.
TEST_F(Variables, UnknownNamesShowTwoMessageBoxes) {
    init("INTEGER a = 1\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(variables_get_integer("ghost"), 0);
    EXPECT_EQ(variables_get_boolean(nullptr), 0); // no name: nothing shown
    variables_set_float("shade", 1);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Something goes wrong: integer value not found in profile variables list."),
              std::string::npos);
    EXPECT_NE(out.find("ghost"), std::string::npos);
    EXPECT_NE(out.find("Something goes wrong: float value not found in profile variables list."),
              std::string::npos);
    EXPECT_NE(out.find("shade"), std::string::npos);
}

using VariablesDeathTest = Variables;
TEST_F(VariablesDeathTest, UseBeforeInitIsAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no variables read, each call ends the program with a message containing its own
    // function name.
    EXPECT_DEATH(variables_get_integer("a"), "variables_get_integer");
    EXPECT_DEATH(variables_cleanup(), "variables_cleanup");
}
} // namespace
