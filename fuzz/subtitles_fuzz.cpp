// A SubRip file: the input is the whole file. Parsing never fails: it prints
// only warnings that name the file and a line and say the cue is left out;
// every cue kept has text and ends after it starts, the cues come in the
// order of their starts, and the text shown at a cue's first moment holds
// it. The first cues are also laid out in a caption's box, which must hold
// them unless a single line cannot fit.
#include "fuzz_support.h"

#include "render/text_layout.h"
#include "render/textures.h"
#include "world/subtitles.h"

#include <cstdint>
#include <sstream>

namespace {
const char* const PATH = "share/frostwick/videos/film.de.srt";
constexpr size_t LAID_OUT_CUES = 3;
// Bytes of a cue that are laid out: a caption is short, and layout measures every line it tries.
constexpr size_t LONGEST_LAID_OUT = 300;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("subtitles");
    textures_new();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz_write(PATH, bytes);
    StderrCapture capture;
    Subtitles subtitles;
    const bool read = subtitles_load(PATH, &subtitles);
    const std::string warnings = capture.take();
    FUZZ_CHECK(read, warnings);

    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);)
        FUZZ_CHECK(starts_with(line, std::string("WARNING: ") + PATH + ": line ") &&
                       ends_with(line, "; the cue is left out."),
                   line);
    FUZZ_CHECK(subtitles.reach_ms.size() == subtitles.cues.size(), "reach");
    for (size_t i = 0; i < subtitles.cues.size(); ++i) {
        const SubtitleCue& cue = subtitles.cues[i];
        FUZZ_CHECK(cue.start_ms >= 0 && cue.end_ms > cue.start_ms, std::to_string(cue.start_ms));
        FUZZ_CHECK(!cue.text.empty(), "a cue without text");
        FUZZ_CHECK(i == 0 || subtitles.cues[i - 1].start_ms <= cue.start_ms, "order");
        FUZZ_CHECK(subtitles_text_at(subtitles, cue.start_ms).find(cue.text) != std::string::npos, cue.text);
        if (i >= LAID_OUT_CUES || cue.text.size() > LONGEST_LAID_OUT) continue;
        const TextLayout laid = text_layout(cue.text.c_str(), {GLIMMER_FUZZ_FONT_HAND, 24}, {600, 80});
        FUZZ_CHECK(!laid.fits || (laid.width <= 600 && laid.height <= 80), laid.text);
        FUZZ_CHECK(laid.fits || laid.lines == 1 || laid.cut, laid.text);
    }
    return 0;
}
