// Painting helpers of the demo generator (see canvas.h). Pure functions of their arguments and seeds.
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace demo {

// Takes 0xRRGGBB and ignores the top byte; for example 0xFF8000 gives (1, 0.502, 0).
Rgb rgb_hex(uint32_t c) {
    return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
}
// Linear blend: t = 0 gives a and t = 1 gives b; t outside 0..1 is not clamped.
Rgb rgb_mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Only the upper end is clamped, at 1, so k = 0.55 darkens a colour and k = 2 saturates each
// channel at full.
Rgb rgb_scale(Rgb a, double k) {
    return {std::min(1.0, a.r * k), std::min(1.0, a.g * k), std::min(1.0, a.b * k)};
}

// Three xor-shifts on the state, then a multiply of the result; the state itself is not
// multiplied.
uint64_t Rng::next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
}
double Rng::uniform() {
    // The top 53 bits, divided by 2^53, give a value in [0, 1) that never reaches 1.
    return (next() >> 11) * (1.0 / 9007199254740992.0);
}

// Xors in each byte and then multiplies. h is the starting value, so hashes can be chained, and an
// empty string returns h unchanged.
uint64_t hash_string(const std::string& s, uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The canvas owns the ARGB32 surface and its context, and the destructor releases both.
Canvas::Canvas(int w, int h, uint64_t seed) : width(w), height(h), rng(seed) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_font_options_t* fo = cairo_font_options_create();
    // NOTE: no hinting, so glyph outlines do not depend on the font configuration of the machine.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    // Metric hinting is off too, so text advances are not rounded to whole pixels and widths
    // measured here match what is drawn.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    // cairo_set_font_options copies the options, so they can be freed at once.
    cairo_font_options_destroy(fo);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The radius is clamped to half the width and height so the corners cannot overlap; for w = 20, h
// = 10, r = 8 it becomes 5, which makes a pill.
void path_round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    // Starts a fresh sub-path, so the first arc is not joined by a line to an earlier current
    // point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Draws 2 * points vertices, alternating between the outer and inner radius, pi / points apart;
// the -pi / 2 puts the first outer tip straight up when rot = 0. For example, 5 points give 10
// vertices 36 degrees apart.
void path_star(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2) ? r_in : r_out;
        double a = rot + i * M_PI / points - M_PI / 2;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void set_rgb(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void add_stop(cairo_pattern_t* p, double off, Rgb c, double a) {
    cairo_pattern_add_color_stop_rgba(p, off, c.r, c.g, c.b, a);
}

// Scales the unit circle to an rx by ry ellipse and fills it with a radial gradient that goes from
// alpha a at the centre to 0 at the rim. A zero scale would leave cairo with a matrix it cannot
// invert, hence the early return.
void glow(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double a, double core) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    add_stop(p, 0, c, a);
    // With a core, the alpha first eases to 0.85 a at the core radius, and the falloff below
    // starts from there.
    if (core > 0) add_stop(p, core, c, a * 0.85);
    // A smooth falloff: several stops approximate (1 - r^2)^2, which has no visible rim.
    for (int i = 1; i <= 6; ++i) {
        // t steps from core to 1 in six stops, and u rescales that span to 0..1. With core = 0 and
        // i = 3, t = u = 0.5 and k = 0.5625; at i = 6, k = 0, so the rim is transparent.
        double t = core + (1 - core) * i / 6.0;
        double u = (t - core) / (1 - core);
        double k = (1 - u * u) * (1 - u * u);
        add_stop(p, t, c, a * (core > 0 ? 0.85 : 1.0) * k);
    }
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The save and restore keep the translate and scale from leaking into the caller's matrix.
    cairo_restore(cr);
}

// Three box blurs approximate a Gaussian; alpha-premultiplied data blurs correctly channel by channel.
void blur_surface(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    // Flushing before reading the pixels and marking them dirty after writing lets cairo see the
    // direct changes.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<int> line(std::max(w, h) * 4);
    // Sized for the longer of a row or a column, since the same buffer serves both.
    std::vector<unsigned char> tmp(std::max(w, h) * 4);
    // Copies n pixels, step bytes apart, into tmp and then runs a sliding sum over 2 * radius + 1
    // pixels, repeating the edge pixel past either end. With radius 2, the first output is (3 * p0
    // + p1 + p2) / 5.
    auto pass = [&](unsigned char* base, int n, int step) {
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 4; ++c)
                tmp[k * 4 + c] = base[k * step + c];
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += tmp[std::clamp(k, 0, n - 1) * 4 + c];
            for (int k = 0; k < n; ++k) {
                base[k * step + c] = (unsigned char)(sum / (2 * radius + 1));
                // Slides the window by adding the pixel entering at k + radius + 1 and removing
                // the one leaving at k - radius, both clamped to the line; the division truncates.
                sum += tmp[std::min(k + radius + 1, n - 1) * 4 + c] - tmp[std::max(k - radius, 0) * 4 + c];
            }
        }
    };
    // Each of the three rounds blurs all rows with a 4-byte step and then all columns with a
    // stride step.
    for (int it = 0; it < 3; ++it) {
        for (int y = 0; y < h; ++y)
            pass(data + y * stride, w, 4);
        for (int x = 0; x < w; ++x)
            pass(data + x * 4, h, stride);
    }
    cairo_surface_mark_dirty(s);
}

