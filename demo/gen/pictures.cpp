// The recipes of the demo's pictures (see pictures.h). Coordinates are Cairo's: y grows downwards.
// The light always comes from the upper left; shapes get a soft shadow to the lower right.
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace demo {
namespace {

// Shared by the logo and the credits list, so both pictures print the same studio text.
const char* const STUDIO = "Mistlantern Studio";

// A round gold-rimmed medallion with a dark glass face, used for buttons and emblems.
void medallion_base(Canvas& cv, double cx, double cy, double r, double lit) {
    // Draws three layers on the canvas: the shadowed rim disc of radius r, a glass face of radius
    // 0.8 r, and a highlight clipped to that face. For r = 132 the face ends at 105.6, and the
    // logo places its frost ring and clip around that edge. lit blends the face colours from dull
    // (0) toward bright teal and dusk (1).
    cairo_t* cr = cv.cr;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The shadow's offsets and softness grow with r, so a 24-unit button and a 132-unit emblem
    // cast proportionally similar shadows. The arc path stays current for the rim fill that
    // follows.
    shadow_path(cv, r * 0.06 + 1, r * 0.1 + 1, r * 0.2, 0.8);
    // The rim gradient runs diagonally from candle at the upper left to darkened amber at the
    // lower right, matching the upper-left light used throughout.
    cairo_pattern_t* rim = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    add_stop(rim, 0, pal::candle);
    add_stop(rim, 0.4, pal::gold);
    add_stop(rim, 1, rgb_scale(pal::amber, 0.45));
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    double ir = r * 0.8;
    cairo_arc(cr, cx, cy, ir, 0, 2 * M_PI);
    // The focus sits up and left of the centre, and the outer circle is 1.1 ir, so the face edge
    // falls at about 0.91 of the gradient, just short of the night stop.
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - ir * 0.35, cy - ir * 0.4, 0, cx, cy, ir * 1.1);
    add_stop(face, 0, rgb_mix(pal::dusk, pal::teal, 0.5 + 0.3 * lit));
    add_stop(face, 0.7, rgb_mix(pal::deep, pal::dusk, lit));
    add_stop(face, 1, pal::night);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // Glass highlight, upper left.
    cairo_save(cr);
    // The clip is scoped by the save and restore around it, so later drawing is not confined to
    // the face.
    cairo_arc(cr, cx, cy, ir, 0, 2 * M_PI);
    cairo_clip(cr);
    glow(cr, cx - ir * 0.45, cy - ir * 0.5, ir * 0.6, ir * 0.35, pal::snow, 0.35);
    cairo_restore(cr);
}

void icon_check(cairo_t* cr, double cx, double cy, double s, Rgb c, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.5, cy + s * 0.02);
    cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.15, cx - s * 0.2, cy + s * 0.3, cx - s * 0.12, cy + s * 0.45);
    cairo_curve_to(cr, cx + s * 0.05, cy + s * 0.05, cx + s * 0.25, cy - s * 0.25, cx + s * 0.55,
                   cy - s * 0.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_rgb(cr, pal::night, 0.8);
    cairo_set_line_width(cr, width + 3);
    // stroke_preserve keeps the path, so the second, narrower stroke traces exactly the same
    // curve.
    cairo_stroke_preserve(cr);
    set_rgb(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Two slightly bowed diagonals from corner to corner at ±0.42 s, stroked dark and then coloured as
// in icon_check. Only the cap is set here, so the line join stays whatever the context already
// holds.
void icon_cross(cairo_t* cr, double cx, double cy, double s, Rgb c, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.42, cy - s * 0.42);
    cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.12, cx + s * 0.1, cy + s * 0.12, cx + s * 0.42,
                   cy + s * 0.42);
    cairo_move_to(cr, cx + s * 0.42, cy - s * 0.42);
    cairo_curve_to(cr, cx + s * 0.12, cy - s * 0.1, cx - s * 0.12, cy + s * 0.1, cx - s * 0.42,
                   cy + s * 0.42);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, pal::night, 0.8);
    cairo_set_line_width(cr, width + 3);
    cairo_stroke_preserve(cr);
    set_rgb(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Ice-blue snowflake ornament with a faint glow.
void ornament_flake(Canvas& cv, double cx, double cy, double r, double a = 1.0) {
    // Layers a frost glow 1.6 r wide, a dark copy of the flake one unit right and 1.5 down as its
    // shadow, then the frost flake itself. a scales every alpha, so a = 0.8 dims the whole
    // ornament evenly. Stroke widths never fall below 1.
    glow(cv.cr, cx, cy, r * 1.6, r * 1.6, pal::frost, 0.25 * a);
    paint_snowflake(cv.cr, cx + 1, cy + 1.5, r, 0, pal::night, 0.5 * a, std::max(1.0, r * 0.12));
    paint_snowflake(cv.cr, cx, cy, r, 0, pal::frost, 0.95 * a, std::max(1.0, r * 0.1));
}

// A frost fern: a branching crystal growing from (x, y) in direction ang.
void frost_fern(cairo_t* cr, Rng& rng, double x, double y, double ang, double len, int depth) {
    // Recursion stops at depth 0 or when a branch would be shorter than 3 units, which bounds the
    // work even for long starting lengths.
    if (depth <= 0 || len < 3) return;
    double x2 = x + len * std::cos(ang), y2 = y + len * std::sin(ang);
    // Only adds segments to the current path. The caller chooses the colour and strokes once, so a
    // whole fern or a whole set of ferns costs a single stroke.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x2, y2);
    // Three to five pairs of side branches: uniform() times 3 truncates to 0, 1 or 2 while
    // uniform() stays below 1.
    int n = 3 + (int)(rng.uniform() * 3);
    for (int i = 1; i <= n; ++i) {
        // Branch points are spread evenly along the segment and never sit at its ends: with n = 3
        // they fall at 1/4, 1/2 and 3/4.
        double t = i / (double)(n + 1);
        double bx = x + (x2 - x) * t, by = y + (y2 - y) * t;
        // Side branches shrink toward the tip. For len 40, the first of three (t = 0.25) is 40 ×
        // 0.45 × 0.875 = 15.75 long and the last (t = 0.75) is 11.25.
        double bl = len * 0.45 * (1 - t * 0.5);
        // Each pair leaves at about ±1 radian (roughly 57°) with up to 0.2 of jitter. The random
        // draws happen in a fixed order, so the same generator state always grows the same fern.
        frost_fern(cr, rng, bx, by, ang + 1.0 + rng.range(-0.2, 0.2), bl, depth - 1);
        frost_fern(cr, rng, bx, by, ang - 1.0 + rng.range(-0.2, 0.2), bl, depth - 1);
    }
    // The stem continues from the segment's end at 0.6 of its length, with a small random bend.
    frost_fern(cr, rng, x2, y2, ang + rng.range(-0.3, 0.3), len * 0.6, depth - 1);
}

// The pointer arrow of the cursors, tip at (0, 0), pointing to the upper left.
void path_pointer(cairo_t* cr, double s) {
    // The outline is scaled by s. At s = 1 it reaches 30 units right and 47 down, which is why the
    // callers' body gradient for the pointer runs from 0 to 47. The path is closed but not drawn
    // here.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 40 * s);
    cairo_line_to(cr, 10 * s, 31 * s);
    cairo_line_to(cr, 18 * s, 47 * s);
    cairo_line_to(cr, 25 * s, 44 * s);
    cairo_line_to(cr, 17 * s, 28 * s);
    cairo_line_to(cr, 30 * s, 28 * s);
    cairo_close_path(cr);
}

// Fills the current path as a cursor body: soft shadow, gradient, dark outline, a highlight edge.
void cursor_body(Canvas& cv, Rgb top, Rgb bottom, double y0, double y1) {
    // Expects the caller to have built the path. The shadow is laid first so the body covers it. A
    // vertical gradient from y0 to y1 then fills the shape, and a 2.2-unit dark outline is
    // stroked. The path is cleared at the end, so each call draws one shape.
    cairo_t* cr = cv.cr;
    shadow_path(cv, 3, 4, 5, 0.75);
    // Cairo fixes a pattern to the user space in force when it becomes the source. Callers
    // therefore give y0 and y1 in whatever frame is current when they call this.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    add_stop(g, 0, top);
    add_stop(g, 1, bottom);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_rgb(cr, pal::night, 0.9);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_translate(cr, 1.5, 1.5);
    cairo_restore(cr);
    cairo_new_path(cr);
}

// The tip is at x 24 and the barbs at y ±20. The shaft bends down-left from the head and ends at x
// -24, so the shape fits a 48 × 40 box around the origin that callers scale and rotate.
void arrow_shape(cairo_t* cr) {
    // Points right, centred on the origin.
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 0);
    cairo_line_to(cr, 2, -20);
    cairo_line_to(cr, 2, -9);
    cairo_curve_to(cr, -10, -9, -20, -6, -24, 4);
    cairo_curve_to(cr, -18, 0, -10, 8, 2, 8);
    cairo_line_to(cr, 2, 20);
    cairo_close_path(cr);
}

// Two cubic curves join the corners (cx ± w, cy). With both control points at 1.3 h, each curve's
// midpoint lies 0.975 h from cy, so h is close to the half-height: 15 gives about 14.6.
void eye_shape(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w, cy);
    cairo_curve_to(cr, cx - w * 0.5, cy - h * 1.3, cx + w * 0.5, cy - h * 1.3, cx + w, cy);
    cairo_curve_to(cr, cx + w * 0.5, cy + h * 1.3, cx - w * 0.5, cy + h * 1.3, cx - w, cy);
    cairo_close_path(cr);
}

// A soft, rounded glow outline of a rounded rectangle (for highlights drawn with alpha blending).
void rim_glow(Canvas& cv, double x, double y, double w, double h, double r, Rgb c, double a, double blur,
              double fill) {
    // Works on a scratch surface the size of the canvas, so the blur cannot smear what is already
    // painted. It fills the rounded rectangle faintly at alpha fill, strokes it 0.8 × blur wide at
    // alpha a, blurs the result and paints it over the canvas.
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* g = cairo_create(m);
    path_round_rect(g, x, y, w, h, r);
    set_rgb(g, c, fill);
    cairo_fill_preserve(g);
    set_rgb(g, c, a);
    cairo_set_line_width(g, blur * 0.8);
    cairo_stroke(g);
    cairo_destroy(g);
    // The blur amount passed on is half of blur, never less than 1. draw_soft_glow's 14 gives an
    // 11.2-wide line and passes 7.
    blur_surface(m, std::max(1, (int)(blur / 2)));
    cairo_set_source_surface(cv.cr, m, 0, 0);
    cairo_paint(cv.cr);
    cairo_surface_destroy(m);
}

} // namespace

// ---- Logo, menu, credits, difficulty ----------------------------------------------------------------

void draw_logo(Canvas& cv, const Params&) {
    // Builds the title screen in layers. A night scene is softened and darkened, then come a warm
    // glow, the medallion with a frost ring, a faint snowflake and the lantern. The engraved name,
    // tagline and flourishes follow, and vignette and grain go over everything. Positions assume
    // the picture's centre line is x = 512.
    cairo_t* cr = cv.cr;
    // A fixed value is passed, so the scene behind the emblem is the same on every run.
    paint_night_scene(cv, 1.4, true, 0x10601);
    // The scene is only the stage: soften and darken it so the emblem carries the picture.
    blur_surface(cv.surface, 2);
    set_rgb(cr, pal::night, 0.35);
    cairo_paint(cr);
    // The emblem centre. Radius 132 puts the face edge at 105.6, so the frost ring at 116 sits on
    // the gold rim and the clip at 105 stays inside the glass.
    double cx = 512, cy = 330;
    glow(cr, cx, cy, 330, 260, pal::amber, 0.18);
    medallion_base(cv, cx, cy, 132, 0.6);
    // A ring of frost dots inside the rim.
    for (int i = 0; i < 36; ++i) {
        // 36 dots, one every π/18 (10°), which closes the full circle.
        double a = i * M_PI / 18;
        glow(cr, cx + 116 * std::cos(a), cy + 116 * std::sin(a), 3, 3, pal::frost, 0.8);
    }
    cairo_save(cr);
    cairo_arc(cr, cx, cy, 105, 0, 2 * M_PI);
    cairo_clip(cr);
    glow(cr, cx, cy + 80, 150, 60, pal::mist, 0.35);
    paint_snowflake(cr, cx, cy, 96, M_PI / 6, pal::frost, 0.25, 4);
    cairo_restore(cr);
    paint_lantern(cv, cx, cy + 8, 150, 1.0);
    // The name sits 230 below the emblem centre, and the tagline 58 below the name.
    text_engraved(cv, Face::Serif, 62, STUDIO, 512, 560, pal::gold, pal::amber, 0.35);
    cairo_new_path(cr);
    text_path(cr, Face::SerifItalic, 24, "tales told by lamplight", 512, 618);
    set_rgb(cr, pal::frost, 0.85);
    cairo_fill(cr);
    // Two gold flourishes either side of the tagline.
    for (int s = -1; s <= 1; s += 2) {
        // s = -1 draws the left flourish from x 342 out to 212, and s = 1 mirrors it from 682 to
        // 812. Each ends in a candle dot 5 units past its last point.
        cairo_move_to(cr, 512 + s * 170, 616);
        cairo_curve_to(cr, 512 + s * 220, 606, 512 + s * 250, 626, 512 + s * 300, 614);
        set_rgb(cr, pal::gold, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        glow(cr, 512 + s * 305, 613, 6, 6, pal::candle, 0.9);
    }
    // Vignette and grain come last, so they darken and texture every layer alike, text included.
    vignette(cv, 0.75);
    add_grain(cv, 0.05);
}

void draw_menu_item(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // A carved sign board with a pointed end on the right; the caption sits left of its middle.
    double x0 = 8, x1 = 236, tip = 268, y0 = 38, y1 = 108, ym = (y0 + y1) / 2;
    // The straight top and bottom run from x0 + 12 to x1. Two curves bring them to the point at x
    // 268 on the middle line y 73. The left corners are rounded by curves whose control points
    // both sit on the corner.
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + 12, y0);
    cairo_line_to(cr, x1, y0);
    cairo_curve_to(cr, x1 + 14, y0, tip - 10, ym - 8, tip, ym);
    cairo_curve_to(cr, tip - 10, ym + 8, x1 + 14, y1, x1, y1);
    cairo_line_to(cr, x0 + 12, y1);
    cairo_curve_to(cr, x0, y1, x0, y1, x0, y1 - 12);
    cairo_line_to(cr, x0, y0 + 12);
    cairo_curve_to(cr, x0, y0, x0, y0, x0 + 12, y0);
    cairo_close_path(cr);
    shadow_path(cv, 3, 5, 7, 0.8);
    // The material and trim calls get the board's bounding box, from x0 to the tip and from y0 to
    // y1. The path is cleared only after them.
    fill_material(cv, Material::Wood, x0, y0, tip - x0, y1 - y0);
    gold_trim(cv, x0, y0, tip - x0, y1 - y0, 3);
    cairo_new_path(cr);
    // Inner darker field for the caption.
    path_round_rect(cr, x0 + 10, y0 + 10, x1 - x0 - 16, y1 - y0 - 20, 8);
    // The field runs from x 18 to 230 and y 48 to 98. It stays left of the point, so the caption
    // never reaches the tapered end.
    set_rgb(cr, pal::wood_dark, 0.55);
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::gold, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A small lantern-gold stud at the tip, and frost at both ends.
    glow(cr, tip - 16, ym, 10, 10, pal::candle, 0.9);
    // The stud's glow and its white core share one centre, 16 units in from the tip.
    glow(cr, tip - 16, ym, 4, 4, pal::snow, 1.0);
    glow(cr, x0 + 30, y0 + 2, 40, 8, pal::snow, 0.35);
    glow(cr, x1 - 20, y1 - 2, 40, 6, pal::frost, 0.25);
    add_grain(cv, 0.06);
}

void draw_soft_glow(Canvas& cv, const Params& p) {
    // A warm outline glow with a faint inside, so the caption under it stays readable.
    double w = cv.width, h = cv.height;
    // p.a sets the outline's strength, while the fill alpha of 0.12 keeps the inside faint. The 14
    // and 16 insets leave a margin around the rectangle for the blurred line.
    rim_glow(cv, 14, 16, w - 28, h - 32, 18, pal::gold, p.a, 14, 0.12);
    glow(cv.cr, w / 2, h / 2, w * 0.45, h * 0.42, pal::candle, 0.12);
}

