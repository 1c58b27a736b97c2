// The pictures of the demo's locations: backgrounds painted as plain colours and then lit (a light map
// multiplied in, so one room can be drawn dark and lamp-lit from the same recipe), the sprites that lie on
// them, the character portrait, the instruction sheet and the close-ups. Coordinates are Cairo's (y grows
// downwards); a virtual-screen y is 768 - y here. The light comes from the upper left, as everywhere.
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace demo {
namespace {

// Deleter for Surface, so that std::unique_ptr calls cairo_surface_destroy when the owning handle
// goes out of scope. This is how the light map in light_map is released when that function
// returns.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Defined further down, used by the rooms.
void paint_portrait(Canvas& cv, double x, double y, double w, double h);
// Declared early because scene_gran_room puts the closed box on its table before this function is
// defined.
void music_box_closed(Canvas& cv, double cx, double base, double s);
// Declared early because music_box_closed, scene_music_box, scene_instructions and prop_box_open
// all place this gold flake.
void ornament_small_flake(Canvas& cv, double cx, double cy, double r);

// Frost branches growing from (x, y) in direction ang, as sub-paths to stroke.
void frost_branches(cairo_t* cr, Rng& rng, double x, double y, double ang, double len, int depth) {
    // Stops on either limit. Each level spawns six children, two per branch point, and depth 1
    // draws only its own stem. So depth 3 gives 1 + 6·(1 + 6·1) = 43 segments per root.
    if (depth <= 0 || len < 3) return;
    // End point of this stem. In Cairo's y-down space an angle of −π/2 points straight up, which
    // is how the callers grow frost from a bottom edge.
    double x2 = x + len * std::cos(ang), y2 = y + len * std::sin(ang);
    // Each stem begins with move_to, so it is its own sub-path and nothing joins it to the
    // previous stem. Nothing is stroked here: the caller strokes every stem at once.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x2, y2);
    for (int i = 1; i <= 3; ++i) {
        // Branch points lie a quarter, a half and three quarters of the way along the stem. The
        // side branches get shorter towards the tip: for len 28 they are 9.8, 8.4 and 7 long.
        double t = i / 4.0, bx = x + (x2 - x) * t, by = y + (y2 - y) * t, bl = len * 0.4 * (1 - t * 0.5);
        // One branch to each side, about 0.9 rad off the stem with up to ±0.2 of jitter. The draws
        // from rng come in a fixed order, so the same generator state gives the same frost.
        frost_branches(cr, rng, bx, by, ang + 0.9 + rng.range(-0.2, 0.2), bl, depth - 1);
        frost_branches(cr, rng, bx, by, ang - 0.9 + rng.range(-0.2, 0.2), bl, depth - 1);
    }
}

// A pool of light: a soft ellipse of colour c at strength a.
struct Light {
    // Centre and the two radii of the pool's ellipse, handed to glow unchanged.
    double x, y, rx, ry;
    Rgb c;
    // Strength handed to glow. Because the map is built additively, it sets how much of c the pool
    // adds on top of the ambient colour.
    double a;
};

// Multiplies the (opaque) canvas by a light map: the ambient colour everywhere plus pools of light added
// on top, so shadows keep the hue of the night and lit parts keep their painted colour.
void light_map(Canvas& cv, Rgb ambient, const std::vector<Light>& lights) {
    // The light map is a separate ARGB32 surface the size of the canvas. Surface destroys it when
    // the function returns, which is after the map has been painted in.
    Surface m(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height));
    // A second context draws the map, so the canvas's own source, operator and clip are untouched
    // while the map is built.
    cairo_t* c = cairo_create(m.get());
    // Ambient is painted over the whole map first: it is the light a spot receives when no pool is
    // near.
    set_rgb(c, ambient);
    cairo_paint(c);
    // With ADD the pools sum with the ambient and with each other. For example, an ambient channel
    // of 0.25 plus a pool adding 0.5 gives 0.75. Sums above 1 clamp at 1.
    cairo_set_operator(c, CAIRO_OPERATOR_ADD);
    for (const Light& l : lights)
        glow(c, l.x, l.y, l.rx, l.ry, l.c, l.a);
    // The map's context is finished before its surface becomes the source of the canvas.
    cairo_destroy(c);
    // save and restore confine the MULTIPLY operator and the map source to this one paint. Later
    // drawing on cv.cr goes back to the operator it had before.
    cairo_save(cv.cr);
    // MULTIPLY scales each painted channel by the map. A map value of 0.75 turns a painted 0.8
    // into 0.6, so only a map value of 1 keeps the colour as painted. Where the canvas is still
    // transparent, the blend yields the map's own colour instead.
    cairo_set_operator(cv.cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_surface(cv.cr, m.get(), 0, 0);
    cairo_paint(cv.cr);
    cairo_restore(cv.cr);
}

// Light added on top of the picture: the halo of a flame or a lit window.
void bloom(Canvas& cv, double x, double y, double rx, double ry, Rgb c, double a) {
    cairo_save(cv.cr);
    // ADD only brightens. Callers run bloom after light_map; otherwise the halo would be
    // multiplied down along with the rest of the room.
    cairo_set_operator(cv.cr, CAIRO_OPERATOR_ADD);
    glow(cv.cr, x, y, rx, ry, c, a);
    cairo_restore(cv.cr);
}

// Last step of most scene_* backgrounds: a vignette of the given strength, then a fixed 0.035 of
// grain. The callers pass strengths between 0.4 and 0.55.
void finish_background(Canvas& cv, double vignette_strength = 0.55) {
    vignette(cv, vignette_strength);
    add_grain(cv, 0.035);
}

// Fills the current path with a vertical gradient from c0 (top) to c1 (bottom) and clears it.
void fill_vertical(cairo_t* cr, double y0, double y1, Rgb c0, Rgb c1, double a = 1.0) {
    // The gradient runs along y only, between y0 and y1. Outside that span Cairo's default extend
    // for linear gradients (pad) holds the end colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    // The single alpha a is applied to both stops, so the whole fill shares one opacity.
    add_stop(p, 0, c0, a);
    add_stop(p, 1, c1, a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so the pattern
    // can be released right after the fill.
    cairo_pattern_destroy(p);
}

// Boards side by side in the rectangle, each a little lighter or darker, with grain and dark joints.
void planks(Canvas& cv, double x, double y, double w, double h, double plank, bool vertical, Rgb base) {
    cairo_t* cr = cv.cr;
    cairo_save(cr);
    // Drops whatever path the caller left behind, which would otherwise become part of the clip.
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Everything below stays inside the rectangle. The clip trims the last board and any grain
    // line that runs past the rectangle's edge.
    cairo_clip(cr);
    // Boards across the span, rounded up so the rectangle is fully covered. For example, 1024 / 46
    // = 22.3 gives 23 boards, and the clip cuts the last one.
    int n = (int)std::ceil((vertical ? w : h) / plank);
    for (int i = 0; i < n; ++i) {
        // Each board gets its own brightness, 0.86 to 1.14 of base. All of this loop's randomness
        // comes from cv.rng, so adding or removing a draw here shifts every later random detail of
        // the picture.
        Rgb c = rgb_scale(base, 1 + cv.rng.range(-0.14, 0.14));
        double px = vertical ? x + i * plank : x, py = vertical ? y : y + i * plank;
        double pw = vertical ? plank : w, ph = vertical ? h : plank;
        cairo_new_path(cr);
        cairo_rectangle(cr, px, py, pw, ph);
        // The gradient runs across the board: lighter at its left or top edge, darker at the
        // other. This makes each board read as rounded.
        cairo_pattern_t* g = vertical ? cairo_pattern_create_linear(px, 0, px + pw, 0)
                                      : cairo_pattern_create_linear(0, py, 0, py + ph);
        add_stop(g, 0, rgb_scale(c, 1.12));
        add_stop(g, 1, rgb_scale(c, 0.82));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // Grain along the board.
        for (int k = 0; k < 4; ++k) {
            // For each of the four grain lines: its position across the board (15 to 85 %), the
            // amplitude of its wave and its phase.
            double off = cv.rng.range(0.15, 0.85), amp = cv.rng.range(0.5, 2.0), ph0 = cv.rng.range(0, 6.3);
            cairo_new_path(cr);
            // One point every 8 px along the board. The first line_to on an empty path acts as
            // move_to in Cairo, so no stray segment leads into the line.
            for (double t = 0; t <= (vertical ? h : w); t += 8) {
                double a = (vertical ? px + pw * off : py + ph * off) + amp * std::sin(t * 0.03 + ph0);
                if (vertical)
                    cairo_line_to(cr, a, y + t);
                else
                    cairo_line_to(cr, x + t, a);
            }
            set_rgb(cr, rgb_scale(c, 0.7), 0.35);
            cairo_set_line_width(cr, cv.rng.range(0.6, 1.4));
            cairo_stroke(cr);
        }
        // A knot now and then.
        if (cv.rng.uniform() < 0.3) {
            double kx = vertical ? px + pw * 0.5 : x + cv.rng.range(0, w),
                   ky = vertical ? y + cv.rng.range(0, h) : py + ph * 0.5;
            glow(cr, kx, ky, 5, 3.5, rgb_scale(c, 0.45), 0.8);
        }
        // A joint is drawn at each board's leading edge. The first one lies on the rectangle's own
        // border.
        cairo_new_path(cr);
        if (vertical) {
            cairo_move_to(cr, px, y);
            cairo_line_to(cr, px, y + h);
        } else {
            cairo_move_to(cr, x, py);
            cairo_line_to(cr, x + w, py);
        }
        // Joints take their colour from base rather than the board's varied colour, so every joint
        // is equally dark.
        set_rgb(cr, rgb_scale(base, 0.3), 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A thick carved beam along the polygon given (four corners), lit on its upper edge.
void beam(Canvas& cv, std::initializer_list<std::pair<double, double>> corners, Rgb base) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    // The corners are joined in the order given, so they must run around the outline without
    // crossing.
    for (auto [x, y] : corners)
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    double x1, y1, x2, y2;
    // Bounding box of the beam, used below to aim the gradient.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    // The shadow is cast before the fill, so the fill covers whatever of it falls inside the beam.
    shadow_path(cv, 4, 6, 6, 0.6);
    // The gradient runs from the box's top-left corner to a point 30 % of the way across its
    // bottom edge. For the collar beam (210, 96)–(800, 122) it ends at (387, 122), so the light
    // appears to come from the upper left.
    cairo_pattern_t* g = cairo_pattern_create_linear(x1, y1, x2 * 0.3 + x1 * 0.7, y2);
    add_stop(g, 0, rgb_scale(base, 1.3));
    add_stop(g, 0.5, base);
    add_stop(g, 1, rgb_scale(base, 0.6));
    cairo_set_source(cr, g);
    // fill_preserve keeps the outline for the dark edge that is stroked next.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_rgb(cr, rgb_scale(base, 0.35), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Floor boards in perspective below the line y = top, running towards the vanishing point (vx, vy).
void perspective_floor(Canvas& cv, double top, double vx, double vy, Rgb base) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, top, w, h - top);
    // This fill uses up the rectangle. The floor is darkest at y = top (0.8 of base) and brighter
    // towards the viewer (1.15).
    fill_vertical(cr, top, h, rgb_scale(base, 0.8), rgb_scale(base, 1.15));
    cairo_save(cr);
    // The rectangle is built again for the clip, because the fill above consumed it.
    cairo_rectangle(cr, 0, top, w, h - top);
    cairo_clip(cr);
    // A board joint leaves the bottom edge every 70 px. The range reaches 1400 px beyond both
    // sides, so joints that slant in from outside the canvas also appear.
    for (double x = -1400; x < w + 1400; x += 70) {
        cairo_new_path(cr);
        // t is how far down the line from the vanishing point to (x, h) the edge y = top lies. For
        // top 550, vy 120 and h 768, t ≈ 0.66, so the joint leaving the bottom at x = 0 starts
        // near x = 172. t stays within 0..1 only while vy < top < h.
        double t = (top - vy) / (h - vy);
        cairo_move_to(cr, vx + (x - vx) * t, top);
        cairo_line_to(cr, x, h);
        set_rgb(cr, rgb_scale(base, 0.35), 0.7);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Cross joints spread out towards the viewer because the step grows ×1.35 each time, giving y
    // = top + 14, 32.9, 58.4, 92.9 and so on.
    for (double y = top + 14, step = 14; y < h; step *= 1.35, y += step) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        set_rgb(cr, rgb_scale(base, 0.45), 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The night outside painted into the current clip: the village scene of the logo, at any size.
void night_view(Canvas& cv, double x, double y, double w, double h, uint64_t seed, double mist = 1.0) {
    // A separate canvas with one extra pixel on every side. The int casts drop any fraction of w
    // and h, and the margin keeps the pasted view covering the whole target rectangle; the
    // caller's clip trims the excess. For w = 160 the view is 162 px wide.
    Canvas view((int)w + 2, (int)h + 2, seed);
    paint_night_scene(view, mist, true, seed);
    cairo_save(cv.cr);
    // Placed at x − 1, y − 1 so the margin straddles the target rectangle. The view canvas is
    // released when this function returns, after the paint.
    cairo_set_source_surface(cv.cr, view.surface, x - 1, y - 1);
    cairo_paint(cv.cr);
    cairo_restore(cv.cr);
}

// Falling snow over a rectangle, drawn as soft dots.
void snowfall(Canvas& cv, double x, double y, double w, double h, int n, double rmin, double rmax,
              double a = 0.8) {
    // Each flake makes four draws from cv.rng (radius, x, y and strength), so n flakes advance the
    // shared stream by 4n.
    for (int i = 0; i < n; ++i) {
        double r = cv.rng.range(rmin, rmax);
        glow(cv.cr, x + cv.rng.range(0, w), y + cv.rng.range(0, h), r, r, pal::snow,
             a * cv.rng.range(0.4, 1));
    }
}

// A round window of carved wood with the night behind it and frost in its lower half.
void round_window(Canvas& cv, double cx, double cy, double r, uint64_t seed) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + 14, 0, 2 * M_PI);
    // The shadow follows the frame's outer edge at radius r + 14, not the glass.
    shadow_path(cv, 4, 6, 8, 0.7);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // Clip to the glass, so the village, the snow and the frost stay inside the pane.
    cairo_clip(cr);
    night_view(cv, cx - r, cy - r, 2 * r, 2 * r, seed, 0.8);
    // The flake count grows with the pane: r = 80 gives 64 flakes.
    snowfall(cv, cx - r, cy - r, 2 * r, 2 * r, (int)(r * 0.8), 0.8, 2.2);
    // A local generator derived from seed draws the frost. Its branches therefore take nothing
    // from cv.rng and do not depend on what was drawn earlier.
    Rng rng(seed ^ 0xf0);
    cairo_new_path(cr);
    // 14 roots start on the pane's bottom edge (y = cy + r) and grow upward within ±0.6 rad of
    // vertical. Each is 0.35 r long and recurses to depth 3, and all their sub-paths share the
    // single stroke below.
    for (int i = 0; i < 14; ++i)
        frost_branches(cr, rng, cx + rng.range(-r, r), cy + r, -M_PI / 2 + rng.range(-0.6, 0.6), r * 0.35, 3);
    set_rgb(cr, pal::frost, 0.45);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // Restoring removes the glass clip before the frame is laid over the pane's edge.
    cairo_restore(cr);
    // Frame and glazing bars.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + 14, 0, 2 * M_PI);
    // The inner circle runs the opposite way, so under Cairo's default winding rule it cuts a hole
    // and only the ring between r and r + 14 is filled. The segment joining the two arcs is
    // crossed once each way and adds no area.
    cairo_arc_negative(cr, cx, cy, r, 2 * M_PI, 0);
    // The wood pattern is given the ring's bounding square, 2r + 28 on a side.
    fill_material(cv, Material::Wood, cx - r - 14, cy - r - 14, 2 * r + 28, 2 * r + 28);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + 1, 0, 2 * M_PI);
    gold_trim(cv, cx - r, cy - r, 2 * r, 2 * r, 2);
    cairo_new_path(cr);
    // Glazing bars: one vertical and one horizontal bar, 8 px thick, through the centre. They are
    // 2r long, so they end against the frame's inner edge.
    cairo_rectangle(cr, cx - 4, cy - r, 8, 2 * r);
    cairo_rectangle(cr, cx - r, cy - 4, 2 * r, 8);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
}

// A rug on the floor: an ellipse with a border band and a pattern of diamonds.
void rug(Canvas& cv, double cx, double cy, double rx, double ry, Rgb field, Rgb border) {
    cairo_t* cr = cv.cr;
    // The path is cleared before save because Cairo's save/restore store the transformation but
    // not the path.
    cairo_new_path(cr);
    cairo_save(cr);
    // The unit circle is added under a scaled matrix and the matrix is then restored. Cairo stores
    // path points in device space, so the ellipse keeps its shape while later drawing is unscaled.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    shadow_path(cv, 0, 4, 5, 0.5);
    set_rgb(cr, border);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx * 0.86, ry * 0.8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, field);
    // fill_preserve keeps the inner ellipse, and the clip below uses it to confine the diamonds.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // 13 diamonds spaced 0.14 rx apart, from −0.84 rx to +0.84 rx. The inner ellipse's clip cuts
    // those near the ends.
    for (int i = -6; i <= 6; ++i) {
        double x = cx + i * rx * 0.14;
        cairo_new_path(cr);
        cairo_move_to(cr, x, cy - ry * 0.3);
        cairo_line_to(cr, x + rx * 0.05, cy);
        cairo_line_to(cr, x, cy + ry * 0.3);
        cairo_line_to(cr, x - rx * 0.05, cy);
        cairo_close_path(cr);
        set_rgb(cr, border, 0.7);
        cairo_fill(cr);
    }
    // Restoring drops the clip to the rug's field.
    cairo_restore(cr);
}

// A row of book spines standing on a shelf whose top is y, from x0 to x1.
void books(Canvas& cv, double x0, double x1, double y, double hmin, double hmax) {
    cairo_t* cr = cv.cr;
    const Rgb colours[] = {pal::berry,        pal::pine,         rgb_hex(0x3a4f7a),
                           rgb_hex(0x7a5a2a), rgb_hex(0x5b3b5e), pal::teal};
    // x advances only inside the loop, by each book's width plus a gap.
    for (double x = x0; x < x1;) {
        double bw = cv.rng.range(9, 18), bh = cv.rng.range(hmin, hmax);
        // The row ends at the first book that would pass x1, so it can stop short of x1 by up to a
        // book's width.
        if (x + bw > x1) break;
        // One of the six colours, picked by scaling uniform() by 6.
        Rgb c = colours[(int)(cv.rng.uniform() * 6)];
        // About one book in eight leans, by up to 0.18 rad either way.
        double lean = cv.rng.uniform() < 0.12 ? cv.rng.range(-0.18, 0.18) : 0;
        cairo_save(cr);
        // The origin moves to the foot of the spine's centre line, so the rotation pivots the book
        // on the shelf.
        cairo_translate(cr, x + bw / 2, y);
        cairo_rotate(cr, lean);
        cairo_new_path(cr);
        cairo_rectangle(cr, -bw / 2, -bh, bw, bh);
        cairo_pattern_t* g = cairo_pattern_create_linear(-bw / 2, 0, bw / 2, 0);
        add_stop(g, 0, rgb_scale(c, 1.25));
        add_stop(g, 0.4, c);
        add_stop(g, 1, rgb_scale(c, 0.55));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // Gold bands across the spine at 80 % and 25 % of its height. The fill above cleared the
        // path, so only these two rectangles are filled.
        cairo_rectangle(cr, -bw / 2, -bh * 0.8, bw, 2);
        cairo_rectangle(cr, -bw / 2, -bh * 0.25, bw, 2);
        set_rgb(cr, pal::gold, 0.8);
        cairo_fill(cr);
        cairo_restore(cr);
        // A leaning book gets 6 px of room so its top does not cut into its neighbour. Upright
        // books stand 0.5 px apart.
        x += bw + (lean != 0 ? 6 : 0.5);
    }
}

// A wooden shelf board from x0 to x1 with its top at y.
void shelf(Canvas& cv, double x0, double x1, double y) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    // The board is 12 px thick and hangs below y, so y is the top that books, jars and boxes stand
    // on.
    cairo_rectangle(cr, x0, y, x1 - x0, 12);
    shadow_path(cv, 2, 8, 6, 0.6);
    fill_material(cv, Material::Wood, x0, y, x1 - x0, 12);
    cairo_new_path(cr);
    // The lit top edge, one pixel into the board.
    cairo_move_to(cr, x0, y + 1);
    cairo_line_to(cr, x1, y + 1);
    set_rgb(cr, pal::wood_lit, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// An iron-bound wooden chest; lid closed unless open is set (then the lid stands up behind it).
void chest(Canvas& cv, double x, double y, double w, double h, bool open) {
    cairo_t* cr = cv.cr;
    // The open lid is painted first, so the body painted next covers its lower part. It rises from
    // 0.75 h above y down to 0.05 h below y.
    if (open) {
        cairo_new_path(cr);
        path_round_rect(cr, x + 4, y - h * 0.75, w - 8, h * 0.8, 10);
        fill_material(cv, Material::Wood, x, y - h * 0.75, w, h * 0.8);
        cairo_new_path(cr);
    }
    cairo_new_path(cr);
    path_round_rect(cr, x, y, w, h, 8);
    shadow_path(cv, 5, 8, 8, 0.7);
    fill_material(cv, Material::Wood, x, y, w, h);
    cairo_new_path(cr);
    if (!open) {
        // The rounded lid.
        cairo_move_to(cr, x - 4, y + h * 0.3);
        // The closed lid overhangs each side by 4 px. Its curve peaks about 0.11 h above y at the
        // middle and comes down to 0.3 h below y.
        cairo_curve_to(cr, x, y - h * 0.25, x + w, y - h * 0.25, x + w + 4, y + h * 0.3);
        cairo_close_path(cr);
        fill_material(cv, Material::Wood, x, y - h * 0.2, w, h * 0.5);
        set_rgb(cr, pal::wood_dark);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Iron bands and a gold lock plate.
    for (double bx : {x + w * 0.18, x + w * 0.82}) {
        cairo_new_path(cr);
        // Iron bands at 18 % and 82 % of the width. When the chest is closed they start 0.12 h
        // higher, crossing the lid, and still end at y + h. For h = 80 that means from y − 9.6,
        // 89.6 long.
        cairo_rectangle(cr, bx - 5, y - (open ? 0 : h * 0.12), 10, h * (open ? 1.0 : 1.12));
        set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.3));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // Lock plate, 24 × 28, centred across the front, with its top at 22 % of the body's height.
    path_round_rect(cr, x + w / 2 - 12, y + h * 0.22, 24, 28, 4);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // A dark keyhole in the middle of the plate, 14 px below its top.
    glow(cr, x + w / 2, y + h * 0.22 + 14, 3, 6, pal::night, 1.0);
}

// A plank door in a frame, with iron hinges and a lock plate; arched when arch is set.
void plank_door(Canvas& cv, double x, double y, double w, double h, bool arch) {
    cairo_t* cr = cv.cr;
    // door_path(g) builds the door outline grown by g on every side: g = 12 gives the frame, g = 0
    // the door itself. For an arch the top is a half circle of radius w/2 + g centred w/2 below y,
    // so the outline reaches up to y − g.
    auto door_path = [&](double g) {
        cairo_new_path(cr);
        if (arch) {
            cairo_move_to(cr, x - g, y + h + g);
            cairo_line_to(cr, x - g, y + w / 2);
            // Angles π to 2π run over the top of the circle in Cairo's y-down space.
            cairo_arc(cr, x + w / 2, y + w / 2, w / 2 + g, M_PI, 2 * M_PI);
            cairo_line_to(cr, x + w + g, y + h + g);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, x - g, y - g, w + 2 * g, h + 2 * g);
        }
    };
    door_path(12);
    shadow_path(cv, 4, 6, 8, 0.7);
    // The frame's wood fills the grown outline's bounding box. The door's planks then cover its
    // middle.
    fill_material(cv, Material::Wood, x - 12, y - 12, w + 24, h + 24);
    door_path(0);
    cairo_save(cr);
    // The clip consumes the path, so the outline is built again afterwards for the dark stroke.
    cairo_clip(cr);
    // Four vertical boards (each w / 4 wide), shaded partly toward wood_lit. The clip gives them
    // the arched top.
    planks(cv, x, y, w, h, w / 4, true, rgb_mix(pal::wood, pal::wood_lit, 0.4));
    cairo_restore(cr);
    door_path(0);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Hinge straps at 22 % and 78 % of the height, 0.62 w long, starting just outside the left
    // edge. Each carries four studs at 0.10, 0.26, 0.42 and 0.58 of w.
    for (double hy : {y + h * 0.22, y + h * 0.78}) {
        cairo_new_path(cr);
        path_round_rect(cr, x - 4, hy - 6, w * 0.62, 12, 5);
        set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.35));
        cairo_fill(cr);
        for (double k = 0.1; k < 0.6; k += 0.16)
            glow(cr, x + w * k, hy, 2.2, 2.2, pal::mist, 0.9);
    }
    cairo_new_path(cr);
    // Lock plate near the right edge, centred at half height. The circle and slot below form its
    // keyhole.
    path_round_rect(cr, x + w - 30, y + h * 0.5 - 22, 20, 44, 5);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x + w - 20, y + h * 0.5 - 8, 4, 0, 2 * M_PI);
    cairo_rectangle(cr, x + w - 21.5, y + h * 0.5 - 8, 3, 12);
    set_rgb(cr, pal::night);
    cairo_fill(cr);
}

