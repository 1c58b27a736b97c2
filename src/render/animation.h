// Animations: one kind at a time per quad, carried in the quad's own fields
// and advanced by quad_draw with the frame time. Starting one is a handful of
// field writes, so any thread may start one; it replaces the old one at once.
#pragma once

struct Quad;

enum QuadAnim : int {
    QUAD_ANIM_NONE = 0,
    QUAD_ANIM_MOVE = 1,
    QUAD_ANIM_MOVE_EASED = 3,
    QUAD_ANIM_FADE_IN = 4,
    QUAD_ANIM_FADE_OUT = 5,
    QUAD_ANIM_LOGO = 6,
    QUAD_ANIM_PULSE = 7,
    QUAD_ANIM_ROTATE = 8,
    QUAD_ANIM_SWAY = 9,
    QUAD_ANIM_BLINK_RARE = 10,
    QUAD_ANIM_BLINK = 11,
    QUAD_ANIM_FOLLOW_MOUSE = 12,
    QUAD_ANIM_FLASH = 13,
    QUAD_ANIM_MOVE_TO = 14,
    QUAD_ANIM_MOVE_FROM = 15,
    QUAD_ANIM_FADE_IN_OUT = 16,
    QUAD_ANIM_FLY_TO_PANEL = 17,
};

void quad_anim_stop(Quad* quad);
void quad_anim_move(Quad* quad, float angle, float speed, float duration);
void quad_anim_move_eased(Quad* quad, float angle, float middle_speed, float end_speed, float duration);
void quad_anim_fade_in(Quad* quad, float duration);
void quad_anim_fade_out(Quad* quad, float duration);
void quad_anim_logo(Quad* quad, float duration);
void quad_anim_pulse(Quad* quad, float low, float high, float period);
void quad_anim_rotate(Quad* quad, float target, float duration, int loop);
void quad_anim_sway(Quad* quad, float x, float y, float period);
void quad_anim_blink_rare(Quad* quad);
void quad_anim_blink(Quad* quad);
void quad_anim_follow_mouse(Quad* quad);
void quad_anim_flash(Quad* quad, float delay, float hold, float period, float fade);
void quad_anim_move_to(Quad* quad, float x, float y, float duration);
void quad_anim_move_from(Quad* quad, float x, float y, float duration);
void quad_anim_fade_in_out(Quad* quad);
void quad_anim_fly_to_panel(Quad* quad, int target);

// The animation step of quad_draw: progress, end of cycle (end action,
// callback, loop or stop), then the per-frame effect. Main thread.
void quad_anim_step(Quad* quad, float dt, float mouse_x, float mouse_y);