void draw_credits(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // y is the running baseline: the title at 330, the subtitle 80 below it, and the list starting
    // 160 further down at 570.
    double y = 330;
    text_engraved(cv, Face::Serif, 96, "Glimmerhollow", 512, y, pal::gold, pal::amber, 0.45);
    y += 80;
    cairo_new_path(cr);
    text_path(cr, Face::SerifItalic, 30, "a mystery in the misty north", 512, y);
    set_rgb(cr, pal::frost);
    cairo_fill(cr);
    y += 160;
    struct Line {
        int kind; // 0 heading, 1 name, 2 small print, 3 gap
        const char* text;
    };
    static const Line lines[] = {
        {0, "Engine"},
        {1, "The Glimmerhollow engine"},
        {2, "written in C++20 by the Glimmerhollow developers"},
        {3, ""},
        {0, "Story and design"},
        {1, "Ilse Nordahl"},
        {1, "Tomas Vainio"},
        {3, ""},
        {0, "Programming"},
        {1, "Aino Lindqvist"},
        {1, "Pekka Rautio"},
        {1, "Mirja Solberg"},
        {3, ""},
        {0, "Pictures"},
        {1, "painted by the demo generator"},
        {2, "every picture of this demo is drawn with Cairo from a few lines of code"},
        {3, ""},
        {0, "Music and sound"},
        {1, "synthesised by the demo generator"},
        {2, "encoded as Ogg Vorbis with GStreamer"},
        {3, ""},
        {0, "Intro film"},
        {1, "rendered frame by frame, encoded as Ogg Theora"},
        {3, ""},
        {0, "Fonts"},
        {1, "DejaVu Sans Bold"},
        {2, "DejaVu fonts licence (Bitstream Vera licence, public domain changes)"},
        {1, "Femke Klaver handwriting"},
        {2, "Creative Commons Attribution-ShareAlike 3.0"},
        {3, ""},
        {0, "Built with"},
        {1, "SDL2, SDL2_image, SDL2_ttf"},
        {2, "zlib licence"},
        {1, "GStreamer and GLib"},
        {2, "GNU Lesser General Public Licence"},
        {1, "Lua 5.1"},
        {2, "MIT licence"},
        {1, "Cairo"},
        {2, "GNU LGPL 2.1 or Mozilla Public Licence 1.1"},
        {1, "OpenGL through Mesa"},
        {2, "MIT licence"},
        {3, ""},
        {0, "Published by"},
        {1, STUDIO},
        {3, ""},
        {0, "Special thanks"},
        {1, "the lamplighters of Glimmerhollow"},
        {1, "the owl in the old mill"},
        {1, "and everyone who keeps a candle in the window"},
        {3, ""},
        {3, ""},
    };
    // Each kind advances y by a fixed amount: a heading 86 (24 before, 62 after), a name 46, small
    // print 40 and a gap 80. The table's 10 headings, 20 names, 10 small-print lines and 11 gaps
    // take y from 570 to 3630.
    for (const Line& l : lines) {
        switch (l.kind) {
        case 0:
            y += 24;
            text_engraved(cv, Face::Serif, 40, l.text, 512, y, pal::gold, pal::amber, 0.25);
            y += 62;
            break;
        case 1:
            cairo_new_path(cr);
            text_path(cr, Face::Sans, 30, l.text, 512, y);
            shadow_path(cv, 2, 2, 3, 0.9);
            set_rgb(cr, pal::snow);
            cairo_fill(cr);
            y += 46;
            break;
        case 2:
            cairo_new_path(cr);
            // Small print is drawn 4 units above y, nudged toward the line before it.
            text_path(cr, Face::SerifItalic, 21, l.text, 512, y - 4);
            shadow_path(cv, 1, 2, 3, 0.9);
            set_rgb(cr, pal::mist);
            cairo_fill(cr);
            y += 40;
            break;
        default:
            // A divider: a small snowflake between two fading lines.
            y += 20;
            ornament_flake(cv, 512, y, 12);
            for (int s = -1; s <= 1; s += 2) {
                // The gradient runs outward from 24 units off centre to 200, fading from gold to
                // clear away from the flake. The rectangle starts at the smaller of the two ends,
                // covering 312..488 on the left and 536..712 on the right.
                cairo_pattern_t* g = cairo_pattern_create_linear(512 + s * 24, 0, 512 + s * 200, 0);
                add_stop(g, 0, pal::gold, 0.8);
                add_stop(g, 1, pal::gold, 0.0);
                cairo_set_source(cr, g);
                cairo_rectangle(cr, std::min(512 + s * 24, 512 + s * 200), y - 1, 176, 2);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            }
            y += 60;
        }
    }
    // The closing words sit in the last screen, which stays still for a moment at the end.
    paint_lantern(cv, 512, 3700, 120, 1.0);
    // The lantern and the closing text sit at fixed rows, not at y. The list currently ends at
    // 3630, so adding table lines moves the list toward them.
    text_engraved(cv, Face::Serif, 48, "Thank you for playing", 512, 3860, pal::gold, pal::amber, 0.35);
}

void draw_level_frames(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // Two frames: k = 0 is the casual window on the left and k = 1 the expert one. Everything
    // below branches on k.
    const double centres[2] = {234.5, 660};
    for (int k = 0; k < 2; ++k) {
        double cx = centres[k], cy = 248, w = 300, h = 380;
        double x = cx - w / 2, y = cy - h / 2;
        // An arched window frame.
        auto arch = [&](double inset) {
            // The arch is a half circle as wide as the frame, set on straight sides. inset shrinks
            // it on every side, so inset 22 gives the 256 × 336 opening inside the 300 × 380
            // frame.
            double xx = x + inset, yy = y + inset, ww = w - 2 * inset, hh = h - 2 * inset;
            cairo_new_path(cr);
            cairo_move_to(cr, xx, yy + ww / 2);
            cairo_arc(cr, xx + ww / 2, yy + ww / 2, ww / 2, M_PI, 2 * M_PI);
            cairo_line_to(cr, xx + ww, yy + hh);
            cairo_line_to(cr, xx, yy + hh);
            cairo_close_path(cr);
        };
        arch(0);
        // The frame shape is shadowed, filled with wood and trimmed first. The opening is then
        // clipped and the view is painted over the wood.
        shadow_path(cv, 4, 7, 10, 0.85);
        fill_material(cv, Material::Wood, x, y, w, h);
        gold_trim(cv, x, y, w, h, 3);
        arch(22);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        if (k == 0) {
            // Casual: a warm room, a lantern on the sill.
            cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy + 40, 10, cx, cy, 240);
            // The warm room's gradient centre is 40 below the frame centre, where the lantern
            // stands.
            add_stop(g, 0, rgb_mix(pal::amber, pal::wood, 0.3));
            add_stop(g, 1, pal::wood_dark);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            paint_lantern(cv, cx, cy + 30, 170, 1.0);
        } else {
            // Expert: the frozen night outside, the moon behind frost.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
            add_stop(g, 0, pal::night);
            add_stop(g, 1, pal::dusk);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            glow(cr, cx - 30, cy - 50, 150, 150, pal::frost, 0.3);
            glow(cr, cx - 30, cy - 50, 42, 42, pal::snow, 1.0, 0.8);
            // A fixed seed, so the expert window's frost pattern is the same on every run.
            Rng rng(77);
            cairo_set_line_width(cr, 1.2);
            set_rgb(cr, pal::frost, 0.55);
            // Ferns alternate sides. Even i grow from the left edge at about angle 0 (rightward),
            // odd i from the right edge at about π (leftward). They start 60 below the frame top
            // and are 32 apart, reaching 348 down.
            for (int i = 0; i < 10; ++i)
                frost_fern(cr, rng, x + (i % 2 ? w : 0), y + 60 + i * 32,
                           (i % 2 ? M_PI : 0) + rng.range(-0.5, 0.5), rng.range(30, 60), 3);
            // All ten ferns share one path and one stroke inside the clip.
            cairo_stroke(cr);
            ornament_flake(cv, cx + 10, cy + 90, 40);
        }
        // Restoring ends the clip before the opening's edge is stroked. Otherwise the clip would
        // cut away the outer half of that line.
        cairo_restore(cr);
        arch(22);
        set_rgb(cr, pal::wood_dark);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        gold_trim(cv, x, y, w, h, 2);
        cairo_new_path(cr);
        // A muntin cross, as in a real window.
        set_rgb(cr, pal::wood, 0.9);
        // The bars cross at the frame centre. The vertical bar is 8 wide and runs 22 in from top
        // and bottom; the horizontal bar spans the opening.
        cairo_rectangle(cr, cx - 4, y + 22, 8, h - 44);
        cairo_rectangle(cr, x + 22, cy - 10, w - 44, 8);
        cairo_fill(cr);
        // Caption plaque under the frame.
        cairo_new_path(cr);
        // The plaque covers y 470..524, centred under its frame.
        path_round_rect(cr, cx - 110, 470, 220, 54, 14);
        shadow_path(cv, 3, 5, 6, 0.8);
        fill_material(cv, Material::NightGlass, cx - 110, 470, 220, 54);
        gold_trim(cv, cx - 110, 470, 220, 54, 2.5);
        cairo_new_path(cr);
    }
    add_grain(cv, 0.05);
}

