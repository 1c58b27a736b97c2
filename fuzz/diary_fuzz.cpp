// diary.txt: the input is the whole file. Reading prints only its two kinds of
// warning line; the documented exits come right after their messages: an
// unknown entry type or an empty text (the error line and the box's text,
// failure status), or a missing picture ("ERROR: <picture> not found.",
// status -1; the data tree holds two pictures). Every entry read has its
// place and its texture's size, and revealing, page queries and the reset
// keep the last pages consistent.
#include "fuzz_support.h"

#include "render/text.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {
const char* const PATH = "share/frostwick/common/diary.txt";
TextureCache* g_cache = nullptr; // the headless cache; renewed when its texts pile up

// The text ends with tail, and the line tail completes starts with first_prefix.
bool ends_with_lines(const std::string& text, const std::string& first_prefix, const std::string& tail) {
    if (!ends_with(text, tail)) return false;
    const std::string before = text.substr(0, text.size() - tail.size());
    const size_t start = before.rfind('\n');
    return starts_with(before.substr(start == std::string::npos ? 0 : start + 1), first_prefix);
}

void check_documented_exit(const std::string& text, int status) {
    const std::string prefix = std::string("ERROR: ") + PATH + ": ";
    if (status == -1) {
        // A picture's path may hold line breaks (an escaped "\n" in its text).
        const size_t last = text.rfind("ERROR: share/frostwick/");
        FUZZ_CHECK(last != std::string::npos && ends_with(text, " not found.\n"), text);
        return;
    }
    FUZZ_CHECK(status == EXIT_FAILURE, "status " + std::to_string(status) + "\n" + text);
    const bool bad_type = ends_with_lines(
        text, prefix + "Unknown entry type: ", "\nMessage: ERROR: Unknown entry type in diary.\n");
    const bool empty = ends_with_lines(text, prefix + "empty string #",
                                       ". Text should be quoted and have at least one character.\n"
                                       "Message: ERROR: empty string in tags\n");
    FUZZ_CHECK(bad_type || empty, text);
}

// What a readable diary may print: skipped entries and entries in no section.
void check_messages(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    const std::string skipped = std::string("ERROR: ") + PATH + ": entry #";
    const std::string no_section = std::string("WARNING: ") + PATH + ": entry #";
    while (std::getline(lines, line)) {
        const bool known = (starts_with(line, skipped) &&
                            ends_with(line, ": five numbers expected before the entry type; skipped.")) ||
                           (starts_with(line, no_section) &&
                            ends_with(line, " is neither 1 (Tasks) nor 2 (Notes); never shown."));
        FUZZ_CHECK(known, text);
    }
}

void check_entries() {
    int highest[3] = {0, 0, 0};
    diary_for_each([&](DiaryEntry& e) {
        FUZZ_CHECK(e.type == DIARY_TEXT || e.type == DIARY_PICTURE, e.text);
        if (e.texture) FUZZ_CHECK(e.width == e.texture->width && e.height == e.texture->height, e.text);
        if (e.type == DIARY_PICTURE) FUZZ_CHECK(e.texture != nullptr, e.text);
        diary_show(e.id);
        FUZZ_CHECK(e.shown == 1, e.text);
        if (e.section == DIARY_TASKS || e.section == DIARY_NOTES)
            highest[e.section] = std::max(highest[e.section], e.page);
    });
    for (int section : {DIARY_TASKS, DIARY_NOTES}) {
        FUZZ_CHECK(diary_last_page(section) == highest[section], std::to_string(section));
        const auto shown = diary_page_entries(section, highest[section]);
        if (highest[section] > 0) FUZZ_CHECK(!shown.empty(), std::to_string(section));
    }
    FUZZ_CHECK(diary_last_page(0) == 0 && diary_last_page(3) == 0, "a section out of range");
    diary_reset();
    diary_for_each([](DiaryEntry& e) { FUZZ_CHECK(e.shown == 0, e.text); });
    FUZZ_CHECK(diary_last_page(DIARY_TASKS) == 0 && diary_last_page(DIARY_NOTES) == 0, "reset");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("diary");
    std::filesystem::create_directories("share/frostwick/fonts");
    std::filesystem::copy_file(GLIMMER_FUZZ_FONT_HAND, FONT_DIARY);
    std::atexit([] { text_close_fonts(); }); // the fonts are no leak of a run
    fuzz_write_picture("share/frostwick/diary/map.png");
    fuzz_write_picture("share/frostwick/gui/diary.png");
    fuzz_write("share/frostwick/common/tags.txt", "#DIARY_TASKS_1 \"Tasks\"\n#t \"=  Find the key\"\n");
    tags_init("share/frostwick/common/tags.txt");
    g_cache = textures_new();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write(PATH, std::string_view(reinterpret_cast<const char*>(data), size));
    StderrCapture capture;
    try {
        diary_init(PATH);
    } catch (const FatalExit& exit) {
        check_documented_exit(capture.take(), exit.status);
        diary_release();
        return 0;
    }
    check_messages(capture.take());
    check_entries();
    diary_release();
    // Every distinct text is a texture of its own, and a line thousands of
    // characters long is megabytes of pixels: start afresh every few inputs
    // (at 2048 texts the run outgrew libFuzzer's 2 GB memory limit).
    if (g_cache->textures.size() > 128) {
        textures_free(g_cache);
        g_cache = textures_new();
    }
    return 0;
}
