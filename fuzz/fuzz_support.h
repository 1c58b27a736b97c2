// What every fuzz target shares: a data tree of its own made the working
// folder (with tiny pictures where a target needs them), the fatal exits of
// the engine turned into an exception the harness catches, and standard error
// captured while a parser runs, so that a harness can check that the
// documented message came right before a documented exit.
//
// A harness reports a finding with FUZZ_CHECK: the message goes to standard
// error and the process aborts, which libFuzzer records as a crash with its input.
//
// Threads: the set-up runs once from LLVMFuzzerInitialize; StderrCapture only
// while the parser under test prints from the fuzzing thread alone.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// Thrown instead of ending the process by fatal_exit (a bad tags or diary
// file, a missing picture) once fuzz_setup has run.
struct FatalExit {
    int status;
};

// The environment of every target (no message boxes, SDL's dummy drivers, the
// headless GL backend), a fresh temporary folder holding share/frostwick/
// made the working folder (removed at exit), HOME and XDG_DATA_HOME inside it,
// and fatal exits thrown as FatalExit. Returns the folder. Once per process.
std::filesystem::path fuzz_setup(const char* target);
// Writes bytes to a file below the working folder, making its folders.
void fuzz_write(const std::filesystem::path& path, std::string_view bytes);
// A 1 x 1 opaque white PNG, written once per path.
void fuzz_write_picture(const std::filesystem::path& path);

// Prints "finding: <what>" with the detail and aborts. Any thread.
[[noreturn]] void fuzz_fail(const char* what, const std::string& detail);
#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition)) fuzz_fail(#condition, (detail));                                                   \
    } while (0)

// Collects what the engine writes to stderr between construction and take()
// (or destruction). The stream is swapped, not the descriptor: sanitizer and
// libFuzzer reports still reach the terminal.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Ends the capture and returns the text.
    std::string take();

private:
    std::FILE* saved_ = nullptr;
    std::FILE* memory_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

// The text as printf's "%s" prints it: up to its first NUL byte.
std::string printed(const std::string& text);
bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);