// Draws with `draw` on a scratch surface that covers the device box of the user-space rectangle
// (x1, y1)-(x2, y2) grown by margin, blurs it and paints it onto the canvas. The scratch context has the
// canvas's current matrix, so `draw` works in the same coordinates as the caller.
static void blurred_layer(Canvas& cv, double x1, double y1, double x2, double y2, double margin, int radius,
                          const std::function<void(cairo_t*)>& draw) {
    // All four corners are transformed, because under a rotated matrix any corner can be the
    // extreme in device space.
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    double bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cv.cr, &xs[i], &ys[i]);
        bx0 = std::min(bx0, xs[i]), by0 = std::min(by0, ys[i]);
        bx1 = std::max(bx1, xs[i]), by1 = std::max(by1, ys[i]);
    }
    // Rounds outward, then clamps to the canvas; a box left empty draws nothing.
    int ix0 = std::max(0, (int)std::floor(bx0 - margin)), iy0 = std::max(0, (int)std::floor(by0 - margin));
    int ix1 = std::min(cv.width, (int)std::ceil(bx1 + margin)),
        iy1 = std::min(cv.height, (int)std::ceil(by1 + margin));
    if (ix1 <= ix0 || iy1 <= iy0) return;
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ix1 - ix0, iy1 - iy0);
    cairo_t* c = cairo_create(m);
    cairo_matrix_t mtx, shift;
    cairo_get_matrix(cv.cr, &mtx);
    cairo_matrix_init_translate(&shift, -ix0, -iy0);
    // The canvas matrix is applied first and the shift second, so device pixel (ix0, iy0) lands at
    // (0, 0) of the scratch surface.
    cairo_matrix_multiply(&mtx, &mtx, &shift);
    cairo_set_matrix(c, &mtx);
    draw(c);
    // The scratch context is gone before the blur, so all its drawing is on the surface.
    cairo_destroy(c);
    blur_surface(m, radius);
    cairo_save(cv.cr);
    // Identity matrix, so the scratch is placed in device pixels at the same offset it was cut
    // from.
    cairo_identity_matrix(cv.cr);
    cairo_set_source_surface(cv.cr, m, ix0, iy0);
    cairo_paint(cv.cr);
    cairo_restore(cv.cr);
    cairo_surface_destroy(m);
}

// Shadows the caller's current path without consuming it: a half-bright night fill offset by dx,
// dy, then blurred. pad = ceil(2 * blur) and radius = max(1, pad / 3); with blur 4, dx 3 and dy 5,
// pad is 8, the radius is 2 and the margin is 20.
void shadow_path(Canvas& cv, double dx, double dy, double blur, double alpha) {
    int pad = (int)std::ceil(blur * 2);
    double x1, y1, x2, y2;
    cairo_path_extents(cv.cr, &x1, &y1, &x2, &y2);
    // The copy is drawn on the scratch context, and the path on the canvas stays for the caller's
    // own fill.
    cairo_path_t* path = cairo_copy_path(cv.cr);
    blurred_layer(
        cv, x1, y1, x2, y2, pad + std::abs(dx) + std::abs(dy) + 4, std::max(1, pad / 3), [&](cairo_t* c) {
            // The offset is in the caller's user units, because the scratch shares its matrix.
            cairo_translate(c, dx, dy);
            cairo_append_path(c, path);
            cairo_set_source_rgba(c, pal::night.r * 0.5, pal::night.g * 0.5, pal::night.b * 0.5, alpha);
            cairo_fill(c);
        });
    cairo_path_destroy(path);
}

