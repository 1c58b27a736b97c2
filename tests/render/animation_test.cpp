// Animation kinds: per-frame effects, end actions, callbacks and loops.
#include "render/animation.h"
#include "render/gl_backend.h"
#include "render/player_aids.h"
#include "render/quad.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Draws the quad n times with frames of dt seconds (headless: no GL).
void run_frames(Quad* q, int n, float dt, float mouse_x = 0, float mouse_y = 0) {
    // Each call is one frame. The mouse position matters only to kinds that read it.
    for (int i = 0; i < n; ++i)
        quad_draw(q, dt, mouse_x, mouse_y);
}

// Each test gets a fresh quad, with the backend headless so quad_draw needs no GL.
class Animation : public ::testing::Test {
protected:
    void SetUp() override { gl_backend_set_headless(true); }
    std::unique_ptr<Quad> q = quad_new();
};
} // namespace

// 33 frames of 0.03 s make 0.99 s, which is short of the 1 s fade. The 34th frame reaches 1.02 s
// and ends the fade at alpha 1. The ten extra frames check that the callback fires only once.
TEST_F(Animation, FadeInOfOneSecondEndsAfter34FramesWithOneCallback) {
    int calls = 0;
    quad_hide(q.get());
    quad_anim_fade_in(q.get(), 1.0f);
    quad_set_callback(q.get(), [&] { ++calls; });
    EXPECT_FALSE(quad_is_hidden(q.get())); // the fade shows the quad
    run_frames(q.get(), 33, 0.03f);
    EXPECT_EQ(q->anim, QUAD_ANIM_FADE_IN);
    EXPECT_LT(q->alpha, 1.0f);
    run_frames(q.get(), 1, 0.03f);
    EXPECT_EQ(q->anim, QUAD_ANIM_NONE);
    EXPECT_FLOAT_EQ(q->alpha, 1.0f);
    run_frames(q.get(), 10, 0.03f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Animation, LogoCurveRisesHoldsAndFades) {
    quad_anim_logo(q.get(), 5.0f);
    run_frames(q.get(), 1, 0.5f); // t = 0.1
    EXPECT_NEAR(q->alpha, 0.5f, 1e-5);
    EXPECT_NEAR(q->scale_x, 0.85f, 1e-5);
    // Six passes check 1.0 s through 3.5 s, which is t from 0.2 to 0.7. All of these fall in the
    // hold, at alpha 1 and scale 0.9.
    for (float elapsed = 0.5f; elapsed < 3.5f; elapsed += 0.5f) {
        run_frames(q.get(), 1, 0.5f);
        EXPECT_FLOAT_EQ(q->alpha, 1.0f) << "at " << elapsed + 0.5f << " s";
        EXPECT_NEAR(q->scale_y, 0.9f, 1e-6);
    }
    run_frames(q.get(), 4, 0.5f); // past 5 s
    EXPECT_FLOAT_EQ(q->alpha, 0.0f);
    EXPECT_EQ(q->anim, QUAD_ANIM_NONE);
}

TEST_F(Animation, LogoBandBoundaryIsStrict) {
    // t of exactly 0.2 falls into the holding band.
    quad_anim_logo(q.get(), 1.0f);
    // Starting from progress 0, one 0.2 s step of a 1 s logo lands t on exactly 0.2, where the
    // hold values are expected.
    q->progress = 0.0f;
    run_frames(q.get(), 1, 0.2f);
    EXPECT_FLOAT_EQ(q->alpha, 1.0f);
    EXPECT_NEAR(q->scale_x, 0.9f, 1e-6);
}

TEST_F(Animation, FlashWaitsHoldsFadesAndRests) {
    quad_anim_flash(q.get(), 1.0f, 0.5f, 3.0f, 1.0f);
    struct Sample {
        float at, alpha;
    };
    const Sample samples[] = {{0.5f, 0.0f}, {1.25f, 1.0f}, {1.75f, 0.5f}, {2.5f, 0.0f}, {2.9f, 0.0f}};
    float now = 0;
    for (const Sample& s : samples) {
        // Each frame advances to the next sample, so elapsed time equals s.at. For example, the
        // second frame is 1.25 - 0.5 = 0.75 s.
        run_frames(q.get(), 1, s.at - now);
        now = s.at;
        EXPECT_NEAR(q->alpha, s.alpha, 1e-4) << "at " << s.at;
    }
}

// Reaching t = 0.25 after 0.75 s implies a 3 s flight. The scale pulses to 2 and back in place,
// then the quad curves to (512, 64) while shrinking to 0.25.
TEST_F(Animation, FlyToPanelPulsesThenFliesToTheTarget) {
    quad_set_position(q.get(), 300, 500);
    quad_anim_fly_to_panel(q.get(), 1);
    run_frames(q.get(), 1, 0.75f); // t = 0.25: twice the size
    EXPECT_NEAR(q->scale_x, 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(q->x, 300);
    run_frames(q.get(), 1, 0.75f); // t = 0.5: back to its size, curve starts
    EXPECT_NEAR(q->scale_x, 1.0f, 1e-5);
    run_frames(q.get(), 1, 1.5f - 0.0001f); // just before the end
    EXPECT_NEAR(q->x, 512, 0.1);
    EXPECT_NEAR(q->y, 64, 0.1);
    EXPECT_NEAR(q->scale_x, 0.25f, 1e-3);
    run_frames(q.get(), 1, 0.01f);
    EXPECT_TRUE(quad_is_hidden(q.get()));
    EXPECT_EQ(q->anim, QUAD_ANIM_NONE);
}

TEST_F(Animation, FlyToPanelWithABadTargetIsAProgrammingError) {
    // Starting with target 2 succeeds; the death, with a message naming quad_draw, comes on the
    // first frame.
    quad_anim_fly_to_panel(q.get(), 2);
    EXPECT_DEATH(run_frames(q.get(), 1, 0.1f), "quad_draw");
}

TEST_F(Animation, AFrameLongerThanACycleFinishesItWithoutSkippingCycles) {
    int calls = 0;
    quad_anim_pulse(q.get(), 0.2f, 0.8f, 1.0f);
    quad_set_callback(q.get(), [&] { ++calls; });
    // A 5 s frame, longer than the cycle, fires the callback once and wraps progress to 0 instead
    // of carrying the leftover time.
    run_frames(q.get(), 1, 5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(q->progress, 0.0f);
    EXPECT_FLOAT_EQ(q->alpha, 0.8f); // the looped effect at progress 0
}

TEST_F(Animation, LoopingMoveJumpsBackToItsStartEachCycle) {
    quad_set_position(q.get(), 100, 100);
    quad_anim_move(q.get(), 0.0f, 100.0f, 1.0f);
    q->loop = 1;
    run_frames(q.get(), 4, 0.2f);
    // 0.8 s at 100 units a second along x takes x from 100 to 180.
    EXPECT_NEAR(q->x, 180, 1e-3);
    // The cycle ends: back to the start, then the restarted move runs this frame's step.
    run_frames(q.get(), 1, 0.3f);
    // The 0.3 s frame passes 1 s, so x resets to 100 and then gets the whole 0.3 s step. That
    // gives 130, not the 110 that only the leftover 0.1 s would give.
    EXPECT_NEAR(q->x, 130, 1e-3);
    EXPECT_NEAR(q->y, 100, 1e-3);
    EXPECT_EQ(q->anim, QUAD_ANIM_MOVE);
}

TEST_F(Animation, HiddenQuadsFreezeAndResume) {
    quad_anim_fade_out(q.get(), 1.0f);
    run_frames(q.get(), 1, 0.25f);
    quad_hide(q.get());
    run_frames(q.get(), 10, 0.25f);
    EXPECT_FLOAT_EQ(q->progress, 0.25f);
    // Clears the flag directly, because quad_show, as the end-action test shows, would set alpha
    // to 1.
    q->hidden = 0;
    run_frames(q.get(), 1, 0.25f);
    // Ten hidden frames left progress at 0.25, so one more frame is half of the 1 s fade-out:
    // alpha 0.5.
    EXPECT_FLOAT_EQ(q->alpha, 0.5f);
}

// One frame of each kind from a known state: the effect after the step.
struct EffectCase {
    const char* name;
    void (*start)(Quad*);
    float dt;
    float x, y, alpha, rotation, scale;
};

const EffectCase EFFECTS[] = {
    {"move", [](Quad* q) { quad_anim_move(q, 90, 10, 4); }, 0.5f, 0, 5, 1, 0, 1},
    {"eased move at the middle",
     [](Quad* q) {
         quad_anim_move_eased(q, 0, 4, 12, 1);
         q->progress = 0.25f;
     },
     0.25f, 1, 0, 1, 0, 1},
    {"fade in", [](Quad* q) { quad_anim_fade_in(q, 2); }, 0.5f, 0, 0, 0.25f, 0, 1},
    {"fade out", [](Quad* q) { quad_anim_fade_out(q, 2); }, 0.5f, 0, 0, 0.75f, 0, 1},
    {"pulse",
     [](Quad* q) {
         quad_anim_pulse(q, 0.5f, 1, 2);
         // Replaces the pulse's random phase so the frame's result is fixed.
         q->progress = 0;
     },
     0.5f, 0, 0, 0.75f, 0, 1},
    {"rotate",
     [](Quad* q) {
         // Going from 10 towards 110 over 2 s, a 0.5 s frame is a quarter of the way: 10 + 100 / 4
         // = 35.
         q->rotation = 10;
         quad_anim_rotate(q, 110, 2, 0);
     },
     0.5f, 0, 0, 1, 35, 1},
    {"sway", [](Quad* q) { quad_anim_sway(q, 20, 40, 4); }, 1.0f, 20, 40, 1, 0, 1},
    {"rare blink, dark", [](Quad* q) { quad_anim_blink_rare(q); }, 1.0f, 0, 0, 0, 0, 1},
    {"rare blink, lit",
     [](Quad* q) {
         quad_anim_blink_rare(q);
         // From 0.95, a 0.0625 s frame reaches the lit part at alpha 0.5. From the start, a 1 s
         // frame is still dark.
         q->progress = 0.95f;
     },
     0.0625f, 0, 0, 0.5f, 0, 1},
    {"blink",
     [](Quad* q) {
         quad_anim_blink(q);
         q->progress = 0.4f;
     },
     0.1f, 0, 0, 1, 0, 1},
    {"follow mouse", [](Quad* q) { quad_anim_follow_mouse(q); }, 0.1f, 300, 200, 1, 0, 1},
    {"move to", [](Quad* q) { quad_anim_move_to(q, 100, 50, 2); }, 0.5f, 25, 12.5f, 1, 0, 1},
    {"move from", [](Quad* q) { quad_anim_move_from(q, 100, 50, 2); }, 0.5f, 75, 37.5f, 1, 0, 1},
    {"fade in and out", [](Quad* q) { quad_anim_fade_in_out(q); }, 1.5f, 0, 0, 0.5f, 0, 1},
};

class AnimationEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(AnimationEffect, OneFrame) {
    gl_backend_set_headless(true);
    const EffectCase& c = GetParam();
    auto q = quad_new();
    c.start(q.get());
    // Every case gets the mouse at (300, 200), and only follow-mouse lands on it. Move-to and
    // move-from are a quarter through 2 s at 0.5 s: 25, 12.5 towards (100, 50), and 75, 37.5
    // coming back from it.
    quad_draw(q.get(), c.dt, 300, 200);
    EXPECT_NEAR(q->x, c.x, 1e-3) << c.name;
    EXPECT_NEAR(q->y, c.y, 1e-3) << c.name;
    EXPECT_NEAR(q->alpha, c.alpha, 1e-4) << c.name;
    EXPECT_NEAR(q->rotation, c.rotation, 1e-3) << c.name;
    EXPECT_NEAR(q->scale_x, c.scale, 1e-5) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimationEffect, ::testing::ValuesIn(EFFECTS));

TEST(AnimationEnd, EndActionsOfTheKinds) {
    gl_backend_set_headless(true);
    auto q = quad_new();
    quad_anim_rotate(q.get(), 270, 1, 0);
    // Each 2 s frame is twice the 1 s duration, so each kind ends in one frame exactly on its end
    // value. The next start then reuses the idle quad.
    quad_draw(q.get(), 2, 0, 0);
    EXPECT_FLOAT_EQ(q->rotation, 270);
    quad_anim_move_to(q.get(), 40, 60, 1);
    quad_draw(q.get(), 2, 0, 0);
    EXPECT_FLOAT_EQ(q->x, 40);
    EXPECT_FLOAT_EQ(q->y, 60);
    quad_anim_fade_out(q.get(), 1);
    quad_draw(q.get(), 2, 0, 0);
    EXPECT_FLOAT_EQ(q->alpha, 0);
    quad_show(q.get()); // after a fade-out the quad is fully opaque again
    EXPECT_FLOAT_EQ(q->alpha, 1);
    EXPECT_EQ(q->anim, QUAD_ANIM_NONE);
}

TEST(AnimationStart, PulseStartsAtARandomPhase) {
    auto q = quad_new();
    // Seeding twice with 7 reads the first rand value, which the pulse start then takes. Its low
    // 15 bits divided by 32767 give a phase from 0 to 1.
    std::srand(7);
    int expected = std::rand();
    std::srand(7);
    quad_anim_pulse(q.get(), 0.75f, 1.0f, 1.3f);
    EXPECT_FLOAT_EQ(q->progress, static_cast<float>((expected & 0x7FFF) / 32767.0));
    EXPECT_EQ(q->loop, 1);
}

// Reduced motion: a shaking object holds still where it was placed, a blink
// glows steadily, and fades are short; switched off, the motion comes back.
TEST_F(Animation, ReducedMotionHoldsShakesStillKeepsBlinksSteadyAndShortensFades) {
    aids_set_reduced_motion(true);
    quad_set_position(q.get(), 100, 200);
    quad_anim_sway(q.get(), 140, 230, 1.0f);
    q->progress = 0.3f; // a shake's random phase
    // 40 frames make 1.2 s, longer than the 1 s sway, and the quad never leaves (100, 200).
    for (int i = 0; i < 40; ++i) {
        run_frames(q.get(), 1, 0.03f);
        EXPECT_FLOAT_EQ(q->x, 100);
        EXPECT_FLOAT_EQ(q->y, 200);
    }
    auto blink = quad_new();
    quad_anim_blink(blink.get());
    auto glint = quad_new();
    quad_anim_blink_rare(glint.get());
    for (int i = 0; i < 200; ++i) {
        run_frames(blink.get(), 1, 0.03f);
        run_frames(glint.get(), 1, 0.03f);
        EXPECT_FLOAT_EQ(blink->alpha, STEADY_GLOW_ALPHA);
        EXPECT_FLOAT_EQ(glint->alpha, STEADY_GLOW_ALPHA);
    }
    auto fade = quad_new();
    quad_anim_fade_out(fade.get(), 2.0f);
    // The 2 s fade is cut below 1 s when it starts.
    EXPECT_LT(fade->duration, 1.0f);

    aids_set_reduced_motion(false);
    run_frames(q.get(), 10, 0.03f);
    EXPECT_GT(q->x, 100);
    // With the setting off, a restarted fade keeps its full 2 s.
    quad_anim_fade_out(fade.get(), 2.0f);
    EXPECT_FLOAT_EQ(fade->duration, 2.0f);
}
