// The save folder and safe writes into it.
#include "save/filesystem.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
std::string g_save_dir; // the save folder; main thread writes it at init and free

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
} // namespace

void filesystem_init() {
    const char* home = std::getenv("HOME");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    std::filesystem::path folder;
    if ((!home || !*home) && (!data_home || !*data_home)) {
        folder = std::filesystem::path("../var") / "Korvo" / "Mistlebrook";
    } else {
        folder = (data_home && *data_home) ? std::filesystem::path(data_home)
                                           : std::filesystem::path(home) / ".local" / "share";
        folder /= "Korvo";
        folder /= "Mistlebrook";
        // SDL makes missing folders 0700; make them 0755 first, then let it
        // say where the folder is (it also creates it if that failed).
        make_folders(folder);
        if (char* pref = SDL_GetPrefPath("Korvo", "Mistlebrook")) {
            folder = pref;
            SDL_free(pref);
        }
    }
    make_folders(folder);
    g_save_dir = folder.string();
    while (g_save_dir.size() > 1 && g_save_dir.back() == '/')
        g_save_dir.pop_back();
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
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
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
