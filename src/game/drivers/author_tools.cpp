// Author tools: hot reload of the location being played and outlines of the
// hit areas. Both read the gameplay's two locations; the reload also works
// the texture cache, the hidden-object table and the Scene's draw lock.
#include "game/drivers/author_tools.h"

#include "game/game.h"
#include "game/play/gameplay.h"
#include "game/play/hidden_objects.h"
#include "game/play/panel.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/catalogues.h"
#include "world/location.h"
#include "world/script.h"
#include "world/variables.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {
constexpr float OUTLINE_DEPTH = 9.95f; // over every screen (0 to 9.9), under the cursor (10)
constexpr unsigned LABEL_POINTS = 14;
constexpr float SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768; // the virtual screen
constexpr unsigned ERROR_POINTS = 16;
constexpr float ERROR_MARGIN = 8; // around the compile errors' text, inside their band
constexpr float ERROR_BAND_ALPHA = 0.8f;
const char* const COMMON_FOLDER = "share/frostwick/common/";

struct AuthorTools {
    bool enabled = false;        // GLIMMER_AUTHOR=1 at start-up; main thread
    bool outlines = false;       // F2 toggled the outlines on; main thread
    std::unique_ptr<Quad> label; // draws the names; never in the Scene; main thread
    std::unique_ptr<Quad> band;  // the dark band under the compile errors; never in the Scene; main thread
} g;

// What the outline of one object needs, copied out under the location's lock.
struct HitArea {
    std::string name;
    int kind = OBJECT_UNKNOWN;
    float left = 0, bottom = 0, right = 0, top = 0;
    bool clickable = false; // enabled, and its picture is not hidden
};

// Thrown by the texture cache's missing-picture handler during a reload: the
// loader has printed the line, and the game goes on with what was loaded.
struct PictureMissing {};
[[noreturn]] void picture_missing(const std::string&) {
    throw PictureMissing{};
}

// ---------------------------------------------------------------------------
// Hot reload

// The pictures under a location's folder that nothing on screen shows any more
// are read again from disk at their next use. A location at the top of the
// data tree has no folder of its own: its pictures stay (everything else lives
// under that folder too, and screens keep pointers to their pictures).
void release_pictures(const std::string& location_name) {
    const std::filesystem::path folder = std::filesystem::path(location_name).parent_path();
    if (location_name.empty() || folder.empty()) return;
    textures_release_prefix_except(textures_cache(), "share/frostwick/" + folder.generic_string(),
                                   scene_used_textures(scene_get()));
}

// Loads on the main thread; a missing picture ends this load instead of the game.
void load(Location* location, const std::string& name, bool overlay) {
    std::fprintf(stderr, "author: reloading %s\n", name.c_str());
    textures_set_missing_handler(picture_missing);
    try {
        location_load(location, name, false, overlay);
    } catch (const PictureMissing&) {
        scene_sort(scene_get()); // the objects read so far are drawn in depth order
    }
    textures_set_missing_handler(nullptr);
}

// common/ read again under the player's values. Only in plain play with no
// handler or hidden-object effect running: the catalogues are built anew, and
// handlers, effects flying to the inventory, the diary and the dialogs keep
// pointers into them while they run.
void reload_common() {
    const char* busy = gameplay_get_state() != GP_PLAY   ? "a screen is open"
                       : script_handlers_running() > 0   ? "script handlers run"
                       : ho_effect_threads_running() > 0 ? "hidden-object effects run"
                                                         : nullptr;
    if (busy) {
        std::fprintf(stderr, "author: %s is not reloaded while %s; press F5 again in plain play.\n",
                     COMMON_FOLDER, busy);
        return;
    }
    std::fprintf(stderr, "author: reloading %s\n", COMMON_FOLDER);
    const CataloguesReload reload = catalogues_reload(COMMON_FOLDER);
    for (const std::string& file : reload.stopped)
        std::fprintf(stderr,
                     "WARNING: author: %s is read up to the mistake above (the game would end at start-up "
                     "there).\n",
                     file.c_str());
    const std::string dropped = saved_values_describe_dropped(reload.values);
    if (!dropped.empty())
        std::fprintf(stderr,
                     "WARNING: author: the player's values of what %s no longer has are dropped: %s.\n",
                     COMMON_FOLDER, dropped.c_str());
    for (const SavedValuesReport::Retyped& r : reload.values.retyped)
        std::fprintf(
            stderr, "WARNING: author: variable %s is %s now and was %s: it takes the file's value.\n",
            r.name.c_str(), variables_type_name(r.type).c_str(), variables_type_name(r.saved_type).c_str());
    gui_refresh_inventory(); // the slots pointed at the old items
}

