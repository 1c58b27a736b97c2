// The animation kinds: starters (any thread) and the per-frame step (main thread).
#include "render/animation.h"

#include "core/check.h"
#include "core/random.h"
#include "render/player_aids.h"
#include "render/quad.h"

#include <cmath>
#include <cstdlib>

namespace {
// Full circle turns below use this; the degree-based movement uses DEG_TO_RAD, which is pi / 180
// rounded.
constexpr double PI = 3.141592653589793;
constexpr double DEG_TO_RAD = 0.017453293;

// Saves the current position as the start that interpolation measures from and that a looping move
// returns to.
void remember_start(Quad* q) {
    q->start_x = static_cast<float>(q->x);
    q->start_y = static_cast<float>(q->y);
}

// Progress runs from 0 to 1: each step adds dt / duration.
void begin(Quad* q, int kind, float duration) {
    q->duration = duration;
    q->progress = 0.0f;
    q->anim = kind;
}

void set_scale(Quad* q, double scale) {
    q->scale_x = static_cast<float>(scale);
    q->scale_y = static_cast<float>(scale);
}

// Runs once, when progress passes 1, with the kind that was playing. It sets the end values so the
// quad does not stop short of them. Looping moves jump back to the saved start; a fly-to-panel
// quad stops and is hidden.
void run_end_action(Quad* q, int kind) {
    switch (kind) {
    case QUAD_ANIM_MOVE:
    case QUAD_ANIM_MOVE_EASED:
        if (q->loop) {
            q->x = static_cast<float>(q->start_x);
            q->y = static_cast<float>(q->start_y);
            q->progress = 0.0f;
        }
        break;
    case QUAD_ANIM_FADE_IN: q->alpha = 1.0f; break;
    case QUAD_ANIM_FADE_OUT:
    case QUAD_ANIM_LOGO: q->alpha = 0.0f; break;
    case QUAD_ANIM_ROTATE: q->rotation = static_cast<float>(q->p2); break;
    case QUAD_ANIM_MOVE_TO:
        q->x = static_cast<float>(q->p1);
        q->y = static_cast<float>(q->p2);
        break;
    case QUAD_ANIM_FLY_TO_PANEL:
        q->anim = QUAD_ANIM_NONE;
        quad_hide(q);
        break;
    default: break;
    }
}

// For example, angle 90, speed 100 and dt 0.5 add 50 to y and nothing to x.
void move_along(Quad* q, double angle_deg, double speed, double dt) {
    q->x = static_cast<float>(q->x + std::cos(angle_deg * DEG_TO_RAD) * speed * dt);
    q->y = static_cast<float>(q->y + std::sin(angle_deg * DEG_TO_RAD) * speed * dt);
}

// f = 0 gives the saved start and f = 1 gives (p1, p2).
void interpolate_position(Quad* q, double f) {
    q->x = static_cast<float>(q->start_x + (q->p1 - q->start_x) * f);
    q->y = static_cast<float>(q->start_y + (q->p2 - q->start_y) * f);
}

// From t = 0 to 0.2 alpha rises 0 to 1 and scale grows 0.8 to 0.9. Both hold until 0.8. By t = 1
// alpha is back to 0 and scale is 1.0.
void apply_logo(Quad* q, double t) {
    if (t < 0.2) {
        q->alpha = static_cast<float>(5 * t);
        set_scale(q, 0.8 + 0.5 * t);
    } else if (t < 0.8) {
        q->alpha = 1.0f;
        set_scale(q, 0.9);
    } else {
        q->alpha = static_cast<float>(1 - 5 * (t - 0.8));
        set_scale(q, 0.9 + 0.5 * (t - 0.8));
    }
}

// Works in seconds into the period. It is dark for delay, lit for hold, then fades over another
// hold when p3 is set. For example, period 4, delay 1, hold 1 and fade on at t = 0.625 give s =
// 2.5 and alpha 0.5.
void apply_flash(Quad* q, double t) {
    double s = q->duration * t, delay = q->p1, hold = q->p2;
    if (s < delay)
        q->alpha = 0.0f;
    else if (s < delay + hold)
        q->alpha = 1.0f;
    else if (q->p3 != 0.0f && s < delay + 2 * hold)
        q->alpha = static_cast<float>(1 - (s - (delay + hold)) / hold);
    else
        q->alpha = 0.0f;
}

// First half: scale swells from 1 to 2 at t = 0.25 and back to 1. Second half: a curve to x 960
// (target 0) or 512 (target 1), y 64, shrinking from t = 0.75 to scale 0.25 at t = 1.
void apply_fly_to_panel(Quad* q, double t) {
    int target = static_cast<int>(q->p1);
    ENGINE_CHECK(target == 0 || target == 1, "quad_draw", "quad");
    if (t < 0.5) {
        set_scale(q, std::sin(2 * PI * t) + 1);
        return;
    }
    // A quadratic Bezier curve whose control point lies level with the start.
    const double end_x = target == 0 ? 960.0 : 512.0, end_y = 64.0;
    const double u = (t - 0.5) * 2, a = (1 - u) * (1 - u), b = 2 * u * (1 - u), c = u * u;
    q->x = static_cast<float>(a * q->start_x + b * end_x + c * end_x);
    q->y = static_cast<float>(a * q->start_y + b * q->start_y + c * end_y);
    set_scale(q, t > 0.75 ? 1 - (t - 0.75) * 3 : 1.0);
}

// t is the progress in [0, 1]. dt is used only by the speed-based moves.
void apply_effect(Quad* q, int kind, double t, double dt, float mouse_x, float mouse_y) {
    switch (kind) {
    case QUAD_ANIM_MOVE: move_along(q, q->p1, q->p2, dt); break;
    case QUAD_ANIM_MOVE_EASED: {
        // f is 1 at both ends and 0 in the middle, so the speed is p2 at t = 0.5 and p3 at the
        // ends. At t = 0.25 it lies halfway between them.
        double f = 2 * std::fabs(t - 0.5);
        move_along(q, q->p1, q->p2 + (q->p3 - q->p2) * f, dt);
        break;
    }
    case QUAD_ANIM_FADE_IN: q->alpha = static_cast<float>(t); break;
    case QUAD_ANIM_FADE_OUT: q->alpha = static_cast<float>(1 - t); break;
    case QUAD_ANIM_LOGO: apply_logo(q, t); break;
    case QUAD_ANIM_PULSE:
        // The cosine term is 1 at t = 0, giving alpha p2, and 0 at t = 0.5, giving p1.
        q->alpha = static_cast<float>(q->p1 + (q->p2 - q->p1) * (std::cos(2 * PI * t) + 1) * 0.5);
        break;
    case QUAD_ANIM_ROTATE: q->rotation = static_cast<float>(q->p1 + (q->p2 - q->p1) * t); break;
    case QUAD_ANIM_SWAY: {
        // With reduced motion a shaking object holds still where it was placed.
        double f = aids_reduced_motion() ? 0.0 : (std::sin(2 * PI * t) + 1) * 0.5;
        // Without reduced motion f starts at 0.5, reaches (p1, p2) at t = 0.25 and the saved start
        // at t = 0.75.
        interpolate_position(q, f);
        break;
    }
    case QUAD_ANIM_BLINK_RARE:
    case QUAD_ANIM_BLINK:
        if (aids_reduced_motion()) {
            q->alpha = STEADY_GLOW_ALPHA; // a steady glow instead of a flash
            break;
        }
        if (kind == QUAD_ANIM_BLINK) {
            // Dark for the first half of the period, lit for the second.
            q->alpha = t < 0.5 ? 0.0f : 1.0f;
            break;
        }
        // Over the five-second period: dark until 4.75 s, then up to 1 and back to 0 in 0.125 s
        // each.
        q->alpha = static_cast<float>(t < 0.95 ? 0.0 : t < 0.975 ? 40 * (t - 0.95) : 1 - 40 * (t - 0.975));
        break;
    case QUAD_ANIM_FOLLOW_MOUSE:
        q->x = mouse_x;
        q->y = mouse_y;
        break;
    case QUAD_ANIM_FLASH: apply_flash(q, t); break;
    case QUAD_ANIM_MOVE_TO: interpolate_position(q, t); break;
    // Runs from (p1, p2) back to the saved start.
    case QUAD_ANIM_MOVE_FROM: interpolate_position(q, 1 - t); break;
    // Peaks at t = 0.5, one second into the two.
    case QUAD_ANIM_FADE_IN_OUT: q->alpha = static_cast<float>(t < 0.5 ? 2 * t : 1 - 2 * (t - 0.5)); break;
    case QUAD_ANIM_FLY_TO_PANEL: apply_fly_to_panel(q, t); break;
    default: break;
    }
}
} // namespace

