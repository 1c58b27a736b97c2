// Scene: the one ordered draw list of quads and particle systems, sorted by
// depth on request, plus the per-frame input state the main loop keeps
// (frame time, pointer, cursor kind and pictures, button and focus flags).
//
// Threads: adding, removing, sorting and drawing take the list lock, so script
// and loader threads may change the list while the main thread draws; a whole
// frame's drawing also holds the draw lock. Input fields are Relaxed atomics.
#pragma once

#include "core/relaxed.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_set>

struct Quad;
struct ParticleSystem;
struct Texture;
struct TextureCache;

enum SceneNodeKind : int { NODE_QUAD = 1, NODE_PARTICLES = 2 };

struct SceneNode {
    float sort_key = 0;                     // the object's depth at the last add or sort
    int kind = 0;                           // NODE_QUAD or NODE_PARTICLES
    std::unique_ptr<Quad> quad;             // the quad (kind 1); the node owns it
    std::unique_ptr<ParticleSystem> system; // the system (kind 2); the node owns it
};

struct Scene {
    TextureCache* textures = nullptr;           // where the cursor pictures come from
    std::mutex list_lock;                       // scene_list_lock: guards nodes
    std::mutex draw_lock;                       // scene_draw_lock: held for a whole frame's drawing
    std::list<SceneNode> nodes;                 // the draw list
    Relaxed<float> frame_time{0};               // seconds the previous frame took
    Relaxed<float> mouse_x{0}, mouse_y{0};      // pointer in virtual units
    Relaxed<int> cursor_kind{0};                // 0..9
    Relaxed<uint32_t> last_ticks{0};            // SDL ticks at the previous draw
    Relaxed<uint32_t> draw_ticks{0};            // SDL ticks of this frame's draw (cursor pulse)
    Relaxed<int> button_held{0};                // a mouse button is down
    Relaxed<int> custom_cursor{0};              // the game draws its own cursor
    Relaxed<int> has_mouse_focus{1};            // the window has the mouse
    Relaxed<int> pointer_on_bars{0};            // the pointer is on the bars beside the picture, where
                                                // the player's own pointer shows instead; main thread
    Relaxed<Texture*> cursor_override{nullptr}; // drawn instead of the cursor picture
    Texture* cursor_pictures[10] = {};          // one per kind; set once at creation
    Texture* pressed_cursor_pictures[10] = {};  // shown while a button is held
};

// Makes the one Scene; with the custom-cursor flag the twenty cursor pictures
// are loaded. Main thread.
Scene* scene_new(TextureCache* textures, int custom_cursor);
// The Scene made by scene_new, or none.
Scene* scene_get();
// Frees the nodes (stopping particle systems) and the Scene. Main thread, at exit.
void scene_free(Scene* scene);

// Appends a node (not sorted) and returns the object, still owned by the Scene.
Quad* scene_add_quad(Scene* scene, std::unique_ptr<Quad> quad);
ParticleSystem* scene_add_particle_system(Scene* scene, std::unique_ptr<ParticleSystem> system);
// Removes the first node holding the object and frees it (a particle system's
// thread is stopped and joined). Any thread.
void scene_remove_node(Scene* scene, const void* object);
// Sets the skipped flag of every node holding the object. The flag lives in
// the object itself, so this takes no lock and may run inside a draw callback.
void scene_set_node_visible(Scene* scene, Quad* quad, bool visible);
void scene_set_node_visible(Scene* scene, ParticleSystem* system, bool visible);
// Refreshes the sort keys and sorts the list by depth (stable). Any thread.
void scene_sort(Scene* scene);
void scene_set_cursor(Scene* scene, int kind);
// Every texture the Scene may still draw: those of its quads (hidden ones
// too) and particle systems, the cursor pictures and the cursor override.
// Any thread.
std::unordered_set<const Texture*> scene_used_textures(Scene* scene);
// Clears the screen, measures the frame time and draws every visible node. Main thread.
void scene_draw(Scene* scene);

// The depth order: the integer part of (a × 100 − b × 100) in single precision.
int scene_compare_depth(float a, float b);
