// Overdraw: the frame's items culled under solid occluders, and the fill figures.
#include "render/overdraw.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float SCREEN_WIDTH = 1024.0f, SCREEN_HEIGHT = 768.0f;
constexpr float DEPTH_LIMIT = 10.0f; // the projection's near and far planes: items beyond are clipped away

struct Rect {
    float left, bottom, right, top;
};

struct Point {
    double x, y;
};

// The first corner's depth stands for the whole item, so an item whose corners lie at different
// depths is judged by corner 0 alone.
float item_depth(const DrawItem& item) {
    return item.corners[0].z;
}

// The smallest screen-aligned rectangle holding all four corners; for a rotated quad it covers
// more than the quad does, which is why occluders must also pass is_axis_aligned.
Rect bounds(const DrawItem& item) {
    Rect r{item.corners[0].x, item.corners[0].y, item.corners[0].x, item.corners[0].y};
    for (const DrawVertex& c : item.corners) {
        r.left = std::min(r.left, c.x);
        r.right = std::max(r.right, c.x);
        r.bottom = std::min(r.bottom, c.y);
        r.top = std::max(r.top, c.y);
    }
    return r;
}

// An item wholly off one side comes out inverted (left above right, say), which is_empty then
// reports.
Rect on_screen(Rect r) {
    return {std::max(r.left, 0.0f), std::max(r.bottom, 0.0f), std::min(r.right, SCREEN_WIDTH),
            std::min(r.top, SCREEN_HEIGHT)};
}

bool is_empty(const Rect& r) {
    // Written as a negation so a rectangle with a NaN edge also counts as empty.
    return !(r.left < r.right && r.bottom < r.top);
}

bool contains(const Rect& outer, const Rect& inner) {
    // Shared edges count as inside, so an occluder exactly the size of an earlier item removes it.
    return outer.left <= inner.left && inner.right <= outer.right && outer.bottom <= inner.bottom &&
           inner.top <= outer.top;
}

// A rectangle whose edges run along the screen's axes (unrotated, or turned by a right angle).
bool is_axis_aligned(const DrawItem& item) {
    const DrawVertex* c = item.corners;
    // Float equality is exact: corners (0,0), (10,0), (10,5), (0,5) pass as upright, but a quad
    // rotated by even a rounding error fails both tests.
    const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[1].x == c[2].x && c[3].x == c[0].x;
    const bool turned = c[0].x == c[1].x && c[2].x == c[3].x && c[1].y == c[2].y && c[3].y == c[0].y;
    return upright || turned;
}

bool drawn_at_all(const DrawItem& item) {
    const float z = item_depth(item);
    return std::fabs(z) <= DEPTH_LIMIT && !is_empty(on_screen(bounds(item)));
}

// Keeps the part of the polygon on the inner side of one screen edge.
template <typename Inside, typename Cross>
std::vector<Point> clip_polygon(const std::vector<Point>& polygon, Inside inside, Cross cross) {
    // Each edge a to b keeps a when inside and adds the crossing point when the edge crosses the
    // boundary, so the divisions in cross_at_x and cross_at_y never divide by zero.
    std::vector<Point> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        if (inside(a)) kept.push_back(a);
        if (inside(a) != inside(b)) kept.push_back(cross(a, b));
    }
    return kept;
}

Point cross_at_x(const Point& a, const Point& b, double x) {
    return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
}

Point cross_at_y(const Point& a, const Point& b, double y) {
    return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
}
} // namespace

bool overdraw_is_solid(const DrawItem& item) {
    return item.opaque && item.a >= 1.0f && item.blend == BLEND_NORMAL;
}

double overdraw_screen_area(const DrawItem& item) {
    std::vector<Point> polygon;
    for (const DrawVertex& c : item.corners)
        polygon.push_back({c.x, c.y});
    const double w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
    // Clipping against the four screen edges in turn leaves only the on-screen part, possibly no
    // points at all, which gives area 0.
    polygon = clip_polygon(
        polygon, [](const Point& p) { return p.x >= 0; },
        [](const Point& a, const Point& b) { return cross_at_x(a, b, 0); });
    polygon = clip_polygon(
        polygon, [&](const Point& p) { return p.x <= w; },
        [&](const Point& a, const Point& b) { return cross_at_x(a, b, w); });
    polygon = clip_polygon(
        polygon, [](const Point& p) { return p.y >= 0; },
        [](const Point& a, const Point& b) { return cross_at_y(a, b, 0); });
    polygon = clip_polygon(
        polygon, [&](const Point& p) { return p.y <= h; },
        [&](const Point& a, const Point& b) { return cross_at_y(a, b, h); });
    // Shoelace formula; the absolute value makes either winding order work. A 512 x 384 quad fully
    // on screen gives 196608 / 786432 = 0.25 screens.
    double twice_area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        twice_area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice_area) * 0.5 / (w * h);
}

std::vector<DrawHow> overdraw_plan(const std::vector<DrawItem>& items, float nearest_before) {
    std::vector<DrawHow> how(items.size(), DRAW_NOT);
    std::vector<size_t> occluders;
    // The largest depth so far, raised by every item, drawn or not.
    float nearest = nearest_before;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const float z = item_depth(item);
        if (drawn_at_all(item)) {
            const bool solid = overdraw_is_solid(item);
            how[i] = solid ? DRAW_SOLID : DRAW_BLENDED;
            // Nothing drawn before it can hide it, so it replaces every pixel it covers.
            if (solid && z >= nearest && is_axis_aligned(item)) occluders.push_back(i);
        }
        nearest = std::max(nearest, z);
    }
    // Only items before an occluder can be hidden by it; later ones draw over it anyway. An
    // occluder can itself be removed by a later occluder.
    for (size_t j : occluders) {
        const Rect cover = bounds(items[j]);
        for (size_t i = 0; i < j; ++i)
            if (how[i] != DRAW_NOT && contains(cover, on_screen(bounds(items[i])))) how[i] = DRAW_NOT;
    }
    return how;
}

void overdraw_count(const std::vector<DrawItem>& items, const std::vector<DrawHow>& how,
                    FillFigures& figures) {
    // Stops at the shorter vector; each item reaches queued, off-screen ones adding 0.
    for (size_t i = 0; i < items.size() && i < how.size(); ++i) {
        const double area = overdraw_screen_area(items[i]);
        figures.queued += area;
        if (how[i] == DRAW_NOT) continue;
        figures.filled += area;
        if (how[i] == DRAW_BLENDED) figures.blended += area;
    }
}