void glow_path(Canvas& cv, Rgb c, double alpha, double width, int radius) {
    double x1, y1, x2, y2;
    cairo_path_extents(cv.cr, &x1, &y1, &x2, &y2);
    cairo_path_t* path = cairo_copy_path(cv.cr);
    // The margin of width + 3 * radius + 4 leaves room for the stroke and the blur spread.
    blurred_layer(cv, x1, y1, x2, y2, width + radius * 3 + 4, radius, [&](cairo_t* g) {
        cairo_append_path(g, path);
        cairo_set_source_rgba(g, c.r, c.g, c.b, alpha);
        cairo_set_line_width(g, width);
        cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
        // Stroke and fill together give the shape widened by width / 2 on each side.
        cairo_stroke_preserve(g);
        cairo_fill(g);
    });
    cairo_path_destroy(path);
}

// Works directly on the premultiplied pixels. The coarse grid has 24-pixel cells plus two extra,
// so the ix + 1 and iy + 1 reads stay inside: at width 1024, cw = 44 and x = 1023 reads columns 42
// and 43.
void add_grain(Canvas& cv, double amount) {
    cairo_surface_flush(cv.surface);
    unsigned char* d = cairo_image_surface_get_data(cv.surface);
    int stride = cairo_image_surface_get_stride(cv.surface);
    // Low-frequency blotches plus fine grain: the blotches give the painted, uneven look.
    int cw = cv.width / 24 + 2, ch = cv.height / 24 + 2;
    std::vector<float> coarse(cw * ch);
    for (float& v : coarse)
        v = (float)cv.rng.range(-1, 1);
    for (int y = 0; y < cv.height; ++y) {
        uint32_t* row = (uint32_t*)(d + y * stride);
        float fy = y / 24.0f;
        int iy = (int)fy;
        float ty = fy - iy;
        for (int x = 0; x < cv.width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Transparent pixels are skipped and draw no random number, so the grain pattern
            // depends on which pixels are covered.
            if (!a) continue;
            float fx = x / 24.0f;
            int ix = (int)fx;
            float tx = fx - ix;
            float c00 = coarse[iy * cw + ix], c10 = coarse[iy * cw + ix + 1];
            float c01 = coarse[(iy + 1) * cw + ix], c11 = coarse[(iy + 1) * cw + ix + 1];
            // Bilinear blend of the four surrounding grid values.
            float blot = (c00 * (1 - tx) + c10 * tx) * (1 - ty) + (c01 * (1 - tx) + c11 * tx) * ty;
            // Fine noise of up to 0.6 plus blotch of up to 0.8, scaled by amount; amount 0.1
            // shifts brightness by at most 14 percent.
            float n = (float)((cv.rng.uniform() * 2 - 1) * 0.6 + blot * 0.8) * (float)amount;
            auto ch_ = [&](int shift) {
                float v = (float)((p >> shift) & 255);
                v = v * (1 + n);
                // Clamping to alpha keeps each premultiplied channel no larger than its alpha.
                return (uint32_t)std::clamp(v, 0.0f, (float)a) << shift;
            };
            row[x] = (a << 24) | ch_(16) | ch_(8) | ch_(0);
        }
    }
    cairo_surface_mark_dirty(cv.surface);
}

