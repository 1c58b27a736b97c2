// Profile files, read with profiles_decode against a fixed small catalogue
// (three variables of the three types, two items, four diary entries; two
// share an id). The input is the whole file. Decoding never crashes and
// returns one of the documented codes, printing only the documented lines;
// whatever it made of the input then saves as a file that loads again with
// result 0 and saves to the same bytes.
#include "fuzz_support.h"

#include "render/text.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {
const char* const VARIABLES = "BOOLEAN door_open = false\nINTEGER apples = 4\nFLOAT speed = 1.5\n";
const char* const INVENTORY = "key #key 1\ncoin #coin 5\n";
const char* const DIARY = "#title 1 1 1 0 1 TEXT \"The lanterns\"\n"
                          "#task 2 1 1 2 2 TEXT \"=  Find the key\"\n"
                          "#note 2 2 1 0 0 TEXT \"A note\"\n"
                          "#far 70000 1 2 0 1 TEXT \"Far away\"\n";
const char* const PROFILE = "fuzz";

// The messages of a decode: the refused location (read first), WARNING lines
// naming what the catalogues no longer have or what changed type, then at
// most one ERROR line naming a type byte that stopped it. Names may hold any
// byte, line breaks too.
void check_result(int result, const std::string& text) {
    static const std::set<int> codes = {0,   101, 102, 103, 104, 105, 106, 107,
                                        109, 110, 111, 112, 114, 115, 116, 119};
    const std::string detail = "code " + std::to_string(result) + "\n" + text;
    FUZZ_CHECK(codes.count(result), detail);
    std::string rest = text;
    const std::string refused = std::string("ERROR: Profile \"") + PROFILE + "\": the location \"";
    if (starts_with(rest, refused)) {
        const std::string end = "\" is refused; the game starts at " + profiles_start_location() + ".\n";
        const size_t at = rest.find(end);
        FUZZ_CHECK(at != std::string::npos, detail);
        rest.erase(0, at + end.size());
    }
    // Names hold any byte, these texts too: only where the lines start and end is sure.
    const std::string failure = std::string("ERROR: ") + PROFILE + ": ";
    const std::string warning = std::string("WARNING: Profile \"") + PROFILE + "\": ";
    if (result == PROFILE_VARIABLE_TYPE)
        FUZZ_CHECK(rest.find(failure) != std::string::npos && rest.find(" vs ") != std::string::npos, detail);
    if (rest.empty()) return;
    const bool starts_well =
        starts_with(rest, warning) || (result == PROFILE_VARIABLE_TYPE && starts_with(rest, failure));
    FUZZ_CHECK(starts_well && ends_with(rest, ".\n"), detail);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("profile");
    std::filesystem::create_directories("share/frostwick/fonts");
    std::filesystem::copy_file(GLIMMER_FUZZ_FONT_HAND, FONT_DIARY);
    std::atexit([] { text_close_fonts(); }); // the fonts are no leak of a run
    for (const char* picture :
         {"common/sparkle.png", "common/star.png", "inventory/key.png", "inventory/coin.png"})
        fuzz_write_picture(std::string("share/frostwick/") + picture);
    fuzz_write("share/frostwick/common/variables", VARIABLES);
    fuzz_write("share/frostwick/common/inventory", INVENTORY);
    fuzz_write("share/frostwick/common/diary.txt", DIARY);
    fuzz_write("share/frostwick/common/tags.txt", "#key \"Key\"\n");
    textures_new();
    tags_init("share/frostwick/common/tags.txt");
    script_init();
    variables_init("share/frostwick/common/variables");
    inventory_init("share/frostwick/common/inventory");
    diary_init("share/frostwick/common/diary.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int result = 0;
    {
        StderrCapture capture;
        result = profiles_decode(PROFILE, bytes);
        check_result(result, capture.take());
    }
    // What was read (or a new game) is a whole profile of its own.
    const std::string saved = profiles_encode();
    {
        StderrCapture capture;
        const int again = profiles_decode(PROFILE, saved);
        const std::string text = capture.take();
        FUZZ_CHECK(again == 0 && text.empty(),
                   "reloading the saved state gave " + std::to_string(again) + "\n" + text);
    }
    FUZZ_CHECK(profiles_encode() == saved, "a reloaded profile saves other bytes");
    return 0;
}