// A curved highlight on glass, upper left.
void glint_arc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    // Angles 1.05π to 1.45π lie in the upper-left quarter of the circle in y-down space, facing
    // the light.
    cairo_arc(cr, cx, cy, r, M_PI * 1.05, M_PI * 1.45);
    set_rgb(cr, pal::snow, 0.6);
    // The width is 12 % of the radius but at least 1 px, so small globes still get a visible
    // glint.
    cairo_set_line_width(cr, std::max(1.0, r * 0.12));
    // No save/restore here: the round cap stays set on cr, and later strokes by the caller inherit
    // it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A small brass oil lamp with a glass globe standing on y; lit adds the flame and a warm globe.
void oil_lamp(Canvas& cv, double cx, double base, double s, bool lit) {
    cairo_t* cr = cv.cr;
    // The foot ellipse and the stem form one path, so a single shadow and a single brass fill
    // cover both.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, base - s * 0.06);
    cairo_scale(cr, s * 0.32, s * 0.07);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_rectangle(cr, cx - s * 0.06, base - s * 0.3, s * 0.12, s * 0.25);
    shadow_path(cv, 3, 4, 4, 0.6);
    // The brass runs across x from pale at the left to dark at the right. The same pattern fills
    // the oil font below and is destroyed after that second fill.
    cairo_pattern_t* brass = cairo_pattern_create_linear(cx - s * 0.3, 0, cx + s * 0.3, 0);
    add_stop(brass, 0, pal::candle);
    add_stop(brass, 0.35, pal::gold);
    add_stop(brass, 1, rgb_scale(pal::amber, 0.45));
    cairo_set_source(cr, brass);
    cairo_fill(cr);
    // Font of oil.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, base - s * 0.36);
    cairo_scale(cr, s * 0.22, s * 0.1);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source(cr, brass);
    cairo_fill(cr);
    cairo_pattern_destroy(brass);
    // Globe and chimney.
    double gy = base - s * 0.62, gr = s * 0.24;
    // The globe is centred 0.62 s above base with radius 0.24 s. For the bedroom's s = 120 on 452
    // that is y 377.6 and radius 28.8, near where that room's lamp light and blooms are centred.
    cairo_new_path(cr);
    cairo_arc(cr, cx, gy, gr, 0, 2 * M_PI);
    // The chimney rectangle joins the globe in one path and takes the same fill.
    cairo_rectangle(cr, cx - s * 0.08, gy - gr - s * 0.22, s * 0.16, s * 0.26);
    if (lit) {
        // Lit: a radial fill whose hot centre sits slightly below the globe's middle, going from
        // white through candle to amber at the rim.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, gy + gr * 0.2, 0, cx, gy, gr * 1.3);
        add_stop(g, 0, pal::snow);
        add_stop(g, 0.35, pal::candle);
        add_stop(g, 1, pal::amber, 0.9);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_new_path(cr);
        // The flame is a teardrop from 0.7 gr above the centre to 0.35 gr below it, drawn as two
        // mirrored curves.
        cairo_move_to(cr, cx, gy - gr * 0.7);
        cairo_curve_to(cr, cx + gr * 0.35, gy - gr * 0.1, cx + gr * 0.3, gy + gr * 0.35, cx, gy + gr * 0.35);
        cairo_curve_to(cr, cx - gr * 0.3, gy + gr * 0.35, cx - gr * 0.35, gy - gr * 0.1, cx, gy - gr * 0.7);
        set_rgb(cr, pal::snow);
        cairo_fill(cr);
    } else {
        // Unlit: cold translucent glass, then a dark wick stub in the middle.
        cairo_pattern_t* g = cairo_pattern_create_linear(cx - gr, gy - gr, cx + gr, gy + gr);
        add_stop(g, 0, pal::frost, 0.75);
        add_stop(g, 1, pal::teal, 0.55);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_new_path(cr);
        cairo_rectangle(cr, cx - 1.5, gy - gr * 0.2, 3, gr * 0.5);
        set_rgb(cr, pal::night);
        cairo_fill(cr);
    }
    glint_arc(cr, cx, gy, gr * 0.8);
}

// A gabled house front seen from the street: walls, a snowy roof, a door and windows lit or dark.
void house_front(Canvas& cv, double x, double base, double w, double h, Rgb wall, double lit, bool door) {
    cairo_t* cr = cv.cr;
    // The gable is 42 % of the width tall: for w = 200 the ridge stands 84 px above the walls.
    double roof = w * 0.42;
    cairo_new_path(cr);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w / 2, base - h - roof);
    cairo_line_to(cr, x + w, base - h);
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    shadow_path(cv, 5, 6, 8, 0.6);
    // Walls and gable share one path and one gradient, lighter at the ridge (1.2 of wall) and
    // darker at the ground (0.8).
    fill_vertical(cr, base - h - roof, base, rgb_scale(wall, 1.2), rgb_scale(wall, 0.8));
    // Timber frame.
    set_rgb(cr, pal::wood_dark, 0.85);
    // Three timbers in one stroke: a beam at half height, one under the eaves, and a post between
    // them at the centre.
    cairo_set_line_width(cr, 5);
    cairo_new_path(cr);
    cairo_move_to(cr, x, base - h * 0.5);
    cairo_line_to(cr, x + w, base - h * 0.5);
    cairo_move_to(cr, x + 3, base - h);
    cairo_line_to(cr, x + w - 3, base - h);
    cairo_move_to(cr, x + w * 0.5, base - h);
    cairo_line_to(cr, x + w * 0.5, base - h * 0.5);
    cairo_stroke(cr);
    // Snow on the roof, thick and overhanging.
    cairo_new_path(cr);
    // The snow cap overhangs each eave by 12 px and rises 8 px above the ridge. Its lower edge
    // curves back to 14 px below the ridge, so the snow reads as a thick layer.
    cairo_move_to(cr, x - 12, base - h + 6);
    cairo_line_to(cr, x + w / 2, base - h - roof - 8);
    cairo_line_to(cr, x + w + 12, base - h + 6);
    cairo_curve_to(cr, x + w * 0.8, base - h + 16, x + w * 0.7, base - h - 4, x + w / 2,
                   base - h - roof + 14);
    cairo_curve_to(cr, x + w * 0.3, base - h - 4, x + w * 0.2, base - h + 18, x - 12, base - h + 6);
    cairo_close_path(cr);
    fill_vertical(cr, base - h - roof, base - h, pal::snow, pal::mist);
    // Windows.
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k) {
            // When there is a door, the lower-left window is left out and the door takes its
            // place.
            if (row == 1 && door && k == 0) continue;
            // Window columns are centred at 22 % and 78 % of the width, each window 28 px wide:
            // for x = 720 and w = 200 they start at 750 and 862. The rows sit at 86 % and 40 % of
            // the wall height above base.
            double wx = x + w * (0.22 + 0.56 * k) - 14, wy = base - h * (row == 0 ? 0.86 : 0.4);
            // lit is the chance that a window is lit: 0.6 lights about three in five. There is one
            // cv.rng draw per window drawn, so three or four per house.
            bool on = cv.rng.uniform() < lit;
            cairo_new_path(cr);
            path_round_rect(cr, wx, wy, 28, 34, 3);
            if (on) {
                // The lit glass is a radial glow, candle colour just below the middle fading to
                // amber at the edge.
                cairo_pattern_t* g = cairo_pattern_create_radial(wx + 14, wy + 20, 2, wx + 14, wy + 17, 24);
                add_stop(g, 0, pal::candle);
                add_stop(g, 1, pal::amber);
                cairo_set_source(cr, g);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
            } else {
                set_rgb(cr, rgb_mix(pal::night, pal::deep, 0.6));
                cairo_fill_preserve(cr);
            }
            set_rgb(cr, pal::wood_dark);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_new_path(cr);
            // The glazing cross, in the frame colour set above.
            cairo_move_to(cr, wx + 14, wy);
            cairo_line_to(cr, wx + 14, wy + 34);
            cairo_move_to(cr, wx, wy + 15);
            cairo_line_to(cr, wx + 28, wy + 15);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_new_path(cr);
            // A 5 px ledge of snow on the sill, 3 px wider than the window on each side.
            cairo_rectangle(cr, wx - 3, wy + 33, 34, 5);
            set_rgb(cr, pal::snow, 0.9);
            cairo_fill(cr);
        }
    if (door) {
        cairo_new_path(cr);
        // The door sits in the left column and is 32 px wide: 52 px of straight side plus a half
        // circle of radius 16, so 68 px tall in all.
        double dx = x + w * 0.22 - 16;
        cairo_move_to(cr, dx, base);
        cairo_line_to(cr, dx, base - 52);
        cairo_arc(cr, dx + 16, base - 52, 16, M_PI, 2 * M_PI);
        cairo_line_to(cr, dx + 32, base);
        cairo_close_path(cr);
        set_rgb(cr, pal::wood_dark);
        cairo_fill(cr);
    }
}

// A pine tree with snow on its tiers, standing on base.
void snowy_pine(Canvas& cv, double x, double base, double h, Rgb c) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    // The trunk is 0.06 h wide and 0.12 h tall; the lowest tier covers its top.
    cairo_rectangle(cr, x - h * 0.03, base - h * 0.12, h * 0.06, h * 0.12);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
        // Four tiers, each 0.34 h tall and starting 0.2 h lower than the last, so they overlap;
        // half-widths grow from 0.16 h to 0.40 h. For h = 230 the tops are at base − 230, −184,
        // −138 and −92, and the last tier ends 13.8 above base, over the trunk.
        double top = base - h + k * h * 0.2, wdt = h * (0.16 + 0.08 * k), bot = top + h * 0.34;
        cairo_new_path(cr);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + wdt, bot);
        cairo_line_to(cr, x - wdt, bot);
        cairo_close_path(cr);
        set_rgb(cr, c);
        cairo_fill(cr);
        // Snow lies only on each tier's left side, where the light falls, with a wavy lower edge.
        cairo_new_path(cr);
        cairo_move_to(cr, x, top + 2);
        cairo_line_to(cr, x - wdt * 0.9, bot - 2);
        cairo_curve_to(cr, x - wdt * 0.4, bot - 10, x - wdt * 0.2, bot - 2, x + wdt * 0.1, bot - 8);
        cairo_close_path(cr);
        set_rgb(cr, pal::snow, 0.75);
        cairo_fill(cr);
    }
}

// Snow drifts over the ground from y = top to the bottom edge.
void snow_ground(Canvas& cv, double top, uint64_t seed) {
    cairo_t* cr = cv.cr;
    // A local generator from seed, so the drifts depend on seed alone and take no draws from
    // cv.rng.
    Rng rng(seed);
    double w = cv.width, h = cv.height;
    for (int layer = 0; layer < 3; ++layer) {
        // Three drifts, each starting 22 % of the remaining height lower, and each drawn over the
        // one before. For top 560 on a 768-high canvas they start at 560, 605.8 and 651.5.
        double y0 = top + layer * (h - top) * 0.22;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        double ph = rng.range(0, 6.3);
        // The crest is the sum of two sine waves of different length, so it wanders up to 16 px
        // above or below y0.
        for (double x = 0; x <= w + 8; x += 8)
            cairo_line_to(cr, x, y0 + 10 * std::sin(x * 0.008 + ph) + 6 * std::sin(x * 0.021 + ph * 2));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The gradient starts 10 px above y0 so most of the crest falls inside it; above that, pad
        // extend holds the first colour.
        fill_vertical(cr, y0 - 10, h, rgb_mix(pal::snow, pal::frost, 0.3 + layer * 0.2),
                      rgb_mix(pal::mist, pal::teal, 0.2 + 0.1 * layer));
    }
    // Glints in the snow.
    for (int i = 0; i < 90; ++i) {
        // 90 glints between top + 10 and the bottom edge, each taking four draws from the local
        // generator.
        double r = rng.range(0.8, 2.0);
        glow(cr, rng.range(0, w), rng.range(top + 10, h), r, r, pal::snow, rng.range(0.4, 0.9));
    }
}

// A simple picket fence along y = base from x0 to x1.
void fence(Canvas& cv, double x0, double x1, double base, double h) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    // Pickets every 0.28 h, each 0.16 h wide with a point 0.12 h above its top. h = 70 gives a
    // 19.6 px pitch and pickets 11.2 px wide.
    for (double x = x0; x < x1; x += h * 0.28) {
        cairo_move_to(cr, x, base);
        cairo_line_to(cr, x, base - h);
        cairo_line_to(cr, x + h * 0.08, base - h - h * 0.12);
        cairo_line_to(cr, x + h * 0.16, base - h);
        cairo_line_to(cr, x + h * 0.16, base);
        cairo_close_path(cr);
    }
    // Two rails at 75 % and 30 % of the height, reaching 4 px past each end. Pickets and rails
    // form one path and share one fill.
    cairo_rectangle(cr, x0 - 4, base - h * 0.75, x1 - x0 + 8, h * 0.09);
    cairo_rectangle(cr, x0 - 4, base - h * 0.3, x1 - x0 + 8, h * 0.09);
    set_rgb(cr, rgb_mix(pal::wood, pal::dusk, 0.4));
    cairo_fill(cr);
    // Same spacing as the pickets, so each snow cap is centred on a picket's top at x + 0.08 h.
    for (double x = x0; x < x1; x += h * 0.28) {
        cairo_new_path(cr);
        cairo_arc(cr, x + h * 0.08, base - h - h * 0.04, h * 0.07, M_PI, 2 * M_PI);
        set_rgb(cr, pal::snow, 0.9);
        cairo_fill(cr);
    }
}

