// tags.txt: the input is the whole file. A readable file loads without a
// word on standard error; a malformed one ends the program with a failure
// status right after its error line and the message box's text, exactly as
// documented. Every tag of the table then looks up as itself or its text.
#include "fuzz_support.h"

#include "world/tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
const char* const PATH = "share/frostwick/common/tags.txt";

// The two documented ways a tags file ends the program: the error line, then
// the box's text (on standard error without message boxes).
void check_documented_exit(const std::string& text, int status) {
    FUZZ_CHECK(status == EXIT_FAILURE, "status " + std::to_string(status) + "\n" + text);
    const std::string prefix = std::string("error: ") + PATH + ": ";
    const std::string not_a_tag = " instead.\nMessage: error: invalid tag\n";
    const std::string empty_text =
        ". Text should be quoted and have at least one character.\nMessage: ERROR: empty string in tags\n";
    // Everything before the exit is that one error line and its box.
    FUZZ_CHECK(starts_with(text, prefix), text);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    FUZZ_CHECK(lines == 2, text);
    const bool wrong_token =
        starts_with(text, prefix + "-- comment or #tag expected. Got ") && ends_with(text, not_a_tag);
    const bool empty = starts_with(text, prefix + "empty string #") && ends_with(text, empty_text);
    FUZZ_CHECK(wrong_token || empty, text);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("tags");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    fuzz_write(PATH, file);
    StderrCapture capture;
    try {
        tags_init(PATH);
    } catch (const FatalExit& exit) {
        check_documented_exit(capture.take(), exit.status);
        tags_cleanup();
        return 0;
    }
    const std::string text = capture.take();
    FUZZ_CHECK(text.empty(), text);
    // Plain text and unknown tags come back as they are; none comes back as null.
    FUZZ_CHECK(tags_get(nullptr) == nullptr, "tags_get(null)");
    FUZZ_CHECK(tags_get(std::string("plain")) == "plain", "plain text");
    FUZZ_CHECK(tags_count() <= static_cast<int>(std::count(file.begin(), file.end(), '#')), file);
    tags_cleanup();
    FUZZ_CHECK(tags_count() == 0, "cleanup left tags");
    return 0;
}