void draw_level_glow(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    Rgb c = p.variant == 0 ? pal::candle : pal::frost;
    // The same arch as draw_level_frames' outer frame (300 × 380), centred in this canvas, so
    // drawn over the frame the glow traces it.
    double w = 300, h = 380, x = (cv.width - w) / 2, y = (cv.height - h) / 2;
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* g = cairo_create(m);
    cairo_move_to(g, x, y + w / 2);
    cairo_arc(g, x + w / 2, y + w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(g, x + w, y + h);
    cairo_line_to(g, x, y + h);
    cairo_close_path(g);
    set_rgb(g, c, 0.95);
    // An 18-wide stroke blurred by 9 becomes a soft band on both sides of the frame edge. Variant
    // 0 is candle, any other variant frost.
    cairo_set_line_width(g, 18);
    cairo_stroke(g);
    cairo_destroy(g);
    blur_surface(m, 9);
    cairo_set_source_surface(cr, m, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(m);
}

// ---- Settings dialog and shared panels ----------------------------------------------------------------

void draw_backdrop(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // A veil of night mist: dark enough to calm whatever lies behind, with drifting light.
    cairo_pattern_t* g = cairo_pattern_create_radial(420, 300, 80, 512, 384, 700);
    // The inner circle sits off-centre toward the upper left, so the veil is a little lighter
    // there. Both stops are nearly opaque.
    add_stop(g, 0, pal::deep, 0.82);
    add_stop(g, 1, pal::night, 0.96);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // 14 teal mist bands lie in the lower part (y 250 to 768), and 90 snow specks go anywhere.
    // Every position, size and alpha comes from cv.rng, so the same generator state gives the same
    // scatter.
    for (int i = 0; i < 14; ++i)
        glow(cr, cv.rng.range(0, 1024), cv.rng.range(250, 768), cv.rng.range(150, 380), cv.rng.range(30, 70),
             pal::teal, cv.rng.range(0.08, 0.18));
    glow(cr, 180, 120, 360, 260, pal::frost, 0.07);
    for (int i = 0; i < 90; ++i) {
        double r = cv.rng.range(0.8, 2.6);
        glow(cr, cv.rng.range(0, 1024), cv.rng.range(0, 768), r, r, pal::snow, cv.rng.range(0.1, 0.4));
    }
    add_grain(cv, 0.04);
}

void draw_panel(Canvas& cv, const Params&) {
    // The frame is inset 8 on three sides and 10 at the bottom. The flake sits in the middle of
    // the top edge and a candle glow in the middle of the bottom.
    framed_panel(cv, 8, 8, cv.width - 16, cv.height - 18, 30, 34, Material::NightGlass);
    ornament_flake(cv, cv.width / 2.0, 24, 13);
    glow(cv.cr, cv.width / 2.0, cv.height - 26, 30, 6, pal::candle, 0.5);
    add_grain(cv, 0.04);
}

void draw_check_box(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height, m = 5;
    cairo_new_path(cr);
    // The path is 2 units narrower and shorter than the material box, leaving a margin at the
    // lower right, the side the shadow falls to.
    path_round_rect(cr, m, m, w - 2 * m - 2, h - 2 * m - 2, 8);
    shadow_path(cv, 2, 3, 4, 0.8);
    fill_material(cv, Material::NightGlass, m, m, w - 2 * m, h - 2 * m);
    gold_trim(cv, m, m, w - 2 * m, h - 2 * m, 2.5);
    cairo_new_path(cr);
    // Only variant 1 gets the speaker; other variants are a plain box.
    if (p.variant == 1) {
        // A speaker engraved in frost, under where the mute mark lands.
        double cx = w / 2 - 3, cy = h / 2 - 1;
        // The speaker's body is a box from x -14 to -6 plus a cone widening to ±15 at x +4. The
        // two sound arcs are centred 6 right of the centre, with radii 8 and 14, and span ±0.7
        // radians.
        cairo_move_to(cr, cx - 14, cy - 6);
        cairo_line_to(cr, cx - 6, cy - 6);
        cairo_line_to(cr, cx + 4, cy - 15);
        cairo_line_to(cr, cx + 4, cy + 15);
        cairo_line_to(cr, cx - 6, cy + 6);
        cairo_line_to(cr, cx - 14, cy + 6);
        cairo_close_path(cr);
        set_rgb(cr, pal::frost, 0.9);
        cairo_fill(cr);
        set_rgb(cr, pal::frost, 0.8);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 1; i <= 2; ++i) {
            cairo_arc(cr, cx + 6, cy, 6.0 * i + 2, -0.7, 0.7);
            cairo_stroke(cr);
        }
    }
}

void draw_check_mark(Canvas& cv, const Params& p) {
    double w = cv.width, h = cv.height;
    // Variant 0 is the tick on an amber glow, any other variant the berry cross. Both glows fill
    // the canvas's inscribed ellipse.
    if (p.variant == 0) {
        glow(cv.cr, w / 2, h / 2, w / 2, h / 2, pal::amber, 0.45);
        icon_check(cv.cr, w / 2, h / 2, w * 0.62, pal::gold, 3.2);
    } else {
        glow(cv.cr, w / 2, h / 2, w / 2, h / 2, pal::berry, 0.5);
        icon_cross(cv.cr, w / 2, h / 2, w * 0.7, rgb_mix(pal::berry, pal::candle, 0.2), 4.5);
    }
}

void draw_scroller(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // The handle runs from x = 34 to x = 234 of this picture.
    double x0 = 22, x1 = 252, yc = 22, hh = 12;
    // The groove spans x 22..252 and is 12 tall around y 22. The trim box is twice the groove's
    // height.
    cairo_new_path(cr);
    path_round_rect(cr, x0, yc - hh / 2, x1 - x0, hh, hh / 2);
    shadow_path(cv, 1, 2, 3, 0.7);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    add_stop(g, 0, pal::night);
    add_stop(g, 1, rgb_mix(pal::amber, pal::wood_dark, 0.45));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    gold_trim(cv, x0, yc - hh, x1 - x0, hh * 2, 2);
    cairo_new_path(cr);
    // Quiet end and loud end.
    glow(cr, 12, yc, 7, 7, pal::frost, 0.7);
    glow(cr, 12, yc, 3, 3, pal::snow, 1);
    glow(cr, 263, yc, 11, 11, pal::candle, 0.8);
    glow(cr, 263, yc, 4.5, 4.5, pal::snow, 1);
    // Eleven ticks 20 apart at x 34..234, matching the handle's range. i = 0, 5 and 10 (x 34, 134
    // and 234) are 5 long, the others 3.
    for (int i = 0; i <= 10; ++i) {
        double x = 34 + 20 * i;
        set_rgb(cr, pal::gold, 0.45);
        cairo_rectangle(cr, x - 0.5, yc + hh / 2 + 2, 1, i % 5 == 0 ? 5 : 3);
        cairo_fill(cr);
    }
}

void draw_handle(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // A knob of radius 12 at the canvas centre. The radial gradient's focus is 4 up and 4 left,
    // for the upper-left light.
    double cx = cv.width / 2.0, cy = cv.height / 2.0, r = 12;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    shadow_path(cv, 1.5, 2, 3, 0.8);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 4, cy - 4, 1, cx, cy, r);
    add_stop(g, 0, pal::snow);
    add_stop(g, 0.3, pal::candle);
    add_stop(g, 0.75, pal::amber);
    add_stop(g, 1, rgb_scale(pal::amber, 0.5));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    set_rgb(cr, pal::wood_dark, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void draw_plaque(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height, m = 6;
    // Reseeding makes every later draw from cv.rng in this picture depend on the variant alone.
    // Plaques of the same variant therefore repeat those draws whatever state the canvas's
    // generator started in.
    cv.rng = Rng(1000 + p.variant);
    cairo_new_path(cr);
    path_round_rect(cr, m, m, w - 2 * m - 2, h - 2 * m - 3, 14);
    shadow_path(cv, 2, 4, 5, 0.8);
    fill_material(cv, Material::Wood, m, m, w - 2 * m, h - 2 * m);
    gold_trim(cv, m, m, w - 2 * m, h - 2 * m, 2.5);
    cairo_new_path(cr);
    // The inner field is inset 7 from the board and outlined with a faint gold line.
    path_round_rect(cr, m + 7, m + 7, w - 2 * m - 16, h - 2 * m - 17, 9);
    set_rgb(cr, pal::wood_dark, 0.5);
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::gold, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    glow(cr, w * 0.3, m + 3, w * 0.3, 4, pal::snow, 0.4);
    add_grain(cv, 0.05);
}

void draw_tile(Canvas& cv, const Params& p) {
    // Masking with 3 keeps any variant inside the table: 0 parchment, 1 wood, 2 night glass, 3
    // ice. 5 wraps back to wood.
    static const Material mats[4] = {Material::Parchment, Material::Wood, Material::NightGlass,
                                     Material::Ice};
    cairo_rectangle(cv.cr, 0, 0, cv.width, cv.height);
    fill_material(cv, mats[p.variant & 3], 0, 0, cv.width, cv.height);
    cairo_new_path(cv.cr);
    add_grain(cv, 0.05);
}

// ---- Effect sprites --------------------------------------------------------------------------------------

void draw_sparkle(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // The centre is (c, c), taken from the width alone, so a square canvas is expected. Two
    // crossed thin glows, 0.95 c long and 0.12 c thick, make a four-pointed flare over a round
    // glow.
    double c = cv.width / 2.0;
    glow(cr, c, c, c, c, pal::snow, 0.45);
    glow(cr, c, c, c * 0.95, c * 0.12, pal::snow, 0.9);
    glow(cr, c, c, c * 0.12, c * 0.95, pal::snow, 0.9);
    glow(cr, c, c, c * 0.25, c * 0.25, pal::snow, 1.0, 0.3);
}

void draw_star(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double c = cv.width / 2.0;
    glow(cr, c, c, c, c, pal::snow, 0.35);
    cairo_new_path(cr);
    path_star(cr, c, c, c * 0.72, c * 0.3, 5, 0);
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c * 0.72);
    add_stop(g, 0, pal::snow, 1.0);
    add_stop(g, 1, pal::snow, 0.55);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    glow(cr, c, c, c * 0.3, c * 0.3, pal::snow, 1.0);
}

void draw_halo(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double c = cv.width / 2.0;
    glow(cr, c, c, c, c, pal::snow, 0.5);
    // The ring (radius 0.62 c, width 0.14 c) is drawn on a scratch surface and blurred there. Only
    // the ring is softened; the glow already on the canvas is left alone.
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* g = cairo_create(m);
    cairo_arc(g, c, c, c * 0.62, 0, 2 * M_PI);
    cairo_set_source_rgba(g, 1, 1, 1, 0.9);
    cairo_set_line_width(g, c * 0.14);
    cairo_stroke(g);
    cairo_destroy(g);
    blur_surface(m, 5);
    cairo_set_source_surface(cr, m, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(m);
}

void draw_smoke(Canvas& cv, const Params&) {
    // A soft, uneven puff: overlapping blurred blobs.
    cairo_t* cr = cv.cr;
    double c = cv.width / 2.0;
    // 18 blobs, each centred within 0.4 c of the middle and 0.25 to 0.5 c in radius, at low alpha.
    // Their overlaps make the puff uneven.
    for (int i = 0; i < 18; ++i) {
        double a = cv.rng.range(0, 2 * M_PI), d = cv.rng.range(0, c * 0.4);
        glow(cr, c + d * std::cos(a), c + d * std::sin(a), c * cv.rng.range(0.25, 0.5),
             c * cv.rng.range(0.25, 0.5), pal::snow, cv.rng.range(0.12, 0.25));
    }
    // Blurring the whole surface after the loop merges the blobs into one soft puff.
    blur_surface(cv.surface, 4);
}

void draw_circle(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double c = cv.width / 2.0;
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* g = cairo_create(m);
    cairo_arc(g, c, c, c * 0.8, 0, 2 * M_PI);
    cairo_set_source_rgba(g, 1, 1, 1, 1);
    cairo_set_line_width(g, 5);
    cairo_stroke(g);
    cairo_destroy(g);
    blur_surface(m, 3);
    cairo_set_source_surface(cr, m, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(m);
    cairo_arc(cr, c, c, c * 0.8, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void draw_stroke(Canvas& cv, const Params&) {
    // An ink stroke that crosses out a found object's name; tapered at both ends.
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    cairo_new_path(cr);
    // Two curves join the same end points, (2, 0.55 h) and (w - 2, 0.4 h), one bowing up and one
    // down. The filled shape is therefore thickest in the middle and pointed at both ends.
    cairo_move_to(cr, 2, h * 0.55);
    cairo_curve_to(cr, w * 0.3, h * 0.2, w * 0.7, h * 0.25, w - 2, h * 0.4);
    cairo_curve_to(cr, w * 0.7, h * 0.6, w * 0.3, h * 0.75, 2, h * 0.55);
    cairo_close_path(cr);
    // The horizontal gradient holds 0.95 alpha over the middle 70% and drops to 0.6 at the ends.
    // Its right part shifts slightly toward amber.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    add_stop(g, 0, pal::berry, 0.6);
    add_stop(g, 0.15, pal::berry, 0.95);
    add_stop(g, 0.85, rgb_mix(pal::berry, pal::amber, 0.3), 0.95);
    add_stop(g, 1, pal::berry, 0.6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ---- Gameplay screens ------------------------------------------------------------------------------------

void draw_overlay_frame(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // The close-up shows through the hole x 36..636, y 37..487; the right column is wider and carved.
    const double hx = 36, hy = 37, hw = 600, hh = 450;
    cairo_new_path(cr);
    path_round_rect(cr, 4, 4, cv.width - 10, cv.height - 10, 24);
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, hx + hw, hy, -hw, hh); // reversed: a hole
    // Under the winding rule, the reversed rectangle runs against the outer shape and cancels its
    // inside. Shadow and wood therefore cover only the frame around the hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shadow_path(cv, 4, 6, 9, 0.8);
    fill_material(cv, Material::Wood, 4, 4, cv.width - 10, cv.height - 10);
    cairo_new_path(cr);
    // The trim gets only the outer rounded rectangle, so it runs around the outside edge. The hole
    // gets its own dark border and trim just below.
    path_round_rect(cr, 4, 4, cv.width - 10, cv.height - 10, 24);
    gold_trim(cv, 4, 4, cv.width - 10, cv.height - 10, 3);
    cairo_new_path(cr);
    // The dark border rectangle is 2 larger than the hole on every side. Its 4-wide stroke covers
    // the cut edge of the wood.
    cairo_rectangle(cr, hx - 2, hy - 2, hw + 4, hh + 4);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    gold_trim(cv, hx, hy, hw, hh, 2);
    cairo_new_path(cr);
    // Inner shadow falling into the hole from the upper-left edges.
    cairo_save(cr);
    cairo_rectangle(cr, hx, hy, hw, hh);
    cairo_clip(cr);
    // The gradient runs 20 units diagonally from the hole's top-left corner. Shade reaches only
    // points whose distances from the hole's left and top edges add up to less than 40.
    cairo_pattern_t* s = cairo_pattern_create_linear(hx, hy, hx + 20, hy + 20);
    add_stop(s, 0, pal::night, 0.6);
    add_stop(s, 1, pal::night, 0.0);
    cairo_set_source(cr, s);
    cairo_paint(cr);
    cairo_pattern_destroy(s);
    cairo_restore(cr);
    // The right column: a lantern low down, snowflakes carved in gold.
    double col = hx + hw + (cv.width - hx - hw) / 2 - 2;
    // Its light stays on the wood: the close-up behind the window keeps its own colours.
    cairo_save(cr);
    // The full canvas plus the hole, under the even-odd rule, makes a clip that excludes the hole.
    // col is the middle of the right column, 2 units left of its centre.
    cairo_rectangle(cr, 0, 0, cv.width, cv.height);
    cairo_rectangle(cr, hx, hy, hw, hh);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    // The lantern and two flakes are stacked down the column at y 330, 210 and 450.
    paint_lantern(cv, col, 330, 70, 0.9);
    ornament_flake(cv, col, 210, 16);
    ornament_flake(cv, col, 450, 12);
    cairo_restore(cr);
    // Candle dots sit 18 outside the hole's top and bottom edges, at x 80, 220, 360 and 500. That
    // is four per row, because x 640 is already past the hole's right edge at 636.
    for (double yy : {hy - 18.0, hy + hh + 18.0})
        for (double xx = 80; xx < hx + hw; xx += 140)
            glow(cr, xx, yy, 5, 5, pal::candle, 0.8);
    add_grain(cv, 0.05);
}

void draw_solid(Canvas& cv, const Params& p) {
    // A flat black layer whose opacity is p.a; nothing else varies.
    cairo_set_source_rgba(cv.cr, 0, 0, 0, p.a);
    cairo_paint(cv.cr);
}

void draw_frost(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // variant is the frost level. Reach, fern count and fern length grow with it, and only level 2
    // adds flakes.
    int level = p.variant;
    // Rime creeping in from the edges; each level reaches further in and adds bolder crystals.
    double depth = 70 + 70 * level;
    // depth is how far the rime reaches from each edge: 70 at level 0, 140 at 1, 210 at 2. Each
    // side's gradient goes from 0.55 alpha at the edge to 0.18 halfway and clear at depth. Cairo
    // pads gradients with the last stop, so the painted layer stays clear beyond depth.
    for (int side = 0; side < 4; ++side) {
        cairo_pattern_t* g;
        switch (side) {
        case 0: g = cairo_pattern_create_linear(0, 0, depth, 0); break;
        case 1: g = cairo_pattern_create_linear(w, 0, w - depth, 0); break;
        case 2: g = cairo_pattern_create_linear(0, 0, 0, depth); break;
        default: g = cairo_pattern_create_linear(0, h, 0, h - depth); break;
        }
        add_stop(g, 0, pal::frost, 0.55);
        add_stop(g, 0.5, pal::frost, 0.18);
        add_stop(g, 1, pal::frost, 0.0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    // Bit 0 of i picks the right edge and bit 1 the bottom. The corner glows are 2.2 × depth in
    // radius, 462 at level 2.
    for (int i = 0; i < 4; ++i)
        glow(cr, (i & 1) ? w : 0, (i & 2) ? h : 0, depth * 2.2, depth * 2.2, pal::snow, 0.45);
    // Frost ferns grow from the border inwards.
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* g = cairo_create(m);
    // 26 ferns at level 0, 40 at level 1, 54 at level 2.
    int ferns = 26 + 14 * level;
    for (int i = 0; i < ferns; ++i) {
        double t = cv.rng.uniform();
        // side chooses the edge a fern starts on, and t where along it. The angle points straight
        // inward, with up to 0.6 radians of tilt.
        int side = (int)(cv.rng.uniform() * 4);
        double x, y, ang;
        switch (side) {
        case 0: x = 0, y = t * h, ang = 0; break;
        case 1: x = w, y = t * h, ang = M_PI; break;
        case 2: x = t * w, y = 0, ang = M_PI / 2; break;
        default: x = t * w, y = h, ang = -M_PI / 2; break;
        }
        // Lengths of 30 to 55 are scaled by 1 + 0.4 × level, so level 2 grows 54 to 99. Depth 4
        // allows four generations of segments.
        frost_fern(g, cv.rng, x, y, ang + cv.rng.range(-0.6, 0.6), cv.rng.range(30, 55) * (1 + 0.4 * level),
                   4);
    }
    // All ferns share one path and are stroked once on the scratch surface.
    cairo_set_source_rgba(g, 0.95, 0.98, 1.0, 0.55);
    cairo_set_line_width(g, 1.3);
    cairo_stroke_preserve(g);
    cairo_destroy(g);
    // A copy of the sharp ferns is blurred and painted first as a halo, then the sharp ferns are
    // painted over it. The lines stay crisp with a glow around them.
    cairo_surface_t* soft = cairo_surface_create_similar_image(m, CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* sg = cairo_create(soft);
    cairo_set_source_surface(sg, m, 0, 0);
    cairo_paint(sg);
    cairo_destroy(sg);
    blur_surface(soft, 3);
    cairo_set_source_surface(cr, soft, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, m, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(soft);
    cairo_surface_destroy(m);
    // Level 2 only: eight flakes at 0.8 strength, in bands 120 wide near the left or right edge.
    if (level == 2)
        for (int i = 0; i < 8; ++i) {
            double x = cv.rng.uniform() < 0.5 ? cv.rng.range(20, 140) : cv.rng.range(w - 140, w - 20);
            ornament_flake(cv, x, cv.rng.range(30, h - 30), cv.rng.range(8, 18), 0.8);
        }
}

void draw_cross(Canvas& cv, const Params& p) {
    double cx = cv.width / 2.0, cy = cv.height / 2.0;
    // Variant 1 is the hovered state: an amber glow, a fully lit face, a candle cross and a
    // thicker line. Otherwise the face is dim and the cross is berry.
    bool over = p.variant == 1;
    if (over) glow(cv.cr, cx, cy, 40, 30, pal::amber, 0.7);
    medallion_base(cv, cx, cy, 24, over ? 1.0 : 0.3);
    icon_cross(cv.cr, cx, cy, 22, over ? pal::candle : rgb_mix(pal::berry, pal::candle, 0.25),
               over ? 5 : 4.5);
}

void draw_panel_bottom(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // A carved beam: a gentle wave on top, gold trim, snow resting along it.
    auto edge = [&](double x) {
        // 22 below the canvas top plus two sine waves, 5 and 3 high, with 3 and 8.5 periods across
        // the width. The edge therefore stays between 14 and 30. At x = w/12 it is 22 + 5 - 2.9 ≈
        // 24.1.
        return 22 + 5 * std::sin(x / w * M_PI * 6) + 3 * std::sin(x / w * M_PI * 17);
    };
    cairo_new_path(cr);
    // Starts at the bottom-left corner, follows the wave in 4-unit steps, then closes along the
    // bottom.
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 4)
        cairo_line_to(cr, x, edge(x));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The shadow is cast upward, because this beam sits below what it borders.
    shadow_path(cv, 0, -3, 6, 0.6);
    fill_material(cv, Material::Wood, 0, 0, w, h);
    cairo_new_path(cr);
    // On an empty path the first cairo_line_to acts as a move_to. The trim follows the wave 1.5
    // units down, within the beam's top 20 units.
    for (double x = 0; x <= w; x += 4)
        cairo_line_to(cr, x, edge(x) + 1.5);
    gold_trim(cv, 0, 0, w, 20, 3);
    cairo_new_path(cr);
    for (double x = 0; x <= w; x += 4)
        cairo_line_to(cr, x, edge(x) + 12);
    set_rgb(cr, pal::night, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Forty snow patches sit exactly on the wave: each uses edge(x) at its random x, so the snow
    // rests on the beam's top.
    for (int i = 0; i < 40; ++i) {
        double x = cv.rng.range(0, w);
        glow(cr, x, edge(x), cv.rng.range(10, 30), cv.rng.range(2, 4), pal::snow, cv.rng.range(0.4, 0.8));
    }
    add_grain(cv, 0.05);
}

void draw_inventory_strip(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width;
    // The tab that carries the caption (row 126), then the shelf for the slots (rows 128..256).
    cairo_new_path(cr);
    // The tab is drawn first, 200 × 60 from y 104. The shelf starting at y 140 covers its lower
    // part, leaving the top 36 rows in view.
    path_round_rect(cr, w / 2 - 100, 104, 200, 60, 18);
    shadow_path(cv, 2, 3, 5, 0.7);
    fill_material(cv, Material::Wood, w / 2 - 100, 104, 200, 60);
    gold_trim(cv, w / 2 - 100, 104, 200, 60, 2.5);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 140, w, 116);
    shadow_path(cv, 0, -3, 6, 0.6);
    fill_material(cv, Material::Wood, 0, 140, w, 116);
    cairo_new_path(cr);
    // The dark recess leaves 120 units of wood at each end of the shelf.
    cairo_rectangle(cr, 120, 146, w - 240, 108);
    set_rgb(cr, pal::night, 0.55);
    cairo_fill(cr);
    // A line along y 141 is the path the trim follows, marking the shelf's top edge.
    cairo_move_to(cr, 0, 141);
    cairo_line_to(cr, w, 141);
    gold_trim(cv, 0, 130, w, 20, 3);
    cairo_new_path(cr);
    // The caption field covers y 110..142, centred on row 126 in the tab's visible part.
    path_round_rect(cr, w / 2 - 86, 110, 172, 32, 12);
    set_rgb(cr, pal::wood_dark, 0.6);
    cairo_fill(cr);
    add_grain(cv, 0.05);
}

void draw_spotlist(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // A night-blue cloth between two wooden rollers; the list text is white, so the cloth is dark.
    cairo_new_path(cr);
    // The cloth spans x 26 to w - 26, leaving room for the 18-wide rollers at x 4 and w - 22.
    path_round_rect(cr, 26, 10, w - 52, h - 14, 10);
    shadow_path(cv, 3, 4, 7, 0.7);
    fill_material(cv, Material::NightGlass, 26, 10, w - 52, h - 14);
    gold_trim(cv, 26, 10, w - 52, h - 14, 2);
    cairo_new_path(cr);
    path_round_rect(cr, 40, 22, w - 80, h - 40, 6);
    set_rgb(cr, pal::gold, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int s = 0; s < 2; ++s) {
        double x = s ? w - 22 : 4;
        cairo_new_path(cr);
        path_round_rect(cr, x, 2, 18, h - 2, 9);
        // Each roller's gradient runs across its width, lit at the left edge and dark at the
        // right.
        cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + 18, 0);
        add_stop(g, 0, pal::wood_lit);
        add_stop(g, 0.5, pal::wood);
        add_stop(g, 1, pal::wood_dark);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // A gold glow caps each roller's top end.
        glow(cr, x + 9, 6, 9, 6, pal::gold, 0.9);
    }
    ornament_flake(cv, w / 2, 14, 8, 0.8);
    add_grain(cv, 0.04);
}

void draw_corner(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // A round carved plate standing on the bottom beam; the book or the owl sits on it.
    double cx = w / 2 + (p.variant == 0 ? 0 : 2), cy = h / 2 + 10, r = std::min(w, h) / 2 - 10;
    // Variant 0 is centred; any other variant sits 2 units right and gets a frost rather than an
    // amber inner glow. r leaves 10 units to the nearer edge, and the centre is 10 below the
    // middle.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    shadow_path(cv, 3, 5, 8, 0.8);
    fill_material(cv, Material::Wood, cx - r, cy - r, 2 * r, 2 * r);
    gold_trim(cv, cx - r, cy - r, 2 * r, 2 * r, 3);
    cairo_new_path(cr);
    // The inner glass disc is 14 in from the rim. The 12 studs at r - 7 fall halfway across that
    // wood band, one every 30°.
    cairo_arc(cr, cx, cy, r - 14, 0, 2 * M_PI);
    fill_material(cv, Material::NightGlass, cx - r, cy - r, 2 * r, 2 * r);
    set_rgb(cr, pal::gold, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    glow(cr, cx, cy + 10, r * 0.8, r * 0.6, p.variant == 0 ? pal::amber : pal::frost, 0.2);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        glow(cr, cx + (r - 7) * std::cos(a), cy + (r - 7) * std::sin(a), 2.5, 2.5, pal::candle, 0.9);
    }
    add_grain(cv, 0.05);
}

void draw_label(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    bool lit = p.variant == 1;
    double m = lit ? 6 : 4;
    // A lit plate (variant 1) gets a margin of 6 instead of 4, to make room for the candle rim
    // glow around it.
    if (lit) rim_glow(cv, m, m, w - 2 * m, h - 2 * m, 14, pal::candle, 0.9, 10, 0.3);
    cairo_new_path(cr);
    path_round_rect(cr, m + 2, m + 2, w - 2 * m - 5, h - 2 * m - 6, 12);
    shadow_path(cv, 2, 3, 4, 0.8);
    fill_material(cv, lit ? Material::Wood : Material::Wood, m, m, w - 2 * m, h - 2 * m);
    gold_trim(cv, m, m, w - 2 * m, h - 2 * m, 2);
    cairo_new_path(cr);
    if (p.text.empty()) return; // a blank plate for a caption the engine writes
    // The plate's path ends 3 short on the right and 4 at the bottom, so its centre lies left of
    // and above the canvas centre. The text is nudged the same way.
    text_engraved(cv, Face::Serif, 22, p.text, w / 2 - 1, h / 2 - 2, lit ? pal::candle : pal::gold,
                  lit ? pal::gold : pal::amber, lit ? 0.7 : 0.0);
}

void draw_owl(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // Fixed coordinates: the body is centred on x 71 and the branch runs near y 104. The branch is
    // drawn first so the body covers it.
    double cx = 71, base = 104;
    // Branch.
    cairo_new_path(cr);
    cairo_move_to(cr, 4, base + 4);
    cairo_curve_to(cr, 40, base - 2, 100, base + 6, 138, base);
    set_rgb(cr, pal::wood_dark);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    glow(cr, 60, base - 3, 40, 3, pal::snow, 0.7);
    // Body.
    cairo_new_path(cr);
    // The body runs from the crown at y 12, bulges to ±44 around y 60, and closes 6 above the
    // branch.
    cairo_move_to(cr, cx, 12);
    cairo_curve_to(cr, cx + 36, 12, cx + 44, 60, cx + 34, base - 6);
    cairo_curve_to(cr, cx + 20, base + 2, cx - 20, base + 2, cx - 34, base - 6);
    cairo_curve_to(cr, cx - 44, 60, cx - 36, 12, cx, 12);
    cairo_close_path(cr);
    shadow_path(cv, 3, 4, 5, 0.8);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 40, 10, cx + 40, base);
    add_stop(g, 0, rgb_mix(pal::mist, pal::wood_lit, 0.5));
    add_stop(g, 0.5, rgb_mix(pal::teal, pal::wood, 0.5));
    add_stop(g, 1, rgb_mix(pal::deep, pal::wood_dark, 0.5));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_rgb(cr, pal::night, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Ear tufts.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, cx + s * 14, 18);
        cairo_line_to(cr, cx + s * 30, 4);
        cairo_line_to(cr, cx + s * 28, 24);
        cairo_close_path(cr);
        set_rgb(cr, rgb_mix(pal::teal, pal::wood, 0.5));
        cairo_fill_preserve(cr);
        set_rgb(cr, pal::night, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Breast feathers: small pale chevrons.
    set_rgb(cr, pal::frost, 0.5);
    cairo_set_line_width(cr, 1.2);
    // Four rows of chevrons, 8 apart, with odd rows shifted 4.5 right. Any chevron further than 24
    // - 2 × row from the centre is skipped, so the breast narrows downward. In row 1 the k = 2
    // chevron at 22.5 exceeds the 22 limit and is dropped.
    for (int row = 0; row < 4; ++row)
        for (int k = -2; k <= 2; ++k) {
            double x = cx + k * 9 + (row % 2) * 4.5, y = 66 + row * 8;
            if (std::abs(x - cx) > 24 - row * 2) continue;
            cairo_move_to(cr, x - 3, y);
            cairo_line_to(cr, x, y + 3);
            cairo_line_to(cr, x + 3, y);
            cairo_stroke(cr);
        }
    // Wings.
    for (int s = -1; s <= 1; s += 2) {
        // Wings are mirrored by s and drawn after the feathers, overlapping the body's sides.
        cairo_move_to(cr, cx + s * 30, 44);
        cairo_curve_to(cr, cx + s * 44, 64, cx + s * 40, 88, cx + s * 26, base - 6);
        cairo_curve_to(cr, cx + s * 30, 80, cx + s * 30, 60, cx + s * 30, 44);
        set_rgb(cr, rgb_mix(pal::deep, pal::wood_dark, 0.4), 0.9);
        cairo_fill(cr);
    }
    // Face disc and the big amber eyes.
    for (int s = -1; s <= 1; s += 2) {
        // The 15-radius discs sit 15 either side of the centre, so they meet in the middle.
        double ex = cx + s * 15, ey = 40;
        cairo_arc(cr, ex, ey, 15, 0, 2 * M_PI);
        set_rgb(cr, rgb_mix(pal::mist, pal::snow, 0.4));
        cairo_fill(cr);
        glow(cr, ex, ey, 13, 13, pal::amber, 0.6);
        cairo_arc(cr, ex, ey, 9.5, 0, 2 * M_PI);
        cairo_pattern_t* e = cairo_pattern_create_radial(ex - 2, ey - 2, 0, ex, ey, 9.5);
        add_stop(e, 0, pal::candle);
        add_stop(e, 0.6, pal::gold);
        add_stop(e, 1, pal::amber);
        cairo_set_source(cr, e);
        cairo_fill(cr);
        cairo_pattern_destroy(e);
        // The pupil is offset half a unit down-right and the glint up-left, both following the
        // light.
        cairo_arc(cr, ex + 0.5, ey + 0.5, 4.5, 0, 2 * M_PI);
        set_rgb(cr, pal::night);
        cairo_fill(cr);
        glow(cr, ex - 2.5, ey - 3, 2.2, 2.2, pal::snow, 1.0);
    }
    // Beak.
    cairo_move_to(cr, cx - 4, 50);
    cairo_line_to(cr, cx + 4, 50);
    cairo_line_to(cr, cx, 60);
    cairo_close_path(cr);
    set_rgb(cr, pal::amber);
    cairo_fill(cr);
    // Talons on the branch.
    for (int s = -1; s <= 1; s += 2)
        for (int k = -1; k <= 1; ++k)
            glow(cr, cx + s * 12 + k * 3.5, base - 4, 2, 3, pal::gold, 0.9);
}

void draw_idea_box(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // A dark ribbon across the top of the screen whose ends melt into the mist.
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    {
        // The ribbon is painted on a separate canvas of the same size, so it can be masked as a
        // whole.
        Canvas tmp(cv.width, cv.height, 5);
        // The band covers y 30 to h - 30. The lines at 33 and h - 33 are the path for its trim.
        cairo_rectangle(tmp.cr, 0, 30, w, h - 60);
        fill_material(tmp, Material::NightGlass, 0, 30, w, h - 60);
        cairo_new_path(tmp.cr);
        for (double y : {33.0, h - 33.0}) {
            cairo_move_to(tmp.cr, 0, y);
            cairo_line_to(tmp.cr, w, y);
        }
        gold_trim(tmp, 0, 0, w, h, 2);
        cairo_new_path(tmp.cr);
        ornament_flake(tmp, 150, h / 2, 12);
        ornament_flake(tmp, w - 150, h / 2, 12);
        cairo_t* g = cairo_create(m);
        cairo_set_source_surface(g, tmp.surface, 0, 0);
        // The mask's alpha rises from 0 to 1 over the first tenth of the width and falls again
        // over the last tenth. The ribbon lands on m through this mask, so its ends fade out.
        cairo_pattern_t* mask = cairo_pattern_create_linear(0, 0, w, 0);
        add_stop(mask, 0, pal::snow, 0);
        add_stop(mask, 0.1, pal::snow, 1);
        add_stop(mask, 0.9, pal::snow, 1);
        add_stop(mask, 1, pal::snow, 0);
        cairo_mask(g, mask);
        cairo_pattern_destroy(mask);
        cairo_destroy(g);
    }
    cairo_new_path(cr);
    // A dark glow behind the ribbon calms what lies under it before the masked ribbon is painted.
    glow(cr, w / 2, h / 2, w * 0.5, h * 0.45, pal::night, 0.5);
    cairo_set_source_surface(cr, m, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(m);
}

// The sockets of the hint ring in this picture's coordinates: the base spans x 889.5..1024.5 and
// y 31.5..110.5 of the screen (y up).
static const double hint_seg[9][4] = {{905, 86, 54, 58}, {908, 69, 34, 37}, {918, 54, 48, 47},
                                      {932, 44, 48, 47}, {950, 39, 41, 40}, {967, 42, 41, 40},
                                      {987, 45, 48, 48}, {998, 58, 52, 54}, {1005, 77, 38, 40}};

void draw_hint_base(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // px and py turn the table's screen coordinates (y up) into this picture's (y down): the first
    // socket, (905, 86), lands at (15.5, 24.5).
    auto px = [](double x) { return x - 889.5; };
    auto py = [](double y) { return 110.5 - y; };
    cairo_new_path(cr);
    // A line through all nine socket centres in table order; the first cairo_line_to starts the
    // path.
    for (auto& s : hint_seg)
        cairo_line_to(cr, px(s[0]), py(s[1]));
    set_rgb(cr, pal::night, 0.7);
    // A 9-wide dark band with round caps and joins, kept as the path for the gold trim.
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    gold_trim(cv, 0, 0, cv.width, cv.height, 1.2);
    cairo_new_path(cr);
    for (auto& s : hint_seg) {
        // The socket radius is a fifth of the smaller of the entry's last two numbers: 54 and 58
        // give 10.8. A gold disc 1.5 larger lies under each dark teal glass.
        double r = std::min(s[2], s[3]) * 0.2;
        double x = px(s[0]), y = py(s[1]);
        cairo_arc(cr, x, y, r + 1.5, 0, 2 * M_PI);
        set_rgb(cr, pal::gold);
        cairo_fill(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
        add_stop(g, 0, pal::teal);
        add_stop(g, 1, pal::night);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void draw_hint_segment(Canvas& cv, const Params& p) {
    // Drawn additively over its socket: an icy blue-violet light with a white core.
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height, cx = w / 2, cy = h / 2;
    // Variants 1 to 9 step from the first colour to the second in eighths: 1 gives the first
    // colour, 5 the halfway mix, 9 the second.
    Rgb c = rgb_mix(rgb_hex(0x8fa8ff), rgb_hex(0xb58cff), (p.variant - 1) / 8.0);
    glow(cr, cx, cy, w / 2, h / 2, c, 0.75);
    glow(cr, cx, cy, w * 0.22, h * 0.22, pal::snow, 1.0, 0.4);
}

void draw_backtile(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    // A 108-wide rounded square centred on (64, 64), with a teal glow low inside and a snow gleam
    // near its upper left.
    double c = 64, r = 54;
    cairo_new_path(cr);
    path_round_rect(cr, c - r, c - r, 2 * r, 2 * r, 22);
    shadow_path(cv, 2, 3, 5, 0.6);
    fill_material(cv, Material::NightGlass, c - r, c - r, 2 * r, 2 * r);
    gold_trim(cv, c - r, c - r, 2 * r, 2 * r, 2);
    cairo_new_path(cr);
    glow(cr, c, c + 8, r * 0.8, r * 0.55, pal::teal, 0.3);
    glow(cr, c - 22, c - 30, 26, 10, pal::snow, 0.25);
}

void draw_video_frame(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // A slim carved border: the film stays visible, the corners carry the gold.
    cairo_new_path(cr);
    // The canvas rectangle plus an inner rounded rectangle, under the even-odd rule, fills only
    // the 14-unit border. The rule stays in the context, so it is set back to winding right after.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_new_sub_path(cr);
    path_round_rect(cr, 14, 14, w - 28, h - 28, 18);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fill_material(cv, Material::Wood, 0, 0, w, h);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    path_round_rect(cr, 14, 14, w - 28, h - 28, 18);
    gold_trim(cv, 0, 0, w, h, 2.5);
    cairo_new_path(cr);
    cairo_save(cr);
    path_round_rect(cr, 14, 14, w - 28, h - 28, 18);
    cairo_clip(cr);
    // Clipped to the opening, the shading starts 0.45 h from the centre and reaches 0.55 alpha at
    // 0.75 h, darkening the film's edges.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, h * 0.75);
    add_stop(v, 0, pal::night, 0);
    add_stop(v, 1, pal::night, 0.55);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    cairo_restore(cr);
    // Bit 0 of i picks right or left and bit 1 bottom or top; each flake sits 34 in from its
    // corner.
    for (int i = 0; i < 4; ++i)
        ornament_flake(cv, (i & 1) ? w - 34 : 34, (i & 2) ? h - 34 : 34, 14);
}

void draw_minigame_strip(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width;
    auto edge = [&](double x) {
        // 78 minus waves of 4 and 2, so the bottom edge lies between 72 and 84. The material box
        // is 84 tall to reach its lowest point.
        return 78 - 4 * std::sin(x / w * M_PI * 5) - 2 * std::sin(x / w * M_PI * 19);
    };
    cairo_new_path(cr);
    // The top edge runs left to right, then the path comes back along the wave from right to left,
    // so it closes without crossing itself.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    for (double x = w; x >= 0; x -= 4)
        cairo_line_to(cr, x, edge(x));
    cairo_close_path(cr);
    shadow_path(cv, 0, 4, 6, 0.7);
    fill_material(cv, Material::Wood, 0, 0, w, 84);
    cairo_new_path(cr);
    for (double x = 0; x <= w; x += 4)
        cairo_line_to(cr, x, edge(x) - 1.5);
    gold_trim(cv, 0, 60, w, 24, 3);
    cairo_new_path(cr);
    // Hanging plaques for the Help caption (x 70) and the Skip caption (x 954), at row 102.
    for (double px : {70.0, 954.0}) {
        // The plaques are centred at x 70 and 954 and cover y 86..120. Two gold cords hang each
        // one, 30 either side of its centre.
        set_rgb(cr, pal::gold, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, px - 30, 72);
        cairo_line_to(cr, px - 30, 88);
        cairo_move_to(cr, px + 30, 72);
        cairo_line_to(cr, px + 30, 88);
        cairo_stroke(cr);
        path_round_rect(cr, px - 52, 86, 104, 34, 10);
        shadow_path(cv, 2, 3, 4, 0.8);
        fill_material(cv, Material::NightGlass, px - 52, 86, 104, 34);
        gold_trim(cv, px - 52, 86, 104, 34, 2);
        cairo_new_path(cr);
    }
    // A garland of six glass bulbs under the Skip plaque; the skip lights shine over them.
    static const double bulbs[6][2] = {{916, 632}, {931, 637}, {947, 640},
                                       {962, 640}, {978, 637}, {991, 632}};
    // Bulb positions are screen coordinates with y up, and 768 - y turns them into rows: the first
    // bulb at 632 is drawn at row 136. The cord runs 6 above each bulb, from (904, 120) to (1004,
    // 120).
    cairo_move_to(cr, 904, 120);
    for (auto& b : bulbs)
        cairo_line_to(cr, b[0], 768 - b[1] - 6);
    cairo_line_to(cr, 1004, 120);
    set_rgb(cr, pal::gold, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (auto& b : bulbs) {
        double x = b[0], y = 768 - b[1];
        cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(x - 1.5, y - 1.5, 0, x, y, 5);
        add_stop(g, 0, pal::mist);
        add_stop(g, 1, pal::deep);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    add_grain(cv, 0.05);
}

void draw_light(Canvas& cv, const Params& p) {
    double w = cv.width, h = cv.height;
    // Variants 1 to 6 step from amber to gold in fifths.
    Rgb c = rgb_mix(pal::amber, pal::gold, (p.variant - 1) / 5.0);
    glow(cv.cr, w / 2, h / 2, w / 2, h / 2, c, 0.7);
    glow(cv.cr, w / 2, h / 2, w * 0.16, h * 0.16, pal::snow, 1.0, 0.4);
}

void draw_diary_frame(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // Variants 1 to 6 give t = 0, 0.2, ..., 1, and every size below follows from t.
    double t = (p.variant - 1) / 5.0; // 0 closed .. 1 open
    // The book's height shrinks as it opens, from 1.3 w at t = 0 to 0.75 w at t = 1, capped at h -
    // 12.
    double bh = std::min(h - 12, w * (1.3 - 0.55 * t));
    double cy = h / 2, cx = w / 2;
    // An open page is at most half the width less 6, and at most 0.68 of the book's height.
    double pw = std::min(w / 2 - 6, bh * 0.68); // page width when open
    // Only the closed book uses a front-facing cover, 0.7 of its height wide; open states use the
    // page width.
    double cover_w = (t < 0.01) ? std::min(w - 12, bh * 0.7) : pw;
    // Left half (back cover and pages), visible as the book opens.
    auto cover = [&](double x0, double x1, double skew) {
        // A quad from x0 to x1. skew moves the x1 side's top and bottom inward by that amount,
        // giving pages and covers their perspective. x1 may lie left of x0.
        cairo_new_path(cr);
        cairo_move_to(cr, x0, cy - bh / 2);
        cairo_line_to(cr, x1, cy - bh / 2 + skew);
        cairo_line_to(cr, x1, cy + bh / 2 - skew);
        cairo_line_to(cr, x0, cy + bh / 2);
        cairo_close_path(cr);
    };
    auto leather = [&](double x0, double x1) {
        cairo_pattern_t* g =
            cairo_pattern_create_linear(std::min(x0, x1), cy - bh / 2, std::max(x0, x1), cy + bh / 2);
        add_stop(g, 0, rgb_mix(pal::dusk, pal::teal, 0.3));
        add_stop(g, 0.6, pal::deep);
        add_stop(g, 1, pal::night);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set_rgb(cr, pal::gold, 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    };
    // Only t = 0 (variant 1) is below 0.01: the closed book is drawn and the function returns
    // early.
    if (t < 0.01) {
        // Closed: the cover faces us, an emblem in the middle.
        cover(cx - cover_w / 2, cx + cover_w / 2, 0);
        shadow_path(cv, 2, 3, 4, 0.8);
        leather(cx - cover_w / 2, cx + cover_w / 2);
        cairo_new_path(cr);
        cairo_rectangle(cr, cx - cover_w / 2, cy - bh / 2, 7, bh);
        set_rgb(cr, pal::night, 0.5);
        cairo_fill(cr);
        paint_snowflake(cr, cx + 3, cy, cover_w * 0.25, 0, pal::gold, 0.95, 2);
        return;
    }
    double spine = cx;
    // Back cover under the left pages.
    cover(spine, spine - pw - 3, 0);
    // The back cover is 3 wider than the pages, so its edge shows behind them.
    shadow_path(cv, 2, 3, 4, 0.8);
    leather(spine, spine - pw - 3);
    // Left pages.
    cover(spine, spine - pw * std::min(1.0, t * 1.2), 2);
    // The left pages grow with t: at t = 0.2 they show 0.24 of a page, and from t ≈ 0.83 the whole
    // page.
    set_rgb(cr, pal::parchment);
    cairo_fill(cr);
    // Right pages under the lifting cover.
    cover(spine, spine + pw, 2);
    cairo_pattern_t* pg = cairo_pattern_create_linear(spine, 0, spine + pw, 0);
    add_stop(pg, 0, rgb_mix(pal::parchment, pal::wood, 0.25));
    add_stop(pg, 0.3, pal::parchment);
    add_stop(pg, 1, rgb_mix(pal::parchment, pal::snow, 0.3));
    cairo_set_source(cr, pg);
    cairo_fill(cr);
    cairo_pattern_destroy(pg);
    // Ink lines appear on the open pages.
    if (t > 0.5) {
        // The lines fade in from t = 0.5: alpha 0.09 at t = 0.6 and 0.45 at t = 1. The fifth
        // right-hand line is shorter than the rest.
        set_rgb(cr, pal::ink, 0.45 * (t - 0.5) * 2);
        cairo_set_line_width(cr, 1);
        for (int k = 0; k < 5; ++k) {
            double y = cy - bh * 0.3 + k * bh * 0.14;
            cairo_move_to(cr, spine - pw * 0.8, y);
            cairo_line_to(cr, spine - pw * 0.15, y);
            cairo_move_to(cr, spine + pw * 0.15, y);
            cairo_line_to(cr, spine + pw * (k == 4 ? 0.5 : 0.8), y);
        }
        cairo_stroke(cr);
    }
    // The front cover swings over from the right: its visible width shrinks with the opening angle.
    double ang = t * M_PI;
    // The cover turns on the spine, with its free edge at pw × cos(t π). At t = 0.2 the edge is
    // 0.81 pw right of the spine, at t = 0.8 the same distance left. Once it is within 2 units of
    // the spine (edge-on), the cover is not drawn.
    double fx = spine + pw * std::cos(ang);
    if (std::abs(fx - spine) > 2) {
        // The negative skew makes the free edge taller than the spine side while the cover is
        // lifted, most when it stands upright.
        cover(spine, fx, -bh * 0.06 * std::sin(ang));
        leather(spine, fx);
    }
    // A dark shade down the spine, and a warm glow over the pages that grows with t.
    glow(cr, spine, cy, 4, bh / 2, pal::night, 0.5);
    glow(cr, spine, cy - bh * 0.1, pw, bh * 0.4, pal::candle, 0.18 * t);
}

void draw_diary_glow(Canvas& cv, const Params&) {
    double w = cv.width, h = cv.height;
    // The outline glow has a quarter-strength fill, with an amber glow in the middle.
    rim_glow(cv, 14, 12, w - 28, h - 24, 10, pal::gold, 0.9, 12, 0.25);
    glow(cv.cr, w / 2, h / 2, w * 0.45, h * 0.45, pal::amber, 0.35);
}

void draw_scroll_arrow(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // The arrow is built in a mirrored, 0.85-scaled frame, and the frame is restored at once.
    // Cairo keeps the path across the restore, so it stays at its built size and place.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, -0.85, 0.85); // points left
    arrow_shape(cr);
    cairo_restore(cr);
    if (p.variant == 1) {
        // Additive highlight: the arrow's shape as blurred warm light.
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
        cairo_t* g = cairo_create(m);
        // cairo_copy_path returned the path in the now untransformed user space. It can be
        // appended to the scratch context at the same place, and later to cr again.
        cairo_append_path(g, path);
        set_rgb(g, pal::candle, 1.0);
        cairo_set_line_width(g, 8);
        // Stroked 8 wide and filled, so the light spreads 4 beyond the arrow before the blur.
        cairo_stroke_preserve(g);
        cairo_fill(g);
        cairo_destroy(g);
        blur_surface(m, 4);
        cairo_new_path(cr);
        cairo_set_source_surface(cr, m, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(m);
        // After the blurred light is painted, the copied shape is filled in translucent white over
        // it. The copy is freed after this last use.
        cairo_append_path(cr, path);
        set_rgb(cr, pal::snow, 0.6);
        cairo_fill(cr);
        cairo_path_destroy(path);
        return;
    }
    // Any variant other than 1 gets the plain candle-to-amber arrow, with its gradient 4 in from
    // top and bottom.
    cursor_body(cv, pal::candle, pal::amber, 4, h - 4);
}

void draw_dialog_panel(Canvas& cv, const Params&) {
    framed_panel(cv, 8, 8, cv.width - 16, cv.height - 18, 26, 28, Material::NightGlass);
    ornament_flake(cv, cv.width / 2.0, 20, 11);
    // A small, dim lantern near the lower-right corner, 40 in from the right and 52 up from the
    // bottom.
    paint_lantern(cv, cv.width - 40, cv.height - 52, 34, 0.6);
    add_grain(cv, 0.04);
}

void draw_congratulations(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    framed_panel(cv, 8, 8, w - 16, h - 18, 30, 32, Material::NightGlass);
    // The found item shows in a lit niche in the middle.
    double cx = w / 2, cy = h / 2;
    glow(cr, cx, cy, 150, 120, pal::amber, 0.35);
    // The niche has radius 76 at the centre. Its path is kept after the dark fill so the trim can
    // follow it.
    cairo_arc(cr, cx, cy, 76, 0, 2 * M_PI);
    set_rgb(cr, pal::night, 0.55);
    cairo_fill_preserve(cr);
    gold_trim(cv, cx - 76, cy - 76, 152, 152, 2.5);
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        // Twelve studs, one every 30° but turned 15° off the axes, alternating between radii 94
        // and 104.
        double a = i * M_PI / 6 + M_PI / 12, r = 94 + (i % 2) * 10;
        glow(cr, cx + r * std::cos(a), cy + r * std::sin(a), 4, 4, pal::candle, 0.9);
    }
    // Plaque behind the OK text, near the bottom (screen y 191).
    double oy = h - (191 - (384 - h / 2));
    // Turns screen row 191 (y up, centre 384) into this picture's rows for a picture centred on
    // screen. It simplifies to h/2 + 193, for example 443 when h = 500.
    cairo_new_path(cr);
    path_round_rect(cr, cx - 70, oy - 24, 140, 48, 14);
    shadow_path(cv, 2, 3, 4, 0.8);
    fill_material(cv, Material::Wood, cx - 70, oy - 24, 140, 48);
    gold_trim(cv, cx - 70, oy - 24, 140, 48, 2);
    cairo_new_path(cr);
    // Flakes sit 230 either side of the centre, 60 from the top.
    for (int s = -1; s <= 1; s += 2)
        ornament_flake(cv, cx + s * 230, 60, 14);
    add_grain(cv, 0.04);
}

void draw_dialog_box(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    framed_panel(cv, 6, 6, w - 12, h - 14, 24, 22, Material::NightGlass);
    // Variant 1 adds the name field, covering y 90..140 with 60 of margin each side. Other
    // variants are a plain panel.
    if (p.variant == 1) {
        // The name field: an inset line on which the typed name stands (screen y 400, row 115).
        cairo_new_path(cr);
        path_round_rect(cr, 60, 90, w - 120, 50, 10);
        set_rgb(cr, pal::night, 0.55);
        cairo_fill_preserve(cr);
        set_rgb(cr, pal::gold, 0.45);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    for (int s = -1; s <= 1; s += 2)
        ornament_flake(cv, w / 2 + s * 200, 30, 9, 0.8);
    add_grain(cv, 0.04);
}

void draw_medallion(Canvas& cv, const Params& p) {
    double w = cv.width, h = cv.height, cx = w / 2 - 1, cy = h / 2 - 1;
    // p.a above 0.5 means hover: a glow, and a radius 3 smaller than idle to leave room for it.
    // Variant 0 shows a tick, any other a cross, drawn 0.2 of the radius wide.
    bool over = p.a > 0.5;
    double r = std::min(w, h) / 2 - (over ? 9 : 6);
    if (over) glow(cv.cr, cx, cy, w / 2, h / 2, pal::amber, 0.75);
    medallion_base(cv, cx, cy, r, over ? 1.0 : 0.3);
    if (p.variant == 0)
        icon_check(cv.cr, cx, cy, r * 1.0, over ? pal::candle : rgb_mix(pal::pine, pal::gold, 0.35), r * 0.2);
    else
        icon_cross(cv.cr, cx, cy, r * 0.95, over ? pal::candle : rgb_mix(pal::berry, pal::candle, 0.2),
                   r * 0.2);
}

void draw_diary_book(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    // Bookmark ribbons on the left carry the Tasks and Notes captions (rows 206 and 302).
    for (double ty : {206.0, 302.0}) {
        // Two ribbons centred on rows 206 and 302, 60 tall, running from x 158 left to 20, each
        // notched with its inner point at x 34. The cover drawn next, from x 136, hides their
        // right ends.
        cairo_new_path(cr);
        cairo_move_to(cr, 158, ty - 30);
        cairo_line_to(cr, 20, ty - 30);
        cairo_line_to(cr, 34, ty);
        cairo_line_to(cr, 20, ty + 30);
        cairo_line_to(cr, 158, ty + 30);
        cairo_close_path(cr);
        shadow_path(cv, 2, 3, 5, 0.8);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, ty - 30, 0, ty + 30);
        add_stop(g, 0, rgb_mix(pal::berry, pal::candle, 0.15));
        add_stop(g, 1, rgb_scale(pal::berry, 0.55));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        gold_trim(cv, 20, ty - 30, 138, 60, 1.5);
    }
    // Leather cover, wide enough that the left page's paper lies under the tick of its longest line.
    double bx = 136, by = 10, bw = w - bx - 8, bh = h - 22;
    // The cover starts at x 136 and stops 8 short of the right edge. It leaves 10 at the top and
    // 12 at the bottom.
    cairo_new_path(cr);
    path_round_rect(cr, bx, by, bw, bh, 22);
    shadow_path(cv, 5, 8, 12, 0.85);
    cairo_pattern_t* lg = cairo_pattern_create_linear(bx, by, bx + bw * 0.3, by + bh);
    add_stop(lg, 0, rgb_mix(pal::dusk, pal::teal, 0.35));
    add_stop(lg, 0.5, pal::deep);
    add_stop(lg, 1, pal::night);
    cairo_set_source(cr, lg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(lg);
    gold_trim(cv, bx, by, bw, bh, 3);
    cairo_new_path(cr);
    // Pages: two parchment blocks meeting at the spine, the gutter in shade.
    double px0 = bx + 26, py0 = by + 24, pwid = bw - 52, phei = bh - 48, spine = px0 + pwid / 2;
    // The pages are inset 26 and 24 from the cover, and spine is the middle of the page area.
    for (int s = 0; s < 2; ++s) {
        double x0 = s ? spine : px0;
        cairo_new_path(cr);
        if (s == 0) {
            cairo_move_to(cr, x0 + 8, py0 + 6);
            cairo_curve_to(cr, x0 + pwid * 0.2, py0, spine - 40, py0, spine, py0 + 10);
            cairo_line_to(cr, spine, py0 + phei);
            cairo_curve_to(cr, spine - 40, py0 + phei - 8, x0 + pwid * 0.2, py0 + phei - 8, x0 + 8,
                           py0 + phei - 2);
        } else {
            cairo_move_to(cr, spine, py0 + 10);
            cairo_curve_to(cr, spine + 40, py0, spine + pwid * 0.3, py0, px0 + pwid - 8, py0 + 6);
            cairo_line_to(cr, px0 + pwid - 8, py0 + phei - 2);
            cairo_curve_to(cr, spine + pwid * 0.3, py0 + phei - 8, spine + 40, py0 + phei - 8, spine,
                           py0 + phei);
        }
        cairo_close_path(cr);
        // The left page's shadow falls left and the right page's to the right, away from the
        // spine.
        shadow_path(cv, s ? 3 : -3, 3, 4, 0.6);
        // The material box is half the page area's width, starting at that page's left edge.
        fill_material(cv, Material::Parchment, x0, py0, pwid / 2, phei);
        cairo_new_path(cr);
    }
    // The gutter shade is 80 wide across the spine, darkest (0.45) on it and clear at both ends.
    cairo_pattern_t* gut = cairo_pattern_create_linear(spine - 40, 0, spine + 40, 0);
    add_stop(gut, 0, pal::wood_dark, 0);
    add_stop(gut, 0.5, pal::wood_dark, 0.45);
    add_stop(gut, 1, pal::wood_dark, 0);
    cairo_set_source(cr, gut);
    cairo_rectangle(cr, spine - 40, py0 + 6, 80, phei - 6);
    cairo_fill(cr);
    cairo_pattern_destroy(gut);
    // Faint ruled lines for the handwriting.
    set_rgb(cr, pal::teal, 0.18);
    cairo_set_line_width(cr, 1);
    // Ruled lines start 120 below the page top, 44 apart. On both sides each one stops 30 short of
    // the spine and 40 short of the page's outer edge.
    for (double y = py0 + 120; y < py0 + phei - 30; y += 44) {
        cairo_move_to(cr, px0 + 40, y);
        cairo_line_to(cr, spine - 30, y);
        cairo_move_to(cr, spine + 30, y);
        cairo_line_to(cr, px0 + pwid - 40, y);
    }
    cairo_stroke(cr);
    // The close button on the upper-right corner of the cover (screen 964, 671).
    double kx = 959, ky = 85.5;
    // The button's centre in this picture. Its medallion has radius 17; draw_close_glow draws the
    // lit version at 16.
    cairo_new_path(cr);
    medallion_base(cv, kx, ky, 17, 0.3);
    icon_cross(cr, kx, ky, 15, rgb_mix(pal::berry, pal::candle, 0.25), 3.2);
    add_grain(cv, 0.035);
    vignette(cv, 0.25, pal::wood_dark);
}

void draw_page_arrow(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    bool over = p.a > 0.5;
    // p.a above 0.5 is hover. The shape is stretched to 1.2 wide and 0.75 tall, so a hovered arrow
    // (k 0.95) covers about 55 × 29 and an idle one (k 0.8) 46 × 24. Variant 0 points right, any
    // other left.
    double k = over ? 0.95 : 0.8;
    if (over) glow(cr, w / 2, h / 2, w / 2, h / 2, pal::amber, 0.6);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, (p.variant == 0 ? 1 : -1) * k * 1.2, k * 0.75);
    arrow_shape(cr);
    cairo_restore(cr);
    // The gradient runs from 0.2 h to 0.8 h in canvas coordinates, because the frame was restored
    // after building the path.
    cursor_body(cv, over ? pal::snow : pal::candle, over ? pal::gold : pal::amber, h * 0.2, h * 0.8);
}

void draw_close_glow(Canvas& cv, const Params&) {
    double c = cv.width / 2.0;
    glow(cv.cr, c, c, c, c, pal::amber, 0.7);
    // A fully lit face with a candle cross, the hover look of the diary cover's close button.
    medallion_base(cv, c, c, 16, 1.0);
    icon_cross(cv.cr, c, c, 15, pal::candle, 3.4);
}

void draw_loading(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    double w = cv.width;
    // The groove is x 16..240, y 22..42: the bottom frame fills it dark, the fill lights it, and the top
    // frame lies over both with a transparent window.
    const double gx = 16, gy = 22, gw = 224, gh = 20;
    // Variant 0 fills a rounded rectangle 2 larger than the groove. Variant 1 paints a full-width
    // strip on the groove's rows with no rounding; the frame's wood covers it beyond the groove.
    // Any other variant draws the frame.
    switch (p.variant) {
    case 0:
        cairo_new_path(cr);
        path_round_rect(cr, gx - 2, gy - 2, gw + 4, gh + 4, 10);
        set_rgb(cr, pal::night, 0.95);
        cairo_fill(cr);
        break;
    case 1: {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, gy, 0, gy + gh);
        add_stop(g, 0, pal::snow);
        add_stop(g, 0.5, rgb_mix(pal::snow, pal::candle, 0.5));
        add_stop(g, 1, rgb_mix(pal::candle, pal::gold, 0.6));
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, gy, w, gh);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        break;
    }
    default: {
        cairo_new_path(cr);
        path_round_rect(cr, 2, 8, w - 4, 48, 20);
        cairo_new_sub_path(cr);
        path_round_rect(cr, gx, gy, gw, gh, 9);
        // Even-odd turns the groove into a hole in the wood. The rule is set back to winding once
        // both trims are done.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fill_material(cv, Material::Wood, 2, 8, w - 4, 48);
        cairo_new_path(cr);
        path_round_rect(cr, 2, 8, w - 4, 48, 20);
        gold_trim(cv, 2, 8, w - 4, 48, 2);
        cairo_new_path(cr);
        path_round_rect(cr, gx, gy, gw, gh, 9);
        gold_trim(cv, gx, gy, gw, gh, 1.5);
        cairo_new_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Glass sheen over the groove.
        glow(cr, gx + gw * 0.35, gy + 5, gw * 0.4, 3, pal::snow, 0.45);
        break;
    }
    }
}

void draw_profiles_panel(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    double w = cv.width, h = cv.height;
    framed_panel(cv, 8, 8, w - 16, h - 18, 32, 34, Material::NightGlass);
    // Title ribbon (screen y 595, row 91).
    cairo_new_path(cr);
    // A 420 × 54 title ribbon from y 64, centred on row 91.
    path_round_rect(cr, w / 2 - 210, 64, 420, 54, 16);
    shadow_path(cv, 2, 4, 5, 0.7);
    fill_material(cv, Material::Wood, w / 2 - 210, 64, 420, 54);
    gold_trim(cv, w / 2 - 210, 64, 420, 54, 2);
    cairo_new_path(cr);
    // The list of names on the left (rows of 48 from screen y 510 down to 174).
    path_round_rect(cr, 56, 138, 500, 410, 14);
    set_rgb(cr, pal::night, 0.5);
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::gold, 0.4);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    set_rgb(cr, pal::teal, 0.25);
    for (int i = 0; i < 8; ++i) {
        // Screen rows become picture rows as 686 - screen y: name rows at 510, 462, ... give 176,
        // 224, .... The +24 puts each guide half a row lower, from 200 down to 536.
        double y = 686 - (510 - 48 * i) + 24;
        cairo_move_to(cr, 76, y);
        cairo_line_to(cr, 536, y);
    }
    cairo_stroke(cr);
    // Plaques under the three actions on the right (screen y 499, 404, 219; x 746).
    for (double sy : {499.0, 404.0, 219.0}) {
        // The same conversion for the plaques: screen 499, 404 and 219 give rows 189, 284 and 469
        // (with the +2). 746 - 60 = 686 is their centre.
        double y = 686 - sy + 2, x = 746 - 60;
        cairo_new_path(cr);
        path_round_rect(cr, x - 140, y - 28, 280, 56, 16);
        shadow_path(cv, 2, 4, 5, 0.7);
        fill_material(cv, Material::Wood, x - 140, y - 28, 280, 56);
        gold_trim(cv, x - 140, y - 28, 280, 56, 2);
        cairo_new_path(cr);
    }
    // The lantern hangs at x 686 in the plaques' column, at y 400 between the second and third
    // plaque.
    paint_lantern(cv, 686, 400, 80, 0.8);
    add_grain(cv, 0.04);
}

void draw_caret(Canvas& cv, const Params&) {
    // A 3-wide bar whose alpha rises to full over the first 15% of the height and falls over the
    // last 15%, turning from candle at the top to gold below.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, cv.height);
    add_stop(g, 0, pal::candle, 0);
    add_stop(g, 0.15, pal::candle, 1);
    add_stop(g, 0.85, pal::gold, 1);
    add_stop(g, 1, pal::gold, 0);
    cairo_set_source(cv.cr, g);
    cairo_rectangle(cv.cr, 0.5, 0, 3, cv.height);
    cairo_fill(cv.cr);
    cairo_pattern_destroy(g);
}

// ---- Cursors --------------------------------------------------------------------------------------------

void draw_cursor(Canvas& cv, const Params& p) {
    cairo_t* cr = cv.cr;
    const double c = 64; // the hot spot
    // p.a above 0.5 is the pressed state. variant picks the shape: 0 pointer, 1 magnifier, 2 hand,
    // 3 to 6 arrows, 7 eye, 8 speech bubble, 9 frozen pointer. Any other value draws only the
    // pressed ring, if pressed.
    bool pressed = p.a > 0.5;
    int kind = p.variant;
    // A pressed cursor sinks a little (smaller, darker) and lights a ring at the hot spot.
    if (pressed) {
        // Kind 9 gets a frost glow and a snow ring instead of candle and gold.
        glow(cr, c, c, 22, 22, kind == 9 ? pal::frost : pal::candle, 0.55);
        cairo_arc(cr, c, c, 13, 0, 2 * M_PI);
        set_rgb(cr, kind == 9 ? pal::snow : pal::gold, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Pressed cursors are scaled to 0.88 around the hot spot.
    double k = pressed ? 0.88 : 1.0;
    Rgb top = pressed ? pal::gold : pal::candle, bottom = pressed ? rgb_scale(pal::amber, 0.75) : pal::amber;
    cairo_save(cr);
    // Every shape is built with the hot spot at the origin.
    cairo_translate(cr, c, c);
    cairo_scale(cr, k, k);
    switch (kind) {
    case 0: // regular pointer, tip on the hot spot
    case 9: // frozen: the same pointer made of ice
        path_pointer(cr, 1.0);
        // The frozen pointer uses frost colours and adds a snowflake and a glint over the body.
        // Its gradient, like the pointer's, runs 0 to 47, the outline's height.
        if (kind == 9)
            cursor_body(cv, pressed ? pal::frost : pal::snow,
                        rgb_mix(pal::frost, pal::teal, pressed ? 0.7 : 0.4), 0, 47);
        else
            cursor_body(cv, top, bottom, 0, 47);
        if (kind == 9) {
            paint_snowflake(cr, 13, 26, 8, 0.2, pal::teal, 0.9, 1.4);
            glow(cr, 6, 8, 10, 10, pal::snow, 0.5);
        }
        break;
    case 1: { // magnifier: the lens centred on the hot spot
        cairo_new_path(cr);
        // The handle runs from the lens toward the lower right, stroked dark at 11 and then wood
        // at 7. It is drawn before the lens so the rim covers its inner end.
        cairo_move_to(cr, 15, 15);
        cairo_line_to(cr, 36, 36);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        set_rgb(cr, pal::night, 0.9);
        cairo_set_line_width(cr, 11);
        cairo_stroke_preserve(cr);
        set_rgb(cr, pal::wood_lit);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        // An outer circle of radius 20 and a reversed inner one of 15 make a ring under the
        // winding rule. The translucent glass is filled separately afterward.
        cairo_arc(cr, 0, 0, 20, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 0, 0, 15, 2 * M_PI, 0);
        cursor_body(cv, top, bottom, -20, 20);
        cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
        set_rgb(cr, pressed ? pal::amber : pal::frost, pressed ? 0.35 : 0.25);
        cairo_fill(cr);
        glow(cr, -5, -6, 7, 4, pal::snow, 0.8);
        break;
    }
    case 2: { // hand: the index finger's tip on the hot spot
        cairo_new_path(cr);
        // Pressed, the fingers shorten to 0.8. The index finger runs down from just above the hot
        // spot.
        double fl = pressed ? 0.8 : 1.0;
        path_round_rect(cr, -6, -2, 12, 30 * fl + 4, 6);
        for (int i = 0; i < 3; ++i)
            path_round_rect(cr, 5 + i * 9, 14 * fl + 6 + i * 2, 10, 18, 5);
        path_round_rect(cr, -9, 20 * fl + 6, 38, 30, 10);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -8, 26 * fl + 14);
        cairo_line_to(cr, -18, 18 * fl + 12);
        cairo_line_to(cr, -12, 30 * fl + 18);
        cairo_close_path(cr);
        // The winding rule makes the overlapping finger, palm and thumb sub-paths fill together,
        // without even-odd gaps where they overlap.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cursor_body(cv, rgb_mix(pal::snow, pal::candle, 0.4), rgb_mix(pal::mist, pal::amber, 0.3), 0, 56);
        // A knitted cuff.
        path_round_rect(cr, -10, 20 * fl + 32, 40, 10, 4);
        set_rgb(cr, pal::berry);
        cairo_fill_preserve(cr);
        set_rgb(cr, pal::night, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6: { // arrows: right, up, left, down, centred on the hot spot
        // Angles for kinds 3 to 6: right, up (negative, because y grows downward), left, down. The
        // pressed offset comes after the rotation, so the arrow moves 4 along its own direction.
        static const double angle[4] = {0, -M_PI / 2, M_PI, M_PI / 2};
        cairo_rotate(cr, angle[kind - 3]);
        if (pressed) cairo_translate(cr, 4, 0);
        arrow_shape(cr);
        // Restoring drops the rotation but keeps the built path. The body gradient then runs top
        // to bottom in canvas units (c - 20 to c + 20) whatever the direction. The new save pairs
        // with the restore at the end of the function.
        cairo_restore(cr);
        cairo_save(cr);
        cursor_body(cv, top, bottom, c - 20, c + 20);
        break;
    }
    case 7: { // eye
        // Pressed, the eye narrows from 15 to 8. The shape is built twice: once for the body and
        // once as the iris's clip.
        eye_shape(cr, 0, 0, 26, pressed ? 8 : 15);
        cursor_body(cv, pal::snow, pal::mist, -16, 16);
        cairo_save(cr);
        eye_shape(cr, 0, 0, 26, pressed ? 8 : 15);
        cairo_clip(cr);
        cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(-3, -3, 0, 0, 0, 11);
        add_stop(g, 0, pressed ? pal::candle : pal::mist);
        add_stop(g, 1, pressed ? pal::amber : pal::teal);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_arc(cr, 0, 0, 4.5, 0, 2 * M_PI);
        set_rgb(cr, pal::night);
        cairo_fill(cr);
        glow(cr, -4, -4, 2.5, 2.5, pal::snow, 1);
        cairo_restore(cr);
        break;
    }
    case 8: { // dialog: a speech bubble with three dots
        cairo_new_path(cr);
        // A 52 × 34 bubble with a tail at its lower left. The gradient runs from the bubble's top
        // to the tail's tip at 26.
        path_round_rect(cr, -26, -20, 52, 34, 14);
        cairo_move_to(cr, -12, 12);
        cairo_line_to(cr, -18, 26);
        cairo_line_to(cr, -2, 13);
        cairo_close_path(cr);
        cursor_body(cv, pal::snow, pal::frost, -20, 26);
        for (int i = -1; i <= 1; ++i) {
            cairo_arc(cr, i * 12, -3, 3.6, 0, 2 * M_PI);
            set_rgb(cr, pal::deep);
            cairo_fill(cr);
        }
        break;
    }
    }
    cairo_restore(cr);
}

// ---- Inventory items ------------------------------------------------------------------------------------

namespace {

// A polished metal lit from the upper left across the box (x0, y0)-(x1, y1): a bright sheen a third of the
// way in, then falling into shade.
cairo_pattern_t* metal_gradient(double x0, double y0, double x1, double y1, Rgb light, Rgb mid, Rgb dark) {
    // Stops: mid at the start, light at 0.3, mid again at 0.55 and dark at the end, so the sheen
    // is a narrow band near the lit side. Returns a new pattern that the caller owns.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    add_stop(g, 0, mid);
    add_stop(g, 0.3, light);
    add_stop(g, 0.55, mid);
    add_stop(g, 1, dark);
    return g;
}

cairo_pattern_t* brass_gradient(double x0, double y0, double x1, double y1) {
    // Brass, steel and iron differ only in the three colours they pass.
    return metal_gradient(x0, y0, x1, y1, pal::candle, pal::gold, rgb_scale(pal::amber, 0.45));
}

cairo_pattern_t* steel_gradient(double x0, double y0, double x1, double y1) {
    return metal_gradient(x0, y0, x1, y1, pal::snow, pal::mist, rgb_mix(pal::teal, pal::deep, 0.6));
}

cairo_pattern_t* iron_gradient(double x0, double y0, double x1, double y1) {
    return metal_gradient(x0, y0, x1, y1, rgb_mix(pal::teal, pal::mist, 0.35), pal::dusk, pal::night);
}

// Makes p the source and drops the caller's reference to it.
void set_pattern(cairo_t* cr, cairo_pattern_t* p) {
    // cairo_set_source takes its own reference, so the pattern lives on as the source after this
    // release.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Paints the current path as one solid object and clears it: a soft shadow to the lower right, a dark
// outline (stroked before the fill, so overlapping sub-paths leave no seams inside) and the fill, whose
// pattern this takes over.
void item_solid(Canvas& cv, cairo_pattern_t* fill, double outline = 1.4, double shadow = 0.75) {
    cairo_t* cr = cv.cr;
    // A shadow of 0 or less skips the shadow. Parts laid over a body that has already cast one
    // pass 0.
    if (shadow > 0) shadow_path(cv, 3, 4, 4, shadow);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_rgb(cr, pal::night, 0.9);
    // Half of the doubled width lies under the fill, so outline 1.4 leaves 1.4 units of dark line
    // outside the shape.
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    set_pattern(cr, fill);
    cairo_fill(cr);
}

// An ellipse as a sub-path; counter-clockwise when `hole`, so that it cuts through a clockwise shape.
void path_ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double rot, bool hole) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    // A unit circle under translate, rotate and scale. The path keeps its elliptical shape after
    // the restore, because Cairo keeps the path across restores.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    // Holes run counter-clockwise, from 2π back to 0.
    if (hole)
        cairo_arc_negative(cr, 0, 0, 1, 2 * M_PI, 0);
    else
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// A thin light line along a lit edge: the glint that makes metal and satin read as such.
void glint_line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, double alpha) {
    // Starts a new path, so any path in progress is discarded.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, pal::snow, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// An old key lying diagonally: ring bow at the upper left, bit with two teeth at the lower right.
void item_brass_key(Canvas& cv) {
    cairo_t* cr = cv.cr;
    cairo_save(cr);
    // The key's own frame: origin at (66, 62), turned 0.72 radians (about 41°) clockwise on
    // screen, with x along the shaft.
    cairo_translate(cr, 66, 62);
    cairo_rotate(cr, 0.72);
    cairo_new_path(cr);
    // The bow is a radius-21 disc at x -38 with a reversed radius-9 hole just off its centre. The
    // shaft runs from -20 to 46, and two collars cross it near the bow.
    path_ellipse(cr, -38, 0, 21, 21, 0, false);
    path_ellipse(cr, -40, -1, 9, 9, 0, true);
    cairo_rectangle(cr, -20, -4.5, 66, 9);
    path_round_rect(cr, -19, -8, 6, 16, 2);
    path_round_rect(cr, -10, -6.5, 4, 13, 1.5);
    // The bit: a plate below the tip with a notch between its teeth.
    cairo_new_sub_path(cr);
    // The bit hangs below the shaft's far end, x 24..44, down to 22. A notch from x 32 to 38,
    // rising to 15, leaves the two teeth.
    cairo_move_to(cr, 24, 0);
    cairo_line_to(cr, 44, 0);
    cairo_line_to(cr, 44, 22);
    cairo_line_to(cr, 38, 22);
    cairo_line_to(cr, 38, 15);
    cairo_line_to(cr, 32, 15);
    cairo_line_to(cr, 32, 22);
    cairo_line_to(cr, 24, 22);
    cairo_close_path(cr);
    // Restored before item_solid, so the brass gradient is set in canvas coordinates, diagonally
    // from (14, 14) to (112, 112).
    cairo_restore(cr);
    item_solid(cv, brass_gradient(14, 14, 112, 112));

    // Engraving and wear in the key's own frame.
    cairo_save(cr);
    // The same translate and rotate re-enter the key's frame, so the engraving lines up with the
    // shape.
    cairo_translate(cr, 66, 62);
    cairo_rotate(cr, 0.72);
    cairo_new_path(cr);
    cairo_arc(cr, -38, 0, 15.5, 0, 2 * M_PI);
    set_rgb(cr, rgb_scale(pal::amber, 0.4), 0.55);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        // Eight dots every 45° on radius 18.3 around (-39, 0), between the engraved circle at 15.5
        // and the bow's edge at 21.
        cairo_arc(cr, -39 + 18.3 * std::cos(a), 18.3 * std::sin(a), 1.2, 0, 2 * M_PI);
        set_rgb(cr, pal::candle, 0.7);
        cairo_fill(cr);
    }
    // The hole's rim is in shade on its upper left, where the light cannot reach into it.
    cairo_new_path(cr);
    // The shaded arc covers 0.55π to 1.6π of the hole's rim in the key's frame.
    cairo_arc(cr, -40, -1, 9.6, M_PI * 0.55, M_PI * 1.6);
    set_rgb(cr, rgb_scale(pal::amber, 0.3), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // One glint runs along the shaft 2.6 above its axis, another down the bit's left edge.
    glint_line(cr, -18, -2.6, 42, -2.6, 1.6, 0.55);
    glint_line(cr, 26, 2.5, 26, 19, 1.2, 0.35);
    cairo_restore(cr);
    // The last highlights, in canvas coordinates, on the bow and the shaft.
    glow(cr, 27, 28, 6, 4, pal::snow, 0.6);
    glow(cr, 70, 64, 7, 3, pal::snow, 0.4);
}

// The dark iron and glass of a carriage lantern hanging from its bail, its candle lit or, while the
// lantern has no oil, cold: clear dark glass, the wax and a black wick.
void item_lantern(Canvas& cv, bool lit) {
    cairo_t* cr = cv.cr;
    const double cx = 64;
    // Only the lit lantern gets the surrounding gold and candle light. It is drawn first, so
    // everything else lies over it.
    if (lit) {
        glow(cr, cx, 70, 60, 58, pal::gold, 0.4);
        glow(cr, cx, 70, 32, 36, pal::candle, 0.3);
    }

    // One shadow for the whole body, cast before any part is drawn.
    cairo_new_path(cr);
    // This outline covers bail stub, roof, glass and base as one shape, giving a single shadow,
    // and is then cleared.
    cairo_move_to(cr, 42, 44);
    cairo_line_to(cr, 54, 26);
    cairo_line_to(cr, 74, 26);
    cairo_line_to(cr, 86, 44);
    cairo_line_to(cr, 89, 94);
    cairo_line_to(cr, 92, 108);
    cairo_line_to(cr, 36, 108);
    cairo_line_to(cr, 39, 94);
    cairo_close_path(cr);
    shadow_path(cv, 3, 4, 4, 0.7);
    cairo_new_path(cr);

    // The bail over the top.
    cairo_arc(cr, cx, 32, 17, M_PI * 1.08, M_PI * 1.92);
    // The bail arc spans 1.08π to 1.92π on radius 17 above the roof, stroked dark at 6 and then
    // iron at 3.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, pal::night, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    set_pattern(cr, iron_gradient(44, 14, 84, 40));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    // Glass, with the candle inside.
    cairo_new_path(cr);
    cairo_move_to(cr, 44, 46);
    cairo_line_to(cr, 84, 46);
    cairo_line_to(cr, 87, 93);
    cairo_line_to(cr, 41, 93);
    cairo_close_path(cr);
    // The glass gradient is centred a little above the middle, from radius 2 to 34. Its stops
    // depend on lit.
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx, 68, 2, cx, 72, 34);
    if (lit) {
        add_stop(glass, 0, pal::snow);
        add_stop(glass, 0.3, pal::candle);
        add_stop(glass, 0.7, pal::gold);
        add_stop(glass, 1, rgb_scale(pal::amber, 0.8));
    } else {
        // Cold glass: the night behind it, a little of the snow's light caught in the middle.
        add_stop(glass, 0, rgb_mix(pal::night, pal::mist, 0.45));
        add_stop(glass, 0.6, rgb_mix(pal::night, pal::teal, 0.35));
        add_stop(glass, 1, pal::night);
    }
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    // The candle body is 12 × 20 from y 74. The path is already empty after the glass fill, so no
    // new_path is needed.
    path_round_rect(cr, 58, 74, 12, 20, 2);
    cairo_pattern_t* wax = cairo_pattern_create_linear(58, 0, 70, 0);
    add_stop(wax, 0, lit ? pal::snow : pal::mist);
    add_stop(wax, 1, lit ? rgb_mix(pal::candle, pal::amber, 0.4) : rgb_mix(pal::mist, pal::night, 0.5));
    cairo_set_source(cr, wax);
    cairo_fill(cr);
    cairo_pattern_destroy(wax);
    if (lit) {
        glow(cr, cx, 66, 11, 14, pal::snow, 0.8);
        cairo_new_path(cr);
        // The flame is a teardrop from its tip at y 56 to its base at 72.
        cairo_move_to(cr, cx, 56);
        cairo_curve_to(cr, cx + 6, 64, cx + 5, 72, cx, 72);
        cairo_curve_to(cr, cx - 5, 72, cx - 6, 64, cx, 56);
        cairo_pattern_t* flame = cairo_pattern_create_radial(cx, 68, 0, cx, 66, 9);
        add_stop(flame, 0, pal::snow);
        add_stop(flame, 0.5, pal::candle);
        add_stop(flame, 1, pal::amber);
        cairo_set_source(cr, flame);
        cairo_fill(cr);
        cairo_pattern_destroy(flame);
    }
    // The wick: short and black over the cold wax, under the flame of a lit one.
    cairo_move_to(cr, cx, lit ? 72 : 68);
    // The wick runs down to 75. It starts at 72 (hidden under the lit flame's base) or at 68
    // (standing up from cold wax).
    cairo_line_to(cr, cx, 75);
    set_rgb(cr, lit ? pal::wood_dark : pal::night);
    cairo_set_line_width(cr, lit ? 1.2 : 1.8);
    cairo_stroke(cr);
    // A reflection down the left pane.
    glint_line(cr, 49, 51, 47, 88, 3, 0.35);

    // The cage's corner posts.
    cairo_new_path(cr);
    // Posts along the glass's slanted sides, stroked dark and then iron over the glass edges.
    cairo_move_to(cr, 44, 46);
    cairo_line_to(cr, 41, 93);
    cairo_move_to(cr, 84, 46);
    cairo_line_to(cr, 87, 93);
    set_rgb(cr, pal::night, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    set_pattern(cr, iron_gradient(30, 40, 100, 100));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);

    // Roof with its chimney cap, and the base; brass bands where they meet the glass.
    cairo_new_path(cr);
    // The roof trapezoid and chimney cap form one solid with no shadow, because the body's shadow
    // was cast at the start.
    cairo_move_to(cr, 38, 47);
    cairo_line_to(cr, 54, 31);
    cairo_line_to(cr, 74, 31);
    cairo_line_to(cr, 90, 47);
    cairo_close_path(cr);
    path_round_rect(cr, 56, 24, 16, 9, 2.5);
    item_solid(cv, iron_gradient(38, 22, 90, 50), 1.2, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 93);
    cairo_line_to(cr, 92, 93);
    cairo_line_to(cr, 88, 104);
    cairo_line_to(cr, 40, 104);
    cairo_close_path(cr);
    path_round_rect(cr, 42, 103, 8, 5, 1.5);
    path_round_rect(cr, 78, 103, 8, 5, 1.5);
    item_solid(cv, iron_gradient(36, 90, 92, 110), 1.2, 0);
    // Brass bands at the roof and base joints, y 44.5 and 92, each with its own gradient box.
    for (double y : {44.5, 92.0}) {
        cairo_new_path(cr);
        path_round_rect(cr, 38, y, 52, 4.5, 1.5);
        item_solid(cv, brass_gradient(38, y, 90, y + 5), 0.8, 0);
    }
    glint_line(cr, 45, 44, 54, 35, 1.5, 0.45);
    glow(cr, 50, 28, 5, 3, pal::snow, 0.5);
}

// A box of matches: the drawer pulled out to the left shows the red heads, one match lies in front.
void item_matches(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // The box in an oblique view: along x for its length, up and right for its depth, down for its height.
    const double dx = 20, dy = -26, h = 16;
    const double sx0 = 28, sx1 = 98, top = 74; // the sleeve's front top edge
    const double tx0 = 8;                      // the drawer's front left corner

    // The silhouette of drawer and sleeve together, for one shadow before any part is drawn. The
    // drawer's top lies one unit below the sleeve's.
    cairo_new_path(cr);
    cairo_move_to(cr, tx0, top + 1);
    cairo_line_to(cr, tx0 + dx, top + 1 + dy);
    cairo_line_to(cr, sx1 + dx, top + dy);
    cairo_line_to(cr, sx1 + dx, top + dy + h);
    cairo_line_to(cr, sx1, top + h);
    cairo_line_to(cr, tx0, top + h);
    cairo_close_path(cr);
    shadow_path(cv, 3, 5, 4, 0.75);
    cairo_new_path(cr);

    // The drawer's inside and the matches lying in it, back to front.
    cairo_move_to(cr, tx0, top + 1);
    // The drawer's floor: a parallelogram from its front edge (x 8..28) back along the depth
    // vector.
    cairo_line_to(cr, sx0, top + 1);
    cairo_line_to(cr, sx0 + dx, top + 1 + dy);
    cairo_line_to(cr, tx0 + dx, top + 1 + dy);
    cairo_close_path(cr);
    set_rgb(cr, pal::wood_dark);
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::night, 0.9);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Seven matches from back (i = 6, t 0.87) to front (i = 0, t 0.12), so nearer matches overlap
    // farther ones. i = 6 sits at (29.4, 53.9) and i = 0 at (14.4, 73.4). Each stick runs 40
    // right, and the sleeve drawn later covers the part inside it.
    for (int i = 6; i >= 0; --i) {
        double t = 0.12 + i * 0.125;
        double x = tx0 + 4 + dx * t, y = top + 1 + dy * t + 1.5;
        cairo_new_path(cr);
        cairo_move_to(cr, x + 3, y);
        cairo_line_to(cr, x + 40, y);
        set_rgb(cr, pal::night, 0.7);
        cairo_set_line_width(cr, 4.2);
        cairo_stroke_preserve(cr);
        set_rgb(cr, rgb_mix(pal::parchment, pal::wood_lit, 0.35));
        cairo_set_line_width(cr, 2.8);
        cairo_stroke(cr);
        // Each head is an ellipse at the stick's left end, outlined and then filled with a red
        // gradient lit from the upper left.
        path_ellipse(cr, x + 1, y, 4, 3, 0, false);
        cairo_pattern_t* head = cairo_pattern_create_radial(x - 0.5, y - 1.5, 0, x + 1, y, 4.5);
        add_stop(head, 0, rgb_mix(pal::berry, pal::candle, 0.45));
        add_stop(head, 1, rgb_scale(pal::berry, 0.6));
        set_rgb(cr, pal::night, 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke_preserve(cr);
        cairo_set_source(cr, head);
        cairo_fill(cr);
        cairo_pattern_destroy(head);
    }
    // The drawer's front wall.
    cairo_new_path(cr);
    // The parchment front wall, x 8..28, drawn after the matches so it stands in front of them.
    cairo_rectangle(cr, tx0, top + 1, sx0 - tx0, h - 1);
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, top, 0, top + h);
    add_stop(wall, 0, pal::parchment);
    add_stop(wall, 1, rgb_mix(pal::parchment, pal::wood_lit, 0.6));
    item_solid(cv, wall, 0.8, 0);

    // The sleeve: its top carries the label, its front is the striking strip, its right end is in shade.
    cairo_new_path(cr);
    // The sleeve's right end face: the depth vector from the front's right edge, shaded dark.
    cairo_move_to(cr, sx1, top);
    cairo_line_to(cr, sx1 + dx, top + dy);
    cairo_line_to(cr, sx1 + dx, top + dy + h);
    cairo_line_to(cr, sx1, top + h);
    cairo_close_path(cr);
    cairo_pattern_t* side = cairo_pattern_create_linear(sx1, 0, sx1 + dx, 0);
    add_stop(side, 0, rgb_scale(pal::deep, 0.9));
    add_stop(side, 1, pal::night);
    item_solid(cv, side, 0.8, 0);
    cairo_new_path(cr);
    cairo_rectangle(cr, sx0, top, sx1 - sx0, h);
    cairo_pattern_t* strip = cairo_pattern_create_linear(0, top, 0, top + h);
    add_stop(strip, 0, rgb_mix(pal::wood, pal::berry, 0.4));
    add_stop(strip, 1, rgb_mix(pal::wood_dark, pal::berry, 0.25));
    item_solid(cv, strip, 0.8, 0);
    // 90 random specks on the striking strip, collected into one path and filled once.
    for (int i = 0; i < 90; ++i) {
        double x = cv.rng.range(sx0 + 3, sx1 - 3), y = cv.rng.range(top + 3, top + h - 3);
        cairo_rectangle(cr, x, y, 1, 1);
    }
    set_rgb(cr, pal::night, 0.35);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, sx0, top);
    cairo_line_to(cr, sx1, top);
    cairo_line_to(cr, sx1 + dx, top + dy);
    cairo_line_to(cr, sx0 + dx, top + dy);
    cairo_close_path(cr);
    // The lid gradient runs from the back-left corner to the front-right corner.
    cairo_pattern_t* lid = cairo_pattern_create_linear(sx0, top + dy, sx1, top);
    add_stop(lid, 0, rgb_mix(pal::dusk, pal::teal, 0.5));
    add_stop(lid, 1, pal::deep);
    item_solid(cv, lid, 0.8, 0);
    // The label: a gold-framed field with a flame.
    auto on_lid = [&](double u, double v) { // u along the length, v across the depth, both 0..1
        return std::pair<double, double>{sx0 + u * (sx1 - sx0) + v * dx, top + v * dy};
    };
    cairo_new_path(cr);
    // Label corners at 14% and 86% of the length and 18% and 82% of the depth, mapped onto the lid
    // so the label shares its slant.
    for (auto [u, v] : {std::pair{0.14, 0.18}, {0.86, 0.18}, {0.86, 0.82}, {0.14, 0.82}}) {
        auto [x, y] = on_lid(u, v);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    set_rgb(cr, rgb_mix(pal::parchment, pal::candle, 0.3));
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The flame sits at the label's centre, (73, 61).
    auto [fx, fy] = on_lid(0.5, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, fx + 2, fy - 9);
    cairo_curve_to(cr, fx + 9, fy - 2, fx + 6, fy + 6, fx, fy + 6);
    cairo_curve_to(cr, fx - 6, fy + 6, fx - 7, fy - 2, fx + 2, fy - 9);
    cairo_pattern_t* fl = cairo_pattern_create_radial(fx, fy + 2, 0, fx, fy, 9);
    add_stop(fl, 0, pal::gold);
    add_stop(fl, 1, pal::berry);
    cairo_set_source(cr, fl);
    cairo_fill(cr);
    cairo_pattern_destroy(fl);
    glint_line(cr, sx0 + 2, top - 1, sx0 + dx - 1, top + dy + 2, 1.4, 0.4);

    // One loose match in front.
    cairo_new_path(cr);
    // The loose match lies in front, from (26, 110) to (84, 101). Stick and head each cast their
    // own shadow.
    cairo_move_to(cr, 26, 110);
    cairo_line_to(cr, 84, 101);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    shadow_path(cv, 2, 3, 2, 0.6);
    set_rgb(cr, pal::night, 0.85);
    cairo_set_line_width(cr, 5.5);
    cairo_stroke_preserve(cr);
    set_rgb(cr, rgb_mix(pal::parchment, pal::wood_lit, 0.3));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path_ellipse(cr, 87, 100.5, 5.5, 4, -0.15, false);
    shadow_path(cv, 2, 3, 2, 0.6);
    set_rgb(cr, pal::night, 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* head = cairo_pattern_create_radial(85, 98.5, 0, 87, 100.5, 6);
    add_stop(head, 0, rgb_mix(pal::berry, pal::candle, 0.5));
    add_stop(head, 1, rgb_scale(pal::berry, 0.6));
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    glow(cr, 85, 98.5, 2, 1.4, pal::snow, 0.7);
}

// A clockwork winding key of polished steel: two wings with round holes, a brass collar, a square socket.
void item_winding_key(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // The shared frame: origin at (50, 68), turned 0.5 radians. Both passes call it, so the
    // details line up with the silhouette.
    auto frame = [&] {
        cairo_translate(cr, 50, 68);
        cairo_rotate(cr, 0.5);
    };
    cairo_save(cr);
    frame();
    cairo_new_path(cr);
    for (int s = -1; s <= 1; s += 2) {
        // The wings are mirrored by s and tilted ±0.25 radians, each with a reversed elliptical
        // hole set slightly outward. The hub, the 50-long shaft and the socket block join the same
        // path.
        path_ellipse(cr, s * 20, -30, 21, 15, s * -0.25, false);
        path_ellipse(cr, s * 22, -31, 8, 5.5, s * -0.25, true);
    }
    path_ellipse(cr, 0, -26, 9, 9, 0, false);
    cairo_rectangle(cr, -4, -20, 8, 50);
    path_round_rect(cr, -7, 26, 14, 16, 2.5);
    cairo_restore(cr);
    // Restored first, so the steel gradient spans the whole key in canvas coordinates, from (16,
    // 6) to (104, 118).
    item_solid(cv, steel_gradient(16, 6, 104, 118));

    cairo_save(cr);
    frame();
    // The socket's square mouth, the collar and the rivet.
    cairo_new_path(cr);
    cairo_rectangle(cr, -3.5, 35, 7, 5);
    set_rgb(cr, pal::night, 0.85);
    cairo_fill(cr);
    cairo_new_path(cr);
    path_round_rect(cr, -8, -14, 16, 7, 2);
    // The brass collar and rivet are solids without shadow, laid over the steel.
    item_solid(cv, brass_gradient(-8, -14, 8, -7), 0.8, 0);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -26, 4, 0, 2 * M_PI);
    item_solid(cv, brass_gradient(-4, -30, 4, -22), 0.8, 0);
    // Bevels round the holes and along the wings' upper edges.
    for (int s = -1; s <= 1; s += 2) {
        // The scale is undone before each stroke, so the bevel lines keep their 1.8 and 1.5 widths
        // instead of being stretched by the ellipse scale.
        cairo_save(cr);
        cairo_translate(cr, s * 22, -31);
        cairo_rotate(cr, s * -0.25);
        cairo_scale(cr, 8.8, 6.3);
        cairo_new_path(cr);
        // A shaded bevel on the hole's upper-left rim (0.6π to 1.5π), and a light line along the
        // wing's upper edge (1.1π to 1.6π) on a slightly smaller ellipse.
        cairo_arc(cr, 0, 0, 1, M_PI * 0.6, M_PI * 1.5);
        cairo_restore(cr);
        set_rgb(cr, rgb_mix(pal::teal, pal::night, 0.4), 0.8);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, s * 20, -30);
        cairo_rotate(cr, s * -0.25);
        cairo_scale(cr, 17.5, 11.5);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, M_PI * 1.1, M_PI * 1.6);
        cairo_restore(cr);
        set_rgb(cr, pal::snow, 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    glint_line(cr, -2, -4, -2, 24, 1.5, 0.55);
    cairo_restore(cr);
}

// A bow of red satin ribbon: two loops, a knot and two tails with cut ends.
void item_ribbon(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // Two tails leave the knot downward, one to each side, each ending in a forked cut.
    auto tails = [&] {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 58, 60);
        cairo_curve_to(cr, 50, 76, 38, 94, 26, 108);
        cairo_line_to(cr, 38, 104);
        cairo_line_to(cr, 44, 115);
        cairo_curve_to(cr, 54, 96, 62, 80, 68, 62);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 62, 62);
        cairo_curve_to(cr, 70, 80, 82, 96, 96, 110);
        cairo_line_to(cr, 98, 99);
        cairo_line_to(cr, 109, 102);
        cairo_curve_to(cr, 94, 88, 80, 74, 72, 58);
        cairo_close_path(cr);
    };
    // A loop from the knot out to one side; side = -1 left, 1 right.
    auto loop = [&](int side) {
        // X mirrors about x 64, so one set of numbers draws both loops.
        auto X = [&](double x) { return 64 + side * (x - 64); };
        cairo_new_sub_path(cr);
        cairo_move_to(cr, X(58), 50);
        cairo_curve_to(cr, X(44), 28, X(18), 18, X(11), 34);
        cairo_curve_to(cr, X(5), 50, X(18), 70, X(58), 62);
        cairo_close_path(cr);
    };
    auto knot = [&] { path_round_rect(cr, 53, 46, 22, 20, 7); };

    // Everything below is scaled to 0.88 around (64, 66).
    cairo_save(cr);
    cairo_translate(cr, 64, 66);
    cairo_scale(cr, 0.88, 0.88);
    cairo_translate(cr, -64, -66);
    cairo_new_path(cr);
    // All parts go into one path for a single shadow. Each part is then redrawn and filled alone,
    // in order tails, loops, knot, so the knot covers the joins.
    tails();
    loop(-1);
    loop(1);
    knot();
    shadow_path(cv, 3, 4, 4, 0.75);
    // Satin reuses the metal gradient's stop layout with berry shades, giving the same narrow
    // sheen band.
    auto satin = [&](double x0, double y0, double x1, double y1) {
        return metal_gradient(x0, y0, x1, y1, rgb_mix(pal::berry, pal::candle, 0.4),
                              rgb_mix(pal::berry, pal::amber, 0.12), rgb_scale(pal::berry, 0.45));
    };
    cairo_new_path(cr);
    tails();
    item_solid(cv, satin(20, 56, 110, 116), 1.2, 0);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        loop(side);
        // Each loop's gradient box is its own half of the bow, x 6..64 or 64..122.
        item_solid(cv, satin(side < 0 ? 6 : 64, 18, side < 0 ? 64 : 122, 70), 1.2, 0);
        // The loop's inside, seen through its opening, is in shade.
        auto X = [&](double x) { return 64 + side * (x - 64); };
        cairo_new_path(cr);
        cairo_move_to(cr, X(55), 53);
        cairo_curve_to(cr, X(44), 40, X(26), 34, X(21), 42);
        cairo_curve_to(cr, X(17), 50, X(30), 59, X(55), 58);
        cairo_close_path(cr);
        set_rgb(cr, rgb_scale(pal::berry, 0.35), 0.85);
        cairo_fill(cr);
        // Satin sheen along the loop's upper curve.
        cairo_new_path(cr);
        cairo_move_to(cr, X(50), 40);
        cairo_curve_to(cr, X(40), 30, X(24), 24, X(16), 32);
        set_rgb(cr, pal::snow, side < 0 ? 0.5 : 0.3);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    knot();
    item_solid(cv, satin(53, 44, 75, 68), 1.2, 0);
    // The knot gathers the ribbon: a shaded fold along its lower edge.
    cairo_new_path(cr);
    cairo_move_to(cr, 56, 62);
    cairo_curve_to(cr, 62, 64.5, 67, 64.5, 72, 61);
    set_rgb(cr, rgb_scale(pal::berry, 0.4), 0.8);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    glow(cr, 60, 50, 5, 3, pal::snow, 0.55);
    glint_line(cr, 55, 66, 36, 96, 1.6, 0.35);
    cairo_restore(cr);
}

// The corner of an old map torn from a larger sheet: coast, hills, a dotted road to a red cross, and part
// of a compass rose. The two outer edges are straight, the torn ones ragged.
void item_map_piece(Canvas& cv) {
    cairo_t* cr = cv.cr;
    struct P {
        double x, y;
    };
    // The corners run clockwise from the top left, and edge e runs from corner e to corner e + 1.
    const P corner[4] = {{12, 20}, {110, 12}, {118, 104}, {18, 114}};
    // Edges 0 (top) and 3 (left) are the sheet's own; 1 and 2 were torn, so they get many jagged points.
    const int plain_steps = 6, torn_steps = 26;
    std::vector<P> outline;
    // Each edge contributes its start point and steps - 1 more, never its end, so corners are not
    // repeated. Points 0..5 are the top edge, 6..31 and 32..57 the torn ones, 58..63 the left
    // edge: 64 points in all.
    for (int e = 0; e < 4; ++e) {
        P a = corner[e], b = corner[(e + 1) % 4];
        bool torn = e == 1 || e == 2;
        double len = std::hypot(b.x - a.x, b.y - a.y);
        // The edge's unit normal (the direction rotated 90°), along which torn points are pushed.
        double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        int steps = torn ? torn_steps : plain_steps;
        double drift = 0;
        for (int i = 0; i < steps; ++i) {
            double t = i / (double)steps;
            double off = 0;
            if (torn && i > 0) {
                // A random walk clamped to ±6, plus up to 1.6 of jitter, gives ragged but
                // continuous tears. Skipping i = 0 keeps each torn edge starting exactly on its
                // corner.
                drift = std::clamp(drift + cv.rng.range(-2.2, 2.2), -6.0, 6.0);
                off = drift + cv.rng.range(-1.6, 1.6);
            }
            outline.push_back({a.x + (b.x - a.x) * t + nx * off, a.y + (b.y - a.y) * t + ny * off});
        }
    }
    auto paper = [&] {
        cairo_new_path(cr);
        for (const P& q : outline)
            cairo_line_to(cr, q.x, q.y);
        cairo_close_path(cr);
    };
    // paper() rebuilds the same outline each time: for the fill, the clip, the age strokes and the
    // final edge.
    paper();
    shadow_path(cv, 3, 4, 4, 0.7);
    cairo_pattern_t* g = cairo_pattern_create_radial(50, 46, 4, 64, 64, 82);
    add_stop(g, 0, rgb_mix(pal::parchment, pal::snow, 0.4));
    add_stop(g, 0.55, pal::parchment);
    add_stop(g, 1, rgb_mix(pal::parchment, pal::wood_lit, 0.55));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);

    cairo_save(cr);
    // Everything printed on the map is clipped to the paper, so the sea and compass are cut off by
    // the torn edges.
    cairo_clip(cr);
    // Age: darker toward every edge.
    paper();
    // Three strokes of the outline at 0.14 alpha, 16, 9 and 4 wide. Clipped, they reach 8, 4.5 and
    // 2 units in, so the outermost 2 units get all three and are darkest.
    for (double w : {16.0, 9.0, 4.0}) {
        set_rgb(cr, pal::wood_lit, 0.14);
        cairo_set_line_width(cr, w);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    // A fold across the middle: a shaded crease with a lit side.
    cairo_move_to(cr, 10, 66);
    cairo_line_to(cr, 120, 58);
    set_rgb(cr, pal::wood_lit, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 10, 67.5);
    cairo_line_to(cr, 120, 59.5);
    set_rgb(cr, pal::snow, 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    // Sea along the left, hatched, with the coast line.
    cairo_move_to(cr, 38, 14);
    cairo_curve_to(cr, 30, 34, 46, 44, 34, 60);
    cairo_curve_to(cr, 24, 74, 40, 88, 30, 118);
    cairo_line_to(cr, 0, 118);
    cairo_line_to(cr, 0, 14);
    cairo_close_path(cr);
    set_rgb(cr, pal::teal, 0.28);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        double x = 15 + (i % 2) * 5, y = 32 + i * 16;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 2.5, y - 3, x + 5, y - 3, x + 6, y);
        cairo_curve_to(cr, x + 7, y + 3, x + 9.5, y + 3, x + 12, y);
    }
    set_rgb(cr, pal::teal, 0.85);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_move_to(cr, 38, 14);
    cairo_curve_to(cr, 30, 34, 46, 44, 34, 60);
    cairo_curve_to(cr, 24, 74, 40, 88, 30, 118);
    set_rgb(cr, pal::ink, 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);

    // Hills and pines.
    for (auto [x, y] : {std::pair{60.0, 40.0}, {72.0, 36.0}, {84.0, 42.0}}) {
        cairo_move_to(cr, x - 7, y + 5);
        cairo_line_to(cr, x, y - 5);
        cairo_line_to(cr, x + 7, y + 5);
    }
    for (auto [x, y] : {std::pair{58.0, 84.0}, {66.0, 90.0}, {52.0, 94.0}}) {
        cairo_move_to(cr, x, y - 6);
        cairo_line_to(cr, x - 4, y + 3);
        cairo_line_to(cr, x + 4, y + 3);
        cairo_close_path(cr);
    }
    set_rgb(cr, pal::ink, 0.75);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);

    // The road and the cross where it ends.
    cairo_move_to(cr, 44, 106);
    cairo_curve_to(cr, 62, 98, 80, 100, 82, 84);
    cairo_curve_to(cr, 84, 70, 70, 60, 90, 56);
    // A near-zero dash with round caps draws dots 4.6 apart. The dash is reset right after, so
    // later strokes are solid.
    double dash[] = {0.1, 4.5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_rgb(cr, pal::ink, 0.85);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    icon_cross(cr, 97, 55, 13, pal::berry, 3);

    // A compass rose cut off by the torn corner.
    cairo_new_path(cr);
    cairo_arc(cr, 100, 96, 13, 0, 2 * M_PI);
    set_rgb(cr, pal::ink, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    path_star(cr, 100, 96, 17, 4, 4, 0);
    set_rgb(cr, pal::ink, 0.75);
    cairo_fill(cr);
    path_star(cr, 100, 96, 10, 2.5, 4, M_PI / 4);
    set_rgb(cr, pal::amber, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);

    // Torn edges show pale fibres; the sheet's own edges a thin worn line.
    paper();
    // Outside the clip again, the whole outline gets a thin worn line.
    set_rgb(cr, rgb_scale(pal::wood, 0.8), 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The torn run starts at the end of the top edge and ends at the start of the left one.
    for (int i = plain_steps; i <= plain_steps + 2 * torn_steps; ++i)
        cairo_line_to(cr, outline[i].x - 0.8, outline[i].y - 0.8);
    // Indices 6 to 58 run from corner 1, over both torn edges, to corner 3. The pale line is drawn
    // 0.8 up and left of each point.
    set_rgb(cr, pal::snow, 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    add_grain(cv, 0.06);
}

// One six-sided ice prism with a pointed tip, from its base (bx, by) along angle `ang` (radians, 0 = right),
// in three visible faces shaded for light from the upper left.
void ice_prism(Canvas& cv, double bx, double by, double ang, double len, double w) {
    cairo_t* cr = cv.cr;
    // body is where the pointed tip starts. The tip is 1.4 w long, so the tall crystal (len 90, w
    // 15) has a body 69 long.
    double body = len - w * 1.4;
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, ang);
    // Faces from the lit side to the shaded one; a "side" v is across the prism.
    const double edges[4] = {-w, -w * 0.4, w * 0.4, w};
    const Rgb light[3] = {pal::snow, pal::frost, rgb_mix(pal::mist, pal::dusk, 0.3)};
    const Rgb shade[3] = {rgb_mix(pal::frost, pal::mist, 0.5), rgb_mix(pal::mist, pal::dusk, 0.45),
                          rgb_mix(pal::dusk, pal::teal, 0.4)};
    // For prisms that grow upwards, the face at -v is the one toward the upper left, the lit one.
    for (int f = 0; f < 3; ++f) {
        // Each face is a strip between two edges that closes at the shared tip (len, 0). Its
        // gradient runs along the prism, lighter toward the tip.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, edges[f]);
        cairo_line_to(cr, body, edges[f]);
        cairo_line_to(cr, len, 0);
        cairo_line_to(cr, body, edges[f + 1]);
        cairo_line_to(cr, 0, edges[f + 1]);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, len, 0);
        add_stop(g, 0, shade[f], 0.85);
        add_stop(g, 1, light[f], 0.95);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Ridges, the tip's facet line and the outline.
    cairo_new_path(cr);
    // The two inner ridges are drawn as light lines. The outline below is left open, so the base
    // is not stroked.
    for (int f = 1; f < 3; ++f) {
        cairo_move_to(cr, 0, edges[f]);
        cairo_line_to(cr, body, edges[f]);
        cairo_line_to(cr, len, 0);
    }
    set_rgb(cr, pal::snow, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, -w);
    cairo_line_to(cr, body, -w);
    cairo_line_to(cr, len, 0);
    cairo_line_to(cr, body, w);
    cairo_line_to(cr, 0, w);
    set_rgb(cr, pal::deep, 0.85);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A cluster of glowing ice crystals growing from a drift of snow.
void item_frost_crystal(Canvas& cv) {
    cairo_t* cr = cv.cr;
    // Backdrop glows come first, so the crystals cover them.
    glow(cr, 64, 64, 63, 62, pal::frost, 0.55, 0.2);
    glow(cr, 64, 58, 34, 46, pal::snow, 0.5);
    // Rime dust drifting in the glow.
    for (int i = 0; i < 14; ++i) {
        // 14 dust specks on a ring 30 to 52 from the centre, flattened to 0.9 vertically.
        double a = cv.rng.range(0, 2 * M_PI), r = cv.rng.range(30, 52);
        glow(cr, 64 + r * std::cos(a), 62 + r * std::sin(a) * 0.9, 2.2, 2.2, pal::snow,
             cv.rng.range(0.5, 0.9));
    }
    struct Prism {
        double bx, by, ang, len, w;
    };
    const double up = -M_PI / 2;
    // Bases lie near y 106..110, and angles are given relative to straight up. ice_prism later
    // draws them in this order: the back crystals, the tall one, then the small front ones.
    const Prism cluster[] = {
        {56, 106, up - 0.6, 56, 10},  // back left
        {72, 106, up + 0.55, 62, 11}, // back right
        {64, 108, up - 0.05, 90, 15}, // the tall one
        {50, 110, up - 1.05, 34, 7},  // small, front left
        {80, 110, up + 0.95, 32, 7},  // small, front right
    };
    // The same outlines ice_prism builds, gathered into one path so all five cast a single shadow.
    cairo_new_path(cr);
    for (const Prism& p : cluster) {
        cairo_save(cr);
        cairo_translate(cr, p.bx, p.by);
        cairo_rotate(cr, p.ang);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, -p.w);
        cairo_line_to(cr, p.len - p.w * 1.4, -p.w);
        cairo_line_to(cr, p.len, 0);
        cairo_line_to(cr, p.len - p.w * 1.4, p.w);
        cairo_line_to(cr, 0, p.w);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    shadow_path(cv, 3, 4, 5, 0.45);
    cairo_new_path(cr);
    for (const Prism& p : cluster)
        ice_prism(cv, p.bx, p.by, p.ang, p.len, p.w);
    // The light inside the ice.
    cairo_save(cr);
    // ADD makes the inner light brighten the ice beneath rather than cover it. The restore returns
    // the operator to its previous value.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    glow(cr, 64, 70, 14, 34, pal::frost, 0.4);
    glow(cr, 46, 84, 10, 14, pal::frost, 0.25);
    glow(cr, 84, 82, 10, 14, pal::frost, 0.25);
    cairo_restore(cr);
    // The drift the crystals stand in.
    cairo_new_path(cr);
    // The drift is drawn after the crystals and hides their bases.
    cairo_move_to(cr, 28, 114);
    cairo_curve_to(cr, 34, 100, 50, 102, 58, 104);
    cairo_curve_to(cr, 66, 98, 84, 100, 90, 106);
    cairo_curve_to(cr, 98, 104, 104, 110, 102, 114);
    cairo_close_path(cr);
    cairo_pattern_t* snow = cairo_pattern_create_linear(0, 98, 0, 116);
    add_stop(snow, 0, pal::snow);
    add_stop(snow, 1, pal::mist);
    item_solid(cv, snow, 1.0, 0.6);
    // Sparkles on the tips.
    for (auto [x, y, r] : {std::tuple{66.0, 20.0, 9.0}, {30.0, 60.0, 6.0}, {100.0, 54.0, 7.0}}) {
        // Each sparkle's glow is 1.4 times its star's radius.
        glow(cr, x, y, r * 1.4, r * 1.4, pal::snow, 0.6);
        cairo_new_path(cr);
        path_star(cr, x, y, r, r * 0.18, 4, 0);
        set_rgb(cr, pal::snow);
        cairo_fill(cr);
    }
}

} // namespace

void draw_inventory_item(Canvas& cv, const Params& p) {
    // Variants not listed draw nothing.
    switch (p.variant) {
    case ITEM_PICTURE_BRASS_KEY: item_brass_key(cv); break;
    case ITEM_PICTURE_LANTERN: item_lantern(cv, true); break;
    case ITEM_PICTURE_EMPTY_LANTERN: item_lantern(cv, false); break;
    case ITEM_PICTURE_MATCHES: item_matches(cv); break;
    case ITEM_PICTURE_WINDING_KEY: item_winding_key(cv); break;
    case ITEM_PICTURE_RIBBON: item_ribbon(cv); break;
    case ITEM_PICTURE_MAP_PIECE: item_map_piece(cv); break;
    case ITEM_PICTURE_FROST_CRYSTAL: item_frost_crystal(cv); break;
    }
}

} // namespace demo