// The great lantern of the square on its carved post: head centred at (cx, cy), s its height.
void great_lantern(Canvas& cv, double cx, double cy, double s, bool lit, bool crystals) {
    cairo_t* cr = cv.cr;
    // Post down to the ground, with gold rings.
    double post_w = s * 0.16, post_top = cy + s * 0.48, post_bot = cv.height * 0.86;
    // The post runs from just below the head down to 86 % of the canvas height, whatever cy is.
    // For s = 180 and cy = 228 on a 768-high canvas it spans y 314.4 to 660.5.
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - post_w / 2, post_top, post_w, post_bot - post_top);
    shadow_path(cv, 6, 8, 8, 0.6);
    fill_material(cv, Material::Wood, cx - post_w / 2, post_top, post_w, post_bot - post_top);
    cairo_new_path(cr);
    // A foot block twice the post's width around its lower end.
    path_round_rect(cr, cx - post_w, post_bot - 30, post_w * 2, 36, 6);
    fill_material(cv, Material::Wood, cx - post_w, post_bot - 30, post_w * 2, 36);
    cairo_new_path(cr);
    // Gold rings 20 px below the post's top, at its middle, and 40 px above its foot.
    for (double ry : {post_top + 20, post_top + (post_bot - post_top) * 0.5, post_bot - 40}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, cx - post_w / 2 - 3, ry, post_w + 6, 7);
        set_rgb(cr, pal::gold);
        cairo_fill(cr);
    }
    // The lantern head: a hexagonal cage with a domed roof and a finial.
    double hw = s * 0.5, top = cy - s * 0.3, bot = cy + s * 0.4;
    // The head spans 0.3 s above cy to 0.4 s below, with half-width hw = 0.5 s: for s = 180, y 174
    // to 300 and ±90 across. The halo is painted first so the cage lies on top of it.
    if (lit) {
        glow(cr, cx, cy, s * 3.2, s * 2.8, pal::amber, 0.35);
        glow(cr, cx, cy, s * 1.2, s * 1.2, pal::candle, 0.5);
    }
    cairo_new_path(cr);
    // Six corners: 0.8 hw at the top, widest at hw 0.1 s above the bottom, then tapering in to 0.7
    // hw.
    cairo_move_to(cr, cx - hw * 0.8, top);
    cairo_line_to(cr, cx + hw * 0.8, top);
    cairo_line_to(cr, cx + hw, bot - s * 0.1);
    cairo_line_to(cr, cx + hw * 0.7, bot);
    cairo_line_to(cr, cx - hw * 0.7, bot);
    cairo_line_to(cr, cx - hw, bot - s * 0.1);
    cairo_close_path(cr);
    shadow_path(cv, 5, 7, 8, 0.6);
    // Lit, the glass is a radial white-to-amber fill; unlit, a cold frosted gradient. Both
    // branches keep the path for the dark frame stroked next.
    if (lit) {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy + s * 0.05, 0, cx, cy, hw * 1.1);
        add_stop(g, 0, pal::snow);
        add_stop(g, 0.4, pal::candle);
        add_stop(g, 1, pal::amber);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
    } else {
        cairo_pattern_t* g = cairo_pattern_create_linear(cx - hw, top, cx + hw, bot);
        add_stop(g, 0, rgb_mix(pal::frost, pal::teal, 0.4), 0.9);
        add_stop(g, 1, rgb_mix(pal::deep, pal::night, 0.4), 0.95);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
    }
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Three bars that fan slightly outward from top to bottom (0.9 to 1.1 of their offset).
    for (double k : {-0.45, 0.0, 0.45}) {
        cairo_move_to(cr, cx + hw * k * 0.9, top);
        cairo_line_to(cr, cx + hw * k * 1.1, bot);
    }
    set_rgb(cr, rgb_mix(pal::wood_dark, pal::gold, 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (crystals) {
        // Five crystals at angles 0.42 rad apart around straight up, on an ellipse 0.55 hw wide
        // and 0.12 s tall centred 0.22 s below cy. The middle crystal sits highest, at cy + 0.1 s.
        for (int i = 0; i < 5; ++i) {
            double a = -M_PI / 2 + (i - 2) * 0.42, px = cx + std::cos(a) * hw * 0.55,
                   py = cy + s * 0.22 + std::sin(a) * s * 0.12;
            cairo_new_path(cr);
            cairo_move_to(cr, px, py - s * 0.2);
            cairo_line_to(cr, px + s * 0.05, py);
            cairo_line_to(cr, px, py + s * 0.04);
            cairo_line_to(cr, px - s * 0.05, py);
            cairo_close_path(cr);
            // Crystals are white when the lantern burns and frost-coloured otherwise; their glow
            // is stronger when lit.
            set_rgb(cr, lit ? pal::snow : pal::frost, 0.95);
            cairo_fill(cr);
            glow(cr, px, py - s * 0.08, s * 0.1, s * 0.14, pal::frost, lit ? 0.9 : 0.6);
        }
    }
    // The flame is drawn last inside the cage, over the bars and crystals.
    if (lit) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.2);
        cairo_curve_to(cr, cx + s * 0.14, cy, cx + s * 0.1, cy + s * 0.16, cx, cy + s * 0.16);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.16, cx - s * 0.14, cy, cx, cy - s * 0.2);
        set_rgb(cr, pal::snow);
        cairo_fill(cr);
    }
    // Roof, finial and base plate in carved wood with gold.
    cairo_new_path(cr);
    // The domed roof runs from just outside each top corner and peaks about 0.24 s above the top
    // edge.
    cairo_move_to(cr, cx - hw * 1.05, top + 4);
    cairo_curve_to(cr, cx - hw * 0.7, top - s * 0.32, cx + hw * 0.7, top - s * 0.32, cx + hw * 1.05, top + 4);
    cairo_close_path(cr);
    fill_material(cv, Material::Wood, cx - hw, top - s * 0.3, hw * 2, s * 0.32);
    gold_trim(cv, cx - hw, top - s * 0.3, hw * 2, s * 0.32, 3);
    cairo_new_path(cr);
    // A crescent of snow on the dome, drawn as two curves that meet at 0.8 hw on each side.
    cairo_move_to(cr, cx - hw * 0.8, top - s * 0.12);
    cairo_curve_to(cr, cx - hw * 0.4, top - s * 0.34, cx + hw * 0.4, top - s * 0.34, cx + hw * 0.8,
                   top - s * 0.12);
    cairo_curve_to(cr, cx + hw * 0.4, top - s * 0.2, cx - hw * 0.4, top - s * 0.2, cx - hw * 0.8,
                   top - s * 0.12);
    set_rgb(cr, pal::snow, 0.95);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The gold finial sits 0.34 s above the top edge.
    cairo_arc(cr, cx, top - s * 0.34, s * 0.06, 0, 2 * M_PI);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    // Base plate under the cage, 4 px up into it.
    path_round_rect(cr, cx - hw * 0.8, bot - 4, hw * 1.6, s * 0.1, 4);
    fill_material(cv, Material::Wood, cx - hw, bot - 4, hw * 2, s * 0.1);
    gold_trim(cv, cx - hw, bot, hw * 2, s * 0.1, 2);
    // Leaves cr with an empty path for the caller.
    cairo_new_path(cr);
}

// A stone well with a little roof and a crank, centred at cx with its rim at rim_y.
void stone_well(Canvas& cv, double cx, double rim_y, double s) {
    cairo_t* cr = cv.cr;
    // rw is half the well's width and body_h the height of the stone body: for s = 260, 130 and
    // 109.2.
    double rw = s * 0.5, body_h = s * 0.42;
    // Roof posts.
    for (int k = -1; k <= 1; k += 2) {
        // Two posts, one on each side 0.85 rw from the centre, each 14 px wide and rising 0.95 s
        // above the rim.
        cairo_new_path(cr);
        cairo_rectangle(cr, cx + k * rw * 0.85 - 7, rim_y - s * 0.95, 14, s * 0.95);
        fill_material(cv, Material::Wood, cx + k * rw * 0.85 - 7, rim_y - s * 0.95, 14, s * 0.95);
    }
    // Roof.
    cairo_new_path(cr);
    // The roof ridge is 1.22 s above the rim; the eaves are 0.82 s above it and 1.25 rw out from
    // the centre.
    cairo_move_to(cr, cx - rw * 1.25, rim_y - s * 0.82);
    cairo_line_to(cr, cx, rim_y - s * 1.22);
    cairo_line_to(cr, cx + rw * 1.25, rim_y - s * 0.82);
    cairo_close_path(cr);
    shadow_path(cv, 4, 6, 6, 0.6);
    fill_material(cv, Material::Wood, cx - rw * 1.25, rim_y - s * 1.22, rw * 2.5, s * 0.4);
    cairo_new_path(cr);
    // Snow on the roof, a little larger than it, with its lower edge dipping in to 1.1 s above the
    // rim at the middle.
    cairo_move_to(cr, cx - rw * 1.3, rim_y - s * 0.8);
    cairo_line_to(cr, cx, rim_y - s * 1.25);
    cairo_line_to(cr, cx + rw * 1.3, rim_y - s * 0.8);
    cairo_curve_to(cr, cx + rw * 0.6, rim_y - s * 0.92, cx + rw * 0.3, rim_y - s * 0.98, cx, rim_y - s * 1.1);
    cairo_curve_to(cr, cx - rw * 0.3, rim_y - s * 0.98, cx - rw * 0.6, rim_y - s * 0.92, cx - rw * 1.3,
                   rim_y - s * 0.8);
    cairo_close_path(cr);
    set_rgb(cr, pal::snow, 0.95);
    cairo_fill(cr);
    // Crank axle with the rope and a bucket.
    cairo_new_path(cr);
    // Crank axle across between the posts, 9 px thick.
    cairo_rectangle(cr, cx - rw * 0.85, rim_y - s * 0.62, rw * 1.7, 9);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    cairo_new_path(cr);
    // Rope from the axle down to the bucket's top at 0.3 s above the rim.
    cairo_move_to(cr, cx, rim_y - s * 0.6);
    cairo_line_to(cr, cx, rim_y - s * 0.3);
    set_rgb(cr, pal::parchment, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The bucket is a trapezoid, 36 px wide at the top and 28 at the bottom.
    cairo_move_to(cr, cx - 18, rim_y - s * 0.3);
    cairo_line_to(cr, cx + 18, rim_y - s * 0.3);
    cairo_line_to(cr, cx + 14, rim_y - s * 0.18);
    cairo_line_to(cr, cx - 14, rim_y - s * 0.18);
    cairo_close_path(cr);
    fill_material(cv, Material::Wood, cx - 18, rim_y - s * 0.3, 36, s * 0.12);
    // The round stone body.
    cairo_new_path(cr);
    // The body is a rectangle down from the rim plus the lower half of an ellipse. Angles 0 to π
    // run below the centre in y-down space, so the bottom curves toward the viewer.
    cairo_rectangle(cr, cx - rw, rim_y, rw * 2, body_h);
    cairo_save(cr);
    cairo_translate(cr, cx, rim_y + body_h);
    cairo_scale(cr, rw, s * 0.1);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    shadow_path(cv, 6, 8, 8, 0.6);
    fill_vertical(cr, rim_y, rim_y + body_h, rgb_mix(pal::mist, pal::teal, 0.4),
                  rgb_mix(pal::teal, pal::deep, 0.6));
    // Four rows of six stones, each rw / 3 wide, with odd rows shifted half a stone; a stone that
    // would pass the right edge is skipped. For rw = 130 the sixth stone of an odd row would end
    // near cx + 148, past cx + 130, and is dropped. The sixth stone of an even row ends at cx +
    // 126 and stays.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 6; ++k) {
            double bx = cx - rw + (k + (row % 2) * 0.5) * rw / 3, by = rim_y + 6 + row * body_h / 4;
            if (bx + rw / 3 - 4 > cx + rw) continue;
            cairo_new_path(cr);
            path_round_rect(cr, bx + 2, by, rw / 3 - 4, body_h / 4 - 5, 5);
            set_rgb(cr, pal::night, 0.35);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    // The rim: an ellipse of stone with snow, the dark mouth inside.
    cairo_new_path(cr);
    // The rim ellipse is slightly wider than the body (1.06 rw), so it overhangs the stones.
    cairo_save(cr);
    cairo_translate(cr, cx, rim_y);
    cairo_scale(cr, rw * 1.06, s * 0.13);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, rgb_mix(pal::mist, pal::snow, 0.5));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The dark mouth sits 2 px below the rim's centre, leaving more stone visible in front.
    cairo_save(cr);
    cairo_translate(cr, cx, rim_y + 2);
    cairo_scale(cr, rw * 0.82, s * 0.08);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, pal::night);
    cairo_fill(cr);
    // Icicles under the rim.
    for (double x = cx - rw + 8; x < cx + rw - 4; x += cv.rng.range(12, 26)) {
        // Icicles at random steps of 12 to 26 px along the rim, each 8 to 26 px long. Both the
        // steps and the lengths are drawn from cv.rng.
        double l = cv.rng.range(8, 26);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 4, rim_y + s * 0.06);
        cairo_line_to(cr, x + 4, rim_y + s * 0.06);
        cairo_line_to(cr, x, rim_y + s * 0.06 + l);
        cairo_close_path(cr);
        set_rgb(cr, pal::frost, 0.85);
        cairo_fill(cr);
    }
}

// A frozen tree without leaves: a trunk and branches drawn as tapered strokes, rimed with frost.
void bare_tree(Canvas& cv, Rng& rng, double x, double y, double ang, double len, double width, int depth) {
    cairo_t* cr = cv.cr;
    // End point of this branch. Each call strokes its own branch before recursing, so children are
    // painted over their parent.
    double x2 = x + len * std::cos(ang), y2 = y + len * std::sin(ang);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x2, y2);
    set_rgb(cr, rgb_mix(pal::night, pal::wood_dark, 0.5));
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // A thin frost line along the branch's left side, where the light falls. It is a quarter of
    // the branch's width, but at least 0.8 px.
    cairo_new_path(cr);
    cairo_move_to(cr, x - width * 0.25, y);
    cairo_line_to(cr, x2 - width * 0.2, y2);
    set_rgb(cr, pal::frost, 0.5);
    cairo_set_line_width(cr, std::max(0.8, width * 0.25));
    cairo_stroke(cr);
    // Children are spawned only above depth 0.
    if (depth <= 0) return;
    // Two children, or three half the time, since the comparison adds 0 or 1. Depth 4 therefore
    // gives between 31 and 121 branches.
    int n = 2 + (rng.uniform() < 0.5);
    // Each child turns up to 0.7 rad either way and is 55 to 75 % as long and 62 % as wide. A 22
    // px trunk thins to 13.6, 8.5, 5.2 and 3.3 px.
    for (int i = 0; i < n; ++i)
        bare_tree(cv, rng, x2, y2, ang + rng.range(-0.7, 0.7), len * rng.range(0.55, 0.75), width * 0.62,
                  depth - 1);
}

// ---------------------------------------------------------------------------
// Backgrounds

// The street of the menu: houses with lit windows, a lamp bracket (its lantern is a sprite), snow.
void scene_menu(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // The village at night is the base layer; every later step paints over it.
    paint_night_scene(cv, 1.0, true, 0x3e00);
    // Darker on the left, where the menu's plates hang.
    cairo_pattern_t* dim = cairo_pattern_create_linear(0, 0, 420, 0);
    add_stop(dim, 0, pal::night, 0.65);
    add_stop(dim, 1, pal::night, 0.0);
    cairo_set_source(cr, dim);
    cairo_paint(cr);
    cairo_pattern_destroy(dim);
    // Three houses with lit-window chances of 1.0, 0.7 and 0.6; the first and third have doors.
    house_front(cv, 720, 560, 200, 170, rgb_mix(pal::teal, pal::deep, 0.55), 1.0, true);
    house_front(cv, 900, 590, 170, 190, rgb_mix(pal::dusk, pal::wood, 0.35), 0.7, false);
    house_front(cv, 430, 545, 170, 140, rgb_mix(pal::dusk, pal::teal, 0.3), 0.6, true);
    // The pine stands between the two left houses and, being drawn later, in front of them.
    snowy_pine(cv, 610, 600, 230, rgb_mix(pal::night, pal::pine, 0.35));
    // The drifts come after the houses and the pine, so they bury their feet.
    snow_ground(cv, 560, 0x3e01);
    // The lamp bracket the lantern hangs from (the lantern itself sways as a sprite at 640, 248).
    cairo_new_path(cr);
    // The bracket's post is 16 px wide and runs from y 130 down to 600.
    cairo_rectangle(cr, 520, 130, 16, 470);
    shadow_path(cv, 4, 6, 6, 0.6);
    fill_material(cv, Material::Wood, 520, 130, 16, 470);
    cairo_new_path(cr);
    // The arm curves out from the post to x = 650 and is about 10 px deep at its end.
    cairo_move_to(cr, 528, 140);
    cairo_curve_to(cr, 580, 120, 620, 126, 650, 140);
    cairo_line_to(cr, 650, 150);
    cairo_curve_to(cr, 620, 136, 580, 132, 528, 152);
    cairo_close_path(cr);
    set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.3));
    cairo_fill(cr);
    cairo_new_path(cr);
    // A gold point on top of the post.
    cairo_move_to(cr, 520, 130);
    cairo_line_to(cr, 536, 130);
    cairo_line_to(cr, 528, 116);
    cairo_close_path(cr);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // A sled leaning by the door.
    cairo_new_path(cr);
    // The sled's runner, curling up at its right end.
    cairo_move_to(cr, 760, 640);
    cairo_line_to(cr, 880, 640);
    cairo_curve_to(cr, 900, 640, 905, 620, 890, 615);
    cairo_set_line_width(cr, 6);
    set_rgb(cr, pal::berry);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The sled's seat; the struts below join it to the runner.
    path_round_rect(cr, 770, 608, 110, 22, 6);
    fill_material(cv, Material::Wood, 770, 608, 110, 22);
    cairo_new_path(cr);
    for (double x : {790.0, 860.0}) {
        cairo_move_to(cr, x, 630);
        cairo_line_to(cr, x, 640);
    }
    set_rgb(cr, pal::berry);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Additive warm light where the lantern sprite hangs, so the background already holds its
    // halo.
    bloom(cv, 640, 250, 260, 240, pal::amber, 0.18);
    // 160 flakes over the whole 1024 × 768 picture.
    snowfall(cv, 0, 0, 1024, 768, 160, 0.8, 2.6, 0.7);
    finish_background(cv, 0.45);
}

// The attic's roof sloping down both sides: a left triangle from the top left corner to x = left_end on
// the ceiling and y = left_drop on the wall, a right one from x = right_start to y = right_drop, both
// planked in a shade of the wall down to plank_height.
struct RoofSlopes {
    // x where the left triangle meets the ceiling, y where it meets the left wall, then the same
    // for the right triangle.
    double left_end, left_drop, right_start, right_drop;
};
// The right triangle is drawn to x = 1024, so this expects a canvas 1024 wide.
void sloping_roof(Canvas& cv, RoofSlopes r, double plank_height, double plank_width, Rgb wall) {
    cairo_t* cr = cv.cr;
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        cairo_new_path(cr);
        if (side == 0) {
            // Left triangle: from the top-left corner along the ceiling to left_end, then down to
            // left_drop on the wall.
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, r.left_end, 0);
            cairo_line_to(cr, 0, r.left_drop);
        } else {
            cairo_move_to(cr, r.right_start, 0);
            cairo_line_to(cr, 1024, 0);
            cairo_line_to(cr, 1024, r.right_drop);
        }
        cairo_close_path(cr);
        // The clip consumes the triangle; restore at the end of each pass lifts it again.
        cairo_clip(cr);
        // Boards are laid across the full width down to plank_height, and only the clipped
        // triangle shows. The hidden boards still take their draws from cv.rng.
        planks(cv, 0, 0, 1024, plank_height, plank_width, false, rgb_scale(wall, 0.7));
        cairo_restore(cr);
    }
}

