// Hit tests, hovering and clicking on a loaded location.
#include "world/location_runtime.h"

#include "render/animation.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/script_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

namespace {
constexpr float NO_DEPTH = -100500.0f; // below every depth a file can give
constexpr int ALPHA_THRESHOLD = 16;    // pixels less opaque than this let clicks through
// An open close-up lies over every object of its location, and under the
// gameplay's own layers (the close-up window's frame and the full-screen
// backdrops start at 8.0).
constexpr float CLOSE_UP_DEPTH = 1.0f;
constexpr float CLOSE_UP_ABOVE = 0.01f;
constexpr float CLOSE_UP_HIGHEST = 7.99f;

// A scene offset as a pixel index: truncated toward zero, then kept in 16 bits.
unsigned pixel_index(float offset) {
    if (!(std::fabs(offset) < 2147483648.0f)) return 0;
    return static_cast<uint16_t>(static_cast<int32_t>(offset));
}

bool inside(const LocationObject& o, float x, float y) {
    const float half_w = o.width * 0.5f, half_h = o.height * 0.5f;
    return o.x - half_w <= x && x <= o.x + half_w && o.y - half_h <= y && y <= o.y + half_h;
}

// The picture under the point is opaque enough (or the object ignores alpha).
bool opaque_at(const LocationObject& o, float x, float y) {
    if (quad_is_hidden(o.quad)) return false;
    const Texture* texture = o.quad->texture;
    if (!texture || o.ignore_alpha) return true;
    // The hit area is the declared one, so the pixel is addressed by scene offset.
    const unsigned column = pixel_index(x - (o.x - o.width * 0.5f));
    const unsigned row = pixel_index(texture->height - (y - (o.y - o.height * 0.5f)));
    return texture_alpha_at(texture, column, row) >= ALPHA_THRESHOLD;
}

int portal_cursor(int direction) {
    switch (direction) {
    case 0: return CURSOR_ARROW_UP;
    case 1: return CURSOR_ARROW_RIGHT;
    case 2: return CURSOR_ARROW_LEFT;
    case 3: return CURSOR_ARROW_DOWN;
    default: return CURSOR_REGULAR;
    }
}

// The cursor an object's kind asks for; the regular one when it asks for none.
int kind_cursor(const LocationObject& o) {
    switch (o.kind) {
    case OBJECT_PORTAL: return portal_cursor(o.direction);
    case OBJECT_ITEM: return CURSOR_HAND;
    case OBJECT_STATIC:
        if (o.close_up) return CURSOR_MAGNIFIER;
        if (o.frame_sequence.load()) return CURSOR_HAND;
        return CURSOR_REGULAR;
    default: return CURSOR_REGULAR;
    }
}

// The depth that puts an open close-up over the location's own objects and
// particles, whatever depths the file gave them.
float close_up_depth_locked(const Location* location) {
    float depth = CLOSE_UP_DEPTH;
    for (const auto& object : location->objects)
        depth = std::max(depth, object->depth + CLOSE_UP_ABOVE);
    return std::min(depth, CLOSE_UP_HIGHEST);
}

void open_close_up_locked(Location* location, Quad* close_up) {
    location->shown_close_up = close_up;
    quad_set_depth(close_up, close_up_depth_locked(location));
    quad_show(close_up);
}

void close_close_up_locked(Location* location) {
    quad_hide(location->shown_close_up);
    quad_set_depth(location->shown_close_up, CLOSE_UP_DEPTH);
    location->shown_close_up = nullptr;
}

// What a click on a STATIC object without a handler or close-up does; 1 when it did something.
int click_static_locked(LocationObject& o) {
    if (LocationObject* sequence = o.frame_sequence) {
        if (sequence->quad) quad_show(sequence->quad);
        location_start_sequence(sequence);
        quad_hide(o.quad);
        return 1;
    }
    return 0;
}
} // namespace

LocationObject* location_pick_locked(Location* location, float x, float y) {
    float best_depth = NO_DEPTH;
    LocationObject* result = nullptr;
    for (auto& object : location->objects) {
        LocationObject& o = *object;
        if (!o.interactive || !inside(o, x, y) || !o.enabled) continue;
        if (o.quad && !opaque_at(o, x, y)) continue;
        // Only a nearer object replaces the one found: of equal depths the first declared wins.
        if (o.depth > best_depth) {
            best_depth = o.depth;
            result = &o;
        }
    }
    return result;
}

LocationObject* location_pick(Location* location, float x, float y) {
    std::lock_guard<std::mutex> hold(location->lock);
    return location_pick_locked(location, x, y);
}

int location_treat_over(Location* location, float x, float y) {
    scene_set_cursor(location->scene, CURSOR_REGULAR);
    std::lock_guard<std::mutex> hold(location->lock);
    if (location->shown_close_up) return 1;
    LocationObject* o = location_pick_locked(location, x, y);
    if (!o) return 0;
    int cursor = o->cursor != 0 ? static_cast<int>(o->cursor) : kind_cursor(*o);
    scene_set_cursor(location->scene, cursor);
    return 0;
}

bool location_close_up_shown(Location* location) {
    if (!location) return false;
    std::lock_guard<std::mutex> hold(location->lock);
    return location->shown_close_up != nullptr;
}

int location_treat_click(Location* location, float x, float y) {
    std::string handler;     // ON_CLICK function to start once the lock is released
    std::string destination; // portal destination, copied for the location change
    {
        std::unique_lock<std::mutex> hold(location->lock);
        // A click anywhere closes the open close-up, and that is all it does:
        // what lies under the picture is not the player's target.
        if (location->shown_close_up) {
            close_close_up_locked(location);
            hold.unlock();
            scene_sort(location->scene);
            return 1;
        }
        LocationObject* o = location_pick_locked(location, x, y);
        if (!o) return 0;
        switch (o->kind) {
        case OBJECT_STATIC:
            if (!o->on_click.empty()) {
                handler = o->on_click;
                break;
            }
            if (o->close_up) {
                open_close_up_locked(location, o->close_up);
                hold.unlock();
                // Nothing of the location draws over it: its sparkles end, and it is sorted above its
                // objects.
                script_api_stop_sparkles();
                scene_sort(location->scene);
                return 1;
            }
            return click_static_locked(*o);
        case OBJECT_PORTAL: destination = o->destination; break;
        case OBJECT_ITEM:
            quad_anim_fly_to_panel(o->quad, 0);
            quad_hide(o->description);
            return 1;
        default: return 0;
        }
    }
    // NOTE: the handler and the location change start only after the lock is
    // released: a location change clears this very location.
    if (!handler.empty()) {
        // With an item in the hand or a drag going on, the handler releases them when it ends.
        const int holding = !inventory_is_held("") || drag_in_progress() ? 1 : 0;
        script_run_handler(handler, holding);
        return 1;
    }
    // The gameplay fades out, loads the destination and fades in.
    location_go_to(destination);
    return 1;
}