// ---------------------------------------------------------------------------
// Outlines

void colour_of(int kind, bool clickable, float rgb[3]) {
    static const float GREY[3] = {0.6f, 0.6f, 0.6f};
    static const float BY_KIND[7][3] = {
        {1.0f, 1.0f, 1.0f},  // unknown type
        {1.0f, 0.85f, 0.0f}, // STATIC: yellow
        {0.2f, 1.0f, 0.3f},  // PORTAL: green
        {1.0f, 0.3f, 1.0f},  // ITEM: magenta
        {0.3f, 0.9f, 1.0f},  // PARTICLES: cyan (they take clicks and do nothing)
        {1.0f, 1.0f, 1.0f},  // PRELOAD (never interactive)
        {1.0f, 0.55f, 0.1f}, // FRAMESEQ: orange
    };
    const float* c = !clickable ? GREY : BY_KIND[kind >= 0 && kind < 7 ? kind : 0];
    std::memcpy(rgb, c, sizeof(float) * 3);
}

std::vector<HitArea> interactive_objects(Location* location) {
    std::vector<HitArea> areas;
    if (!location) return areas;
    std::lock_guard<std::mutex> hold(location->lock);
    for (const auto& object : location->objects) {
        const LocationObject& o = *object;
        if (!o.interactive) continue;
        HitArea a;
        a.name = o.name;
        a.kind = o.kind;
        a.left = o.x - o.width * 0.5f, a.right = o.x + o.width * 0.5f;
        a.bottom = o.y - o.height * 0.5f, a.top = o.y + o.height * 0.5f;
        a.clickable = o.enabled && !(o.quad && (quad_is_hidden(o.quad) || o.quad->held));
        areas.push_back(std::move(a));
    }
    return areas;
}

