// The intro film's frames: the village at night under falling snow, the title written in light from left
// to right, the subtitle fading in, and a fade to black at the end. Frames are drawn in order by one
// thread; the still layers are painted once and reused.
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace demo {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct IntroLayers {
    int width = 0, height = 0;
    Surface scene; // the village, a little larger than the frame so it can drift
    Surface title; // the title with its glow
    Surface subtitle;
};

Surface copy_surface(cairo_surface_t* s) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(c);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Surface(c);
}

const IntroLayers& layers(int w, int h) {
    static IntroLayers L;
    if (L.width == w && L.height == h) return L;
    L.width = w;
    L.height = h;
    {
        Canvas bg(w + 64, h + 48, 0x1e7a0);
        paint_night_scene(bg, 1.2, true, 0x1e7a1);
        vignette(bg, 0.6);
        L.scene = copy_surface(bg.surface);
    }
    {
        Canvas t(w, h, 0x1e7a2);
        text_engraved(t, Face::Serif, 108, "Glimmerhollow", w / 2.0, h * 0.42, pal::gold, pal::amber, 0.55);
        L.title = copy_surface(t.surface);
    }
    {
        Canvas s(w, h, 0x1e7a3);
        cairo_new_path(s.cr);
        text_path(s.cr, Face::SerifItalic, 32, "a mystery in the misty north", w / 2.0, h * 0.42 + 92);
        shadow_path(s, 2, 2, 4, 0.9);
        set_rgb(s.cr, pal::frost);
        cairo_fill(s.cr);
        L.subtitle = copy_surface(s.surface);
    }
    return L;
}

double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

void draw_intro_frame(Canvas& cv, int frame, int frames, const Params&) {
    cairo_t* cr = cv.cr;
    const double dur = 7.0;
    double t = frame * dur / frames;
    double w = cv.width, h = cv.height;
    const IntroLayers& L = layers(cv.width, cv.height);

    // The scene drifts slowly to the left and closer.
    cairo_save(cr);
    double zoom = 1.0 + 0.03 * t / dur;
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -w / 2 - 32 + 24 * t / dur, -h / 2 - 24);
    cairo_set_source_surface(cr, L.scene.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);

    // Snow: each flake falls at its own speed and sways; positions are functions of time only.
    Rng rng(0x5e0f1a);
    for (int i = 0; i < 240; ++i) {
        double x0 = rng.range(0, w), y0 = rng.range(0, h + 40), sp = rng.range(25, 80),
               sz = rng.range(0.8, 3.2);
        double ph = rng.range(0, 6.28), sway = rng.range(5, 25);
        double y = std::fmod(y0 + sp * t, h + 40) - 20;
        double x = x0 + sway * std::sin(t * 0.9 + ph);
        glow(cr, x, y, sz * 1.6, sz * 1.6, pal::snow, 0.35 + 0.15 * (sz / 3.2));
    }

    // The title is written in light from left to right between 1.2 s and 3.2 s.
    double wipe = -200 + (w + 400) * smoothstep(1.2, 3.2, t);
    cairo_pattern_t* mask = cairo_pattern_create_linear(wipe - 160, 0, wipe, 0);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_set_source_surface(cr, L.title.get(), 0, 0);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    if (t > 1.2 && t < 3.4) {
        double front = std::clamp(wipe - 60, 150.0, w - 150);
        glow(cr, front, h * 0.42, 60, 60, pal::candle, 0.5);
        glow(cr, front, h * 0.42, 10, 38, pal::snow, 0.9);
        glow(cr, front, h * 0.42, 38, 8, pal::snow, 0.9);
    }
    // Once written, the title breathes a little.
    double breath = smoothstep(3.2, 4.0, t) * (0.5 + 0.5 * std::sin((t - 3.2) * 2.4));
    glow(cr, w / 2, h * 0.42, 420, 90, pal::amber, 0.08 * breath);

    double sub = smoothstep(3.3, 4.3, t);
    if (sub > 0) {
        cairo_set_source_surface(cr, L.subtitle.get(), 0, 0);
        cairo_paint_with_alpha(cr, sub);
    }

    // Fade in from black, fade out to black.
    double dark = std::max(1 - smoothstep(0.0, 1.1, t), smoothstep(6.1, 6.96, t));
    if (dark > 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, dark);
        cairo_paint(cr);
    }
}

} // namespace demo