// lit picks the lamp-lit or the dark room. The painting is the same apart from the lamp's globe
// and the light map and blooms at the end, so both versions share one layout.
void scene_bedroom(Canvas& cv, bool lit) {
    cairo_t* cr = cv.cr;
    const Rgb wall = rgb_mix(pal::wood_lit, pal::mist, 0.35);
    // The wall boards stop at 550, where the floor begins.
    planks(cv, 0, 0, 1024, 550, 46, true, wall);
    // Sloping roof on both sides and the collar beam between them.
    sloping_roof(cv, {330, 380, 700, 340}, 400, 38, wall);
    // The slopes run from (330, 0) down to (0, 380) and from (700, 0) down to (1024, 340). These
    // two beams lie along those edges.
    beam(cv, {{330, 0}, {366, 0}, {0, 420}, {0, 380}}, pal::wood);
    beam(cv, {{700, 0}, {664, 0}, {1024, 380}, {1024, 340}}, pal::wood);
    // The collar beam across the top of the room, from x 210 to 800.
    beam(cv, {{210, 96}, {800, 96}, {800, 122}, {210, 122}}, pal::wood);
    // Floor below 550, its joints running toward (512, 120).
    perspective_floor(cv, 550, 512, 120, rgb_mix(pal::wood, pal::wood_lit, 0.5));
    // A dark skirting beam covers the seam between wall and floor at 550.
    beam(cv, {{0, 542}, {1024, 542}, {1024, 556}, {0, 556}}, pal::wood_dark);
    // The rug lies in front of the door.
    rug(cv, 470, 672, 250, 60, rgb_mix(pal::berry, pal::wood, 0.3), rgb_mix(pal::gold, pal::wood, 0.45));
    // A garland of paper stars under the collar beam.
    cairo_new_path(cr);
    // The garland's string runs from (380, 124) to (760, 124) and sags to y 158.5 at its middle.
    cairo_move_to(cr, 380, 124);
    cairo_curve_to(cr, 480, 170, 620, 170, 760, 124);
    set_rgb(cr, pal::parchment, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Stars sit on a parabola with the string's ends, 14 px lower, so they hang below it. At t
        // = 0.5 the string is at y 158.5 and the star at 177.1.
        double t = (i + 0.5) / 7, x = 380 + 380 * t, y = 124 + 46 * 4 * t * (1 - t) * 0.85 + 14;
        cairo_new_path(cr);
        path_star(cr, x, y, 9, 4, 5, i * 0.2);
        set_rgb(cr, i % 2 ? pal::parchment : pal::gold);
        cairo_fill(cr);
    }
    // The window is centred at (200, 208) with radius 80, where both light maps put their frost
    // pool.
    round_window(cv, 200, 208, 80, 0xbed1);
    cairo_new_path(cr);
    // A sill under the window.
    cairo_rectangle(cr, 100, 292, 200, 14);
    shadow_path(cv, 2, 6, 5, 0.6);
    fill_material(cv, Material::Wood, 100, 292, 200, 14);
    plank_door(cv, 345, 228, 150, 312, true);
    // The corner of shelves and toys on the left, with the toy chest below them.
    shelf(cv, 20, 300, 350);
    // Shelves at 350 and 440, from x 20 to 300.
    shelf(cv, 20, 300, 440);
    books(cv, 30, 200, 350, 40, 60);
    // Four toy blocks 34 px apart on the lower shelf, each in its own colour with one letter on
    // it.
    for (int i = 0; i < 4; ++i) {
        double bx = 40 + i * 34, by = 440 - 26;
        cairo_new_path(cr);
        cairo_rectangle(cr, bx, by, 26, 26);
        const Rgb c[] = {pal::berry, pal::pine, pal::gold, rgb_hex(0x3a4f7a)};
        set_rgb(cr, c[i]);
        cairo_fill(cr);
        cairo_new_path(cr);
        // std::string(1, c) builds a one-letter string from the i-th character of the literal.
        text_path(cr, Face::Serif, 16, std::string(1, "GLOW"[i]), bx + 13, by + 14);
        set_rgb(cr, pal::snow, 0.9);
        cairo_fill(cr);
    }
    // A teddy bear sitting on the lower shelf.
    cairo_new_path(cr);
    // The teddy's body, head and two ears are four circles in one path, so a single shadow and a
    // single fill cover them.
    cairo_arc(cr, 240, 405, 22, 0, 2 * M_PI);
    cairo_arc(cr, 240, 372, 16, 0, 2 * M_PI);
    cairo_arc(cr, 228, 358, 6, 0, 2 * M_PI);
    cairo_arc(cr, 252, 358, 6, 0, 2 * M_PI);
    shadow_path(cv, 2, 3, 3, 0.5);
    set_rgb(cr, rgb_mix(pal::wood_lit, pal::amber, 0.3));
    cairo_fill(cr);
    // A dark soft spot for the muzzle.
    glow(cr, 240, 377, 6, 4, pal::wood_dark, 0.9);
    // The toy chest, closed, under the shelves.
    chest(cv, 60, 470, 200, 80, false);
    // Bed on the right: carved headboard, pillow, a patchwork quilt.
    cairo_new_path(cr);
    // Headboard with a rounded top from x 820 to 880.
    cairo_move_to(cr, 820, 600);
    cairo_line_to(cr, 820, 360);
    cairo_curve_to(cr, 830, 320, 870, 320, 880, 360);
    cairo_line_to(cr, 880, 600);
    cairo_close_path(cr);
    shadow_path(cv, 5, 7, 8, 0.6);
    fill_material(cv, Material::Wood, 820, 320, 60, 280);
    gold_trim(cv, 820, 320, 60, 280, 2);
    cairo_new_path(cr);
    cairo_arc(cr, 850, 346, 9, 0, 2 * M_PI);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // The pillow, an ellipse centred at (925, 452).
    cairo_translate(cr, 925, 452);
    cairo_scale(cr, 58, 24);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fill_vertical(cr, 428, 476, pal::snow, pal::frost);
    cairo_new_path(cr);
    // The quilt is a skewed quad; everything within it is clipped to it.
    cairo_move_to(cr, 870, 470);
    cairo_line_to(cr, 1024, 466);
    cairo_line_to(cr, 1024, 624);
    cairo_line_to(cr, 870, 612);
    cairo_close_path(cr);
    shadow_path(cv, 4, 8, 8, 0.7);
    cairo_save(cr);
    cairo_clip(cr);
    const Rgb patches[] = {pal::berry, rgb_mix(pal::teal, pal::dusk, 0.3), pal::parchment, pal::pine,
                           rgb_mix(pal::gold, pal::wood, 0.4)};
    // A 6 × 6 grid of 28 px patches covers 168 px each way, running past the quad, which clips it.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            cairo_new_path(cr);
            cairo_rectangle(cr, 870 + c * 28, 464 + r * 28, 28, 28);
            // Patch colour index (3 r + 2 c) mod 5. A step right adds 2 and a step down adds 3, so
            // neighbours never share a colour. For example, r = 1, c = 2 gives 7 mod 5 = 2,
            // parchment.
            set_rgb(cr, patches[(r * 3 + c * 2) % 5]);
            cairo_fill_preserve(cr);
            set_rgb(cr, pal::snow, 0.5);
            cairo_set_line_width(cr, 1);
            // Stitches dashed 3 px on, 3 px off. The dash is reset right after, so later strokes
            // are solid.
            cairo_set_dash(cr, (const double[]){3, 3}, 2, 0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
    cairo_restore(cr);
    // The nightstand and the oil lamp on it.
    cairo_new_path(cr);
    // The nightstand. Its top board is wider, and a drawer outline and a gold knob go on its
    // front.
    cairo_rectangle(cr, 660, 462, 150, 92);
    shadow_path(cv, 5, 7, 7, 0.7);
    fill_material(cv, Material::Wood, 660, 462, 150, 92);
    cairo_new_path(cr);
    path_round_rect(cr, 650, 448, 170, 16, 4);
    fill_material(cv, Material::Wood, 650, 448, 170, 16);
    cairo_new_path(cr);
    path_round_rect(cr, 676, 478, 118, 30, 4);
    set_rgb(cr, pal::wood_dark, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 735, 493, 4, 0, 2 * M_PI);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // The lamp's globe ends up near (700, 378), matching the light and bloom positions below.
    oil_lamp(cv, 700, 452, 120, lit);
    // Lit: a broad amber pool and a candle core on the lamp, plus moonlight at the window and on
    // the floor. Dark: a dimmer ambient, stronger window light, and a dusky glow on the left wall.
    if (lit)
        light_map(cv, rgb_hex(0x3a3f5c),
                  {{700, 380, 640, 520, pal::amber, 0.75},
                   {700, 380, 260, 230, pal::candle, 0.4},
                   {200, 208, 120, 120, pal::frost, 0.8},
                   {330, 650, 240, 70, pal::frost, 0.25}});
    else
        light_map(cv, rgb_hex(0x222a45),
                  {{200, 208, 125, 125, pal::frost, 0.95},
                   {320, 650, 280, 80, pal::frost, 0.35},
                   {240, 330, 420, 360, pal::dusk, 0.35}});
    // The blooms come after the light map so the map does not darken them.
    if (lit) {
        bloom(cv, 700, 388, 60, 70, pal::candle, 0.6);
        bloom(cv, 700, 388, 200, 190, pal::amber, 0.22);
    } else {
        bloom(cv, 200, 208, 90, 90, pal::frost, 0.1);
    }
    finish_background(cv, 0.5);
}

// The corner of the bedroom searched in the hidden-object scene: shelves full of things, the toy chest.
void scene_search(Canvas& cv) {
    cairo_t* cr = cv.cr;
    const Rgb wall = rgb_mix(pal::wood_lit, pal::mist, 0.3);
    // The wall stops at 520, where the floor begins.
    planks(cv, 0, 0, 1024, 520, 52, true, wall);
    beam(cv, {{0, 0}, {1024, 0}, {1024, 30}, {0, 30}}, pal::wood);
    perspective_floor(cv, 520, 512, 100, rgb_mix(pal::wood, pal::wood_lit, 0.5));
    rug(cv, 520, 680, 420, 70, rgb_mix(pal::teal, pal::deep, 0.4), pal::gold);
    // The shelf unit: two long shelves with books, boxes, jars and yarn.
    for (double sy : {262.0, 380.0}) {
        // Two long shelves at y 262 and 380, each with books on two stretches of it.
        shelf(cv, 40, 990, sy);
        books(cv, 300, 520, sy, 44, 70);
        books(cv, 870, 980, sy, 40, 60);
    }
    // Brackets under the shelves.
    for (double bx : {80.0, 500.0, 940.0})
        for (double sy : {262.0, 380.0}) {
            // Triangular brackets at x 80, 500 and 940 under each shelf, starting at the board's
            // 12 px bottom edge.
            cairo_new_path(cr);
            cairo_move_to(cr, bx, sy + 12);
            cairo_line_to(cr, bx + 24, sy + 12);
            cairo_line_to(cr, bx, sy + 40);
            cairo_close_path(cr);
            set_rgb(cr, pal::wood_dark);
            cairo_fill(cr);
        }
    // Boxes and jars.
    const Rgb box_colours[] = {pal::berry, rgb_hex(0x3a4f7a), pal::pine, rgb_mix(pal::gold, pal::wood, 0.5)};
    // Four boxes standing on the upper shelf, their sizes drawn from cv.rng. Each gets a darker
    // lid strip 2 px wider on each side.
    for (int i = 0; i < 4; ++i) {
        double bx = 560 + i * 70, bw = cv.rng.range(44, 60), bh = cv.rng.range(30, 48);
        cairo_new_path(cr);
        cairo_rectangle(cr, bx, 262 - bh, bw, bh);
        shadow_path(cv, 2, 3, 3, 0.5);
        set_rgb(cr, box_colours[i]);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, bx - 2, 262 - bh, bw + 4, 7);
        set_rgb(cr, rgb_scale(box_colours[i], 0.7));
        cairo_fill(cr);
    }
    // Three glass jars on the lower shelf with lids; the middle one glows berry, the others amber.
    for (int i = 0; i < 3; ++i) {
        double jx = 120 + i * 60;
        cairo_new_path(cr);
        path_round_rect(cr, jx, 380 - 52, 42, 52, 8);
        set_rgb(cr, pal::frost, 0.35);
        cairo_fill_preserve(cr);
        set_rgb(cr, pal::snow, 0.5);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        glow(cr, jx + 21, 380 - 20, 14, 16, i == 1 ? pal::berry : pal::amber, 0.6);
        cairo_new_path(cr);
        cairo_rectangle(cr, jx + 4, 380 - 58, 34, 8);
        set_rgb(cr, pal::wood_dark);
        cairo_fill(cr);
    }
    // Three balls of yarn on the lower shelf, 48 px apart.
    for (int i = 0; i < 3; ++i) {
        double yx = 610 + i * 48;
        cairo_new_path(cr);
        cairo_arc(cr, yx, 380 - 20, 20, 0, 2 * M_PI);
        set_rgb(cr, i == 0 ? pal::berry : i == 1 ? pal::frost : pal::gold);
        cairo_fill(cr);
        cairo_new_path(cr);
        // Five arcs per ball, each 1.6 rad long and starting 0.6 rad after the last. new_sub_path
        // keeps each arc from being joined to the next.
        for (int k = 0; k < 5; ++k) {
            cairo_arc(cr, yx, 360, 20, k * 0.6, k * 0.6 + 1.6);
            cairo_new_sub_path(cr);
        }
        set_rgb(cr, pal::night, 0.35);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // A lamp on the upper shelf's left end: the room's light.
    oil_lamp(cv, 120, 262, 110, true);
    // Frames and a little clock on the wall.
    for (int i = 0; i < 3; ++i) {
        // Three framed pictures at x 200, 530 and 860, each 90 × 70.
        double fx = 200 + i * 330, fy = 90;
        cairo_new_path(cr);
        path_round_rect(cr, fx, fy, 90, 70, 4);
        shadow_path(cv, 3, 4, 4, 0.5);
        set_rgb(cr, rgb_mix(pal::parchment, pal::teal, 0.2));
        cairo_fill_preserve(cr);
        gold_trim(cv, fx, fy, 90, 70, 5);
        cairo_new_path(cr);
        cairo_move_to(cr, fx + 10, fy + 60);
        cairo_line_to(cr, fx + 35, fy + 25);
        cairo_line_to(cr, fx + 52, fy + 45);
        cairo_line_to(cr, fx + 64, fy + 32);
        cairo_line_to(cr, fx + 82, fy + 60);
        cairo_close_path(cr);
        set_rgb(cr, rgb_mix(pal::teal, pal::pine, 0.4), 0.8);
        cairo_fill(cr);
    }
    // The toy chest on the floor (an object of the scene opens it).
    chest(cv, 360, 470, 220, 100, false);
    // A rocking horse and building blocks on the floor.
    cairo_new_path(cr);
    // The rocking horse's rocker, drawn first so its body stands on it.
    cairo_move_to(cr, 700, 600);
    cairo_curve_to(cr, 740, 620, 820, 620, 860, 600);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Body, two legs and the neck-and-head quad form one path, so a single shadow and a single
    // fill cover them.
    path_round_rect(cr, 730, 520, 100, 40, 16);
    cairo_rectangle(cr, 740, 555, 8, 50);
    cairo_rectangle(cr, 812, 555, 8, 50);
    cairo_move_to(cr, 820, 530);
    cairo_line_to(cr, 850, 480);
    cairo_line_to(cr, 875, 490);
    cairo_line_to(cr, 850, 540);
    cairo_close_path(cr);
    shadow_path(cv, 3, 5, 5, 0.6);
    set_rgb(cr, rgb_mix(pal::snow, pal::parchment, 0.5));
    cairo_fill(cr);
    glow(cr, 862, 488, 4, 4, pal::night, 1.0);
    // Five blocks: three in a row at x 160, 198 and 236 on y 620, and two at x 179 and 217, 36 px
    // higher, each straddling two below.
    for (int i = 0; i < 5; ++i) {
        double bx = 160 + i * 38 - (i > 2) * 95, by = 620 - (i > 2) * 36;
        cairo_new_path(cr);
        cairo_rectangle(cr, bx, by, 34, 34);
        shadow_path(cv, 2, 3, 3, 0.5);
        set_rgb(cr, box_colours[i % 4]);
        cairo_fill(cr);
    }
    // The lamp on the upper shelf (s = 110 standing on 262) has its globe at y 193.8. The amber
    // pool, the candle core and the two blooms are centred near it.
    light_map(cv, rgb_hex(0x3a4060),
              {{120, 190, 760, 560, pal::amber, 0.7},
               {120, 190, 260, 240, pal::candle, 0.4},
               {880, 150, 300, 260, pal::frost, 0.2}});
    bloom(cv, 120, 195, 40, 46, pal::candle, 0.6);
    bloom(cv, 120, 195, 170, 160, pal::amber, 0.18);
    finish_background(cv, 0.45);
}

// Inside the toy chest, seen from above: a velvet lining and the lid's painted inside.
void scene_toy_chest(Canvas& cv) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    fill_material(cv, Material::Wood, 0, 0, w, h);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    // The whole canvas is wood before the lid, walls and lining are laid on.
    fill_material(cv, Material::Wood, 0, 0, w, h);
    // The lid's inside, with stars painted on night blue.
    cairo_new_path(cr);
    // The lid's painted inside, a deep blue panel with gold trim.
    path_round_rect(cr, 30, 12, w - 60, 90, 10);
    set_rgb(cr, pal::deep);
    cairo_fill_preserve(cr);
    gold_trim(cv, 30, 12, w - 60, 90, 3);
    cairo_new_path(cr);
    // 14 stars scattered over the panel; all go into one path and are filled gold together.
    for (int i = 0; i < 14; ++i) {
        double sx = cv.rng.range(50, w - 50), sy = cv.rng.range(25, 90);
        path_star(cr, sx, sy, cv.rng.range(4, 9), 2, 5, cv.rng.range(0, 1));
    }
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // Inner walls and the velvet floor.
    cairo_new_path(cr);
    // The back wall, a dark trapezoid under the lid.
    cairo_move_to(cr, 20, 120);
    cairo_line_to(cr, w - 20, 120);
    cairo_line_to(cr, w - 60, 170);
    cairo_line_to(cr, 60, 170);
    cairo_close_path(cr);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    cairo_new_path(cr);
    // Floor and both side walls in one path, so one radial gradient shades all of the velvet.
    cairo_rectangle(cr, 60, 170, w - 120, h - 190);
    cairo_move_to(cr, 20, 120);
    cairo_line_to(cr, 60, 170);
    cairo_line_to(cr, 60, h - 20);
    cairo_line_to(cr, 20, h);
    cairo_close_path(cr);
    cairo_move_to(cr, w - 20, 120);
    cairo_line_to(cr, w - 60, 170);
    cairo_line_to(cr, w - 60, h - 20);
    cairo_line_to(cr, w - 20, h);
    cairo_close_path(cr);
    cairo_pattern_t* v = cairo_pattern_create_radial(w * 0.4, h * 0.5, 20, w * 0.5, h * 0.6, w * 0.6);
    add_stop(v, 0, rgb_mix(pal::berry, pal::parchment, 0.15));
    add_stop(v, 1, rgb_scale(pal::berry, 0.4));
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
    // Things that stay in the chest: blocks, marbles, a scarf.
    const Rgb colours[] = {pal::pine, rgb_hex(0x3a4f7a), pal::gold, pal::parchment};
    // Six blocks at random places and turns of up to 0.5 rad. The rotation is undone after each
    // block.
    for (int i = 0; i < 6; ++i) {
        double bx = cv.rng.range(80, w - 120), by = cv.rng.range(190, h - 70);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, cv.rng.range(-0.5, 0.5));
        cairo_new_path(cr);
        cairo_rectangle(cr, -16, -16, 32, 32);
        shadow_path(cv, 2, 3, 3, 0.5);
        set_rgb(cr, rgb_scale(colours[i % 4], 0.8));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Eight marbles, alternately frost and amber, each with a small highlight 2 px up and left.
    for (int i = 0; i < 8; ++i) {
        double mx = cv.rng.range(80, w - 80), my = cv.rng.range(190, h - 40);
        glow(cr, mx, my, 8, 8, i % 2 ? pal::frost : pal::amber, 0.9);
        glow(cr, mx - 2, my - 2, 2, 2, pal::snow, 1);
    }
    // The scarf, a single 18 px wide curved stroke.
    cairo_new_path(cr);
    cairo_move_to(cr, 70, h - 60);
    cairo_curve_to(cr, 200, h - 140, 300, h - 20, 540, h - 90);
    set_rgb(cr, rgb_mix(pal::teal, pal::frost, 0.3));
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    // A dim ambient with an amber pool from the upper left, so the chest's far corner stays
    // darker.
    light_map(cv, rgb_hex(0x50506a),
              {{120, 60, 560, 420, pal::amber, 0.65}, {300, 260, 220, 180, pal::candle, 0.2}});
    finish_background(cv, 0.4);
}