// A name's place on screen, so that names of objects with the same corner
// are written one below the other instead of over each other.
struct LabelBox {
    float left, bottom, right, top;
    bool overlaps(const LabelBox& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// The name in the top left corner inside the outline (or below names already
// there): a black shadow, then the colour.
void draw_label(const HitArea& a, const float rgb[3], std::vector<LabelBox>* placed) {
    TextFont font;
    font.size = LABEL_POINTS;
    Texture* text = textures_gizmo_get_text(textures_cache(), a.name.c_str(), TEXT_LEFT, font);
    if (!text) return;
    Quad* q = g.label.get();
    quad_set_texture(q, text);
    quad_set_size(q, text->width, text->height);
    quad_set_depth(q, OUTLINE_DEPTH);
    const float w = text->width, h = text->height;
    LabelBox box{a.left + 3, a.top - 2 - h, a.left + 3 + w, a.top - 2};
    for (int moves = 0; moves < 8; ++moves) {
        bool free = true;
        for (const LabelBox& other : *placed)
            free = free && !box.overlaps(other);
        if (free) break;
        box.bottom -= h;
        box.top -= h;
    }
    placed->push_back(box);
    const float x = (box.left + box.right) * 0.5f, y = (box.bottom + box.top) * 0.5f;
    Scene* scene = scene_get();
    quad_set_colour(q, 0, 0, 0);
    quad_set_position(q, x + 1, y - 1);
    quad_draw(q, 0, scene->mouse_x, scene->mouse_y);
    quad_set_colour(q, rgb[0], rgb[1], rgb[2]);
    quad_set_position(q, x, y);
    quad_draw(q, 0, scene->mouse_x, scene->mouse_y);
}

// ---------------------------------------------------------------------------
// Compile errors

// One white pixel, tinted and stretched into the band behind the errors.
Texture* band_picture() {
    static const std::string KEY = ":author:band";
    TextureCache* cache = textures_cache();
    if (Texture* made = textures_find(cache, KEY)) return made;
    return textures_add_generated(cache, KEY, std::vector<uint8_t>(4, 255), 1, 1, 0);
}

// Scripts that did not compile, "file:line: message" each, across the top of
// the screen over a dark band, until each loads again and compiles.
void draw_compile_errors() {
    std::string text;
    for (const std::string& error : script_compile_errors())
        text += (text.empty() ? "" : "\n") + error;
    if (text.empty()) return;
    TextFont font;
    font.size = ERROR_POINTS;
    Texture* lines = textures_gizmo_get_text(textures_cache(), text.c_str(), TEXT_LEFT, font);
    Texture* band = band_picture();
    if (!lines || !band) return;
    const float w = lines->width, h = lines->height;
    const float top = SCREEN_HEIGHT;
    Scene* scene = scene_get();
    Quad* b = g.band.get();
    quad_set_texture(b, band);
    quad_set_colour(b, 0.1f, 0.0f, 0.0f);
    b->alpha = ERROR_BAND_ALPHA;
    quad_set_size(b, SCREEN_WIDTH, h + 2 * ERROR_MARGIN);
    quad_set_position(b, SCREEN_WIDTH * 0.5f, top - (h + 2 * ERROR_MARGIN) * 0.5f);
    quad_set_depth(b, OUTLINE_DEPTH);
    quad_draw(b, 0, scene->mouse_x, scene->mouse_y);
    Quad* q = g.label.get();
    quad_set_texture(q, lines);
    quad_set_size(q, w, h);
    quad_set_depth(q, OUTLINE_DEPTH);
    quad_set_colour(q, 1.0f, 0.45f, 0.35f);
    quad_set_position(q, ERROR_MARGIN + w * 0.5f, top - ERROR_MARGIN - h * 0.5f);
    quad_draw(q, 0, scene->mouse_x, scene->mouse_y);
}
} // namespace

void author_tools_init() {
    const char* author = std::getenv("GLIMMER_AUTHOR");
    g.enabled = author && std::strcmp(author, "1") == 0;
    g.outlines = false;
    g.label = quad_new();
    g.band = quad_new();
}

void author_tools_free() {
    g.outlines = false;
    g.label.reset();
    g.band.reset();
}

bool author_tools_enabled() {
    return g.enabled;
}

bool author_tools_treat_key(int sym) {
    if (!g.enabled) return false;
    if (sym == SDLK_F5) {
        author_tools_reload();
        return true;
    }
    if (sym == SDLK_F2) {
        author_tools_toggle_outlines();
        return true;
    }
    return false;
}

void author_tools_reload() {
    if (game_get_state() != STATE_GAMEPLAY) return;
    Location* main = gameplay_main_location();
    Location* overlay = gameplay_overlay_location();
    if (!main || !overlay) return;
    // The profile names the location the player is in even when its last load
    // stopped early (the location keeps the name of its last complete load).
    const std::string main_name = profiles_current_location();
    const bool overlay_open = gameplay_overlay_open();
    const std::string overlay_name = overlay_open ? location_name(overlay) : std::string();

    // Both go before any picture is released, so what they drew counts as unused.
    location_clear(overlay);
    location_clear(main);
    release_pictures(main_name);
    if (overlay_name != main_name) release_pictures(overlay_name);

    ho_clear();      // location_init registers its hidden objects again
    reload_common(); // after ho_clear: the hidden objects count in a variable
    load(main, main_name, false);
    if (overlay_name.empty()) return;
    // The close-up after the main location, as sub loads it: its script's
    // functions win in the shared interpreter and its location_init runs last.
    load(overlay, overlay_name, true);
    Scene* scene = scene_get();
    std::lock_guard<std::mutex> frame(scene->draw_lock);
    location_reveal(overlay);
    scene_sort(scene);
}

void author_tools_toggle_outlines() {
    g.outlines = !g.outlines;
}

bool author_tools_outlines_shown() {
    return g.outlines;
}

void author_tools_draw() {
    if (!g.enabled || !g.label) return;
    draw_compile_errors();
    if (!g.outlines) return;
    // Only while the location takes the clicks: not under a dialog, the diary
    // or another modal screen of the gameplay.
    const int state = game_get_state();
    if (state != STATE_MENU && !(state == STATE_GAMEPLAY && gameplay_get_state() == GP_PLAY)) return;
    Location* location = state == STATE_GAMEPLAY && gameplay_overlay_open() ? gameplay_overlay_location()
                                                                            : gameplay_main_location();
    std::vector<LabelBox> placed;
    for (const HitArea& a : interactive_objects(location)) {
        float rgb[3];
        colour_of(a.kind, a.clickable, rgb);
        gl_backend_draw_outline(
            {a.left, a.bottom, a.right, a.top, OUTLINE_DEPTH, rgb[0], rgb[1], rgb[2], 1.0f});
        draw_label(a, rgb, &placed);
    }
    gl_backend_flush();
}
