// The clickable-spots outlines: which objects get one, their pictures, and
// when they show.
#include "game/play/clickable_spots.h"

#include "game/game.h"
#include "game/play/gameplay.h"
#include "game/play/panel.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/location.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {
constexpr int ALPHA_THRESHOLD = 16;     // as the hit test: fainter texels let clicks through
constexpr float RING_UNITS = 6.0f;      // the outline's width on screen
constexpr float YELLOW_SHARE = 0.5f;    // the outer half of the ring is yellow, the inner black
constexpr unsigned BRIEF_MS = 2000;     // the spots button shows them this long
constexpr unsigned REFRESH_MS = 500;    // objects the scripts show or hide meanwhile follow this often
constexpr float ABOVE_OBJECT = 0.005f;  // an outline lies just over its object, under whatever covers it
constexpr int LARGEST_RECTANGLE = 2048; // a pictureless outline is never made larger than this
constexpr uint8_t YELLOW[4] = {255, 230, 0, 255};
constexpr uint8_t BLACK[4] = {0, 0, 0, 255};
const std::string OUTLINE_KEYS = ":outline"; // the outlines' textures, released when they go
// The button: the eye cursor's picture, cut to the eye, right above the hint
// corner and below the demo's lowest portal at that edge.
const char* const BUTTON_PICTURE = "share/frostwick/gui/cursors/cursor_eye.png";
constexpr float BUTTON_X = 980, BUTTON_Y = 172, BUTTON_WIDTH = 72, BUTTON_HEIGHT = 52, BUTTON_DEPTH = 7.9f;
constexpr float EYE_LEFT = 0.2f, EYE_TOP = 0.28f, EYE_RIGHT = 0.8f, EYE_BOTTOM = 0.72f;

struct ClickableSpots {
    std::atomic<int> mode{static_cast<int>(SpotsMode::HOLD)}; // any thread sets it
    bool key_held = false;                                    // HOLD: Space is down
    bool toggled_on = false;                                  // TOGGLE: the last press showed them
    unsigned brief_until_ms = 0;                              // the button's two seconds end
    bool brief_pending = false;                               // the button was pressed; its time starts
    std::vector<Quad*> outlines;                              // in the Scene while shown
    std::map<const Texture*, Texture*> made;                  // outline of each picture, this showing
    std::map<std::pair<int, int>, Texture*> rectangles;       // outline of each pictureless size
    int serial = 0;                                           // names the outlines' textures
    Location* location = nullptr;                             // what the outlines show
    std::string location_name;
    int mode_shown = 0;
    unsigned built_ms = 0;
    Quad* button = nullptr; // the spots button; owned by the Scene
} g;                        // main thread, but for mode

bool inside_picture(const std::vector<uint8_t>* alpha, int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    if (!alpha) return true;
    return (*alpha)[static_cast<size_t>(y) * width + x] >= ALPHA_THRESHOLD;
}

// Removes the outlines from the Scene and frees their textures.
void take_away() {
    Scene* scene = scene_get();
    for (Quad* quad : g.outlines)
        if (scene) scene_remove_node(scene, quad);
    g.outlines.clear();
    g.made.clear();
    g.rectangles.clear();
    if (TextureCache* cache = textures_cache()) textures_release_prefix(cache, OUTLINE_KEYS);
    g.location = nullptr;
}

Texture* outline_texture(const SpotShape& s) {
    // The ring is as wide on screen whatever the picture's scale.
    const float units = std::max(1.0f, std::fabs(s.width * s.scale_x));
    Texture* made = nullptr;
    if (s.picture) {
        auto found = g.made.find(s.picture);
        if (found != g.made.end()) return found->second;
        const int ring = std::max(2, static_cast<int>(std::ceil(RING_UNITS * s.picture->width / units)));
        // Uploaded pictures keep only an alpha mask; a fully opaque one keeps none and is its rectangle.
        textures_keep_alpha(s.picture);
        const std::shared_ptr<const AlphaMask> mask = s.picture->alpha_mask.load();
        made = textures_add_generated(
            textures_cache(), OUTLINE_KEYS + "/" + std::to_string(++g.serial),
            clickable_spots_outline_pixels(mask.get(), s.picture->width, s.picture->height, ring),
            s.picture->width, s.picture->height, 0);
        g.made[s.picture] = made;
        return made;
    }
    const int w = std::clamp(static_cast<int>(std::lround(s.width)), 1, LARGEST_RECTANGLE);
    const int h = std::clamp(static_cast<int>(std::lround(s.height)), 1, LARGEST_RECTANGLE);
    auto found = g.rectangles.find({w, h});
    if (found != g.rectangles.end()) return found->second;
    made = textures_add_generated(textures_cache(), OUTLINE_KEYS + "/" + std::to_string(++g.serial),
                                  clickable_spots_outline_pixels(nullptr, w, h, static_cast<int>(RING_UNITS)),
                                  w, h, 0);
    g.rectangles[{w, h}] = made;
    return made;
}

