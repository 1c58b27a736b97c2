// Quad: the one drawable of the game, a textured rectangle placed by its
// centre in virtual units (y up), with depth, colour, alpha, blend mode,
// rotation, scale, texture window, hidden flag and one animation.
//
// Threads: any thread writes the fields (scripts, gameplay, loaders); the main
// thread reads them while drawing. Every field is a Relaxed atomic, so a reader
// may see a half-updated pair for one frame but never a torn value.
#pragma once

#include "core/relaxed.h"

#include <atomic>
#include <functional>
#include <memory>

struct Texture;

// Runs when an animation cycle ends, on the main thread inside the draw.
using QuadCallback = std::function<void()>;

struct Quad {
    Relaxed<int> scroll{0};          // 1: pans with the pointer (wide backgrounds)
    Relaxed<float> scroll_width{0};  // picture width in virtual units when scrolling
    Relaxed<float> scroll_height{0}; // 768 with scroll width; not used for drawing
    Relaxed<float> x{0}, y{0};       // centre
    Relaxed<float> width{0}, height{0};
    Relaxed<float> u_left{0}, v_top{0}, u_right{1}, v_bottom{1}; // texture window
    Relaxed<float> depth{0};                                     // z; larger is nearer
    Relaxed<float> r{1}, g{1}, b{1};                             // colour multiplied into the texture
    Relaxed<int> blend{0};                                       // 0 normal alpha, 1 additive
    Relaxed<float> rotation{0};                                  // degrees, counter-clockwise
    Relaxed<float> scale_x{1}, scale_y{1};
    Relaxed<float> alpha{1};
    Relaxed<int> anim{0};       // animation kind, 0 none
    Relaxed<int> loop{0};       // 1: the animation restarts when it ends
    Relaxed<int> hidden{0};     // 1: not drawn, animation frozen
    Relaxed<int> skipped{0};    // the Scene node's own switch: 1 = not drawn
    Relaxed<int> held{0};       // 1 = not drawn yet: its location is still loading
    Relaxed<float> progress{0}; // 0..1 within the cycle
    Relaxed<float> start_x{0}, start_y{0};
    Relaxed<float> duration{0}; // seconds per cycle
    Relaxed<float> p1{0}, p2{0}, p3{0};
    Relaxed<Texture*> texture{nullptr};                        // not owned; none is never drawn
    std::atomic<std::shared_ptr<const QuadCallback>> callback; // end-of-cycle action, or none
};

// A new quad with the defaults (visible, untextured).
std::unique_ptr<Quad> quad_new();
void quad_set_texture(Quad* quad, Texture* texture);
void quad_set_size(Quad* quad, float width, float height);
void quad_set_position(Quad* quad, float x, float y);
// The Scene reads the depth only when the quad is added or sorted.
void quad_set_depth(Quad* quad, float depth);
void quad_set_texcoords(Quad* quad, float u_left, float v_top, float u_right, float v_bottom);
void quad_set_colour(Quad* quad, float r, float g, float b);
// Alpha 1 and visible.
void quad_show(Quad* quad);
// Hidden; alpha and animation are kept.
void quad_hide(Quad* quad);
bool quad_is_hidden(const Quad* quad);
// 1 when (x, y) lies strictly inside the unscaled, unrotated rectangle.
int quad_hit(const Quad* quad, float x, float y);
// Sets (or with an empty function clears) the end-of-animation action.
void quad_set_callback(Quad* quad, QuadCallback callback);

// Advances the animation by dt seconds and hands the quad to the backend.
// Mouse x and y are the Scene's pointer position (scrolling, follow-mouse).
// Main thread.
void quad_draw(Quad* quad, float dt, float mouse_x, float mouse_y);