// Progress, position and alpha keep their last values.
void quad_anim_stop(Quad* q) {
    q->anim = QUAD_ANIM_NONE;
}

void quad_anim_move(Quad* q, float angle, float speed, float duration) {
    remember_start(q);
    q->p1 = angle;
    q->p2 = speed;
    begin(q, QUAD_ANIM_MOVE, duration);
}

void quad_anim_move_eased(Quad* q, float angle, float middle_speed, float end_speed, float duration) {
    remember_start(q);
    q->p1 = angle;
    q->p2 = middle_speed;
    q->p3 = end_speed;
    begin(q, QUAD_ANIM_MOVE_EASED, duration);
}

void quad_anim_fade_in(Quad* q, float duration) {
    q->hidden = 0;
    q->loop = 0;
    begin(q, QUAD_ANIM_FADE_IN, aids_fade_seconds(duration));
}

void quad_anim_fade_out(Quad* q, float duration) {
    q->loop = 0;
    begin(q, QUAD_ANIM_FADE_OUT, aids_fade_seconds(duration));
}

void quad_anim_logo(Quad* q, float duration) {
    begin(q, QUAD_ANIM_LOGO, duration);
}

// Does not reset progress through begin: a random phase keeps pulsing quads out of step.
void quad_anim_pulse(Quad* q, float low, float high, float period) {
    q->p1 = low;
    q->p2 = high;
    q->duration = period;
    q->loop = 1;
    q->progress = random_unit();
    q->anim = QUAD_ANIM_PULSE;
}