void vignette(Canvas& cv, double strength, Rgb c) {
    cairo_t* cr = cv.cr;
    cairo_save(cr);
    double w = cv.width, h = cv.height;
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.45, h * 0.4, std::min(w, h) * 0.25, w * 0.5,
                                                     h * 0.5, std::hypot(w, h) * 0.6);
    add_stop(p, 0, c, 0);
    add_stop(p, 1, c, strength);
    cairo_set_source(cr, p);
    // ATOP keeps the canvas's own alpha, so the darkening lands only on painted pixels and
    // transparent areas stay transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void fill_material(Canvas& cv, Material m, double x, double y, double w, double h) {
    cairo_t* cr = cv.cr;
    cairo_save(cr);
    // The clip keeps the grain strokes and glows below inside the shape, and the restore lifts it
    // again.
    cairo_clip_preserve(cr);
    // The gradient runs diagonally from (x, y) to (x + 0.35 w, y + h).
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w * 0.35, y + h);
    switch (m) {
    case Material::Wood:
        add_stop(p, 0, pal::wood_lit);
        add_stop(p, 0.45, pal::wood);
        add_stop(p, 1, pal::wood_dark);
        break;
    case Material::Parchment:
        add_stop(p, 0, rgb_mix(pal::parchment, pal::snow, 0.35));
        add_stop(p, 0.6, pal::parchment);
        add_stop(p, 1, rgb_mix(pal::parchment, pal::teal, 0.35));
        break;
    case Material::NightGlass:
        add_stop(p, 0, rgb_mix(pal::dusk, pal::teal, 0.4), 0.94);
        add_stop(p, 0.5, pal::deep, 0.94);
        add_stop(p, 1, pal::night, 0.96);
        break;
    case Material::Ice:
        add_stop(p, 0, pal::snow, 0.95);
        add_stop(p, 0.5, pal::frost, 0.9);
        add_stop(p, 1, rgb_mix(pal::frost, pal::teal, 0.5), 0.9);
        break;
    }
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (m == Material::Wood) {
        // Grain: long wavy strokes along the plank, darker and lighter.
        cairo_set_line_width(cr, 1.0);
        // One grain line per 3 pixels of height, but at least 6; h = 60 gives 20.
        int lines = std::max(6, (int)(h / 3));
        for (int i = 0; i < lines; ++i) {
            double yy = y + cv.rng.range(0, h);
            double amp = cv.rng.range(0.5, 2.5), ph = cv.rng.range(0, 6.28), fr = cv.rng.range(0.01, 0.04);
            cairo_move_to(cr, x, yy);
            for (double xx = x; xx <= x + w; xx += 6)
                cairo_line_to(cr, xx, yy + amp * std::sin(xx * fr + ph));
            bool dark = cv.rng.uniform() < 0.6;
            set_rgb(cr, dark ? pal::wood_dark : pal::wood_lit, cv.rng.range(0.15, 0.35));
            cairo_set_line_width(cr, cv.rng.range(0.6, 1.8));
            cairo_stroke(cr);
        }
    } else if (m == Material::Parchment || m == Material::Ice) {
        // Frost flowers in the corners, very faint.
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the right edge and bit 1 the bottom, so i = 3 is the bottom-right
            // corner.
            double cx = (i & 1) ? x + w : x, cy = (i & 2) ? y + h : y;
            glow(cr, cx, cy, w * 0.35, h * 0.35, pal::snow, m == Material::Ice ? 0.5 : 0.35);
        }
    } else {
        glow(cr, x + w * 0.25, y + h * 0.2, w * 0.7, h * 0.6, pal::teal, 0.25);
    }
    cairo_restore(cr);
}

// Strokes and keeps the current path. It has no save or restore, so the line width and source stay
// set on the context.
void gold_trim(Canvas& cv, double x, double y, double w, double h, double width) {
    cairo_t* cr = cv.cr;
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    add_stop(p, 0, pal::candle);
    add_stop(p, 0.35, pal::gold);
    add_stop(p, 0.7, pal::amber);
    add_stop(p, 1, rgb_scale(pal::amber, 0.55));
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(p);
}

