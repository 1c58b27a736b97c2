// The icon and the template's stand-ins (see stand_ins.h).
#include "stand_ins.h"

#include <algorithm>
#include <cmath>

namespace demo {

// The plate's rim is stroked along the same circle that is filled, with the lantern drawn on top
// and centred a little below the middle.
void draw_icon(Canvas& cv, const Params&) {
    cairo_t* cr = cv.cr;
    const double c = cv.width / 2.0, r = cv.width * 0.46;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_pattern_t* plate = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.35, 0, c, c, r);
    add_stop(plate, 0, pal::dusk);
    add_stop(plate, 1, pal::night);
    cairo_set_source(cr, plate);
    // The fill keeps the circle path so that the gold stroke that follows traces the plate's edge.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(plate);
    set_rgb(cr, pal::gold);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    paint_lantern(cv, c, c + r * 0.05, r * 1.2, 1.0);
}

void draw_stand_in(Canvas& cv, const Params& p) {
    static const Rgb walls[] = {pal::deep, pal::wood, pal::teal};
    // A variant outside 0..2 is clamped, so 5 gives teal and -1 gives deep.
    const Rgb wall = walls[std::clamp(p.variant, 0, 2)];
    cairo_t* cr = cv.cr;
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, cv.height);
    add_stop(shade, 0, rgb_scale(wall, 0.6));
    add_stop(shade, 0.62, wall);
    // Two stops at 0.62 make a hard edge between the lit wall above and the darker floor below.
    add_stop(shade, 0.62, rgb_scale(wall, 0.45));
    add_stop(shade, 1, rgb_scale(wall, 0.3));
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_new_path(cr);
    text_path(cr, Face::Serif, 28, p.text, cv.width / 2.0, cv.height * 0.3);
    set_rgb(cr, pal::frost, 0.9);
    cairo_fill(cr);
    vignette(cv, 0.6);
}

void draw_stand_in_frame(Canvas& cv, int frame, int frames, const Params& p) {
    set_rgb(cv.cr, pal::night);
    cairo_paint(cv.cr);
    cairo_new_path(cv.cr);
    text_path(cv.cr, Face::Serif, 36, p.text, cv.width / 2.0, cv.height / 2.0);
    // The alpha is 3·frame/frames, capped at 1. With 30 frames the caption is fully opaque by
    // frame 10. The max(1, …) keeps a zero frame count from dividing by zero.
    set_rgb(cv.cr, pal::gold, std::min(1.0, 3.0 * frame / std::max(1, frames)));
    cairo_fill(cv.cr);
}

Pcm synth_silence(const Params& p) {
    Pcm pcm;
    // The buffer holds p.a seconds, truncated to whole frames at Pcm's default rate, times the
    // channel count, and every sample is zero.
    pcm.samples.assign((size_t)(p.a * pcm.rate) * pcm.channels, 0.0f);
    return pcm;
}

} // namespace demo
