// Profile files: listing, the binary format, loading, saving, creating and
// deleting, and the current profile.
#include "save/profiles.h"

#include <cctype>

std::string profiles_display_name(const std::string& name) {
    std::string shown = name;
    bool word_start = true;
    for (char& c : shown) {
        if (c == '-') {
            c = ' ';
            word_start = true;
            continue;
        }
        if (word_start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        word_start = false;
    }
    return shown;
}