// The layers go from back to front: shadow, wood frame, bevel, dark halo, inner material, inner
// shadow, trim, outer gold line and rivets. Each step that needs a new shape clears the path
// first.
void framed_panel(Canvas& cv, double x, double y, double w, double h, double radius, double rim,
                  Material inner) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    path_round_rect(cr, x, y, w, h, radius);
    // The shadow comes first, so everything after paints over it.
    shadow_path(cv, 3, 5, std::max(4.0, rim * 0.6), 0.7);
    fill_material(cv, Material::Wood, x, y, w, h);
    // Bevel: light on the upper-left edge, shade on the lower-right.
    cairo_pattern_t* bev = cairo_pattern_create_linear(x, y, x + w * 0.3, y + h);
    add_stop(bev, 0, pal::candle, 0.45);
    add_stop(bev, 0.5, pal::candle, 0.0);
    add_stop(bev, 1, pal::night, 0.5);
    cairo_set_source(cr, bev);
    cairo_set_line_width(cr, std::max(2.0, rim * 0.25));
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(bev);
    cairo_new_path(cr);
    // The inner radius shrinks with the rim but stays at least 2; radius 20 and rim 16 give 10.4.
    double ir = std::max(2.0, radius - rim * 0.6);
    path_round_rect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, ir);
    // Inner field sunk into the frame: a dark halo first, then the material.
    cairo_save(cr);
    set_rgb(cr, pal::wood_dark, 0.9);
    cairo_set_line_width(cr, 4);
    // The 4-pixel stroke straddles the field edge, and the material fill covers its inner half,
    // which leaves a 2-pixel dark rim outside the field.
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    fill_material(cv, inner, x + rim, y + rim, w - 2 * rim, h - 2 * rim);
    // Inner shadow along the top-left edge of the field.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The gradient fades out 18 units diagonally from the field's top-left corner.
    cairo_pattern_t* is = cairo_pattern_create_linear(x + rim, y + rim, x + rim + 18, y + rim + 18);
    add_stop(is, 0, pal::night, 0.45);
    add_stop(is, 1, pal::night, 0.0);
    cairo_set_source(cr, is);
    cairo_paint(cr);
    cairo_pattern_destroy(is);
    cairo_restore(cr);
    gold_trim(cv, x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(1.5, rim * 0.16));
    cairo_new_path(cr);
    // Outer gold line just inside the rim edge.
    path_round_rect(cr, x + rim * 0.28, y + rim * 0.28, w - rim * 0.56, h - rim * 0.56,
                    std::max(2.0, radius - rim * 0.28));
    // The save and restore keep the trim's source and line width from reaching the rivets.
    cairo_save(cr);
    gold_trim(cv, x, y, w, h, std::max(1.0, rim * 0.08));
    cairo_restore(cr);
    cairo_new_path(cr);
    // Small gold rivets in the corners.
    for (int i = 0; i < 4; ++i) {
        // The rivets sit 0.62 rim in from each corner, with bits chosen as in the frost corners.
        // The highlight is shifted up and to the left to match the light.
        double cx = (i & 1) ? x + w - rim * 0.62 : x + rim * 0.62;
        double cy = (i & 2) ? y + h - rim * 0.62 : y + rim * 0.62;
        double r = std::max(1.5, rim * 0.16);
        cairo_pattern_t* rp = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, 0, cx, cy, r);
        add_stop(rp, 0, pal::candle);
        add_stop(rp, 0.6, pal::gold);
        add_stop(rp, 1, rgb_scale(pal::amber, 0.6));
        cairo_set_source(cr, rp);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(rp);
    }
}