// Turns from the rotation the quad has now.
void quad_anim_rotate(Quad* q, float target, float duration, int loop) {
    q->p1 = static_cast<float>(q->rotation);
    q->p2 = target;
    q->loop = loop;
    begin(q, QUAD_ANIM_ROTATE, duration);
}

void quad_anim_sway(Quad* q, float x, float y, float period) {
    remember_start(q);
    q->p1 = x;
    q->p2 = y;
    q->loop = 1;
    begin(q, QUAD_ANIM_SWAY, period);
}

void quad_anim_blink_rare(Quad* q) {
    q->loop = 1;
    begin(q, QUAD_ANIM_BLINK_RARE, 5.0f);
}

// Keeps the current progress, so the blink phase carries over.
void quad_anim_blink(Quad* q) {
    q->duration = 0.5f;
    q->loop = 1;
    q->anim = QUAD_ANIM_BLINK;
}

void quad_anim_follow_mouse(Quad* q) {
    remember_start(q);
    q->loop = 1;
    // The position tracks the mouse every step. The 64 seconds only time the loop's callback.
    begin(q, QUAD_ANIM_FOLLOW_MOUSE, 64.0f);
}

void quad_anim_flash(Quad* q, float delay, float hold, float period, float fade) {
    q->p1 = delay;
    q->p2 = hold;
    q->p3 = fade;
    q->loop = 1;
    begin(q, QUAD_ANIM_FLASH, period);
}

void quad_anim_move_to(Quad* q, float x, float y, float duration) {
    remember_start(q);
    q->p1 = x;
    q->p2 = y;
    q->loop = 0;
    begin(q, QUAD_ANIM_MOVE_TO, duration);
}

void quad_anim_move_from(Quad* q, float x, float y, float duration) {
    remember_start(q);
    q->p1 = x;
    q->p2 = y;
    q->loop = 0;
    begin(q, QUAD_ANIM_MOVE_FROM, duration);
}

void quad_anim_fade_in_out(Quad* q) {
    remember_start(q);
    q->loop = 0;
    begin(q, QUAD_ANIM_FADE_IN_OUT, 2.0f);
}

void quad_anim_fly_to_panel(Quad* q, int target) {
    remember_start(q);
    q->p1 = static_cast<float>(target);
    begin(q, QUAD_ANIM_FLY_TO_PANEL, 3.0f);
}

// Progress advances only while a kind is set. On passing 1 it is clamped, the end action and
// callback run, and looping kinds restart at 0. apply_effect reads q->anim afresh. A finished kind
// applies nothing more, leaving the end values, and an animation the callback started gets its
// first frame now.
void quad_anim_step(Quad* q, float dt, float mouse_x, float mouse_y) {
    int kind = q->anim;
    if (kind != QUAD_ANIM_NONE) q->progress = q->progress + dt / q->duration;
    if (q->progress > 1.0f) {
        q->progress = 1.0f;
        run_end_action(q, kind);
        if (auto callback = q->callback.load()) (*callback)();
        if (q->loop)
            q->progress = 0.0f;
        else
            q->anim = QUAD_ANIM_NONE;
    }
    apply_effect(q, q->anim, q->progress, dt, mouse_x, mouse_y);
}
