// The demo adventure played whole on the real program: demo/walkthrough.txt
// from a new player's first start (an empty save folder but for a windowed
// settings file) to the credits. The run waits for each screen rather than
// for fixed times, so a loaded machine only makes it longer.
//
// With GLIMMER_KEEP_WALKTHROUGH=<folder> the run's screenshots and frame log
// are copied there (scripts/walkthrough-sheet makes the contact sheet of them).
#include "frame_log.h"
#include "game_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a text that hold a word.
std::string lines_with(const std::string& text, std::initializer_list<const char*> words) {
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line))
        for (const char* word : words)
            if (line.find(word) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

void keep_outputs(const GameRun& run) {
    const char* keep = std::getenv("GLIMMER_KEEP_WALKTHROUGH");
    if (!keep || !*keep) return;
    std::error_code error;
    fs::create_directories(keep, error);
    fs::copy(run.folder + "/shots/walkthrough", keep,
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, error);
    fs::copy_file(run.folder + "/frames", fs::path(keep) / "frames", fs::copy_options::overwrite_existing,
                  error);
    std::printf("walkthrough: screenshots and frame log kept in %s%s\n", keep,
                error ? (" (" + error.message() + ")").c_str() : "");
}
} // namespace

TEST(Walkthrough, TheDemoIsPlayedFromANewPlayerToTheCreditsAndStartsOverAfterwards) {
    RunOptions options = walkthrough_options(read_text(GLIMMER_SOURCE_DIR "/demo/walkthrough.txt"));
    ASSERT_FALSE(options.pilot.empty());
    options.environment = "GLIMMER_AUTOPILOT_SHOTS=@OUT@/shots GLIMMER_FRAME_LOG=@OUT@/frames";
    GameRun run = run_game(options);

    // A wait that gave up (the credits never came, a location never loaded) exits with status 1.
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.shot("shots/walkthrough/36-credits.png").loaded()) << run.log;
    // game_over made the profile a new game again, and leaving the menu kept it so.
    EXPECT_EQ(run.save_file("current"), "mira");
    EXPECT_EQ(run.save_file("mira.jsk"), new_game_profile());
    EXPECT_EQ(lines_with(run.err, {"ERROR", "WARNING"}), "") << run.err;

    const FrameSummary frames = summarise_frame_log(read_text(run.folder + "/frames"));
    EXPECT_GT(frames.frames, 1000);
    EXPECT_GT(frames.load_frames, 0);
    // Figures, not limits: a shared CI machine decides them as much as the game does.
    std::printf("walkthrough: %s", describe_frames(frames).c_str());
    std::printf("walkthrough: %s", lines_with(run.err, {"resident memory"}).c_str());
    keep_outputs(run);
}

TEST(Walkthrough, TheCheckerFindsNothingInTheDemoData) {
    const std::string command = std::string("'") + GLIMMER_CHECK_PATH + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(output, "");
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}
