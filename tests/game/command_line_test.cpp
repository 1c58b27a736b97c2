// The command line: a table of arguments against what they ask for, the
// answers to --help, --version and a mistake, and the program itself
// answering them (and an unknown option) before it opens a window.
#include "game/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace {
// One row of the table: the fields the parse must yield, where "" means the field is empty.
struct Case {
    const char* arguments; // blank-separated, after the program's name
    CommandAction action;
    const char* data;
    const char* location;
    const char* gstreamer; // GStreamer's options, blank-separated
    const char* mistake;
};

// Builds argv as the program would receive it, with its name first and then the arguments split on
// blanks. The pointers point into words, which outlives the parse call.
CommandLine parse(const std::string& arguments) {
    std::vector<std::string> words{"glimmerhollow"};
    std::istringstream in(arguments);
    for (std::string word; in >> word;)
        words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return command_line_parse(static_cast<int>(argv.size()), argv.data());
}

// Joins the words with single blanks so the GStreamer options compare as one string against the
// table.
std::string joined(const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& word : words)
        all += (all.empty() ? "" : " ") + word;
    return all;
}

TEST(CommandLine, EachArgumentIsTakenTheGnuWay) {
    using A = CommandAction;
    // The rows show the rules. Two locations leave location empty. --data may come before or after
    // the location. "--" makes a following "--help" the location. An unknown option is reported
    // even when --help comes after it.
    const Case cases[] = {
        {"", A::PLAY, "", "", "", ""},
        {"locations/02_attic/attic", A::PLAY, "", "locations/02_attic/attic", "", ""},
        {"locations/a locations/b", A::PLAY, "", "", "", ""}, // two: the game's own start stays
        {"--data /games/moth", A::PLAY, "/games/moth", "", "", ""},
        {"--data=../moth locations/porch", A::PLAY, "../moth", "locations/porch", "", ""},
        {"locations/porch --data moth", A::PLAY, "moth", "locations/porch", "", ""},
        {"--help", A::HELP, "", "", "", ""},
        {"-h locations/porch", A::HELP, "", "", "", ""},
        {"--data moth --version", A::VERSION, "moth", "", "", ""},
        {"--gst-debug-level=3 --gst-debug GST_PADS:5 --gst-disable-registry-fork locations/porch", A::PLAY,
         "", "locations/porch", "--gst-debug-level=3 --gst-debug GST_PADS:5 --gst-disable-registry-fork", ""},
        {"-- --help", A::PLAY, "", "--help", "", ""},
        {"--hepl", A::MISTAKE, "", "", "", "unknown option '--hepl'"},
        {"-x locations/porch", A::MISTAKE, "", "", "", "unknown option '-x'"},
        {"--data", A::MISTAKE, "", "", "", "option '--data' needs a folder"},
        {"--data=", A::MISTAKE, "", "", "", "option '--data' needs a folder"},
        {"--fullscreen --help", A::MISTAKE, "", "", "", "unknown option '--fullscreen'"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.arguments;
        EXPECT_EQ(line.data, c.data) << c.arguments;
        EXPECT_EQ(line.location, c.location) << c.arguments;
        EXPECT_EQ(joined(line.gstreamer), c.gstreamer) << c.arguments;
        EXPECT_EQ(line.mistake, c.mistake) << c.arguments;
    }
}

// Only the --gst- options and their values reach GStreamer, after the given program name. --data,
// its folder and the location are left out, which leaves three entries.
TEST(CommandLine, GStreamerGetsTheProgramsNameAndItsOptionsOnly) {
    CommandLine line = parse("--data moth --gst-plugin-path /p locations/porch");
    char program[] = "glimmerhollow";
    const std::vector<char*> argv = command_line_gstreamer_argv(line, program);
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_STREQ(argv[0], "glimmerhollow");
    EXPECT_STREQ(argv[1], "--gst-plugin-path");
    EXPECT_STREQ(argv[2], "/p");
}

// What the program prints on each stream and its exit status.
struct Answer {
    int status = -1;
    std::string out, err;
};

// command_line_answer writes into two temporary files. Each is rewound, read back whole, then
// closed, and a tmpfile is removed on close.
Answer answer_of(const CommandLine& line) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Answer answer;
    answer.status = command_line_answer(line, out, err);
    const std::pair<FILE*, std::string*> streams[] = {{out, &answer.out}, {err, &answer.err}};
    for (const auto& [file, text] : streams) {
        std::rewind(file);
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, file))
            text->append(buffer, n);
        std::fclose(file);
    }
    return answer;
}

// The line help output starts with and a mistake's answer repeats.
constexpr char USAGE[] = "Usage: glimmerhollow [--data DIR] [--help] [--version] [LOCATION]\n";

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndAMistakeWithTheUsageLine) {
    const Answer help = answer_of(parse("--help"));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(USAGE, 0), 0u) << help.out;
    for (const char* part :
         {"--data DIR", "GLIMMER_DATA", "GLIMMER_AUTHOR=1", "--gst-", "throw-away profile"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_EQ(help.err, "");

    const Answer version = answer_of(parse("--version"));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("glimmerhollow ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.find("unknown"), std::string::npos) << version.out;

    const Answer mistake = answer_of(parse("--hepl"));
    // A mistake exits with status 2 and writes only to standard error: the message, the usage
    // line, then a hint.
    EXPECT_EQ(mistake.status, 2);
    EXPECT_EQ(mistake.out, "");
    EXPECT_EQ(mistake.err, std::string("glimmerhollow: unknown option '--hepl'\n") + USAGE +
                               "Try 'glimmerhollow --help' for more information.\n");

    // A status of -1 means the command line has no answer to give, so the game starts.
    EXPECT_EQ(answer_of(parse("locations/porch")).status, -1); // the game goes on
}

// The program itself, started from a folder without a game: the answers come first.
Answer run_program(const std::string& arguments) {
    // Starting in / keeps any game data in the test's working folder out of reach. 2>&1 merges
    // both streams into out.
    const std::string command = "cd / && " + std::string(GLIMMER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Answer answer;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        answer.out.append(buffer, n);
    const int status = pclose(pipe);
    // A program that did not exit normally, for example one killed by a signal, reports -1.
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

TEST(CommandLine, TheProgramAnswersBeforeItLooksForAGame) {
    const Answer help = run_program("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(USAGE, 0), 0u) << help.out;
    // The version answer must match exactly: the program's name, the version text and a newline.
    EXPECT_EQ(run_program("--version").out, "glimmerhollow " GLIMMER_VERSION_TEXT "\n");
    const Answer unknown = run_program("--no-such-option locations/porch");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find(USAGE), std::string::npos) << unknown.out;
}
} // namespace