// Grandmother's attic room: the round window, her portrait, the rocking chair, the table with the music
// box, the hook where her lantern hangs, and the stairs down to the garden on the right.
void scene_gran_room(Canvas& cv) {
    cairo_t* cr = cv.cr;
    const Rgb wall = rgb_mix(pal::wood_lit, pal::teal, 0.25);
    planks(cv, 0, 0, 1024, 560, 44, true, wall);
    // The slopes meet the walls at y 300 on both sides.
    sloping_roof(cv, {300, 300, 724, 300}, 320, 36, wall);
    beam(cv, {{300, 0}, {336, 0}, {0, 336}, {0, 300}}, pal::wood);
    beam(cv, {{724, 0}, {688, 0}, {1024, 336}, {1024, 300}}, pal::wood);
    perspective_floor(cv, 560, 512, 150, rgb_mix(pal::wood, pal::wood_lit, 0.45));
    beam(cv, {{0, 552}, {1024, 552}, {1024, 566}, {0, 566}}, pal::wood_dark);
    rug(cv, 420, 680, 300, 58, rgb_mix(pal::deep, pal::teal, 0.4), pal::gold);
    // The round window is centred on the room at (512, 222) with radius 105; the map's frost pool
    // is centred there.
    round_window(cv, 512, 222, 105, 0x6a41);
    // The portrait's frame (the painting inside is shown large when the player looks at it).
    cairo_new_path(cr);
    // The portrait's gold frame, 144 × 176.
    path_round_rect(cr, 228, 160, 144, 176, 8);
    shadow_path(cv, 4, 6, 6, 0.7);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 244, 176, 112, 144);
    cairo_clip(cr);
    // The painting is clipped to the frame's 112 × 144 opening. paint_portrait scales its 400 ×
    // 500 design to fit: 0.28 across and 0.288 down.
    paint_portrait(cv, 244, 176, 112, 144);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 244, 176, 112, 144);
    gold_trim(cv, 228, 160, 144, 176, 6);
    cairo_new_path(cr);
    // A little shelf with a candle lantern, upper left: the room's light.
    shelf(cv, 90, 200, 200);
    // The candle lantern stands on the shelf at (140, 160); the room's amber pool and blooms are
    // centred near it.
    paint_lantern(cv, 140, 160, 64, 1.0);
    // Rocking chair.
    cairo_new_path(cr);
    // The chair's rocker, drawn first so the chair stands on it.
    cairo_move_to(cr, 60, 600);
    cairo_curve_to(cr, 110, 630, 220, 630, 260, 590);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The chair's back, seat and legs as one outline.
    cairo_move_to(cr, 90, 600);
    cairo_line_to(cr, 80, 370);
    cairo_curve_to(cr, 90, 350, 160, 350, 170, 370);
    cairo_line_to(cr, 170, 500);
    cairo_line_to(cr, 240, 500);
    cairo_line_to(cr, 240, 600);
    cairo_line_to(cr, 220, 600);
    cairo_line_to(cr, 220, 520);
    cairo_line_to(cr, 110, 520);
    cairo_line_to(cr, 110, 600);
    cairo_close_path(cr);
    shadow_path(cv, 5, 7, 7, 0.6);
    fill_material(cv, Material::Wood, 80, 350, 160, 250);
    cairo_new_path(cr);
    // Back and seat cushions in berry.
    path_round_rect(cr, 100, 380, 60, 120, 10);
    set_rgb(cr, pal::berry);
    cairo_fill(cr);
    cairo_new_path(cr);
    path_round_rect(cr, 105, 470, 130, 40, 10);
    set_rgb(cr, rgb_scale(pal::berry, 0.8));
    cairo_fill(cr);
    // Knitting in a basket by the chair.
    cairo_new_path(cr);
    // Knitting basket with two balls of yarn.
    path_round_rect(cr, 270, 560, 90, 50, 12);
    fill_material(cv, Material::Wood, 270, 560, 90, 50);
    cairo_new_path(cr);
    cairo_arc(cr, 300, 558, 18, 0, 2 * M_PI);
    cairo_arc(cr, 334, 562, 15, 0, 2 * M_PI);
    set_rgb(cr, pal::frost);
    cairo_fill(cr);
    // The table with the closed music box (the open box is a sprite).
    cairo_new_path(cr);
    // Table legs, drawn before the top so the top covers their ends.
    cairo_rectangle(cr, 606, 470, 12, 130);
    cairo_rectangle(cr, 802, 470, 12, 130);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    cairo_new_path(cr);
    path_round_rect(cr, 590, 452, 240, 20, 5);
    shadow_path(cv, 5, 8, 7, 0.7);
    fill_material(cv, Material::Wood, 590, 452, 240, 20);
    cairo_new_path(cr);
    cairo_rectangle(cr, 600, 470, 220, 14);
    set_rgb(cr, rgb_mix(pal::parchment, pal::snow, 0.4));
    cairo_fill(cr);
    // The closed music box sits on the table's top at y 452.
    music_box_closed(cv, 700, 452, 130);
    // The hook on the wall where the lantern hangs.
    cairo_new_path(cr);
    // The hook where the lantern hangs, with a gold wall plate.
    cairo_move_to(cr, 850, 212);
    cairo_line_to(cr, 890, 212);
    cairo_curve_to(cr, 900, 212, 900, 228, 890, 230);
    set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.3));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path_round_rect(cr, 842, 200, 14, 28, 3);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // The stairs down to the garden, through an opening in the right wall.
    cairo_new_path(cr);
    // The dark opening in the right wall where the stairs go down.
    cairo_rectangle(cr, 930, 300, 94, 262);
    set_rgb(cr, pal::night);
    cairo_fill(cr);
    // Six steps, each 38 px lower and 6 px further right than the one above, darkening as they go
    // down.
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 940 + i * 6, 330 + i * 38, 84 - i * 6, 10);
        set_rgb(cr, rgb_mix(pal::wood, pal::dusk, 0.5 + i * 0.05));
        cairo_fill(cr);
    }
    // The opening's jamb.
    beam(cv, {{918, 290}, {940, 290}, {940, 566}, {918, 566}}, pal::wood);
    glow(cr, 990, 420, 70, 120, pal::frost, 0.2);
    // A hatch in the floor with light coming up from the bedroom.
    cairo_new_path(cr);
    // The floor hatch, a dark trapezoid with warm light on it.
    cairo_move_to(cr, 400, 575);
    cairo_line_to(cr, 624, 575);
    cairo_line_to(cr, 656, 625);
    cairo_line_to(cr, 368, 625);
    cairo_close_path(cr);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    glow(cr, 512, 605, 130, 24, pal::amber, 0.6);
    // Five pools: the lantern's amber and candle core, moonlight at the window and on the floor,
    // and warm light from the hatch.
    light_map(cv, rgb_hex(0x323a58),
              {{140, 170, 640, 560, pal::amber, 0.68},
               {140, 170, 200, 190, pal::candle, 0.4},
               {512, 222, 150, 150, pal::frost, 0.85},
               {560, 520, 260, 90, pal::frost, 0.2},
               {512, 605, 200, 60, pal::amber, 0.4}});
    bloom(cv, 140, 160, 44, 50, pal::candle, 0.55);
    bloom(cv, 140, 160, 150, 140, pal::amber, 0.18);
    finish_background(cv, 0.5);
}

// The painting of Grandmother with her lantern, into the rectangle given (used small on the wall and large
// in the close-up).
void paint_portrait(Canvas& cv, double x, double y, double w, double h) {
    cairo_t* cr = cv.cr;
    // All drawing below is in a 400 × 500 design space. The restore at the end returns the
    // caller's matrix.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 400.0, h / 500.0);
    // Background: the square at night with the great lantern burning.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 500);
    add_stop(sky, 0, pal::night);
    add_stop(sky, 0.6, rgb_mix(pal::deep, pal::teal, 0.4));
    add_stop(sky, 1, pal::deep);
    cairo_set_source(cr, sky);
    // cairo_paint covers the whole clip, not just the portrait's rectangle, so both callers clip
    // to the rectangle before calling.
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    glow(cr, 320, 150, 180, 180, pal::amber, 0.35);
    // Five house silhouettes 90 px apart starting at x = −20, alternately 90 and 120 tall, each
    // with one lit window.
    for (int i = 0; i < 5; ++i) {
        double hx = i * 90 - 20, hh = 90 + (i % 2) * 30;
        cairo_new_path(cr);
        cairo_move_to(cr, hx, 330);
        cairo_line_to(cr, hx, 330 - hh);
        cairo_line_to(cr, hx + 40, 330 - hh - 40);
        cairo_line_to(cr, hx + 80, 330 - hh);
        cairo_line_to(cr, hx + 80, 330);
        cairo_close_path(cr);
        set_rgb(cr, rgb_mix(pal::deep, pal::wood_dark, 0.4));
        cairo_fill(cr);
        glow(cr, hx + 40, 330 - hh * 0.5, 10, 12, pal::candle, 0.9);
    }
    // Shawl and dress.
    cairo_new_path(cr);
    // The dress, from the shoulders to the bottom of the design.
    cairo_move_to(cr, 60, 500);
    cairo_curve_to(cr, 70, 330, 120, 270, 190, 260);
    cairo_curve_to(cr, 260, 270, 300, 330, 320, 500);
    cairo_close_path(cr);
    fill_vertical(cr, 260, 500, rgb_mix(pal::deep, pal::teal, 0.3), pal::night);
    cairo_new_path(cr);
    // The shawl, ending in a point at the middle.
    cairo_move_to(cr, 80, 380);
    cairo_curve_to(cr, 100, 300, 140, 262, 190, 262);
    cairo_curve_to(cr, 250, 262, 290, 300, 300, 380);
    cairo_line_to(cr, 190, 430);
    cairo_close_path(cr);
    fill_vertical(cr, 262, 430, rgb_mix(pal::berry, pal::candle, 0.2), rgb_scale(pal::berry, 0.6));
    // Head: silver hair in a bun, a kind face, round spectacles.
    cairo_new_path(cr);
    // The bun above the head.
    cairo_arc(cr, 190, 128, 30, 0, 2 * M_PI);
    set_rgb(cr, rgb_mix(pal::mist, pal::snow, 0.5));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // Hair behind the face.
    cairo_translate(cr, 190, 200);
    cairo_scale(cr, 56, 66);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, rgb_mix(pal::mist, pal::snow, 0.6));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // The face, with a radial skin tone whose highlight sits up and left.
    cairo_translate(cr, 190, 214);
    cairo_scale(cr, 44, 52);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* skin = cairo_pattern_create_radial(176, 200, 4, 190, 214, 56);
    add_stop(skin, 0, rgb_hex(0xf3d2b3));
    add_stop(skin, 1, rgb_hex(0xc99a7a));
    cairo_set_source(cr, skin);
    cairo_fill(cr);
    cairo_pattern_destroy(skin);
    // Two soft cheeks.
    glow(cr, 166, 232, 10, 7, pal::berry, 0.35);
    glow(cr, 214, 232, 10, 7, pal::berry, 0.35);
    cairo_new_path(cr);
    // new_sub_path keeps each lens separate from what came before. The lenses, radius 12 at x 173
    // and 207, end at 185 and 195, which is where the bridge line runs.
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 190 + s * 17, 208, 12, 0, 2 * M_PI);
    }
    cairo_move_to(cr, 185, 208);
    cairo_line_to(cr, 195, 208);
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Pupils inside the lenses, 2 px lower than their centres.
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, 190 + s * 17, 210, 3, 0, 2 * M_PI);
        set_rgb(cr, pal::ink);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // Angles 0.2π to 0.8π lie below the centre in y-down space, so this arc curves as a smile.
    cairo_arc(cr, 190, 236, 14, 0.2 * M_PI, 0.8 * M_PI);
    set_rgb(cr, rgb_scale(pal::berry, 0.7));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The raised hand and her lantern.
    cairo_new_path(cr);
    // The raised arm ends at (300, 230), just under the lantern painted next at (304, 196).
    cairo_move_to(cr, 270, 330);
    cairo_curve_to(cr, 290, 290, 300, 250, 300, 230);
    set_rgb(cr, rgb_scale(pal::berry, 0.7));
    cairo_set_line_width(cr, 26);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    paint_lantern(cv, 304, 196, 90, 1.0);
    cairo_restore(cr);
}

// The music box closed on a table whose top is base: a carved casket with gold corners.
void music_box_closed(Canvas& cv, double cx, double base, double s) {
    cairo_t* cr = cv.cr;
    // The body is 0.4 s tall. For s = 130 it is 52 px, and the lid band, 4 px wider on each side,
    // runs 20.8 px tall from 70.2 px above base.
    double w = s, h = s * 0.4;
    cairo_new_path(cr);
    path_round_rect(cr, cx - w / 2, base - h, w, h, 5);
    shadow_path(cv, 4, 5, 5, 0.7);
    fill_material(cv, Material::Wood, cx - w / 2, base - h, w, h);
    cairo_new_path(cr);
    path_round_rect(cr, cx - w / 2 - 4, base - h - s * 0.14, w + 8, s * 0.16, 6);
    fill_material(cv, Material::Wood, cx - w / 2, base - h - s * 0.14, w, s * 0.16);
    gold_trim(cv, cx - w / 2, base - h - s * 0.14, w, s * 0.16, 2);
    cairo_new_path(cr);
    // The inner panel on the front, with a small gold flake in its middle.
    path_round_rect(cr, cx - w * 0.3, base - h * 0.8, w * 0.6, h * 0.6, 4);
    gold_trim(cv, cx - w * 0.3, base - h * 0.8, w * 0.6, h * 0.6, 2);
    cairo_new_path(cr);
    ornament_small_flake(cv, cx, base - h * 0.5, h * 0.22);
}

void ornament_small_flake(Canvas& cv, double cx, double cy, double r) {
    // The line width scales with r but is at least 1: r = 16 gives 2.24.
    paint_snowflake(cv.cr, cx, cy, r, 0, pal::gold, 0.95, std::max(1.0, r * 0.14));
}

// The music box opened on the table, close up: lid with its mirror, the dancer, the comb and cylinder,
// a round window onto the star wheel and the keyhole on the right.
void scene_music_box(Canvas& cv) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // Table cloth and table.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    // A dark cloth gradient behind everything.
    fill_vertical(cr, 0, h, rgb_mix(pal::deep, pal::teal, 0.3), pal::night);
    // The table's boards run horizontally from y 470 to the bottom edge.
    planks(cv, 0, 470, w, h - 470, 60, false, rgb_mix(pal::wood, pal::wood_lit, 0.5));
    // The lid, standing open, with a mirror inside.
    cairo_new_path(cr);
    // The open lid, a trapezoid from y 60 to 300.
    cairo_move_to(cr, 180, 300);
    cairo_line_to(cr, 220, 60);
    cairo_line_to(cr, 700, 60);
    cairo_line_to(cr, 740, 300);
    cairo_close_path(cr);
    shadow_path(cv, 6, 8, 10, 0.7);
    fill_material(cv, Material::Wood, 180, 60, 560, 240);
    cairo_new_path(cr);
    cairo_move_to(cr, 215, 285);
    cairo_line_to(cr, 245, 90);
    cairo_line_to(cr, 675, 90);
    cairo_line_to(cr, 705, 285);
    cairo_close_path(cr);
    // The mirror's gradient runs from pale at the upper left to dark at the lower right.
    cairo_pattern_t* mirror = cairo_pattern_create_linear(245, 90, 675, 285);
    add_stop(mirror, 0, rgb_mix(pal::frost, pal::snow, 0.3));
    add_stop(mirror, 0.5, rgb_mix(pal::mist, pal::teal, 0.4));
    add_stop(mirror, 1, rgb_mix(pal::teal, pal::deep, 0.5));
    cairo_set_source(cr, mirror);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(mirror);
    gold_trim(cv, 215, 90, 490, 195, 4);
    cairo_new_path(cr);
    // Three slanted streaks of reflection across the mirror.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 300 + i * 60, 110);
        cairo_line_to(cr, 260 + i * 60, 270);
    }
    set_rgb(cr, pal::snow, 0.35);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The box: its open top and its front.
    cairo_new_path(cr);
    // The box's open top, seen at a slant.
    cairo_move_to(cr, 150, 300);
    cairo_line_to(cr, 770, 300);
    cairo_line_to(cr, 730, 360);
    cairo_line_to(cr, 190, 360);
    cairo_close_path(cr);
    set_rgb(cr, rgb_scale(pal::berry, 0.6));
    cairo_fill(cr);
    // Cylinder with its pins and the steel comb.
    cairo_new_path(cr);
    path_round_rect(cr, 330, 312, 290, 30, 14);
    // The cylinder's brass is shaded top to bottom, so it reads as round.
    cairo_pattern_t* brass = cairo_pattern_create_linear(0, 312, 0, 342);
    add_stop(brass, 0, pal::candle);
    add_stop(brass, 0.4, pal::gold);
    add_stop(brass, 1, rgb_scale(pal::amber, 0.5));
    cairo_set_source(cr, brass);
    cairo_fill(cr);
    cairo_pattern_destroy(brass);
    // 60 pins scattered over the cylinder, drawn from cv.rng.
    for (int i = 0; i < 60; ++i)
        glow(cr, cv.rng.range(340, 610), cv.rng.range(316, 338), 1.6, 1.6, pal::snow, 0.9);
    // 18 comb teeth 15.5 px apart, their lengths cycling 14, 16 and 18.
    for (int i = 0; i < 18; ++i) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 340 + i * 15.5, 344, 10, 14 + (i % 3) * 2);
        set_rgb(cr, rgb_mix(pal::frost, pal::mist, 0.4));
        cairo_fill(cr);
    }
    // The dancer on her little stage at the left.
    cairo_new_path(cr);
    // The dancer's round stage at (245, 330).
    cairo_save(cr);
    cairo_translate(cr, 245, 330);
    cairo_scale(cr, 48, 12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The dancer's skirt, then her head and raised arms.
    cairo_move_to(cr, 245, 240);
    cairo_curve_to(cr, 230, 270, 215, 300, 212, 322);
    cairo_line_to(cr, 278, 322);
    cairo_curve_to(cr, 275, 300, 260, 270, 245, 240);
    cairo_close_path(cr);
    fill_vertical(cr, 240, 322, pal::snow, rgb_mix(pal::frost, pal::teal, 0.3));
    cairo_new_path(cr);
    cairo_arc(cr, 245, 228, 12, 0, 2 * M_PI);
    set_rgb(cr, rgb_hex(0xf3d2b3));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 245, 246);
    cairo_line_to(cr, 212, 214);
    cairo_move_to(cr, 245, 246);
    cairo_line_to(cr, 280, 212);
    set_rgb(cr, rgb_hex(0xf3d2b3));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Front of the box.
    cairo_new_path(cr);
    // The box's front, with two gold trims.
    path_round_rect(cr, 150, 360, 580, 200, 10);
    shadow_path(cv, 8, 10, 12, 0.8);
    fill_material(cv, Material::Wood, 150, 360, 580, 200);
    gold_trim(cv, 150, 360, 580, 200, 4);
    cairo_new_path(cr);
    path_round_rect(cr, 170, 380, 540, 160, 8);
    gold_trim(cv, 170, 380, 540, 160, 2);
    cairo_new_path(cr);
    // The round window onto the star wheel (the wheel is a sprite at 400, 438).
    cairo_arc(cr, 400, 438, 66, 0, 2 * M_PI);
    set_rgb(cr, pal::night, 0.9);
    cairo_fill_preserve(cr);
    // The trim's box, 334 to 466, is the bounding square of the window circle (radius 66 at 400,
    // 438).
    gold_trim(cv, 334, 372, 132, 132, 5);
    cairo_new_path(cr);
    // Keyhole plate on the right (the key goes in at 680, 408).
    cairo_arc(cr, 680, 408, 26, 0, 2 * M_PI);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The keyhole: a circle and a slot, on the plate centred at (680, 408).
    cairo_arc(cr, 680, 402, 6, 0, 2 * M_PI);
    cairo_rectangle(cr, 677, 402, 6, 16);
    set_rgb(cr, pal::night);
    cairo_fill(cr);
    // Two gold flakes on the front, at x 240 and 560.
    for (double fx : {240.0, 560.0})
        ornament_small_flake(cv, fx, 500, 16);
    // A candle on the table at the upper left lights everything.
    cairo_new_path(cr);
    // The candle is 34 px wide, centred at x 77; the blooms below sit above its top at 380.
    path_round_rect(cr, 60, 380, 34, 100, 5);
    fill_vertical(cr, 380, 480, pal::snow, rgb_mix(pal::candle, pal::amber, 0.4));
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 77, 485);
    cairo_scale(cr, 40, 10);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // The amber pool reaches 820 × 620 from near the candle and lights most of the picture.
    light_map(cv, rgb_hex(0x3c4262),
              {{80, 300, 820, 620, pal::amber, 0.65},
               {80, 340, 220, 220, pal::candle, 0.4},
               {520, 200, 300, 160, pal::frost, 0.15}});
    bloom(cv, 77, 360, 22, 34, pal::snow, 0.9);
    bloom(cv, 77, 365, 120, 120, pal::amber, 0.3);
    finish_background(cv, 0.45);
}

