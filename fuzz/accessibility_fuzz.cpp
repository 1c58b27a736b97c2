// The accessibility file: the input is the file "accessibility" in the save
// folder. Loading never fails: whatever the bytes, the record's language is
// empty or a code in its usual form, it equals what decoding the bytes gives,
// every message is a warning naming the file, and the record saves as a file
// that loads as itself without a word.
#include "fuzz_support.h"

#include "save/accessibility_file.h"
#include "save/filesystem.h"
#include "world/tags.h"

#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("accessibility");
    filesystem_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = filesystem_path(ACCESSIBILITY_FILE_NAME);
    fuzz_write(path, bytes);
    StderrCapture capture;
    const AccessibilityRecord loaded = accessibility_file_load();
    const std::string warnings = capture.take();
    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);)
        FUZZ_CHECK(starts_with(line, "WARNING: " + path + ": "), line);
    FUZZ_CHECK(loaded.language.empty() || tags_normalise_code(loaded.language) == loaded.language,
               loaded.language);
    FUZZ_CHECK(loaded == accessibility_file_decode(bytes, path), accessibility_file_encode(loaded));

    FUZZ_CHECK(accessibility_file_save(loaded), "the save failed");
    StderrCapture again_capture;
    const AccessibilityRecord again = accessibility_file_load();
    FUZZ_CHECK(again_capture.take().empty(), "a saved file warns");
    FUZZ_CHECK(again == loaded, accessibility_file_encode(again));
    return 0;
}
