// The Scene: draw list, depth sort and the frame's drawing.
#include "render/scene.h"

#include "core/check.h"
#include "render/gl_backend.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "render/textures.h"

#include <SDL.h>

#include <string>

namespace {
// scene_get returns this pointer, and scene_free acts only on a Scene that matches it.
std::unique_ptr<Scene> g_scene; // the one Scene; main thread creates and frees it

// Cursor pictures in loading order, with the kind each one serves.
struct CursorPicture {
    int kind;
    const char* name;
};
// Each kind 0..9 appears exactly once, so the loops below fill all ten slots of both cursor
// arrays. The list order is only the loading order.
constexpr CursorPicture CURSOR_PICTURES[10] = {
    {0, "regular"},     {1, "magnifier"},  {2, "hand"}, {4, "arrow_up"}, {6, "arrow_down"},
    {3, "arrow_right"}, {5, "arrow_left"}, {7, "eye"},  {8, "dialog"},   {9, "frozen"},
};

// All normal pictures load first, then all pressed ones. Kind 8 asks for its normal file name
// again for the pressed slot.
void load_cursor_pictures(Scene* scene) {
    // For example, "hand" with the pressed suffix gives
    // share/frostwick/gui/cursors/cursor_hand_pressed.png.
    const std::string folder = "share/frostwick/gui/cursors/cursor_";
    for (const CursorPicture& c : CURSOR_PICTURES)
        scene->cursor_pictures[c.kind] = textures_get(scene->textures, folder + c.name + ".png");
    for (const CursorPicture& c : CURSOR_PICTURES) {
        // The dialog cursor looks the same pressed.
        std::string suffix = c.kind == 8 ? ".png" : "_pressed.png";
        scene->pressed_cursor_pictures[c.kind] = textures_get(scene->textures, folder + c.name + suffix);
    }
}

// Reads the object's live depth, not the stored sort key. Any kind other than NODE_QUAD is read as
// a particle system.
float node_depth(const SceneNode& node) {
    return node.kind == NODE_QUAD ? static_cast<float>(node.quad->depth)
                                  : static_cast<float>(node.system->depth);
}

// The address of the owned object, so scene_remove_node can match the Quad* or ParticleSystem* a
// caller passes as const void*.
const void* node_object(const SceneNode& node) {
    return node.kind == NODE_QUAD ? static_cast<const void*>(node.quad.get())
                                  : static_cast<const void*>(node.system.get());
}
} // namespace

Scene* scene_new(TextureCache* textures, int custom_cursor) {
    g_scene = std::make_unique<Scene>();
    g_scene->textures = textures;
    g_scene->custom_cursor = custom_cursor;
    // Without the flag both cursor arrays stay null; scene_used_textures drops those nulls.
    if (custom_cursor == 1) load_cursor_pictures(g_scene.get());
    return g_scene.get();
}

Scene* scene_get() {
    return g_scene.get();
}

void scene_free(Scene* scene) {
    if (!scene || scene != g_scene.get()) return;
    // The nodes are swapped out under the lock and freed after it is released, so joining emission
    // threads never holds the list lock.
    std::list<SceneNode> nodes;
    {
        std::lock_guard<std::mutex> hold(scene->list_lock);
        nodes.swap(scene->nodes);
    }
    for (SceneNode& node : nodes)
        particle_system_free(std::move(node.system));
    g_scene.reset();
}

namespace {
// Appends a node for the object, with its depth as sort key, under the list lock.
template <typename T>
T* append_node(Scene* scene, std::unique_ptr<T> object, int kind, std::unique_ptr<T> SceneNode::*slot) {
    // Taken before the move, since the unique_ptr is empty afterwards.
    T* added = object.get();
    std::lock_guard<std::mutex> hold(scene->list_lock);
    SceneNode& node = scene->nodes.emplace_back();
    node.kind = kind;
    // The depth at this moment; later depth changes count only after scene_sort.
    node.sort_key = object->depth;
    node.*slot = std::move(object);
    return added;
}
} // namespace

Quad* scene_add_quad(Scene* scene, std::unique_ptr<Quad> quad) {
    return append_node(scene, std::move(quad), NODE_QUAD, &SceneNode::quad);
}

ParticleSystem* scene_add_particle_system(Scene* scene, std::unique_ptr<ParticleSystem> system) {
    return append_node(scene, std::move(system), NODE_PARTICLES, &SceneNode::system);
}