// Every text helper calls this first, so the font on the context is always the one last selected.
static void select_face(cairo_t* cr, Face f, double size) {
    switch (f) {
    case Face::Serif:
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        break;
    case Face::SerifItalic:
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
        break;
    case Face::Sans:
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        break;
    case Face::Hand:
        cairo_select_font_face(cr, "femkeklaver", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        break;
    }
    cairo_set_font_size(cr, size);
}

double text_width(cairo_t* cr, Face f, double size, const std::string& s) {
    select_face(cr, f, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Advance, not ink width: trailing spaces count, and the centring below uses the same measure.
    return e.x_advance;
}

void text_path(cairo_t* cr, Face f, double size, const std::string& s, double cx, double cy) {
    select_face(cr, f, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Centres by advance horizontally and by half of ascent minus descent vertically, nudged up by
    // 0.08 size. With size 40, ascent 37 and descent 9, the baseline is cy + 14 - 3.2.
    cairo_move_to(cr, cx - e.x_advance / 2, cy + (fe.ascent - fe.descent) / 2 - size * 0.08);
    cairo_text_path(cr, s.c_str());
}

void text_engraved(Canvas& cv, Face f, double size, const std::string& s, double cx, double cy, Rgb fill,
                   Rgb fill2, double glow_alpha) {
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    text_path(cr, f, size, s, cx, cy);
    // The optional amber glow goes down first, behind the text.
    if (glow_alpha > 0) glow_path(cv, pal::amber, glow_alpha, size * 0.12, std::max(2, (int)(size * 0.12)));
    cairo_path_t* path = cairo_copy_path(cr);
    // Dark soft outline below, then the gradient face lit from above.
    cairo_new_path(cr);
    cairo_save(cr);
    // cairo keeps paths in device space, so the appended copy keeps the offset after the restore:
    // (1.8, 2.2) at size 40.
    cairo_translate(cr, 1.0 + size * 0.02, 1.0 + size * 0.03);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    set_rgb(cr, pal::night, 0.75);
    cairo_set_line_width(cr, std::max(1.5, size * 0.06));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    // The unshifted path, for the face.
    cairo_append_path(cr, path);
    // A vertical gradient: half snow at cy - 0.5 size, fill at 0.45 of the way, fill2 at cy + 0.4
    // size.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - size * 0.5, 0, cy + size * 0.4);
    add_stop(p, 0, rgb_mix(fill, pal::snow, 0.5));
    add_stop(p, 0.45, fill);
    add_stop(p, 1, fill2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_path_destroy(path);
}

void paint_snowflake(cairo_t* cr, double cx, double cy, double r, double rot, Rgb c, double a, double width) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    set_rgb(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        for (double t : {0.45, 0.7}) {
            double b = r * (t == 0.45 ? 0.32 : 0.22);
            cairo_move_to(cr, 0, -r * t);
            cairo_line_to(cr, -b * 0.8, -r * t - b);
            cairo_move_to(cr, 0, -r * t);
            cairo_line_to(cr, b * 0.8, -r * t - b);
        }
        cairo_rotate(cr, M_PI / 3);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// One gabled house with lit windows, standing on y = base.
static void house(cairo_t* cr, Rng& rng, double x, double base, double w, double h, Rgb body, double lit) {
    // The gable rises another 0.55 h above the walls.
    double roof = h * 0.55;
    cairo_new_path(cr);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w / 2, base - h - roof);
    cairo_line_to(cr, x + w, base - h);
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    set_rgb(cr, body);
    cairo_fill(cr);
    // Snow on the roof, lit from the upper left.
    cairo_move_to(cr, x - 3, base - h + 2);
    cairo_line_to(cr, x + w / 2, base - h - roof - 2);
    cairo_line_to(cr, x + w + 3, base - h + 2);
    cairo_line_to(cr, x + w / 2, base - h - roof + roof * 0.25);
    cairo_close_path(cr);
    set_rgb(cr, rgb_mix(pal::mist, pal::snow, 0.5), 0.85);
    cairo_fill(cr);
    // Chimney.
    set_rgb(cr, body);
    cairo_rectangle(cr, x + w * 0.68, base - h - roof * 0.9, w * 0.1, roof * 0.5);
    cairo_fill(cr);
    // Two windows if wider than 40, else one. Each window uses one random draw, lit or not, and is
    // lit with chance lit, about 3 in 4 at 0.75.
    int windows = w > 40 ? 2 : 1;
    for (int i = 0; i < windows; ++i) {
        if (rng.uniform() > lit) continue;
        double wx = x + w * (windows == 1 ? 0.5 : 0.3 + 0.4 * i), wy = base - h * 0.55;
        // Windows are at least 3 units wide, with a glow three times their size behind them.
        double ws = std::max(3.0, w * 0.12);
        glow(cr, wx, wy, ws * 3, ws * 3, pal::amber, 0.35);
        cairo_rectangle(cr, wx - ws / 2, wy - ws * 0.6, ws, ws * 1.2);
        set_rgb(cr, pal::candle);
        cairo_fill(cr);
    }
}

// Three stacked triangles, each a quarter h lower and wider (half-widths 0.22, 0.32 and 0.42 h),
// plus a trunk, all filled as one path.
static void pine(cairo_t* cr, double x, double base, double h, Rgb c) {
    cairo_new_path(cr);
    for (int k = 0; k < 3; ++k) {
        double top = base - h + k * h * 0.25, wdt = h * (0.22 + 0.1 * k);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + wdt, top + h * 0.42);
        cairo_line_to(cr, x - wdt, top + h * 0.42);
        cairo_close_path(cr);
    }
    cairo_rectangle(cr, x - h * 0.03, base - h * 0.12, h * 0.06, h * 0.12);
    set_rgb(cr, c);
    cairo_fill(cr);
}

static void mist_band(Canvas& cv, double y, double thickness, double alpha) {
    for (int i = 0; i < 9; ++i) {
        // Nine glows scattered from 0.1 of the width left of the canvas to 0.1 past its right
        // edge, each at 0.5 to 1 times alpha.
        double x = cv.rng.range(-0.1, 1.1) * cv.width;
        glow(cv.cr, x, y + cv.rng.range(-thickness, thickness) * 0.4, cv.width * cv.rng.range(0.2, 0.45),
             thickness, pal::mist, alpha * cv.rng.range(0.5, 1.0));
    }
}

void paint_night_scene(Canvas& cv, double mist_level, bool moon, uint64_t seed) {
    cairo_t* cr = cv.cr;
    // A local generator sets the layout from the seed alone; the mist bands draw from the canvas's
    // own generator.
    Rng rng(seed);
    double w = cv.width, h = cv.height;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(sky, 0, pal::night);
    add_stop(sky, 0.55, pal::deep);
    add_stop(sky, 0.8, rgb_mix(pal::dusk, pal::teal, 0.5));
    add_stop(sky, 1, pal::deep);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Stars, sparse and faint.
    for (int i = 0; i < (int)(w * h / 5000); ++i) {
        double x = rng.range(0, w), y = rng.range(0, h * 0.55);
        double a = rng.range(0.2, 0.8) * (1 - y / (h * 0.6));
        glow(cr, x, y, 2.2, 2.2, pal::snow, a);
    }
    if (moon) {
        // The light comes from the upper left: the moon sits there.
        double mx = w * 0.2, my = h * 0.2, mr = h * 0.07;
        glow(cr, mx, my, mr * 6, mr * 6, pal::frost, 0.18);
        glow(cr, mx, my, mr * 2.2, mr * 2.2, pal::frost, 0.35);
        cairo_pattern_t* mp = cairo_pattern_create_radial(mx - mr * 0.3, my - mr * 0.3, 0, mx, my, mr);
        add_stop(mp, 0, pal::snow);
        add_stop(mp, 1, pal::frost);
        cairo_set_source(cr, mp);
        cairo_arc(cr, mx, my, mr, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(mp);
    }
    // Far hills, then the village row, then near pines, each layer darker and less misty.
    for (int layer = 0; layer < 3; ++layer) {
        // The layers' bases sit at 0.62, 0.72 and 0.82 h, and their colour moves toward night by
        // 0, 0.38 and 0.76.
        double base = h * (0.62 + layer * 0.1);
        Rgb c = rgb_mix(rgb_mix(pal::teal, pal::dusk, 0.5), pal::night, layer * 0.38);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        double ph = rng.range(0, 6.28);
        // The ridge is sampled every 8 units to 8 past the right edge, as a blend of two sines.
        for (double x = 0; x <= w + 8; x += 8)
            cairo_line_to(cr, x,
                          base - h * 0.04 * std::sin(x / w * 5 + ph) - h * 0.02 * std::sin(x / w * 13));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        set_rgb(cr, c);
        cairo_fill(cr);
        if (layer == 0)
            for (double x = rng.range(0, 40); x < w; x += rng.range(14, 40))
                pine(cr, x, base + h * 0.01, h * rng.range(0.05, 0.09), rgb_mix(c, pal::night, 0.25));
        if (layer == 1) {
            for (double x = rng.range(-20, 20); x < w; x += rng.range(60, 120)) {
                // House widths scale with height, 36 to 60 at 768.
                double hw = rng.range(36, 60) * h / 768;
                house(cr, rng, x, base + h * 0.03, hw, hw * rng.range(0.6, 0.8), rgb_mix(c, pal::night, 0.2),
                      0.75);
            }
        }
        if (layer == 2)
            for (double x = rng.range(0, 80); x < w; x += rng.range(90, 260))
                pine(cr, x, h * 1.02, h * rng.range(0.2, 0.32), rgb_mix(pal::night, pal::deep, 0.3));
        mist_band(cv, base + h * 0.02, h * 0.05, 0.22 * mist_level);
    }
    // Snow on the ground.
    cairo_pattern_t* gnd = cairo_pattern_create_linear(0, h * 0.9, 0, h);
    add_stop(gnd, 0, pal::mist, 0.0);
    add_stop(gnd, 1, pal::mist, 0.3 * mist_level);
    cairo_set_source(cr, gnd);
    cairo_paint(cr);
    cairo_pattern_destroy(gnd);
}

// Unpremultiplies, writes to path + ".tmp" and renames that file into place only after success. It
// returns false with a message in err.
bool write_png_rgba(cairo_surface_t* s, const std::string& path, std::string& err) {
    // NOTE: Cairo's own writer drops the alpha channel of a picture that happens to be opaque; the engine's
    // pictures are always RGBA, so libpng is driven directly (no time chunk: the bytes depend only on the
    // pixels).
    std::filesystem::path p(path);
    std::error_code ec;
    // Errors here are ignored; a missing folder shows up when the file is opened.
    std::filesystem::create_directories(p.parent_path(), ec);
    std::string tmp = path + ".tmp";
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<unsigned char> rows((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t px = *(const uint32_t*)(data + y * stride + x * 4);
            unsigned a = px >> 24;
            unsigned char* o = &rows[((size_t)y * w + x) * 4];
            // Cairo keeps colours premultiplied by alpha; PNG wants them straight.
            for (int c = 0; c < 3; ++c) {
                // c = 0 reads bits 16..23 (red), then green and blue, from the native 32-bit ARGB
                // word.
                unsigned v = (px >> (16 - 8 * c)) & 255;
                // Division with rounding, capped at 255: v = 64 and a = 128 give (16320 + 64) /
                // 128 = 128. With a = 0 the channel is 0.
                o[c] = (unsigned char)(a ? std::min(255u, (v * 255 + a / 2) / a) : 0);
            }
            o[3] = (unsigned char)a;
        }
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        err = "cannot open " + tmp + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on an error, and the same branch also handles a failed setup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        err = "libpng failed writing " + tmp;
        return false;
    }
    png_init_io(png, f);
    // 8 bits per channel, RGBA, no interlacing.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, &rows[(size_t)y * w * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered writes can fail only at close, so its result is checked.
    if (std::fclose(f) != 0) {
        err = "cannot write " + tmp;
        return false;
    }
    std::filesystem::rename(tmp, p, ec);
    if (ec) {
        err = ec.message();
        return false;
    }
    return true;
}

// Two glows sized by s and dimmed by light, then a trapezoid of glass that is narrower at the top.
// A dark outline and a central bar follow, then the roof and base filled together in gold, and
// last the ring.
void paint_lantern(Canvas& cv, double cx, double cy, double s, double light) {
    cairo_t* cr = cv.cr;
    glow(cr, cx, cy + s * 0.05, s * 1.4, s * 1.4, pal::amber, 0.35 * light);
    glow(cr, cx, cy + s * 0.05, s * 0.6, s * 0.6, pal::candle, 0.45 * light);
    double bw = s * 0.42, bh = s * 0.5, top = cy - s * 0.25;
    // Glass body.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - bw * 0.4, top);
    cairo_line_to(cr, cx + bw * 0.4, top);
    cairo_line_to(cr, cx + bw * 0.5, top + bh);
    cairo_line_to(cr, cx - bw * 0.5, top + bh);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, top + bh * 0.55, 0, cx, top + bh * 0.55, bw * 0.7);
    add_stop(g, 0, pal::snow);
    add_stop(g, 0.35, pal::candle);
    add_stop(g, 1, pal::amber);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    // The stroke clears the path, so the bar starts on its own.
    cairo_stroke(cr);
    // Bars of the cage.
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx, top + bh);
    cairo_stroke(cr);
    // Roof and base.
    cairo_move_to(cr, cx - bw * 0.62, top);
    cairo_line_to(cr, cx, top - s * 0.2);
    cairo_line_to(cr, cx + bw * 0.62, top);
    cairo_close_path(cr);
    // Roof and base share one path, so one gradient spans both.
    cairo_rectangle(cr, cx - bw * 0.6, top + bh, bw * 1.2, s * 0.08);
    cairo_pattern_t* m = cairo_pattern_create_linear(cx - bw, top - s * 0.2, cx + bw, top + bh);
    add_stop(m, 0, pal::gold);
    add_stop(m, 1, rgb_scale(pal::amber, 0.45));
    cairo_set_source(cr, m);
    cairo_fill(cr);
    cairo_pattern_destroy(m);
    // Ring to hang it by.
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, std::max(1.0, s * 0.035));
    // Centred 0.05 s above the roof's apex, with radius 0.06 s.
    cairo_arc(cr, cx, top - s * 0.25, s * 0.06, 0, 2 * M_PI);
    cairo_stroke(cr);
}

} // namespace demo