// The garden behind the house on a snowy night: the back door, the shed, the frozen birdbath and the gate
// to the lane.
void scene_garden(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // The garden's sky and far scenery come from the night scene.
    paint_night_scene(cv, 1.1, true, 0x6a2d);
    // Pines along the back, then the fence with its gate.
    for (double x : {280.0, 340.0, 690.0, 760.0})
        snowy_pine(cv, x, 430, cv.rng.range(150, 210), rgb_mix(pal::night, pal::pine, 0.35));
    // Laid after the four pines, whose heights came from cv.rng, so the drifts bury their feet.
    snow_ground(cv, 410, 0x6a2e);
    // The two fence runs leave a gap between x 480 and 640 for the gate.
    fence(cv, 240, 480, 430, 70);
    fence(cv, 640, 700, 430, 70);
    // The gate between two posts.
    for (double px : {482.0, 624.0}) {
        // Gate posts at x 482 and 624, each 16 px wide with a cap of snow.
        cairo_new_path(cr);
        cairo_rectangle(cr, px, 300, 16, 134);
        fill_material(cv, Material::Wood, px, 300, 16, 134);
        cairo_new_path(cr);
        cairo_arc(cr, px + 8, 298, 11, M_PI, 2 * M_PI);
        set_rgb(cr, pal::snow);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // Six slats 20 px apart from x 500, and two rails, all in one path and one fill.
    for (int i = 0; i < 6; ++i)
        cairo_rectangle(cr, 500 + i * 20, 340, 10, 88);
    cairo_rectangle(cr, 498, 352, 126, 8);
    cairo_rectangle(cr, 498, 404, 126, 8);
    set_rgb(cr, rgb_mix(pal::wood, pal::dusk, 0.35));
    cairo_fill(cr);
    // The back of the house on the left, with the door and the lit attic window; it hides the scenery's
    // moon, so the garden's own moon hangs further right.
    cairo_new_path(cr);
    // The house's roof ridge is at (170, −10), above the top of the canvas.
    cairo_move_to(cr, 0, 640);
    cairo_line_to(cr, 0, 40);
    cairo_line_to(cr, 170, -10);
    cairo_line_to(cr, 275, 140);
    cairo_line_to(cr, 275, 640);
    cairo_close_path(cr);
    shadow_path(cv, 6, 6, 10, 0.7);
    cairo_save(cr);
    // clip_preserve keeps the outline after clipping, so the boards fill only the house. The
    // restore drops the clip.
    cairo_clip_preserve(cr);
    planks(cv, 0, 0, 275, 640, 30, false, rgb_mix(pal::wood, pal::dusk, 0.45));
    cairo_restore(cr);
    cairo_new_path(cr);
    // A band of snow along the roof's slope.
    cairo_move_to(cr, 168, -18);
    cairo_line_to(cr, 286, 136);
    cairo_line_to(cr, 280, 150);
    cairo_line_to(cr, 166, 4);
    cairo_close_path(cr);
    set_rgb(cr, pal::snow);
    cairo_fill(cr);
    glow(cr, 400, 96, 200, 200, pal::frost, 0.16);
    glow(cr, 400, 96, 80, 80, pal::frost, 0.3);
    cairo_new_path(cr);
    // A moon of radius 38 at (400, 96), over two halo layers.
    cairo_arc(cr, 400, 96, 38, 0, 2 * M_PI);
    fill_vertical(cr, 58, 134, pal::snow, pal::frost);
    cairo_new_path(cr);
    // The lit attic window; its amber pool in the light map is centred at (112, 170).
    path_round_rect(cr, 80, 130, 64, 80, 30);
    cairo_pattern_t* win = cairo_pattern_create_radial(112, 176, 4, 112, 170, 50);
    add_stop(win, 0, pal::candle);
    add_stop(win, 1, pal::amber);
    cairo_set_source(cr, win);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(win);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The back door; the steps below are two stone slabs.
    plank_door(cv, 78, 390, 90, 160, true);
    cairo_new_path(cr);
    cairo_rectangle(cr, 60, 550, 140, 16);
    cairo_rectangle(cr, 50, 566, 160, 16);
    set_rgb(cr, rgb_mix(pal::mist, pal::teal, 0.4));
    cairo_fill(cr);
    // The shed on the right.
    cairo_new_path(cr);
    // The shed's walls, clipped for the boards.
    cairo_rectangle(cr, 700, 290, 260, 310);
    shadow_path(cv, 6, 8, 10, 0.7);
    cairo_save(cr);
    cairo_clip(cr);
    planks(cv, 700, 290, 260, 310, 26, true, rgb_mix(pal::wood, pal::wood_lit, 0.3));
    cairo_restore(cr);
    cairo_new_path(cr);
    // The shed's roof, with a snow cap drawn over it.
    cairo_move_to(cr, 680, 300);
    cairo_line_to(cr, 830, 200);
    cairo_line_to(cr, 980, 300);
    cairo_close_path(cr);
    fill_material(cv, Material::Wood, 680, 200, 300, 100);
    cairo_new_path(cr);
    cairo_move_to(cr, 670, 306);
    cairo_line_to(cr, 830, 192);
    cairo_line_to(cr, 990, 306);
    cairo_curve_to(cr, 930, 290, 880, 250, 830, 226);
    cairo_curve_to(cr, 780, 250, 730, 290, 670, 306);
    cairo_close_path(cr);
    set_rgb(cr, pal::snow);
    cairo_fill(cr);
    // The shed's flat door; a small dark window beside it.
    plank_door(cv, 770, 345, 100, 186, false);
    cairo_new_path(cr);
    cairo_rectangle(cr, 900, 350, 40, 40);
    set_rgb(cr, pal::night);
    cairo_fill(cr);
    // A snow drift against the shed and the frozen birdbath in the middle of the garden.
    cairo_new_path(cr);
    // A drift against the shed's foot.
    cairo_move_to(cr, 690, 610);
    cairo_curve_to(cr, 760, 560, 900, 570, 980, 610);
    cairo_close_path(cr);
    set_rgb(cr, pal::snow);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The birdbath: stem and foot in one path, then the bowl and the ice on it.
    cairo_rectangle(cr, 456, 480, 28, 70);
    cairo_move_to(cr, 430, 560);
    cairo_line_to(cr, 510, 560);
    cairo_line_to(cr, 498, 548);
    cairo_line_to(cr, 442, 548);
    cairo_close_path(cr);
    shadow_path(cv, 4, 6, 6, 0.6);
    fill_vertical(cr, 470, 560, rgb_mix(pal::mist, pal::snow, 0.3), rgb_mix(pal::teal, pal::deep, 0.4));
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 470, 478);
    cairo_scale(cr, 62, 16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fill_vertical(cr, 462, 494, pal::snow, pal::mist);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 470, 476);
    cairo_scale(cr, 50, 10);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, rgb_mix(pal::frost, pal::teal, 0.3));
    cairo_fill(cr);
    // A brighter ambient than the indoor rooms, with moonlight and two warm pools from the house.
    light_map(cv, rgb_hex(0x8a92b0),
              {{400, 120, 600, 500, pal::frost, 0.3},
               {112, 170, 160, 160, pal::amber, 0.5},
               {120, 470, 140, 140, pal::amber, 0.15}});
    bloom(cv, 112, 170, 90, 90, pal::amber, 0.3);
    snowfall(cv, 0, 0, 1024, 700, 120, 0.8, 2.4, 0.6);
    finish_background(cv, 0.5);
}

// Inside the garden shed, close up: shelves with jars, hanging tools and the barrel of lamp oil.
void scene_shed(Canvas& cv) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // The boards cover the whole canvas; the floor below starts at 380.
    planks(cv, 0, 0, w, h, 34, true, rgb_mix(pal::wood, pal::wood_lit, 0.35));
    // Floor from y 380, its joints running toward the middle at y 100.
    perspective_floor(cv, 380, w / 2, 100, rgb_mix(pal::wood, pal::dusk, 0.3));
    // A small window with moonlight, upper left.
    cairo_new_path(cr);
    // A small window showing the night, with a frame and one bar.
    cairo_rectangle(cr, 40, 24, 90, 70);
    cairo_save(cr);
    cairo_clip(cr);
    night_view(cv, 40, 24, 90, 70, 0x5ed1);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 40, 24, 90, 70);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 85, 24);
    cairo_line_to(cr, 85, 94);
    cairo_stroke(cr);
    shelf(cv, 20, 330, 156);
    shelf(cv, 20, 330, 270);
    // Four small jars on the upper shelf, alternately frost and amber.
    for (int i = 0; i < 4; ++i) {
        double jx = 200 + i * 32;
        cairo_new_path(cr);
        path_round_rect(cr, jx, 156 - 40, 26, 40, 5);
        set_rgb(cr, i % 2 ? pal::frost : rgb_mix(pal::amber, pal::wood, 0.4), 0.6);
        cairo_fill(cr);
    }
    // Five tins on the lower shelf, each darker than the last, with a parchment label.
    for (int i = 0; i < 5; ++i) {
        double jx = 40 + i * 56;
        cairo_new_path(cr);
        cairo_rectangle(cr, jx, 270 - 46, 44, 46);
        set_rgb(cr, rgb_mix(pal::teal, pal::night, 0.2 + 0.1 * i));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, jx + 6, 270 - 34, 32, 16);
        set_rgb(cr, pal::parchment, 0.8);
        cairo_fill(cr);
    }
    // Tools on the wall: a saw and a rake.
    cairo_new_path(cr);
    // The saw: a tapered blade and its wooden handle.
    cairo_move_to(cr, 380, 40);
    cairo_line_to(cr, 500, 40);
    cairo_line_to(cr, 500, 66);
    cairo_line_to(cr, 380, 56);
    cairo_close_path(cr);
    set_rgb(cr, rgb_mix(pal::frost, pal::teal, 0.4));
    cairo_fill(cr);
    cairo_new_path(cr);
    path_round_rect(cr, 500, 36, 40, 32, 6);
    fill_material(cv, Material::Wood, 500, 36, 40, 32);
    cairo_new_path(cr);
    // The rake: a handle and six tines 9 px apart on a crossbar.
    cairo_rectangle(cr, 560, 20, 8, 200);
    fill_material(cv, Material::Wood, 560, 20, 8, 200);
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 540 + i * 9, 220);
        cairo_line_to(cr, 540 + i * 9, 244);
    }
    cairo_move_to(cr, 536, 220);
    cairo_line_to(cr, 592, 220);
    set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.4));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The barrel of lamp oil with its brass tap.
    double bx = 430, by = 270, bw = 130, bh = 190;
    // The barrel is centred at (430, 270), 130 wide and 190 tall.
    cairo_new_path(cr);
    cairo_move_to(cr, bx - bw / 2, by - bh / 2);
    // Both control points of each side's curve sit 0.62 bw out, so the widest point, at mid
    // height, is 0.25·0.5 + 0.75·0.62 = 0.59 bw from the centre. That is 76.7 px for bw = 130.
    cairo_curve_to(cr, bx - bw * 0.62, by, bx - bw * 0.62, by, bx - bw / 2, by + bh / 2);
    cairo_line_to(cr, bx + bw / 2, by + bh / 2);
    cairo_curve_to(cr, bx + bw * 0.62, by, bx + bw * 0.62, by, bx + bw / 2, by - bh / 2);
    cairo_close_path(cr);
    shadow_path(cv, 6, 8, 8, 0.7);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Vertical boards twice the barrel's width, cut to its shape by the preserved clip.
    planks(cv, bx - bw, by - bh / 2, bw * 2, bh, 22, true, rgb_mix(pal::wood, pal::wood_lit, 0.5));
    cairo_restore(cr);
    cairo_new_path(cr);
    // Three hoops at −0.38, 0 and +0.38 of the height, reaching 0.58 bw out, just inside the 0.59
    // bw bulge at the middle.
    for (double k : {-0.38, 0.0, 0.38}) {
        cairo_new_path(cr);
        cairo_move_to(cr, bx - bw * 0.58, by + bh * k);
        cairo_line_to(cr, bx + bw * 0.58, by + bh * k);
        set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.4));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // A parchment label with dark text on the barrel's upper half.
    cairo_rectangle(cr, bx - 44, by - 58, 88, 40);
    set_rgb(cr, pal::parchment);
    cairo_fill(cr);
    cairo_new_path(cr);
    text_path(cr, Face::Serif, 16, "LAMP OIL", bx, by - 38);
    set_rgb(cr, pal::ink);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The brass tap near the bottom.
    cairo_rectangle(cr, bx - 8, by + 40, 16, 22);
    cairo_rectangle(cr, bx - 20, by + 34, 40, 8);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    // Moonlight from the window, an amber pool over the shelves, and a faint candle glow on the
    // barrel.
    light_map(cv, rgb_hex(0x3a4262),
              {{85, 60, 300, 260, pal::frost, 0.5},
               {300, 200, 420, 320, pal::amber, 0.45},
               {430, 270, 200, 200, pal::candle, 0.15}});
    finish_background(cv, 0.4);
}

// The old well at the end of the lane, rimed with frost; the village lies dark behind it.
void scene_well(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // Mist 1.3, more than in the other night scenes.
    paint_night_scene(cv, 1.3, true, 0x3e11);
    // Four houses with a lit share of 0, so their windows stay dark. Houses 0 and 2 have doors;
    // odd houses stand 10 px higher.
    for (int i = 0; i < 4; ++i)
        house_front(cv, 560 + i * 120, 470 - (i % 2) * 10, 100, 90, rgb_mix(pal::dusk, pal::night, 0.3), 0.0,
                    i % 2 == 0);
    snow_ground(cv, 440, 0x3e12);
    // One local generator feeds both trees and then the ferns, so changing a tree also changes the
    // ferns.
    Rng rng(0x3e13);
    bare_tree(cv, rng, 360, 600, -M_PI / 2 - 0.1, 170, 22, 4);
    bare_tree(cv, rng, 940, 620, -M_PI / 2 + 0.15, 150, 18, 4);
    fence(cv, 640, 760, 470, 60);
    // The well is centred at x 512 with its rim at 420 and size 260.
    stone_well(cv, 512, 420, 260);
    // Frost ferns on the ground around the well.
    cairo_new_path(cr);
    // 18 fern roots scattered in the foreground, each growing upward within ±1 rad of vertical to
    // depth 3, all in one stroke.
    for (int i = 0; i < 18; ++i)
        frost_branches(cr, rng, rng.range(60, 980), rng.range(560, 740), -M_PI / 2 + rng.range(-1, 1),
                       rng.range(14, 34), 3);
    set_rgb(cr, pal::snow, 0.55);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Two cold pools: a broad one from the upper left and one on the well.
    light_map(cv, rgb_hex(0x7e88aa),
              {{180, 150, 700, 600, pal::frost, 0.35}, {512, 420, 300, 200, pal::frost, 0.2}});
    snowfall(cv, 0, 0, 1024, 700, 100, 0.8, 2.2, 0.6);
    finish_background(cv, 0.55);
}

// The village square with the great lantern on its post; lit shows every window and the lantern burning.
void scene_square(Canvas& cv, bool lit) {
    cairo_t* cr = cv.cr;
    paint_night_scene(cv, 1.0, true, 0x5a0e);
    const Rgb walls[] = {rgb_mix(pal::teal, pal::deep, 0.5), rgb_mix(pal::dusk, pal::wood, 0.35),
                         rgb_mix(pal::berry, pal::dusk, 0.55), rgb_mix(pal::pine, pal::deep, 0.5)};
    // Share of lit windows: 0.95 lights about 19 in 20; 0 leaves them all dark.
    double lit_share = lit ? 0.95 : 0.0;
    // Six houses across the square; the first starts off the left edge.
    house_front(cv, -40, 470, 190, 180, walls[0], lit_share, true);
    house_front(cv, 140, 480, 170, 150, walls[1], lit_share, false);
    house_front(cv, 300, 460, 150, 190, walls[2], lit_share, true);
    house_front(cv, 570, 460, 150, 190, walls[3], lit_share, true);
    house_front(cv, 712, 480, 170, 150, walls[0], lit_share, false);
    house_front(cv, 872, 470, 190, 180, walls[2], lit_share, true);
    // Cobbles under the snow.
    cairo_new_path(cr);
    // The cobbled ground from 470 down.
    cairo_rectangle(cr, 0, 470, 1024, 298);
    fill_vertical(cr, 470, 768, rgb_mix(pal::mist, pal::teal, 0.4), rgb_mix(pal::teal, pal::deep, 0.4));
    // Nine rows of cobbles growing wider and further apart toward the viewer. Row r lies at y 480
    // + 4.2 r² + 8 r with width 30 + 6 r, so row 1 is at 492.2 and row 8 at 812.8, below a
    // 768-high canvas. Odd rows shift half a cobble.
    for (int row = 0; row < 9; ++row)
        for (int k = 0; k < 30; ++k) {
            double cy = 480 + row * row * 4.2 + row * 8, cwid = 30 + row * 6;
            double cx = k * cwid - (row % 2) * cwid / 2;
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, cwid * 0.42, 4 + row * 1.5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            set_rgb(cr, pal::night, 0.18);
            cairo_fill(cr);
        }
    // Snow over the nearer part of the cobbles.
    snow_ground(cv, 600, 0x5a0f);
    // Garlands of little lamps from the houses to the lantern post.
    for (int s = -1; s <= 1; s += 2) {
        // Each garland runs from beside the post at (512 ± 20, 330) to a house at (512 ± 460,
        // 300).
        double x0 = 512 + s * 20, y0 = 330, x1 = 512 + s * 460, y1 = 300;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + s * 120, y0 + 70, x1 - s * 140, y1 + 60, x1, y1);
        set_rgb(cr, pal::night, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (int i = 1; i < 12; ++i) {
            // The lamps sit on the string because the same cubic Bézier, with the same control
            // points, is evaluated at t = 1/12 to 11/12. Each lamp is drawn 5 px below its point.
            double t = i / 12.0, u = 1 - t;
            double bx = u * u * u * x0 + 3 * u * u * t * (x0 + s * 120) + 3 * u * t * t * (x1 - s * 140) +
                        t * t * t * x1;
            double by =
                u * u * u * y0 + 3 * u * u * t * (y0 + 70) + 3 * u * t * t * (y1 + 60) + t * t * t * y1;
            cairo_new_path(cr);
            cairo_arc(cr, bx, by + 5, 4, 0, 2 * M_PI);
            set_rgb(cr, lit ? (i % 2 ? pal::candle : pal::amber) : rgb_mix(pal::mist, pal::night, 0.4));
            cairo_fill(cr);
        }
    }
    // The lantern burns and shows its crystals only in the lit version.
    great_lantern(cv, 512, 228, 180, lit, lit);
    if (lit) {
        // A brighter ambient and a big amber pool centred on the lantern.
        light_map(cv, rgb_hex(0x6a6a88),
                  {{512, 260, 700, 560, pal::amber, 0.75},
                   {512, 228, 250, 220, pal::candle, 0.4},
                   {180, 150, 500, 400, pal::frost, 0.15}});
        bloom(cv, 512, 228, 120, 130, pal::candle, 0.45);
        bloom(cv, 512, 240, 420, 380, pal::amber, 0.18);
        // These blooms take a simpler path, straight interpolation with a sine sag, over every
        // other lamp. For i = 6 on the right they give (752, 370), about 8 px from the lamp drawn
        // at (744.5, 368.8).
        for (int s = -1; s <= 1; s += 2)
            for (int i = 1; i < 12; i += 2)
                bloom(cv, 512 + s * (20 + 440 * i / 12.0), 330 + 40 * std::sin(M_PI * i / 12.0), 14, 14,
                      pal::amber, 0.5);
    } else {
        // Unlit, only a cold pool from the upper left.
        light_map(cv, rgb_hex(0x5e6890), {{180, 150, 700, 600, pal::frost, 0.35}});
    }
    snowfall(cv, 0, 0, 1024, 700, 110, 0.8, 2.4, 0.6);
    finish_background(cv, 0.5);
}

