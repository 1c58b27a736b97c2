// Quads: setters, the hit test and drawing through the backend.
#include "render/quad.h"

#include "render/animation.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <cmath>

namespace {
constexpr double DEG_TO_RAD = 0.017453293;
}

std::unique_ptr<Quad> quad_new() {
    return std::make_unique<Quad>();
}

void quad_set_texture(Quad* quad, Texture* texture) {
    quad->texture = texture;
}

void quad_set_size(Quad* quad, float width, float height) {
    quad->width = width;
    quad->height = height;
}

void quad_set_position(Quad* quad, float x, float y) {
    quad->x = x;
    quad->y = y;
}

void quad_set_depth(Quad* quad, float depth) {
    quad->depth = depth;
}

void quad_set_texcoords(Quad* quad, float u_left, float v_top, float u_right, float v_bottom) {
    quad->u_left = u_left;
    quad->v_top = v_top;
    quad->u_right = u_right;
    quad->v_bottom = v_bottom;
}

void quad_set_colour(Quad* quad, float r, float g, float b) {
    quad->r = r;
    quad->g = g;
    quad->b = b;
}

void quad_show(Quad* quad) {
    quad->alpha = 1.0f;
    quad->hidden = 0;
}

void quad_hide(Quad* quad) {
    quad->hidden = 1;
}

bool quad_is_hidden(const Quad* quad) {
    return quad->hidden != 0;
}

int quad_hit(const Quad* quad, float x, float y) {
    float dx = x - quad->x, dy = y - quad->y;
    float half_w = quad->width * 0.5f, half_h = quad->height * 0.5f;
    return dx > -half_w && dx < half_w && dy > -half_h && dy < half_h;
}

void quad_set_callback(Quad* quad, QuadCallback callback) {
    std::shared_ptr<const QuadCallback> next;
    if (callback) next = std::make_shared<const QuadCallback>(std::move(callback));
    quad->callback.store(std::move(next));
}

void quad_draw(Quad* quad, float dt, float mouse_x, float mouse_y) {
    if (quad->hidden) return;
    quad_anim_step(quad, dt, mouse_x, mouse_y);
    Texture* texture = quad->texture;
    // A fully transparent quad changes no pixel (the fade quad stays shown at
    // alpha 0 after every location change): it costs a full-screen blend on a
    // software renderer, so it is not handed to the backend. Its animation
    // has advanced all the same.
    if (quad->alpha <= 0.0f) return;
    if (!texture_use(texture)) return;

    float x = quad->x;
    if (quad->scroll) x = x - (quad->scroll_width - 1024.0f) * mouse_x / 1024.0f;
    const float y = quad->y, z = quad->depth;
    const double angle = static_cast<double>(quad->rotation) * DEG_TO_RAD;
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    const float sx = quad->scale_x, sy = quad->scale_y;
    const float hw = quad->width * 0.5f, hh = quad->height * 0.5f;
    const float ul = quad->u_left, vt = quad->v_top, ur = quad->u_right, vb = quad->v_bottom;

    // Scale, then rotate about the centre, then move to (x, y, depth).
    auto corner = [&](float cx, float cy, float u, float v) {
        float px = cx * sx, py = cy * sy;
        return DrawVertex{x + px * c - py * s, y + px * s + py * c, z, u, v};
    };
    DrawItem item{
        texture->gl_name,
        texture->wrap,
        quad->blend,
        quad->r,
        quad->g,
        quad->b,
        quad->alpha,
        {corner(-hw, hh, ul, vt), corner(hw, hh, ur, vt), corner(hw, -hh, ur, vb), corner(-hw, -hh, ul, vb)},
        texture->opaque};
    gl_backend_draw(item);
}
