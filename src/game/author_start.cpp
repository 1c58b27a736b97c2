// Author start: the throw-away save folder.
#include "game/author_start.h"

#include "core/fatal.h"
#include "save/filesystem.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
std::string g_folder; // the temporary save folder; "" when none; main thread

// Also runs at a fatal exit (a missing picture is an author's daily bread).
void remove_folder() {
    if (g_folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    g_folder.clear();
}
} // namespace

bool author_start_wanted(const std::string& location) {
    const char* author = std::getenv("GLIMMER_AUTHOR");
    return author && std::strcmp(author, "1") == 0 && !location.empty();
}

bool author_start_prepare() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    std::string pattern =
        ((error ? std::filesystem::path("/tmp") : temporary) / "glimmer-author-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "ERROR: cannot make a temporary save folder %s: %s.\n", pattern.c_str(),
                     std::strerror(errno));
        return false;
    }
    g_folder = pattern;
    filesystem_set_folder(g_folder);
    fatal_set_cleanup(remove_folder);
    return true;
}

const std::string& author_start_folder() {
    return g_folder;
}

void author_start_finish() {
    fatal_set_cleanup(nullptr);
    filesystem_set_folder("");
    remove_folder();
}
