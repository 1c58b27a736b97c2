// Watching the real program from outside while the runner runs it.
#include "game_process.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
// An unreadable or missing file gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process's environment holds the marker as one whole entry.
bool environment_has(const fs::path& proc, const std::string& marker) {
    // The leading '\0' lets the first entry match too. Because the marker is matched between two
    // '\0's, "A=1" does not match "A=12".
    const std::string environment = '\0' + read_file(proc / "environ");
    return environment.find('\0' + marker + '\0') != std::string::npos;
}

pid_t scan_for_game(const std::string& marker, const fs::path& game) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names under /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        // The executable must be the game itself, which leaves out shells and the X server sharing
        // the marker. An unreadable link is skipped.
        if (fs::read_symlink(entry.path() / "exe", ignored) != game) continue;
        if (environment_has(entry.path(), marker)) return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}
} // namespace

pid_t find_game_process(const std::string& marker, int timeout_ms) {
    std::error_code error;
    const fs::path game = fs::canonical(GLIMMER_GAME_PATH, error);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const pid_t pid = scan_for_game(marker, game);
        // Polls every 20 ms and returns -1 once the timeout passes without a match.
        if (pid > 0 || std::chrono::steady_clock::now() >= give_up) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string process_environment(pid_t pid, const std::string& name) {
    const std::string environment = read_file("/proc/" + std::to_string(pid) + "/environ");
    const std::string key = name + "=";
    // Entries are '\0'-separated. The key includes '=', so "DISPLAY" does not match "DISPLAYX=…".
    // A last entry with no terminator ends at the string's end.
    for (size_t at = 0; at < environment.size();) {
        const size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, key.size(), key) == 0)
            return environment.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return "";
}

bool process_alive(pid_t pid) {
    // Signal 0 sends nothing and only checks that the process exists and may be signalled.
    if (pid <= 0 || ::kill(pid, 0) != 0) return false;
    // "State: Z" once it has ended and its parent has not waited for it yet.
    const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    return status.find("State:\tZ") == std::string::npos;
}

std::string process_stacks(pid_t pid) {
    // -batch quits after the backtrace, -nx skips init files, and stdin from /dev/null keeps gdb
    // from waiting for input. stderr is merged so its messages come back too.
    const std::string command =
        "gdb -p " + std::to_string(pid) + " -batch -nx -ex 'thread apply all bt' 2>&1 < /dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::map<std::string, std::string> save_folder_files(const std::string& save_dir) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(save_dir, error))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

long environment_number(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole value must be digits, e.g. "12ms" gives the fallback, as does an empty value.
    return *end == '\0' ? value : fallback;
}
