// The closing film: the village square in the dark, a spark catching in the great lantern, the light
// running out over the square to every window, embers rising, the words "Glimmerhollow shines again",
// and a fade to black. The dark and the lit square are painted once (the location's own recipes) and
// every frame mixes them through a growing circle of light.
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace demo {
namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

constexpr double FILM_SECONDS = 7.5;
constexpr double LANTERN_X = 512, LANTERN_Y = 228; // the great lantern's head, in the square's picture

struct FilmLayers {
    int width = 0, height = 0;
    Surface dark, lit, title;
};

Params scene(int variant, double a) {
    Params p;
    p.variant = variant;
    p.a = a;
    return p;
}

Surface keep(Canvas& cv) {
    cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cv.width, cv.height);
    cairo_t* cr = cairo_create(c);
    cairo_set_source_surface(cr, cv.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Surface(c);
}

// Frames are drawn in order by one thread, so the layers are made once and reused.
const FilmLayers& layers(int w, int h) {
    static FilmLayers L;
    if (L.width == w && L.height == h) return L;
    L.width = w;
    L.height = h;
    {
        Canvas c(w, h, 0xf11a);
        draw_scene(c, scene(SCENE_SQUARE, 0));
        L.dark = keep(c);
    }
    {
        Canvas c(w, h, 0xf11b);
        draw_scene(c, scene(SCENE_SQUARE, 1));
        L.lit = keep(c);
    }
    {
        Canvas c(w, h, 0xf11c);
        cairo_new_path(c.cr);
        path_round_rect(c.cr, w / 2.0 - 330, h - 168, 660, 92, 30);
        glow(c.cr, w / 2.0, h - 122, 380, 70, pal::night, 0.7);
        text_engraved(c, Face::Serif, 56, "Glimmerhollow shines again", w / 2.0, h - 124, pal::gold,
                      pal::amber, 0.5);
        L.title = keep(c);
    }
    return L;
}

double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

void draw_lanterns_frame(Canvas& cv, int frame, int frames, const Params&) {
    cairo_t* cr = cv.cr;
    const double t = frame * FILM_SECONDS / frames;
    const double w = cv.width, h = cv.height;
    const FilmLayers& L = layers(cv.width, cv.height);
    // A slow push in towards the lantern.
    double zoom = 1.0 + 0.05 * smoothstep(0, FILM_SECONDS, t);
    cairo_save(cr);
    cairo_translate(cr, LANTERN_X, LANTERN_Y + 100);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -LANTERN_X, -LANTERN_Y - 100);
    cairo_set_source_surface(cr, L.dark.get(), 0, 0);
    cairo_paint(cr);
    // The light runs out from the lantern: the lit square inside a circle with a soft rim.
    double reach = 1300 * smoothstep(1.4, 4.6, t);
    if (reach > 1) {
        cairo_pattern_t* mask =
            cairo_pattern_create_radial(LANTERN_X, LANTERN_Y, 0, LANTERN_X, LANTERN_Y, reach);
        cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(mask, 0.75, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
        cairo_set_source_surface(cr, L.lit.get(), 0, 0);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
    cairo_restore(cr);
    // The spark catching: a point of light that swells into a flash, then settles.
    double catch_ = smoothstep(0.7, 1.5, t) * (1 - 0.6 * smoothstep(1.6, 2.6, t));
    if (catch_ > 0) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        glow(cr, LANTERN_X, LANTERN_Y, 40 + 260 * catch_, 40 + 240 * catch_, pal::amber, 0.55 * catch_);
        glow(cr, LANTERN_X, LANTERN_Y, 12 + 60 * catch_, 14 + 70 * catch_, pal::candle, 0.9 * catch_);
        cairo_restore(cr);
    }
    // Embers rising from the lantern once it burns; positions are functions of time only.
    Rng rng(0xe3be7);
    for (int i = 0; i < 90; ++i) {
        double born = rng.range(1.4, FILM_SECONDS), life = rng.range(1.5, 3.0), sp = rng.range(40, 110);
        double drift = rng.range(-40, 40), ph = rng.range(0, 6.3), sz = rng.range(1.5, 3.5);
        double age = t - born;
        if (age < 0 || age > life) continue;
        double k = age / life;
        double x = LANTERN_X + drift * age + 12 * std::sin(age * 3 + ph), y = LANTERN_Y - 40 - sp * age;
        glow(cr, x, y, sz * 2, sz * 2, pal::candle, 0.9 * (1 - k));
        glow(cr, x, y, sz * 5, sz * 5, pal::amber, 0.25 * (1 - k));
    }
    // Snow, as in the intro.
    Rng snow(0x5e0f1b);
    for (int i = 0; i < 200; ++i) {
        double x0 = snow.range(0, w), y0 = snow.range(0, h + 40), sp = snow.range(25, 80),
               sz = snow.range(0.8, 3.0);
        double ph = snow.range(0, 6.28), sway = snow.range(5, 25);
        double y = std::fmod(y0 + sp * t, h + 40) - 20, x = x0 + sway * std::sin(t * 0.9 + ph);
        glow(cr, x, y, sz * 1.6, sz * 1.6, pal::snow, 0.35 + 0.15 * (sz / 3.0));
    }
    double words = smoothstep(4.2, 5.3, t);
    if (words > 0) {
        cairo_set_source_surface(cr, L.title.get(), 0, 0);
        cairo_paint_with_alpha(cr, words);
    }
    double dark = std::max(1 - smoothstep(0.0, 0.8, t), smoothstep(6.6, 7.45, t));
    if (dark > 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, dark);
        cairo_paint(cr);
    }
}

} // namespace demo
