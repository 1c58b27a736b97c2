// The fuzz targets' shared set-up: the data tree, fatal exits as exceptions,
// tiny pictures and the capture of standard error.
#include "fuzz_support.h"

#include "core/fatal.h"
#include "render/gl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {
struct FuzzSupport {
    fs::path folder;             // the target's temporary folder; removed at exit
    std::set<fs::path> pictures; // pictures written so far
    bool set_up = false;         // fuzz_setup ran
} g;

void remove_folder() {
    std::error_code ignored;
    fs::current_path("/", ignored);
    if (!g.folder.empty()) fs::remove_all(g.folder, ignored);
}

[[noreturn]] void throw_fatal_exit(int status) {
    throw FatalExit{status};
}
} // namespace

fs::path fuzz_setup(const char* target) {
    if (g.set_up) return g.folder;
    g.set_up = true;
    setenv("GLIMMER_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    gl_backend_set_headless(true);
    // Saves are fsync'ed: a folder in memory keeps them cheap when it exists.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g.folder = base / ("glimmer-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    fs::create_directories(g.folder / "share/frostwick");
    fs::create_directories(g.folder / "home");
    setenv("HOME", (g.folder / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (g.folder / "home/data").c_str(), 1);
    fs::current_path(g.folder);
    std::atexit(remove_folder);
    fatal_set_handler(throw_fatal_exit);
    return g.folder;
}

void fuzz_write(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "cannot write " + path.string());
}

void fuzz_write_picture(const fs::path& path) {
    if (!g.pictures.insert(path).second) return;
    std::error_code error; // a folder of the tree cannot become a picture
    if (fs::exists(path, error) && !fs::is_regular_file(path, error)) return;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
    if (error) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    FUZZ_CHECK(surface != nullptr, SDL_GetError());
    std::fill_n(static_cast<uint8_t*>(surface->pixels), 4, 0xFF);
    // A name no file can have (too long, a folder in the way) leaves the
    // picture missing, which the loader reports like any other.
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

void fuzz_fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "\nfinding: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

StderrCapture::StderrCapture() {
    memory_ = open_memstream(&buffer_, &size_);
    FUZZ_CHECK(memory_ != nullptr, "open_memstream failed");
    saved_ = stderr;
    stderr = memory_;
}

StderrCapture::~StderrCapture() {
    take();
}

std::string StderrCapture::take() {
    if (!memory_) return {};
    stderr = saved_;
    std::fclose(memory_);
    memory_ = nullptr;
    std::string text(buffer_, size_);
    std::free(buffer_);
    buffer_ = nullptr;
    return text;
}

std::string printed(const std::string& text) {
    return std::string(text.c_str());
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
