// The settings file: the input is the file "settings" in the save folder.
// Loading never fails: whatever the bytes, the record has volumes in 0..1,
// each flag field 0 or 1 and nothing else in the flags byte; it equals what
// decoding the bytes gives, and it saves as 12 bytes that load as itself.
#include "fuzz_support.h"

#include "save/filesystem.h"
#include "save/settings_file.h"

#include <cmath>
#include <cstdint>

namespace {
std::string describe(const SettingsRecord& r) {
    return std::to_string(r.music_volume) + " " + std::to_string(r.effects_volume) + " " +
           std::to_string(r.flags);
}

bool same(const SettingsRecord& a, const SettingsRecord& b) {
    return a.music_volume == b.music_volume && a.effects_volume == b.effects_volume && a.flags == b.flags;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("settings");
    filesystem_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz_write(filesystem_path(SETTINGS_FILE_NAME), bytes);
    const SettingsRecord loaded = settings_file_load();
    for (float volume : {loaded.music_volume, loaded.effects_volume})
        FUZZ_CHECK(std::isfinite(volume) && volume >= 0.0f && volume <= 1.0f && !std::signbit(volume),
                   describe(loaded));
    FUZZ_CHECK((loaded.flags & 0xAA) == 0, describe(loaded));
    FUZZ_CHECK(same(loaded, settings_file_decode(bytes)), describe(loaded));
    FUZZ_CHECK(settings_file_save(loaded), "the save failed");
    const SettingsRecord again = settings_file_load();
    FUZZ_CHECK(same(again, loaded) && settings_file_encode(again) == settings_file_encode(loaded),
               describe(again));
    return 0;
}