Quad* add_outline(Scene* scene, const SpotShape& s) {
    Texture* texture = outline_texture(s);
    if (!texture) return nullptr;
    auto quad = quad_new();
    quad_set_position(quad.get(), s.x, s.y);
    quad_set_size(quad.get(), s.width, s.height);
    quad_set_depth(quad.get(), s.depth + ABOVE_OBJECT);
    quad_set_texcoords(quad.get(), s.u_left, s.v_top, s.u_right, s.v_bottom);
    quad->rotation = s.rotation;
    quad->scale_x = s.scale_x;
    quad->scale_y = s.scale_y;
    quad->scroll = s.scroll;
    quad->scroll_width = s.scroll_width;
    quad->scroll_height = s.scroll_height;
    quad_set_texture(quad.get(), texture);
    return scene_add_quad(scene, std::move(quad));
}

// The location a click would go to now, or none while nothing of a location may be clicked.
Location* clickable_location() {
    if (game_get_state() != STATE_GAMEPLAY || gameplay_suspended()) return nullptr;
    // A modal screen, the in-game menu or a film covers the location.
    if (gameplay_get_state() != GP_PLAY || gui_menu_open() || gameplay_get_mode() == MODE_VIDEO)
        return nullptr;
    return gameplay_overlay_open() ? gameplay_overlay_location() : gameplay_main_location();
}

bool asked_for(unsigned now_ms) {
    if (g.brief_pending) {
        g.brief_pending = false;
        g.brief_until_ms = now_ms + BRIEF_MS;
    }
    const bool by_key = g.mode == static_cast<int>(SpotsMode::TOGGLE) ? g.toggled_on : g.key_held;
    return by_key || static_cast<int>(g.brief_until_ms - now_ms) > 0;
}

void build(Location* location, int mode, unsigned now_ms) {
    Scene* scene = scene_get();
    for (Quad* quad : g.outlines)
        scene_remove_node(scene, quad);
    g.outlines.clear();
    for (const SpotShape& shape : clickable_spots_shapes(location, mode))
        if (Quad* quad = add_outline(scene, shape)) g.outlines.push_back(quad);
    scene_sort(scene);
    g.location = location;
    g.location_name = location_name(location);
    g.mode_shown = mode;
    g.built_ms = now_ms;
}
} // namespace

bool clickable_spots_acts_on_click(const LocationObject& o) {
    if (!o.enabled || !o.interactive) return false;
    if (o.quad && quad_is_hidden(o.quad)) return false;
    switch (o.kind) {
    case OBJECT_PORTAL: return true;
    case OBJECT_ITEM: return o.quad != nullptr;
    case OBJECT_STATIC: return !o.on_click.empty() || o.close_up || o.frame_sequence.load();
    default: return false;
    }
}

std::vector<SpotShape> clickable_spots_shapes(Location* location, int mode) {
    std::vector<SpotShape> shapes;
    if (!location || mode == MODE_HIDDEN_OBJECTS) return shapes;
    std::lock_guard<std::mutex> hold(location->lock);
    if (location->shown_close_up) return shapes;
    for (const auto& object : location->objects) {
        const LocationObject& o = *object;
        if (!clickable_spots_acts_on_click(o)) continue;
        SpotShape s;
        const Quad* q = o.quad;
        const Texture* picture = q ? q->texture.get() : nullptr;
        if (picture) {
            s.x = q->x, s.y = q->y, s.width = q->width, s.height = q->height;
            s.rotation = q->rotation, s.scale_x = q->scale_x, s.scale_y = q->scale_y;
            s.u_left = q->u_left, s.v_top = q->v_top, s.u_right = q->u_right, s.v_bottom = q->v_bottom;
            s.scroll = q->scroll, s.scroll_width = q->scroll_width, s.scroll_height = q->scroll_height;
            s.depth = q->depth;
            s.picture = picture;
        } else {
            s.x = o.x, s.y = o.y, s.width = o.width, s.height = o.height;
            s.depth = q ? static_cast<float>(q->depth) : static_cast<float>(o.depth);
        }
        shapes.push_back(s);
    }
    return shapes;
}

