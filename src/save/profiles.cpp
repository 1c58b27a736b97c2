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

// NOTE: the state below is a first cut that keeps the current profile in
// memory only; the profile files come with the rest of this module.
#include <mutex>

namespace {
struct Profiles {
    std::mutex lock;                                                   // guards the fields below
    std::string current;                                               // "" when no profile
    int difficulty = 0;                                                // 0, 1 casual, 2 expert
    std::string location;                                              // the current game's location
    std::string start_location = "locations/01_girls_bedroom/game_intro"; // where a new game begins
    ProfileHooks hooks;
} g;
} // namespace

void profiles_set_hooks(const ProfileHooks& hooks) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.hooks = hooks;
}
void profiles_set_start_location(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.start_location = name;
}
const std::string& profiles_start_location() {
    return g.start_location;
}
std::vector<std::string> profiles_fs_list() {
    return {};
}
int profiles_count() {
    return 0;
}
void profiles_choose_current() {}
bool profiles_has_current() {
    std::lock_guard<std::mutex> hold(g.lock);
    return !g.current.empty();
}
std::string profiles_current_name() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.current;
}
int profiles_current_difficulty() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.difficulty;
}
void profiles_set_current_difficulty(int difficulty) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.difficulty = difficulty;
}
std::string profiles_current_location() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.location.empty() ? g.start_location : g.location;
}
void profiles_set_current_location(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.location = name;
}
void profiles_fs_save_current_profile() {}
void profiles_save_in_background() {}
void profiles_wait_saves() {}
void profiles_reset_current_profile() {}
int profiles_fs_do_load_profile(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.lock);
    g.current = name;
    return PROFILE_CANNOT_OPEN;
}
int profiles_load_profile(const std::string& name) {
    profiles_fs_do_load_profile(name);
    return 0;
}
void profiles_fs_create_profile(const std::string& name) {
    profiles_load_profile(name);
}
void profiles_fs_delete_profile(const std::string&) {}
void profiles_fs_save_current_name() {}
std::string profiles_encode() {
    return "0";
}
int profiles_decode(const std::string& name, const std::string&) {
    return profiles_fs_do_load_profile(name);
}
void profiles_free() {}