void scene_remove_node(Scene* scene, const void* object) {
    if (!scene || !object) return;
    std::list<SceneNode> removed;
    {
        std::lock_guard<std::mutex> hold(scene->list_lock);
        for (auto it = scene->nodes.begin(); it != scene->nodes.end(); ++it) {
            if (node_object(*it) == object) {
                // Splicing relinks the node without copying it. Only the first match is removed.
                removed.splice(removed.begin(), scene->nodes, it);
                break;
            }
        }
    }
    // Out of the list, so no draw can reach it: stop and join its thread outside the lock.
    for (SceneNode& node : removed)
        particle_system_free(std::move(node.system));
}

void scene_set_node_visible(Scene*, Quad* quad, bool visible) {
    // Only the flag changes. scene_draw checks it on every frame, so the change shows from the
    // next draw.
    if (quad) quad->skipped = visible ? 0 : 1;
}

void scene_set_node_visible(Scene*, ParticleSystem* system, bool visible) {
    if (system) system->skipped = visible ? 0 : 1;
}

// Differences under 0.01 truncate to 0 and compare equal. For example, a=0.505, b=0.5 gives
// 50.5−50=0.5, which is 0; a=0.52, b=0.5 gives 2, so a sorts after b.
int scene_compare_depth(float a, float b) {
    float pa = a * 100.0f, pb = b * 100.0f;
    return static_cast<int>(pa - pb);
}

void scene_sort(Scene* scene) {
    std::lock_guard<std::mutex> hold(scene->list_lock);
    // Keys are refreshed first so that depths changed since the add are used. Ties keep their list
    // order.
    for (SceneNode& node : scene->nodes)
        node.sort_key = node_depth(node);
    // std::list::sort is a stable merge sort: depths closer than 0.01 keep their order.
    scene->nodes.sort([](const SceneNode& a, const SceneNode& b) {
        return scene_compare_depth(a.sort_key, b.sort_key) < 0;
    });
}

void scene_set_cursor(Scene* scene, int kind) {
    scene->cursor_kind = kind;
}

std::unordered_set<const Texture*> scene_used_textures(Scene* scene) {
    std::unordered_set<const Texture*> used;
    if (!scene) return used;
    // Cursor slots are included whether or not the custom cursor was loaded.
    for (int kind = 0; kind < 10; ++kind) {
        used.insert(scene->cursor_pictures[kind]);
        used.insert(scene->pressed_cursor_pictures[kind]);
    }
    used.insert(scene->cursor_override);
    {
        std::lock_guard<std::mutex> hold(scene->list_lock);
        for (const SceneNode& node : scene->nodes)
            used.insert(node.kind == NODE_QUAD ? node.quad->texture.get() : node.system->texture.get());
    }
    used.erase(nullptr);
    return used;
}

void scene_draw(Scene* scene) {
    uint32_t now = SDL_GetTicks();
    scene->draw_ticks = now;
    // The tick difference is in milliseconds: 16 ms gives dt 0.016 s. The unsigned subtraction
    // stays correct across a tick wrap.
    scene->frame_time = static_cast<float>(now - scene->last_ticks) * 0.001f;
    scene->last_ticks = now;
    gl_backend_clear();

    const float dt = scene->frame_time, mx = scene->mouse_x, my = scene->mouse_y;
    // The draw lock is taken before the list lock, so adds, removes and sorts wait for the whole
    // frame. Animation callbacks run inside quad_draw with both locks held.
    std::lock_guard<std::mutex> frame(scene->draw_lock);
    std::lock_guard<std::mutex> hold(scene->list_lock);
    for (SceneNode& node : scene->nodes) {
        ENGINE_CHECK(node.kind == NODE_QUAD || node.kind == NODE_PARTICLES, "scene_draw", "scene");
        if (node.kind == NODE_QUAD) {
            // A skipped or held quad is not drawn, and its animation does not advance, because
            // quad_draw is what steps it.
            if (!node.quad->skipped && !node.quad->held) quad_draw(node.quad.get(), dt, mx, my);
        } else if (!node.system->skipped && !node.system->held) {
            // A skipped system's thread keeps emitting, but its particles age only here.
            particle_system_draw(node.system.get(), dt);
        }
    }
    gl_backend_flush();
}
