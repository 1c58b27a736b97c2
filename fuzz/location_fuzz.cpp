// Location files: the input is the file of location "fuzz/room", loaded as
// the main location (even length) or as a close-up (odd length) with the
// engine's loader, then hovered at each object's place and drawn once on the
// headless backend. The loader prints only its own "ERROR: fuzz/room: " and
// "WARNING: fuzz/room: " lines; a picture that is not in the data tree ends
// the program with status -1 right after "ERROR: <picture> not found."
// (documented). Lookups find the first object of each name.
#include "fuzz_support.h"

#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world/script.h"

#include <SDL.h>
#include <lua.hpp>

#include <strings.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
const char* const NAME = "fuzz/room";
// Pictures beside those the seeds name; any other is missing.
const char* const PICTURES[] = {"p.png", "a.png", "b.png", "common/sparkle.png", "common/star.png"};
constexpr size_t MOST_HOVERED = 16; // objects hovered per input

struct Harness {
    TextureCache* cache = nullptr;
    Scene* scene = nullptr;
    std::unique_ptr<Location> location;
} h;

void check_messages(const std::string& text, bool exited) {
    std::istringstream lines(text);
    std::string line;
    const std::string error = std::string("ERROR: ") + NAME + ": ",
                      warning = std::string("WARNING: ") + NAME + ": ";
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    for (size_t i = 0; i < all.size(); ++i) {
        if (exited && i + 1 == all.size()) {
            FUZZ_CHECK(starts_with(all[i], "ERROR: share/frostwick/") && ends_with(all[i], " not found."),
                       text);
            continue;
        }
        FUZZ_CHECK(starts_with(all[i], error) || starts_with(all[i], warning), text);
    }
    FUZZ_CHECK(!exited || !all.empty(), "a silent exit");
}

// Every object is the one its name finds, or comes after it.
void check_lookups() {
    std::vector<std::pair<std::string, LocationObject*>> objects;
    {
        std::lock_guard<std::mutex> hold(h.location->lock);
        for (auto& object : h.location->objects)
            objects.emplace_back(object->name, object.get());
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        LocationObject* found = location_find(h.location.get(), objects[i].first);
        FUZZ_CHECK(found != nullptr, objects[i].first);
        size_t first = 0;
        while (objects[first].first != objects[i].first)
            ++first;
        FUZZ_CHECK(found == objects[first].second, objects[i].first);
        if (found->kind == OBJECT_FRAMESEQ) {
            std::lock_guard<std::mutex> hold(found->frames_lock);
            FUZZ_CHECK(found->frames.size() ==
                               static_cast<size_t>(static_cast<uint16_t>(found->frame_count)) ||
                           found->frames.size() > 32767,
                       objects[i].first);
        }
    }
}

// Hover over each object's own place, then draw one frame of 40 ms.
void hover_and_draw() {
    std::vector<std::pair<float, float>> places;
    {
        std::lock_guard<std::mutex> hold(h.location->lock);
        for (auto& object : h.location->objects) {
            if (places.size() == MOST_HOVERED) break;
            places.emplace_back(object->x, object->y);
        }
    }
    for (auto [x, y] : places)
        location_treat_over(h.location.get(), x, y);
    h.scene->last_ticks = SDL_GetTicks() - 40;
    scene_draw(h.scene);
    gl_backend_clear_recorded(); // the headless backend keeps every item drawn
}
// Every picture a seed names (after TEXTURE, INSPECT or DESCRIPTION) exists.
void write_seed_pictures() {
    for (const auto& seed : std::filesystem::directory_iterator(GLIMMER_FUZZ_CORPUS "/location")) {
        std::ifstream in(seed.path(), std::ios::binary);
        std::string word, previous;
        while (in >> word) {
            const bool picture = strcasecmp(previous.c_str(), "TEXTURE") == 0 ||
                                 strcasecmp(previous.c_str(), "INSPECT") == 0 ||
                                 strcasecmp(previous.c_str(), "DESCRIPTION") == 0;
            if (picture && word.size() < 200 && word[0] != '/' && word.find("..") == std::string::npos)
                fuzz_write_picture("share/frostwick/" + word);
            previous = word;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup("location");
    for (const char* picture : PICTURES)
        fuzz_write_picture(std::string("share/frostwick/") + picture);
    write_seed_pictures();
    fuzz_write(std::string("share/frostwick/") + NAME + ".lua", "function location_init() end\n");
    h.cache = textures_new();
    h.scene = scene_new(h.cache, 0);
    script_init();
    location_set_decode_workers(0); // one thread: the same messages, in order, every run
    h.location = location_new(h.scene, h.cache);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write(std::string("share/frostwick/") + NAME,
               std::string_view(reinterpret_cast<const char*>(data), size));
    const bool overlay = (size & 1) != 0;
    location_set_overlay(overlay ? h.location.get() : nullptr);
    location_set_main(overlay ? nullptr : h.location.get());
    {
        StderrCapture capture;
        bool exited = false;
        try {
            location_load(h.location.get(), NAME, false, overlay);
        } catch (const FatalExit& exit) {
            FUZZ_CHECK(exit.status == -1, "status " + std::to_string(exit.status));
            exited = true;
        }
        check_messages(capture.take(), exited);
    }
    check_lookups();
    if (overlay) location_reveal(h.location.get());
    hover_and_draw();
    location_clear(h.location.get());
    // The script's garbage goes now, so what is left over is a leak (libFuzzer checks after each run).
    script_with_state([](lua_State* state) { lua_gc(state, LUA_GCCOLLECT, 0); });
    FUZZ_CHECK(location_object_count(h.location.get()) == 0, "objects left after a clear");
    {
        std::lock_guard<std::mutex> hold(h.scene->list_lock);
        FUZZ_CHECK(h.scene->nodes.empty(), "scene nodes left after a clear");
    }
    // Spellings of one picture path ("a/../p.png") are keys of their own: start afresh now and then.
    if (h.cache->textures.size() > 4096) {
        scene_free(h.scene);
        textures_free(h.cache);
        h.cache = textures_new();
        h.scene = scene_new(h.cache, 0);
        h.location = location_new(h.scene, h.cache);
    }
    return 0;
}