// How to play: a parchment sheet with four small pictures; the script places the captions.
void scene_instructions(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // A 90 % night wash under the sheet.
    cairo_set_source_rgba(cr, pal::night.r, pal::night.g, pal::night.b, 0.9);
    cairo_paint(cr);
    // The parchment sheet over most of the canvas.
    framed_panel(cv, 40, 24, 944, 610, 26, 28, Material::Parchment);
    for (int i = 0; i < 4; ++i) {
        // Four cards in a 2 × 2 grid: odd i goes right (x 724), and i ≥ 2 goes down (y 432).
        double cx = (i % 2) ? 724 : 300, cy = (i < 2) ? 214 : 432;
        cairo_new_path(cr);
        path_round_rect(cr, cx - 110, cy - 74, 220, 136, 14);
        shadow_path(cv, 3, 4, 5, 0.5);
        fill_material(cv, Material::NightGlass, cx - 110, cy - 74, 220, 136);
        gold_trim(cv, cx - 110, cy - 74, 220, 136, 3);
        cairo_new_path(cr);
        cairo_save(cr);
        // Each small picture is clipped to the card's inner edge, 2 px inside the trim.
        path_round_rect(cr, cx - 108, cy - 72, 216, 132, 12);
        cairo_clip(cr);
        switch (i) {
        case 0: {
            // Look around: a magnifier over a little house.
            house_front(cv, cx - 60, cy + 50, 80, 60, rgb_mix(pal::teal, pal::deep, 0.4), 1.0, true);
            // The magnifier: a pale lens with a gold rim and a wooden handle to its lower right.
            cairo_new_path(cr);
            cairo_arc(cr, cx + 30, cy - 10, 34, 0, 2 * M_PI);
            set_rgb(cr, pal::frost, 0.25);
            cairo_fill_preserve(cr);
            set_rgb(cr, pal::gold);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx + 54, cy + 14);
            cairo_line_to(cr, cx + 90, cy + 50);
            set_rgb(cr, pal::wood_lit);
            cairo_set_line_width(cr, 12);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            break;
        }
        case 1: {
            // Use what you carry: a key flying up from the strip to a lock.
            cairo_new_path(cr);
            // A strip of wood along the card's bottom, with an arched door to the right.
            cairo_rectangle(cr, cx - 108, cy + 36, 216, 30);
            fill_material(cv, Material::Wood, cx - 108, cy + 36, 216, 30);
            cairo_new_path(cr);
            plank_door(cv, cx + 30, cy - 60, 60, 92, true);
            cairo_save(cr);
            // The key is drawn at 0.7 of its design size with its top-left at (cx − 80, cy − 50).
            // Only variant is set on the Params.
            cairo_translate(cr, cx - 80, cy - 50);
            cairo_scale(cr, 0.7, 0.7);
            Params key;
            key.variant = ITEM_PICTURE_BRASS_KEY;
            draw_inventory_item(cv, key);
            cairo_restore(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 10, cy - 10);
            // A dashed curve from the key toward the door's lock.
            cairo_curve_to(cr, cx + 5, cy - 40, cx + 20, cy - 30, cx + 50, cy - 18);
            set_rgb(cr, pal::gold, 0.8);
            cairo_set_line_width(cr, 2.5);
            cairo_set_dash(cr, (const double[]){6, 5}, 2, 0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
            break;
        }
        case 2: {
            // The diary book.
            cairo_new_path(cr);
            // An open book with a spine line down the middle and five lines of writing on each
            // page.
            path_round_rect(cr, cx - 60, cy - 50, 120, 96, 8);
            fill_material(cv, Material::Parchment, cx - 60, cy - 50, 120, 96);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - 50);
            cairo_line_to(cr, cx, cy + 46);
            set_rgb(cr, pal::wood_dark);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            for (int k = 0; k < 5; ++k) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx - 50, cy - 30 + k * 15);
                cairo_line_to(cr, cx - 10, cy - 30 + k * 15);
                cairo_move_to(cr, cx + 10, cy - 30 + k * 15);
                cairo_line_to(cr, cx + 50, cy - 30 + k * 15);
                set_rgb(cr, pal::ink, 0.5);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            break;
        }
        case 3: {
            // The owl with its ring of hint lights.
            for (int k = 0; k < 9; ++k) {
                // Nine lights on an upward arc from 0.15π to 0.85π, stretched to 96 px across and
                // 70 px up, centred 30 px below cy.
                double a = M_PI * (0.15 + 0.7 * k / 8.0);
                glow(cr, cx + 80 * std::cos(a) * 1.2, cy + 30 - 70 * std::sin(a), 9, 9, pal::frost, 0.9);
            }
            cairo_save(cr);
            // The owl at 0.8 of its design size, in front of the ring of lights.
            cairo_translate(cr, cx - 56, cy - 56);
            cairo_scale(cr, 0.8, 0.8);
            draw_owl(cv, Params{});
            cairo_restore(cr);
            break;
        }
        }
        cairo_restore(cr);
    }
    for (double fx : {110.0, 914.0})
        ornament_small_flake(cv, fx, 80, 18);
    // Grain without a vignette.
    add_grain(cv, 0.03);
}

// Grandmother's owl as the dialog shows it: large, on the left half, on a snowy branch in a ghostly glow;
// the rest of the picture is see-through, so the dimmed location shows around it.
void scene_owl_portrait(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // Two soft glows centred on the owl at (270, 430).
    glow(cr, 270, 430, 330, 330, pal::frost, 0.28);
    glow(cr, 270, 430, 200, 200, pal::snow, 0.18);
    // 40 snow dots at random angles, 120 to 300 px from the owl's centre.
    for (int i = 0; i < 40; ++i) {
        double a = cv.rng.range(0, 2 * M_PI), r = cv.rng.range(120, 300);
        glow(cr, 270 + r * std::cos(a), 430 + r * std::sin(a), 2.5, 2.5, pal::snow, cv.rng.range(0.3, 0.8));
    }
    cairo_save(cr);
    // Translate, then scale by 3.3: the owl's design point (71, 60) lands on (270, 430), the
    // centre of the glow.
    cairo_translate(cr, 270 - 71 * 3.3, 430 - 60 * 3.3);
    cairo_scale(cr, 3.3, 3.3);
    draw_owl(cv, Params{});
    cairo_restore(cr);
    // Snow on the branch and a few flakes drifting.
    cairo_new_path(cr);
    // Snow lying on the branch under the owl.
    cairo_move_to(cr, 40, 640);
    cairo_curve_to(cr, 160, 616, 330, 630, 460, 618);
    cairo_curve_to(cr, 330, 640, 160, 640, 40, 652);
    cairo_close_path(cr);
    set_rgb(cr, pal::snow, 0.95);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------
// Sprites. Each is drawn to fill its canvas; the canvas is scaled from a design size where that is easier.

// Scales the drawing so that a design of dw x dh fills the canvas.
void design_size(Canvas& cv, double dw, double dh) {
    // The axes scale separately: a 64 × 64 design on a 128 × 128 canvas gets 2 each way, and a
    // canvas of another shape stretches the design.
    cairo_scale(cv.cr, cv.width / dw, cv.height / dh);
}

void prop_flake(Canvas& cv) {
    // The glow fills the canvas with 1 px to spare on each side.
    glow(cv.cr, cv.width / 2.0, cv.height / 2.0, cv.width / 2.0 - 1, cv.height / 2.0 - 1, pal::snow, 1.0,
         0.25);
}

void prop_window_glow(Canvas& cv) {
    double w = cv.width, h = cv.height;
    // A broad amber glow with a smaller candle core.
    glow(cv.cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, pal::amber, 0.7);
    glow(cv.cr, w / 2, h / 2, w / 4, h / 4, pal::candle, 0.6);
}

// A lantern hanging from a short chain at the top of the canvas.
void prop_hanging_lantern(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 110, 190);
    cairo_new_path(cr);
    // Six chain links spaced 9 px apart from y 6, alternately 4 and 2.5 px wide. new_sub_path
    // keeps each ellipse separate.
    for (int i = 0; i < 6; ++i) {
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 55, 6 + i * 9);
        cairo_scale(cr, i % 2 ? 2.5 : 4, 5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    set_rgb(cr, rgb_mix(pal::night, pal::teal, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // No halo here: it would end at the picture's edges; the location lays an additive glow behind it.
    paint_lantern(cv, 55, 122, 110, 0.0);
}

void prop_lamp_glow(Canvas& cv) {
    double w = cv.width, h = cv.height;
    glow(cv.cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, pal::amber, 0.55);
    glow(cv.cr, w / 2, h / 2, w / 5, h / 5, pal::candle, 0.5);
}

// The attic door opened inwards: stairs going up into warm light, the door's edge on the left.
void prop_door_open(Canvas& cv) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    // The arch is a half circle of radius w/2, so it spans the full width; the straight sides run
    // up to y = w/2, so h must exceed w/2.
    cairo_line_to(cr, 0, w / 2);
    cairo_arc(cr, w / 2, w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_save(cr);
    // The stairs and light are clipped to the opening.
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(g, 0, rgb_mix(pal::amber, pal::candle, 0.3));
    add_stop(g, 0.5, rgb_mix(pal::wood, pal::amber, 0.4));
    add_stop(g, 1, pal::wood_dark);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Eight steps rising from the bottom, 30 px apart, each 4 px narrower on both sides than the
    // one below and lighter the higher it is.
    for (int i = 0; i < 8; ++i) {
        double sy = h - 30 - i * 30;
        cairo_new_path(cr);
        cairo_rectangle(cr, 20 + i * 4, sy, w - 40 - i * 8, 10);
        set_rgb(cr, rgb_mix(pal::wood_lit, pal::candle, 0.15 + i * 0.08));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 20 + i * 4, sy + 10, w - 40 - i * 8, 20);
        set_rgb(cr, rgb_scale(pal::wood, 0.7 + i * 0.05));
        cairo_fill(cr);
    }
    // Warm light at the top of the stairs.
    glow(cr, w / 2, 30, w * 0.8, 80, pal::candle, 0.6);
    // The door itself, swung in against the left jamb.
    cairo_new_path(cr);
    // The door's leaf against the left jamb, clipped to the opening.
    cairo_move_to(cr, 0, w / 2 - 10);
    cairo_line_to(cr, 28, w / 2 + 6);
    cairo_line_to(cr, 28, h - 6);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fill_material(cv, Material::Wood, 0, w / 2 - 10, 28, h);
    cairo_restore(cr);
}

// The cuckoo clock: frame 0 closed, 1 and 2 with the bird out and the pendulum to either side.
void prop_clock(Canvas& cv, int frame) {
    cairo_t* cr = cv.cr;
    design_size(cv, 90, 150);
    // Frame 0 hangs the pendulum straight, frame 1 swings it −0.35 rad, and any other frame +0.35
    // rad.
    double sw = frame == 0 ? 0 : frame == 1 ? -0.35 : 0.35;
    // Pendulum and weights under the case.
    cairo_save(cr);
    // The pivot is at (45, 84), just under the case, so the pendulum swings from there.
    cairo_translate(cr, 45, 84);
    cairo_rotate(cr, sw);
    cairo_new_path(cr);
    cairo_rectangle(cr, -1.5, 0, 3, 48);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 52, 9, 0, 2 * M_PI);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_restore(cr);
    for (double wx : {30.0, 60.0}) {
        cairo_new_path(cr);
        // The right weight hangs 12 px lower than the left (wx > 40 adds 1 × 12).
        cairo_rectangle(cr, wx - 1, 84, 2, 34 + (wx > 40) * 12);
        cairo_rectangle(cr, wx - 5, 118 + (wx > 40) * 12, 10, 20);
        set_rgb(cr, rgb_mix(pal::gold, pal::wood, 0.4));
        cairo_fill(cr);
    }
    // The case: a little house with a roof.
    cairo_new_path(cr);
    // The case: a house shape 70 wide from y 8 to 88.
    cairo_move_to(cr, 10, 88);
    cairo_line_to(cr, 10, 34);
    cairo_line_to(cr, 45, 8);
    cairo_line_to(cr, 80, 34);
    cairo_line_to(cr, 80, 88);
    cairo_close_path(cr);
    shadow_path(cv, 2, 3, 3, 0.6);
    fill_material(cv, Material::Wood, 10, 8, 70, 80);
    cairo_new_path(cr);
    // The roof's dark eaves overhang the case by 6 px on each side.
    cairo_move_to(cr, 4, 38);
    cairo_line_to(cr, 45, 4);
    cairo_line_to(cr, 86, 38);
    cairo_line_to(cr, 80, 40);
    cairo_line_to(cr, 45, 12);
    cairo_line_to(cr, 10, 40);
    cairo_close_path(cr);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    // Dial.
    cairo_new_path(cr);
    // The dial with a gold rim, then two hands.
    cairo_arc(cr, 45, 60, 17, 0, 2 * M_PI);
    set_rgb(cr, pal::parchment);
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 45, 60);
    cairo_line_to(cr, 45, 46);
    cairo_move_to(cr, 45, 60);
    cairo_line_to(cr, 46, 49);
    set_rgb(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The little door, or the bird.
    if (frame == 0) {
        // Closed: a dark wooden door above the dial.
        cairo_new_path(cr);
        cairo_rectangle(cr, 38, 24, 14, 14);
        set_rgb(cr, pal::wood_dark);
        cairo_fill(cr);
    } else {
        cairo_new_path(cr);
        cairo_rectangle(cr, 38, 24, 14, 14);
        set_rgb(cr, pal::night);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_save(cr);
        // The bird is shifted 2 px left on frame 1 and 2 px right on every other open frame.
        cairo_translate(cr, 45 + (frame == 1 ? -2 : 2), 30);
        cairo_scale(cr, 12, 7);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        set_rgb(cr, pal::berry);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 33, 28);
        cairo_line_to(cr, 27, 31);
        cairo_line_to(cr, 33, 32);
        set_rgb(cr, pal::gold);
        cairo_fill(cr);
        glow(cr, 38, 28, 1.5, 1.5, pal::night, 1);
    }
}

// The pieces of the hidden-object scene: each drawn large and clear on nothing, with a soft light rim
// so it reads against the room.
void rim_light(Canvas& cv) {
    // A faint pale outline along the current path (preserved): the object stands out a little.
    glow_path(cv, pal::frost, 0.35, 3, 2);
}

// rim_light runs before the shadow and the fill, so the fill covers whatever of the rim falls
// inside the button.
void prop_button(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 48, 48);
    cairo_new_path(cr);
    cairo_arc(cr, 24, 24, 20, 0, 2 * M_PI);
    rim_light(cv);
    shadow_path(cv, 1.5, 2, 2, 0.6);
    cairo_pattern_t* g = cairo_pattern_create_radial(18, 16, 2, 24, 24, 22);
    add_stop(g, 0, rgb_mix(pal::berry, pal::candle, 0.35));
    add_stop(g, 1, rgb_scale(pal::berry, 0.6));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    cairo_arc(cr, 24, 24, 14, 0, 2 * M_PI);
    set_rgb(cr, rgb_scale(pal::berry, 0.5), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        cairo_new_path(cr);
        // The two bits of k pick the hole's corner: bit 0 right or left, bit 1 down or up. This
        // gives four holes 5 px from the centre.
        cairo_arc(cr, 24 + ((k & 1) ? 5 : -5), 24 + ((k & 2) ? 5 : -5), 2.6, 0, 2 * M_PI);
        set_rgb(cr, pal::night);
        cairo_fill(cr);
    }
    // A glint on the button's upper left.
    glint_arc(cr, 24, 24, 16);
}

void prop_thimble(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 48, 56);
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 50);
    cairo_curve_to(cr, 8, 20, 12, 6, 24, 6);
    cairo_curve_to(cr, 36, 6, 40, 20, 40, 50);
    cairo_close_path(cr);
    rim_light(cv);
    shadow_path(cv, 2, 2, 2, 0.6);
    cairo_pattern_t* g = cairo_pattern_create_linear(8, 0, 40, 0);
    add_stop(g, 0, pal::snow);
    add_stop(g, 0.35, pal::frost);
    add_stop(g, 1, rgb_mix(pal::teal, pal::night, 0.3));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // 5 × 5 dimples, odd rows shifted 2.5 px.
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 5; ++k)
            glow(cr, 14 + k * 5 + (r % 2) * 2.5, 14 + r * 7, 1.3, 1.3, pal::night, 0.6);
    cairo_new_path(cr);
    cairo_rectangle(cr, 7, 46, 34, 6);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
}

void prop_paper_snowflake(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 64, 64);
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 26, 0, 2 * M_PI);
    shadow_path(cv, 2, 2, 3, 0.5);
    // A wider frost flake under a white one gives the white shape a pale edge.
    paint_snowflake(cr, 32, 32, 27, 0.1, pal::frost, 0.5, 9);
    paint_snowflake(cr, 32, 32, 26, 0.1, pal::snow, 1.0, 6);
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 6, 0, 2 * M_PI);
    set_rgb(cr, pal::snow);
    cairo_fill(cr);
}

void prop_candle(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 44, 96);
    cairo_new_path(cr);
    // The candle's body; the wick, the holder and the handle follow.
    path_round_rect(cr, 13, 16, 18, 66, 3);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.5);
    fill_vertical(cr, 16, 82, pal::snow, rgb_mix(pal::parchment, pal::amber, 0.3));
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 16);
    cairo_line_to(cr, 22, 8);
    set_rgb(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 22, 84);
    cairo_scale(cr, 20, 6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The handle loop on the holder's right side (−π/2 to π/2).
    cairo_arc(cr, 38, 80, 6, -M_PI / 2, M_PI / 2);
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void prop_feather(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 96, 52);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 44);
    cairo_curve_to(cr, 30, 10, 70, 2, 92, 8);
    cairo_curve_to(cr, 76, 24, 50, 44, 6, 44);
    cairo_close_path(cr);
    rim_light(cv);
    shadow_path(cv, 2, 2, 3, 0.5);
    fill_vertical(cr, 6, 44, rgb_mix(pal::snow, pal::parchment, 0.3), rgb_mix(pal::mist, pal::wood_lit, 0.4));
    // Six barbs, from 20 % to 85 % along the vane.
    for (int i = 0; i < 6; ++i) {
        double t = 0.2 + i * 0.13;
        cairo_new_path(cr);
        cairo_move_to(cr, 10 + 80 * t, 42 - 36 * t);
        cairo_line_to(cr, 6 + 80 * t, 44 - 28 * t + 10);
        set_rgb(cr, pal::wood, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The shaft, drawn over the barbs.
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 46);
    cairo_curve_to(cr, 34, 30, 62, 18, 92, 8);
    set_rgb(cr, pal::parchment);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

void prop_teacup(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 72, 58);
    // The saucer, drawn first so the cup stands on it.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 34, 50);
    cairo_scale(cr, 32, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    shadow_path(cv, 2, 2, 3, 0.5);
    fill_vertical(cr, 43, 57, pal::snow, pal::frost);
    cairo_new_path(cr);
    // The cup's body, with rim light.
    cairo_move_to(cr, 12, 14);
    cairo_line_to(cr, 56, 14);
    cairo_curve_to(cr, 54, 38, 46, 48, 34, 48);
    cairo_curve_to(cr, 22, 48, 14, 38, 12, 14);
    cairo_close_path(cr);
    rim_light(cv);
    fill_vertical(cr, 14, 48, pal::snow, rgb_mix(pal::frost, pal::teal, 0.2));
    cairo_new_path(cr);
    cairo_arc(cr, 60, 26, 8, -M_PI / 2, M_PI / 2);
    set_rgb(cr, pal::snow);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Four blue dots across the cup.
    for (int k = 0; k < 4; ++k)
        glow(cr, 20 + k * 9.5, 28, 3, 3, rgb_hex(0x3a5f9a), 0.9);
    cairo_new_path(cr);
    // The tea's surface at the cup's rim.
    cairo_save(cr);
    cairo_translate(cr, 34, 14);
    cairo_scale(cr, 22, 4);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, rgb_mix(pal::amber, pal::wood, 0.5));
    cairo_fill(cr);
}

