// Painting helpers of the demo generator: the game's palette, soft shapes, panels, glows, text and the
// PNG writer. Everything here is deterministic: noise comes from a seeded generator, never from the clock.
// Any thread may use these functions on its own surface.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace demo {

// One colour of the palette; components 0..1.
struct Rgb {
    double r, g, b;
};

Rgb rgb_hex(uint32_t c);
Rgb rgb_mix(Rgb a, Rgb b, double t);
Rgb rgb_scale(Rgb a, double k);

// The one palette of the game: a misty northern village at night, lit by lanterns.
namespace pal {
inline const Rgb night = rgb_hex(0x0b1220);     // deepest sky
inline const Rgb deep = rgb_hex(0x16243c);      // night blue
inline const Rgb dusk = rgb_hex(0x2a3d5c);      // lighter night blue
inline const Rgb teal = rgb_hex(0x4f6d74);      // misty teal grey
inline const Rgb mist = rgb_hex(0xa9bcc2);      // mist
inline const Rgb frost = rgb_hex(0xd8e6ee);     // frost, pale ice
inline const Rgb snow = rgb_hex(0xf5f8fb);      // snow white
inline const Rgb amber = rgb_hex(0xe39a3b);     // lantern amber
inline const Rgb gold = rgb_hex(0xf1c868);      // candle gold
inline const Rgb candle = rgb_hex(0xffe6a8);    // candle flame
inline const Rgb wood_dark = rgb_hex(0x2e1d14); // carved wood, shade
inline const Rgb wood = rgb_hex(0x5e3c26);      // carved wood
inline const Rgb wood_lit = rgb_hex(0x8a5d3b);  // carved wood, lit edge
inline const Rgb parchment = rgb_hex(0xe6d8b8); // frosted parchment
inline const Rgb ink = rgb_hex(0x2b2233);       // ink
inline const Rgb berry = rgb_hex(0x9b2f3a);     // rowan berry red, for "no" and crosses
inline const Rgb pine = rgb_hex(0x3f7a5a);      // pine green, for "yes"
} // namespace pal

// Deterministic generator (xorshift64*), seeded from a picture's name so each picture has its own noise.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    uint64_t next();
    double uniform(); // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
};

uint64_t hash_string(const std::string& s, uint64_t h = 1469598103934665603ull);

// A drawing in progress: an ARGB32 surface of the picture's size and its Cairo context.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0, height = 0;
    Rng rng{1};

    Canvas(int w, int h, uint64_t seed);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// Paths and fills.
void path_round_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void path_star(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double rot);
void set_rgb(cairo_t* cr, Rgb c, double a = 1.0);
void add_stop(cairo_pattern_t* p, double off, Rgb c, double a = 1.0);

// Soft shapes: a radial glow of colour c falling off to transparent (works with both alpha and additive
// blending), a blurred drop shadow of the current path, and a blur of a whole surface.
void glow(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double a, double core = 0.0);
void shadow_path(Canvas& cv, double dx, double dy, double blur, double alpha);
void blur_surface(cairo_surface_t* s, int radius);
// A blurred light along and inside the current path (preserved): stroke of the given width, then blur.
void glow_path(Canvas& cv, Rgb c, double alpha, double width, int radius);

// Painted look: fine grain multiplied into the opaque parts, and a vignette darkening the edges.
void add_grain(Canvas& cv, double amount);
void vignette(Canvas& cv, double strength, Rgb c = pal::night);

// Materials used by panels and buttons. Each fills the current path (preserved) with the material.
enum class Material { Wood, Parchment, NightGlass, Ice };
void fill_material(Canvas& cv, Material m, double x, double y, double w, double h);
// A framed panel: blurred shadow, carved wood rim with gold trim, and an inner field of the given material.
void framed_panel(Canvas& cv, double x, double y, double w, double h, double radius, double rim,
                  Material inner);
// A gold trim line along the current path (preserved), lit from the upper left.
void gold_trim(Canvas& cv, double x, double y, double w, double h, double width);

// Text in the game's serif or sans face, centred on (cx, cy_baseline_middle).
enum class Face { Serif, SerifItalic, Sans, Hand };
void text_path(cairo_t* cr, Face f, double size, const std::string& s, double cx, double cy);
void text_engraved(Canvas& cv, Face f, double size, const std::string& s, double cx, double cy, Rgb fill,
                   Rgb fill2, double glow_alpha);
double text_width(cairo_t* cr, Face f, double size, const std::string& s);

// Scenery shared by the logo, the backdrops and the intro: sky, moon, hills, a village of gabled houses
// with lit windows, pines and mist bands.
void paint_night_scene(Canvas& cv, double mist_level, bool moon, uint64_t seed);
// A hanging lantern centred on (cx, cy), s = its height, its glow scaled by light (0 = unlit).
void paint_lantern(Canvas& cv, double cx, double cy, double s, double light);
void paint_snowflake(cairo_t* cr, double cx, double cy, double r, double rot, Rgb c, double a, double width);

// Writes the surface as a 32-bit RGBA PNG (always with an alpha channel). Returns false with errno-style
// text in err on failure.
bool write_png_rgba(cairo_surface_t* s, const std::string& path, std::string& err);

} // namespace demo
