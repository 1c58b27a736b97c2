// The save folder and safe writes into it.
#include "save/filesystem.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
std::string g_save_dir;        // the save folder; main thread writes it at init and free
std::string g_maker = "Korvo"; // the save folder's two names; main thread, before init
std::string g_game = "Mistlebrook";
std::string g_fixed_folder;                  // a folder given instead of the per-user one; "" for none
std::atomic<unsigned> g_temporary_serial{0}; // numbers this process's temporary files

// Temporary files are ".glimmer-<pid>-<n>": short beside any file name, and
// the process id tells a leftover from a write under way in another run.
constexpr const char* TEMPORARY_PREFIX = ".glimmer-";
constexpr int TEMPORARY_ATTEMPTS = 100;

// Creates the folder and its missing parents with mode 0755 (SDL would make
// them 0700). A folder that exists stays as it is.
void make_folders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (partial.empty() || partial == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return;
    }
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename inside the folder survive a power loss.
void flush_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
// A new temporary file beside the target, created with mode 0666 so that the
// umask applies as to any file the player makes; -1 when none can be made.
int open_temporary(const std::filesystem::path& folder, std::string* name) {
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        *name = (folder /
                 (TEMPORARY_PREFIX + std::to_string(::getpid()) + "-" + std::to_string(g_temporary_serial++)))
                    .string();
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd; // EEXIST: a leftover of an earlier run with our id
    }
    return -1;
}

// The process id of ".glimmer-<pid>-<n>", or 0 when the name is not one.
long temporary_owner(const std::string& name) {
    const size_t prefix = std::char_traits<char>::length(TEMPORARY_PREFIX);
    if (name.compare(0, prefix, TEMPORARY_PREFIX) != 0) return 0;
    const size_t dash = name.find('-', prefix);
    if (dash == std::string::npos || dash == prefix || dash + 1 == name.size()) return 0;
    for (size_t i = prefix; i < name.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    return std::strtol(name.c_str() + prefix, nullptr, 10);
}

// The older naming: ".<file>.XXXXXX" (mkstemp) beside "settings", "current",
// a profile or a profile's backup.
bool is_older_temporary(const std::string& name) {
    if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.') return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    const std::string file = name.substr(1, name.size() - 8);
    const size_t dot = file.find('.');
    return file == "settings" || file == "current" ||
           (dot != std::string::npos && dot > 0 && strncasecmp(file.c_str() + dot, ".jsk", 4) == 0);
}

bool is_leftover(const std::string& name) {
    if (is_older_temporary(name)) return true;
    const long owner = temporary_owner(name);
    if (owner <= 0) return false;
    // A running process may be writing it; kill(…, 0) only asks whether it runs.
    return owner == ::getpid() || (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH);
}
} // namespace

void filesystem_set_game(const std::string& maker, const std::string& game) {
    g_maker = maker;
    g_game = game;
}

void filesystem_set_folder(const std::string& folder) {
    g_fixed_folder = folder;
}

void filesystem_init() {
    const char* home = std::getenv("HOME");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    std::filesystem::path folder;
    if (!g_fixed_folder.empty()) {
        folder = g_fixed_folder;
    } else if ((!home || !*home) && (!data_home || !*data_home)) {
        folder = std::filesystem::path("../var") / g_maker / g_game;
    } else {
        folder = (data_home && *data_home) ? std::filesystem::path(data_home)
                                           : std::filesystem::path(home) / ".local" / "share";
        folder /= g_maker;
        folder /= g_game;
        // SDL makes missing folders 0700; make them 0755 first, then let it
        // say where the folder is (it also creates it if that failed).
        make_folders(folder);
        if (char* pref = SDL_GetPrefPath(g_maker.c_str(), g_game.c_str())) {
            folder = pref;
            SDL_free(pref);
        }
    }
    make_folders(folder);
    g_save_dir = folder.string();
    while (g_save_dir.size() > 1 && g_save_dir.back() == '/')
        g_save_dir.pop_back();
    filesystem_remove_leftovers();
}

int filesystem_remove_leftovers() {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(g_save_dir, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code type_error;
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(type_error) || !is_leftover(name)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

const std::string& filesystem_get_save_dir() {
    return g_save_dir;
}

std::string filesystem_path(const std::string& file_name) {
    return (std::filesystem::path(g_save_dir) / file_name).string();
}

void filesystem_free() {
    g_save_dir.clear();
}

bool filesystem_write_file(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.parent_path();
    std::string temporary;
    const int fd = open_temporary(folder, &temporary);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    flush_folder(folder);
    return true;
}

bool filesystem_read_file(const std::string& path, std::string* bytes, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->clear();
    char chunk[4096];
    while (bytes->size() < limit && in.read(chunk, sizeof chunk).gcount() > 0) {
        const size_t n = std::min(static_cast<size_t>(in.gcount()), limit - bytes->size());
        bytes->append(chunk, n);
    }
    return !in.bad();
}