void prop_spool(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 56, 64);
    cairo_new_path(cr);
    cairo_rectangle(cr, 14, 12, 28, 40);
    rim_light(cv);
    shadow_path(cv, 2, 2, 3, 0.5);
    set_rgb(cr, pal::berry);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        cairo_move_to(cr, 14, 14 + i * 3.2);
        cairo_line_to(cr, 42, 15 + i * 3.2);
    }
    set_rgb(cr, rgb_mix(pal::berry, pal::candle, 0.3), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Top and bottom flanges, shaded left to right.
    for (double y : {8.0, 56.0}) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 28, y);
        cairo_scale(cr, 22, 6);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(6, 0, 50, 0);
        add_stop(g, 0, pal::wood_lit);
        add_stop(g, 1, pal::wood_dark);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_new_path(cr);
    // A loose end of thread hanging down on the right.
    cairo_move_to(cr, 42, 36);
    cairo_curve_to(cr, 52, 40, 48, 52, 54, 60);
    set_rgb(cr, pal::berry);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void prop_mitten(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 64, 76);
    cairo_new_path(cr);
    // The mitten's outline, with the thumb on the right.
    cairo_move_to(cr, 16, 70);
    cairo_line_to(cr, 14, 34);
    cairo_curve_to(cr, 14, 10, 46, 6, 48, 30);
    cairo_line_to(cr, 50, 40);
    cairo_curve_to(cr, 60, 34, 64, 46, 52, 54);
    cairo_line_to(cr, 48, 70);
    cairo_close_path(cr);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.5);
    fill_vertical(cr, 8, 70, rgb_mix(pal::berry, pal::candle, 0.2), rgb_scale(pal::berry, 0.7));
    cairo_new_path(cr);
    // A white cuff and a white star.
    cairo_rectangle(cr, 15, 58, 34, 12);
    set_rgb(cr, pal::snow);
    cairo_fill(cr);
    cairo_new_path(cr);
    path_star(cr, 31, 36, 8, 3, 6, 0);
    set_rgb(cr, pal::snow, 0.9);
    cairo_fill(cr);
}

void prop_sleigh_bell(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 60, 60);
    cairo_new_path(cr);
    // The bell's body with a radial shine at the upper left.
    cairo_arc(cr, 30, 34, 20, 0, 2 * M_PI);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.6);
    cairo_pattern_t* g = cairo_pattern_create_radial(22, 26, 2, 30, 34, 22);
    add_stop(g, 0, pal::candle);
    add_stop(g, 0.5, pal::gold);
    add_stop(g, 1, rgb_scale(pal::amber, 0.5));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 40);
    cairo_line_to(cr, 42, 40);
    set_rgb(cr, pal::night);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 30, 44, 3.5, 0, 2 * M_PI);
    set_rgb(cr, pal::night);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The loop on top (angles π to 2π).
    cairo_arc(cr, 30, 12, 6, M_PI, 2 * M_PI);
    set_rgb(cr, pal::berry);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void prop_acorn(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 48, 56);
    cairo_new_path(cr);
    // The nut; the cap is drawn over its top.
    cairo_move_to(cr, 10, 24);
    cairo_curve_to(cr, 10, 44, 18, 52, 24, 54);
    cairo_curve_to(cr, 30, 52, 38, 44, 38, 24);
    cairo_close_path(cr);
    rim_light(cv);
    shadow_path(cv, 2, 2, 3, 0.5);
    fill_vertical(cr, 24, 54, rgb_mix(pal::wood_lit, pal::amber, 0.4), pal::wood);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 26);
    cairo_curve_to(cr, 6, 8, 42, 8, 42, 26);
    cairo_close_path(cr);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
    // Two rows of six scale marks on the cap.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 6; ++k)
            glow(cr, 11 + k * 5.2 + r * 2.5, 16 + r * 5, 2, 1.6, pal::wood_lit, 0.8);
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 10);
    cairo_line_to(cr, 26, 2);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void prop_tin_soldier(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 50, 100);
    // The whole figure's outline is built once for the rim light and shadow; each part is then
    // filled on its own.
    cairo_new_path(cr);
    cairo_rectangle(cr, 13, 8, 24, 22);
    cairo_rectangle(cr, 12, 40, 26, 30);
    cairo_rectangle(cr, 14, 70, 9, 24);
    cairo_rectangle(cr, 27, 70, 9, 24);
    cairo_arc(cr, 25, 36, 8, 0, 2 * M_PI);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.6);
    cairo_new_path(cr);
    cairo_rectangle(cr, 13, 8, 24, 22);
    set_rgb(cr, pal::ink);
    cairo_fill(cr);
    // The face is drawn over the hat's lower edge: the hat ends at 30, and the face covers 28 to
    // 44.
    cairo_new_path(cr);
    cairo_arc(cr, 25, 36, 8, 0, 2 * M_PI);
    set_rgb(cr, rgb_hex(0xf3d2b3));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The tunic, with gold cross-straps over it.
    cairo_rectangle(cr, 12, 44, 26, 28);
    set_rgb(cr, pal::berry);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 14, 72, 9, 22);
    cairo_rectangle(cr, 27, 72, 9, 22);
    set_rgb(cr, rgb_hex(0x2a3a6a));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 25, 44);
    cairo_line_to(cr, 25, 72);
    cairo_move_to(cr, 12, 58);
    cairo_line_to(cr, 38, 58);
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // A thin frost-coloured bar at the figure's right side.
    cairo_rectangle(cr, 40, 20, 4, 60);
    set_rgb(cr, pal::frost);
    cairo_fill(cr);
}

void prop_spinning_top(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 80, 80);
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 76);
    cairo_line_to(cr, 8, 40);
    cairo_curve_to(cr, 8, 22, 72, 22, 72, 40);
    cairo_close_path(cr);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.6);
    // clip_preserve keeps the outline, so the bands below stay inside the top.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const Rgb bands[] = {pal::berry, pal::gold, rgb_hex(0x3a5f9a), pal::snow};
    // Eight bands of 7 px from y 22 down, cycling four colours.
    for (int i = 0; i < 8; ++i) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 22 + i * 7, 80, 7);
        set_rgb(cr, bands[i % 4]);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 36, 8, 8, 22);
    set_rgb(cr, pal::wood);
    cairo_fill(cr);
}

void prop_rag_doll(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 80, 110);
    // Dress and head in one outline for the rim light and shadow.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 36);
    cairo_line_to(cr, 14, 96);
    cairo_line_to(cr, 66, 96);
    cairo_close_path(cr);
    cairo_arc(cr, 40, 26, 18, 0, 2 * M_PI);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.6);
    // The dress, then the feet, arms and face.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 36);
    cairo_line_to(cr, 14, 96);
    cairo_line_to(cr, 66, 96);
    cairo_close_path(cr);
    fill_vertical(cr, 36, 96, rgb_hex(0x3a5f9a), rgb_hex(0x24375a));
    cairo_new_path(cr);
    cairo_rectangle(cr, 20, 94, 10, 12);
    cairo_rectangle(cr, 50, 94, 10, 12);
    set_rgb(cr, pal::snow);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 26, 50);
    cairo_line_to(cr, 6, 68);
    cairo_move_to(cr, 54, 50);
    cairo_line_to(cr, 74, 68);
    set_rgb(cr, rgb_hex(0xf3d2b3));
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 40, 26, 17, 0, 2 * M_PI);
    set_rgb(cr, rgb_hex(0xf3d2b3));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The hair, a thick arc over the top of the head (1.05π to 1.95π).
    cairo_arc(cr, 40, 20, 19, M_PI * 1.05, M_PI * 1.95);
    set_rgb(cr, rgb_mix(pal::amber, pal::berry, 0.4));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // Eyes 6 px either side of centre, and a smile below them.
    for (int s = -1; s <= 1; s += 2)
        glow(cr, 40 + s * 6, 26, 2.2, 2.2, pal::ink, 1);
    cairo_new_path(cr);
    cairo_arc(cr, 40, 31, 5, 0.2 * M_PI, 0.8 * M_PI);
    set_rgb(cr, pal::berry);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The music box opened on the table, with the letter and the map piece inside (Grandmother's room).
void prop_box_open(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 180, 150);
    // A warm glow behind the box.
    glow(cr, 90, 80, 88, 70, pal::candle, 0.35);
    cairo_new_path(cr);
    // The open lid, a trapezoid, with its mirror inside.
    cairo_move_to(cr, 30, 88);
    cairo_line_to(cr, 40, 20);
    cairo_line_to(cr, 140, 20);
    cairo_line_to(cr, 150, 88);
    cairo_close_path(cr);
    shadow_path(cv, 3, 4, 4, 0.6);
    fill_material(cv, Material::Wood, 30, 20, 120, 68);
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 84);
    cairo_line_to(cr, 48, 30);
    cairo_line_to(cr, 132, 30);
    cairo_line_to(cr, 140, 84);
    cairo_close_path(cr);
    set_rgb(cr, rgb_mix(pal::frost, pal::teal, 0.3));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The body, with a berry lining strip along its open top.
    path_round_rect(cr, 22, 88, 136, 54, 5);
    shadow_path(cv, 3, 4, 4, 0.7);
    fill_material(cv, Material::Wood, 22, 88, 136, 54);
    gold_trim(cv, 22, 88, 136, 54, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 88);
    cairo_line_to(cr, 158, 88);
    cairo_line_to(cr, 148, 100);
    cairo_line_to(cr, 32, 100);
    cairo_close_path(cr);
    set_rgb(cr, rgb_scale(pal::berry, 0.6));
    cairo_fill(cr);
    ornament_small_flake(cv, 90, 118, 12);
}

void prop_letter(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 80, 60);
    cairo_new_path(cr);
    // The envelope, a slightly skewed quad.
    cairo_move_to(cr, 6, 14);
    cairo_line_to(cr, 72, 6);
    cairo_line_to(cr, 76, 50);
    cairo_line_to(cr, 10, 56);
    cairo_close_path(cr);
    rim_light(cv);
    shadow_path(cv, 2, 3, 3, 0.6);
    fill_material(cv, Material::Parchment, 6, 6, 70, 50);
    // The flap's V, meeting at the seal.
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 14);
    cairo_line_to(cr, 42, 34);
    cairo_line_to(cr, 72, 6);
    set_rgb(cr, rgb_mix(pal::parchment, pal::wood, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // A berry wax seal with a small highlight.
    cairo_arc(cr, 42, 34, 7, 0, 2 * M_PI);
    set_rgb(cr, pal::berry);
    cairo_fill(cr);
    glow(cr, 40, 32, 2, 2, pal::candle, 0.7);
}

void prop_keyhole_glow(Canvas& cv) {
    double w = cv.width, h = cv.height;
    glow(cv.cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, pal::amber, 0.45);
    cairo_new_path(cv.cr);
    // A bright ring at 0.3 of the width around the centre.
    cairo_arc(cv.cr, w / 2, h / 2, w * 0.3, 0, 2 * M_PI);
    set_rgb(cv.cr, pal::candle, 0.9);
    cairo_set_line_width(cv.cr, 4);
    cairo_stroke(cv.cr);
}

// The winding key put into the keyhole, seen end on: its butterfly bow turns about the keyhole, which is
// the picture's centre, so turning the picture turns the key.
void prop_key_in(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 110, 110);
    cairo_new_path(cr);
    // The bow: two ellipses 28 px either side of the centre plus a bar between them, in one path
    // with one gradient and one outline.
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 55 + s * 28, 55);
        cairo_scale(cr, 24, 30);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    cairo_rectangle(cr, 40, 47, 30, 16);
    shadow_path(cv, 3, 4, 4, 0.6);
    cairo_pattern_t* g = cairo_pattern_create_linear(20, 20, 90, 90);
    add_stop(g, 0, pal::candle);
    add_stop(g, 0.45, pal::gold);
    add_stop(g, 1, rgb_scale(pal::amber, 0.5));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_rgb(cr, pal::wood_dark, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Openings in the two wings of the bow.
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 55 + s * 30, 55);
        cairo_scale(cr, 10, 14);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        set_rgb(cr, pal::night, 0.85);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // The hub at (55, 55), the design's centre.
    cairo_arc(cr, 55, 55, 9, 0, 2 * M_PI);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    glow(cr, 44, 40, 6, 10, pal::snow, 0.6);
}

// The star wheel behind the music box's window: brass with six teeth, turned by the spring.
void prop_gear(Canvas& cv) {
    cairo_t* cr = cv.cr;
    design_size(cv, 128, 128);
    cairo_new_path(cr);
    // The toothed rim, filled brass with a radial shine at the upper left.
    path_star(cr, 64, 64, 58, 40, 12, 0);
    cairo_pattern_t* g = cairo_pattern_create_radial(50, 50, 4, 64, 64, 60);
    add_stop(g, 0, pal::candle);
    add_stop(g, 0.5, pal::gold);
    add_stop(g, 1, rgb_scale(pal::amber, 0.5));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Six holes every 60°, 24 px from the centre.
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        cairo_new_path(cr);
        cairo_arc(cr, 64 + 24 * std::cos(a), 64 + 24 * std::sin(a), 8, 0, 2 * M_PI);
        set_rgb(cr, pal::night, 0.8);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 64, 64, 10, 0, 2 * M_PI);
    set_rgb(cr, pal::wood_dark);
    cairo_fill(cr);
}

// A trail of warm light through the open gate: the way the map shows.
void prop_gate_glow(Canvas& cv) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    glow(cr, w / 2, h * 0.45, w / 2 - 2, h * 0.4, pal::amber, 0.35);
    // Five spots from t = 0 at 0.9 h up to t = 1 at 0.2 h, shrinking from 10 × 6 to 5 × 3 and
    // wandering up to 16 px sideways.
    for (int i = 0; i < 5; ++i) {
        double t = i / 4.0;
        glow(cr, w / 2 + 16 * std::sin(t * 5), h * 0.9 - t * h * 0.7, 10 - t * 5, 6 - t * 3, pal::candle,
             0.85);
    }
}

// Five frost crystals set into the crown of the great lantern.
void prop_lantern_crystals(Canvas& cv) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    glow(cr, w / 2, h * 0.55, w / 2 - 2, h * 0.4, pal::frost, 0.55);
    // Five crystals 0.4 rad apart around straight up, on an arc 0.36 w wide centred at 0.72 h.
    // Each is a diamond 0.4 h tall with a shadow, a gradient and a glint.
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + (i - 2) * 0.4, px = w / 2 + std::cos(a) * w * 0.36,
               py = h * 0.72 + std::sin(a) * h * 0.2;
        cairo_new_path(cr);
        cairo_move_to(cr, px, py - h * 0.34);
        cairo_line_to(cr, px + w * 0.07, py);
        cairo_line_to(cr, px, py + h * 0.06);
        cairo_line_to(cr, px - w * 0.07, py);
        cairo_close_path(cr);
        shadow_path(cv, 2, 2, 3, 0.5);
        cairo_pattern_t* g = cairo_pattern_create_linear(px - w * 0.07, 0, px + w * 0.07, 0);
        add_stop(g, 0, pal::snow);
        add_stop(g, 0.5, pal::frost);
        add_stop(g, 1, rgb_mix(pal::frost, pal::teal, 0.5));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        glow(cr, px, py - h * 0.12, 5, 12, pal::snow, 0.8);
    }
}

} // namespace

// ---------------------------------------------------------------------------

void draw_scene(Canvas& cv, const Params& p) {
    // Each case draws one complete picture; a variant outside the enum draws nothing.
    switch (p.variant) {
    case SCENE_MENU: scene_menu(cv); break;
    // Any non-zero a selects the lit room.
    case SCENE_BEDROOM: scene_bedroom(cv, p.a != 0); break;
    case SCENE_SEARCH: scene_search(cv); break;
    case SCENE_TOY_CHEST: scene_toy_chest(cv); break;
    case SCENE_GRAN_ROOM: scene_gran_room(cv); break;
    case SCENE_PORTRAIT: {
        // The close-up of the portrait: the painting in a broad carved frame with a name plate on top.
        cairo_t* cr = cv.cr;
        double w = cv.width;
        // A 92 % night wash, then the broad frame.
        cairo_set_source_rgba(cr, pal::night.r, pal::night.g, pal::night.b, 0.92);
        cairo_paint(cr);
        framed_panel(cv, 60, 20, w - 120, 440, 18, 40, Material::NightGlass);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 100, 60, w - 200, 360);
        cairo_clip(cr);
        // The 288 × 360 painting is centred in the opening: on a 1024-wide canvas it starts at x
        // 368. paint_portrait scales its design by 0.72 both ways.
        paint_portrait(cv, 100 + (w - 200 - 288) / 2, 60, 288, 360);
        cairo_restore(cr);
        cairo_new_path(cr);
        // The name plate, centred at the top over the frame.
        path_round_rect(cr, w / 2 - 170, 4, 340, 44, 10);
        fill_material(cv, Material::Wood, w / 2 - 170, 4, 340, 44);
        gold_trim(cv, w / 2 - 170, 4, 340, 44, 2);
        text_engraved(cv, Face::Serif, 22, "Grandmother Elsbeth", w / 2, 26, pal::gold, pal::amber, 0.2);
        add_grain(cv, 0.03);
        break;
    }
    case SCENE_MUSIC_BOX: scene_music_box(cv); break;
    case SCENE_GARDEN: scene_garden(cv); break;
    case SCENE_SHED: scene_shed(cv); break;
    case SCENE_WELL: scene_well(cv); break;
    case SCENE_SQUARE: scene_square(cv, p.a != 0); break;
    case SCENE_INSTRUCTIONS: scene_instructions(cv); break;
    case SCENE_OWL_PORTRAIT: scene_owl_portrait(cv); break;
    }
}

void draw_prop(Canvas& cv, const Params& p) {
    switch (p.variant) {
    case PROP_FLAKE: prop_flake(cv); break;
    case PROP_OWL:
        // The owl's design is 142 × 117; this scale makes it fill the canvas.
        cairo_scale(cv.cr, cv.width / 142.0, cv.height / 117.0);
        draw_owl(cv, p);
        break;
    case PROP_HANGING_LANTERN: prop_hanging_lantern(cv); break;
    case PROP_WINDOW_GLOW: prop_window_glow(cv); break;
    case PROP_LAMP_GLOW: prop_lamp_glow(cv); break;
    case PROP_DOOR_OPEN: prop_door_open(cv); break;
    // a carries the clock's frame. prop_clock treats 0 and 1 on their own and any other value as
    // the third frame.
    case PROP_CLOCK: prop_clock(cv, (int)p.a); break;
    case PROP_BUTTON: prop_button(cv); break;
    case PROP_THIMBLE: prop_thimble(cv); break;
    case PROP_PAPER_SNOWFLAKE: prop_paper_snowflake(cv); break;
    case PROP_CANDLE: prop_candle(cv); break;
    case PROP_FEATHER: prop_feather(cv); break;
    case PROP_TEACUP: prop_teacup(cv); break;
    case PROP_SPOOL: prop_spool(cv); break;
    case PROP_MITTEN: prop_mitten(cv); break;
    case PROP_SLEIGH_BELL: prop_sleigh_bell(cv); break;
    case PROP_ACORN: prop_acorn(cv); break;
    case PROP_TIN_SOLDIER: prop_tin_soldier(cv); break;
    case PROP_SPINNING_TOP: prop_spinning_top(cv); break;
    case PROP_RAG_DOLL: prop_rag_doll(cv); break;
    case PROP_BOX_OPEN: prop_box_open(cv); break;
    case PROP_LETTER: prop_letter(cv); break;
    case PROP_KEYHOLE_GLOW: prop_keyhole_glow(cv); break;
    case PROP_KEY_IN: prop_key_in(cv); break;
    case PROP_GEAR: prop_gear(cv); break;
    case PROP_GATE_GLOW: prop_gate_glow(cv); break;
    case PROP_LANTERN_CRYSTALS: prop_lantern_crystals(cv); break;
    }
}

void draw_item_sprite(Canvas& cv, const Params& p) {
    // Items are designed on a 128 × 128 square. This scale fits that square to the canvas, so
    // draw_inventory_item needs no size of its own.
    cairo_scale(cv.cr, cv.width / 128.0, cv.height / 128.0);
    draw_inventory_item(cv, p);
}

} // namespace demo