std::vector<uint8_t> clickable_spots_outline_pixels(const std::vector<uint8_t>* alpha, int width, int height,
                                                    int ring) {
    const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    std::vector<uint8_t> rgba(count * 4, 0);
    if (count == 0) return rgba;
    const std::vector<uint8_t>* picture = alpha && alpha->size() >= count ? alpha : nullptr;
    // Steps from the nearest texel that takes no click (or from beyond the border),
    // found breadth first and only as deep as the ring.
    std::vector<int> steps(count, -1);
    std::deque<std::pair<int, int>> frontier;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!inside_picture(picture, x, y, width, height)) continue;
            const bool edge = !inside_picture(picture, x - 1, y, width, height) ||
                              !inside_picture(picture, x + 1, y, width, height) ||
                              !inside_picture(picture, x, y - 1, width, height) ||
                              !inside_picture(picture, x, y + 1, width, height);
            if (!edge) continue;
            steps[static_cast<size_t>(y) * width + x] = 1;
            frontier.emplace_back(x, y);
        }
    while (!frontier.empty()) {
        const auto [x, y] = frontier.front();
        frontier.pop_front();
        const int step = steps[static_cast<size_t>(y) * width + x];
        if (step >= ring) continue;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            const int nx = x + dx, ny = y + dy;
            if (!inside_picture(picture, nx, ny, width, height)) continue;
            int& next = steps[static_cast<size_t>(ny) * width + nx];
            if (next != -1) continue;
            next = step + 1;
            frontier.emplace_back(nx, ny);
        }
    }
    const int yellow_steps = std::max(1, static_cast<int>(std::lround(ring * YELLOW_SHARE)));
    for (size_t i = 0; i < count; ++i) {
        if (steps[i] < 1) continue;
        const uint8_t* colour = steps[i] <= yellow_steps ? YELLOW : BLACK;
        std::copy(colour, colour + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    }
    return rgba;
}

void clickable_spots_build() {
    auto quad = quad_new();
    quad_set_position(quad.get(), BUTTON_X, BUTTON_Y);
    quad_set_size(quad.get(), BUTTON_WIDTH, BUTTON_HEIGHT);
    quad_set_texcoords(quad.get(), EYE_LEFT, EYE_TOP, EYE_RIGHT, EYE_BOTTOM);
    quad_set_depth(quad.get(), BUTTON_DEPTH);
    quad_set_texture(quad.get(), textures_get(textures_cache(), BUTTON_PICTURE));
    quad_hide(quad.get());
    g.button = scene_add_quad(scene_get(), std::move(quad));
}

bool clickable_spots_treat_click(float x, float y) {
    if (!g.button || quad_is_hidden(g.button) || !quad_hit(g.button, x, y)) return false;
    clickable_spots_show_briefly();
    return true;
}

void clickable_spots_set_mode(SpotsMode mode) {
    g.mode = static_cast<int>(mode);
}

void clickable_spots_key_down() {
    g.key_held = true;
    g.toggled_on = !g.toggled_on;
}

void clickable_spots_key_up() {
    g.key_held = false;
}

void clickable_spots_show_briefly() {
    g.brief_pending = true;
}

void clickable_spots_update(unsigned now_ms) {
    Location* clickable = clickable_location();
    // The button shows in plain play; hidden-object scenes and minigames have panels of their own.
    if (g.button) {
        if (clickable && gameplay_get_mode() == MODE_INVENTORY)
            quad_show(g.button);
        else
            quad_hide(g.button);
    }
    Location* location = asked_for(now_ms) ? clickable : nullptr;
    if (!location) {
        if (!g.outlines.empty() || g.location) take_away();
        // A toggle left on outside the gameplay would surprise the player on return.
        if (game_get_state() != STATE_GAMEPLAY) g.toggled_on = false;
        return;
    }
    const int mode = gameplay_get_mode();
    const bool moved =
        location != g.location || location_name(location) != g.location_name || mode != g.mode_shown;
    if (moved) take_away();
    if (moved || now_ms - g.built_ms >= REFRESH_MS) build(location, mode, now_ms);
}

void clickable_spots_clear() {
    take_away();
    g.button = nullptr;
    g.key_held = false;
    g.toggled_on = false;
    g.brief_pending = false;
    g.brief_until_ms = 0;
}

int clickable_spots_outlined() {
    return static_cast<int>(g.outlines.size());
}
