// Particle systems: emission per tick, the order of the random draws, the
// pre-fill, ageing and dropping while drawing, batching, and the emission
// thread's life (pause, resume, stop and join), with the headless backend.
#include "render/gl_backend.h"
#include "render/particle_system.h"
#include "render/scene.h"
#include "render/textures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {
using namespace std::chrono_literals;

// The documented random float with a 15-bit generator, to predict particles.
int rand15() {
    // Keeps the low 15 bits of std::rand, giving 0..32767, the range the helpers below divide by.
    return std::rand() & 0x7FFF;
}
float random_in(float a, float b) {
    // Maps a 15-bit draw linearly onto a..b with both ends reachable: random_in(60, 120) with a
    // draw of 16383 gives about 89.999.
    return static_cast<float>(a + rand15() * ((b - a) / 32767.0));
}
float random_unit() {
    return static_cast<float>(rand15() / 32767.0);
}

class ParticleSystems : public ::testing::Test {
protected:
    // With the headless backend set, the drawing tests read each drawn item back through
    // gl_backend_recorded. The texture is a 2 by 2 white RGBA picture of 16 bytes.
    void SetUp() override {
        gl_backend_set_headless(true);
        cache = textures_new();
        texture = textures_add_generated(cache, "white", std::vector<uint8_t>(16, 255), 2, 2, 0);
    }
    void TearDown() override { textures_free(cache); }

    // A system without its thread, placed and configured like a location's snow.
    std::unique_ptr<ParticleSystem> configured(int shape) {
        auto s = particle_system_new(false);
        s->texture = texture;
        s->x = 500;
        s->y = 400;
        s->width = 100;
        s->height = 50;
        s->shape = shape;
        // Angle 90 with spread 60 gives emission directions drawn from 60..120 degrees. The 100 by
        // 50 area around (500, 400) gives offsets within ±50 and ±25.
        s->angle = 90;
        s->spread = 60;
        s->speed_min = 10;
        s->speed_max = 20;
        s->spin_min = -30;
        s->spin_max = 30;
        s->lifetime_min = 2;
        s->lifetime_max = 4;
        s->alpha_start = 0.8f;
        s->alpha_end = 0.2f;
        s->size_start = 12;
        s->size_end = 4;
        // Only start_r and end_b are set, so a newborn particle has r 1 and b 0 and moves toward b
        // 1 over its life.
        s->start_r = 1;
        s->end_b = 1;
        return s;
    }

    TextureCache* cache = nullptr;
    Texture* texture = nullptr;
};

// One interval range, the number of particles a single emission turn should make with it, and the
// sleep the turn should return.
struct TickCase {
    float min, max;
    size_t particles;
    std::chrono::microseconds sleep;
};

TEST_F(ParticleSystems, EachTurnMakesTheDocumentedNumberOfParticles) {
    // The emission tick is 40 ms. An interval of 0.01 s fits four times into it, while 1e-9 s
    // would fit forty million times and is held to 4000. An interval of a tick or more emits one
    // particle and sleeps for the interval itself.
    const TickCase cases[] = {
        {0.01f, 0.01f, 4, 40ms},                          // bursts: four per 40 ms tick
        {0.02f, 0.02f, 2, 40ms},   {0.0f, 0.0f, 1, 40ms}, // no interval: one per tick
        {-1.0f, -1.0f, 1, 40ms},                          // a negative step counts as a whole tick
        {0.04f, 0.04f, 1, 40ms},                          // one tick or more: one particle, then the interval
        {0.5f, 0.5f, 1, 500ms},                           // one every half second
        {0.5f, -3.0f, 1, 40ms},                           // a backwards range never sleeps less than a tick
        {1e-9f, 1e-9f, 4000, 40ms}                        // absurdly short intervals are bounded per tick
    };
    for (const TickCase& c : cases) {
        auto s = configured(SHAPE_RECTANGLE);
        s->interval_min = c.min;
        s->interval_max = c.max;
        // Emits one turn's particles and returns the sleep that follows them.
        std::chrono::microseconds sleep = particle_system_emission_turn(s.get());
        EXPECT_EQ(s->particles.size(), c.particles) << c.min << ".." << c.max;
        EXPECT_EQ(s->count, static_cast<int>(c.particles)) << c.min << ".." << c.max;
        EXPECT_EQ(sleep, c.sleep) << c.min << ".." << c.max;
    }
}

TEST_F(ParticleSystems, RandomNumbersAreDrawnInTheDocumentedOrderForEveryShape) {
    for (int shape : {SHAPE_RECTANGLE, SHAPE_ELLIPSE, SHAPE_RING}) {
        auto s = configured(shape);
        // Seeding before the two emits and again before the replay makes the helpers draw the same
        // sequence the system drew.
        std::srand(1234);
        particle_system_emit(s.get());
        particle_system_emit(s.get());

        std::srand(1234);
        for (const Particle& p : s->particles) {
            // The order per particle is direction, speed, two offset draws, rotation, lifetime,
            // then spin. Any reordering shifts every later value and fails these checks.
            const float direction = random_in(60, 120);
            const float speed = random_in(10, 20);
            float ox, oy;
            if (shape == SHAPE_RECTANGLE) {
                ox = 100 * random_unit() - 50;
                oy = 50 * random_unit() - 25;
            } else {
                // Ellipse and ring draw an angle, then a distance: uniform 0..1 for the ellipse
                // and 0.75..1 for the ring, scaled by the half-width 50 and half-height 25.
                const float theta = random_in(0, 6.2831855f);
                const float d = shape == SHAPE_ELLIPSE ? random_unit() : random_in(0.75f, 1);
                ox = std::cos(theta) * d * 50;
                oy = std::sin(theta) * d * 25;
            }
            // Rotation divides the raw draw by 32767 as a float rather than going through
            // random_in, so it is reproduced the same way here.
            const float rotation = rand15() * 360 / 32767.0f;
            const float lifetime = random_in(2, 4);
            const float spin = random_in(-30, 30);

            EXPECT_NEAR(p.x, 500 + ox, 1e-3) << shape;
            EXPECT_NEAR(p.y, 400 + oy, 1e-3) << shape;
            EXPECT_NEAR(p.vx, std::cos(direction * 0.017453293) * speed, 1e-4) << shape;
            EXPECT_NEAR(p.vy, std::sin(direction * 0.017453293) * speed, 1e-4) << shape;
            EXPECT_NEAR(p.rotation, rotation, 1e-3) << shape;
            EXPECT_FLOAT_EQ(p.lifetime, lifetime) << shape;
            EXPECT_FLOAT_EQ(p.spin, spin) << shape;
            EXPECT_EQ(p.life, 0);
            EXPECT_FLOAT_EQ(p.alpha, 0.8f);
            EXPECT_FLOAT_EQ(p.size, 12);
            EXPECT_EQ(p.r, 1);
            EXPECT_EQ(p.b, 0);
            // Inside the emission area.
            EXPECT_LE(std::abs(ox), 50.001f);
            EXPECT_LE(std::abs(oy), 25.001f);
        }
    }
}

TEST_F(ParticleSystems, PrefillMakesTheSteadyStateInTheDocumentedOrder) {
    auto s = configured(SHAPE_RING); // the pre-fill always uses the rectangle
    s->interval_min = 0.1f;
    s->interval_max = 0.3f;
    std::srand(99);
    particle_system_prefill(s.get());
    ASSERT_EQ(s->particles.size(), 15u); // (2 + 4) / (0.1 + 0.3)
    EXPECT_EQ(s->count, 15);

    std::srand(99);
    // Unlike emission, the pre-fill draws the lifetime right after the speed and only then the
    // offsets. It finishes with a life fraction in 0..1.
    const Particle& p = s->particles[0];
    const float direction = random_in(60, 120);
    const float speed = random_in(10, 20);
    const float lifetime = random_in(2, 4);
    const float ox = 100 * random_unit() - 50;
    const float oy = 50 * random_unit() - 25;
    const float rotation = rand15() * 360 / 32767.0f;
    const float spin = random_in(-30, 30);
    const float life = random_unit();
    // The particle is placed as if it had already lived life × lifetime seconds. Its position
    // moves by velocity × age and its rotation by spin × age, and alpha and size sit at that
    // fraction between start and end. With life 0.5 that gives alpha 0.5 and size 8.
    const float age = life * lifetime;
    const float vy = std::sin(direction * 0.017453293) * speed;
    EXPECT_FLOAT_EQ(p.lifetime, lifetime);
    EXPECT_FLOAT_EQ(p.life, life);
    EXPECT_NEAR(p.x, 500 + ox + std::cos(direction * 0.017453293) * speed * age, 1e-3);
    EXPECT_NEAR(p.y, 400 + oy + vy * age, 1e-3);
    EXPECT_NEAR(p.rotation, rotation + age * spin, 1e-2);
    EXPECT_FLOAT_EQ(p.alpha, 0.8f + (0.2f - 0.8f) * life);
    EXPECT_FLOAT_EQ(p.size, 12 + (4 - 12) * life);
}

TEST_F(ParticleSystems, PrefillOfHostileIntervalsMakesNothingOrABoundedAmount) {
    auto none = configured(SHAPE_RECTANGLE); // intervals 0..0: no steady state
    particle_system_prefill(none.get());
    EXPECT_TRUE(none->particles.empty());

    auto huge = configured(SHAPE_RECTANGLE);
    // The steady-state count would be about (2 + 1e30) / 0.001, far beyond any real count, and the
    // pre-fill stops at 65536.
    huge->lifetime_max = 1e30f;
    huge->interval_min = 0.001f;
    particle_system_prefill(huge.get());
    EXPECT_EQ(huge->particles.size(), 65536u);
}

TEST_F(ParticleSystems, AParticleWhoseLifePassesOneIsDroppedBeforeItIsDrawn) {
    auto s = configured(SHAPE_RECTANGLE);
    // With lifetimes 0.5 and 10, each 0.3 s draw adds 0.3 / lifetime to a particle's life: first
    // 0.6 and 0.03, then 1.2 and 0.06.
    s->lifetime_min = s->lifetime_max = 0.5f;
    particle_system_emit(s.get());
    s->lifetime_min = s->lifetime_max = 10.0f;
    particle_system_emit(s.get());

    gl_backend_clear_recorded();
    particle_system_draw(s.get(), 0.3f); // lives 0.6 and 0.03
    EXPECT_EQ(gl_backend_recorded().size(), 2u);
    gl_backend_clear_recorded();
    // The first particle passes 1 on this step and is removed within the same call, so only one
    // item is recorded and count drops with it.
    particle_system_draw(s.get(), 0.3f); // 1.2: gone in this frame, not drawn
    ASSERT_EQ(gl_backend_recorded().size(), 1u);
    EXPECT_EQ(s->particles.size(), 1u);
    EXPECT_EQ(s->count, 1);
    EXPECT_FLOAT_EQ(s->particles[0].life, 0.06f);
}

TEST_F(ParticleSystems, DrawingMovesFadesTintsAndSpinsASquare) {
    auto s = configured(SHAPE_RECTANGLE);
    s->depth = 7;
    s->blend = BLEND_ADDITIVE;
    s->lifetime_min = s->lifetime_max = 2;
    s->spin_min = s->spin_max = 90;
    particle_system_emit(s.get());
    Particle born = s->particles[0];
    // Rotation 0 with spin 90 over one second leaves the square turned exactly 90 degrees.
    born.rotation = 0; // a known start angle: the draw adds 90 degrees
    s->particles[0] = born;

    gl_backend_clear_recorded();
    // One second of a two-second life is life 0.5. Alpha 0.8 → 0.2 gives 0.5, red 1 → 0 and blue 0
    // → 1 give 0.5 each, size 12 → 4 gives 8, and the centre moves by one second of velocity.
    particle_system_draw(s.get(), 1.0f); // half its life
    ASSERT_EQ(gl_backend_recorded().size(), 1u);
    const DrawItem& item = gl_backend_recorded()[0];
    EXPECT_EQ(item.blend, BLEND_ADDITIVE);
    EXPECT_EQ(item.texture, static_cast<unsigned>(texture->gl_name));
    EXPECT_FLOAT_EQ(item.a, 0.5f);
    EXPECT_FLOAT_EQ(item.r, 0.5f);
    EXPECT_FLOAT_EQ(item.b, 0.5f);
    const float cx = born.x + born.vx, cy = born.y + born.vy, half = 4; // size 12 → 4 at half life: 8
    // Rotated by 90 degrees, the top-left corner (-h, +h) lands at (-h, -h).
    EXPECT_NEAR(item.corners[0].x, cx - half, 1e-3);
    EXPECT_NEAR(item.corners[0].y, cy - half, 1e-3);
    EXPECT_NEAR(item.corners[2].x, cx + half, 1e-3);
    EXPECT_NEAR(item.corners[2].y, cy + half, 1e-3);
    // The system's depth becomes the corners' z, and the corners span the whole texture: 0 at the
    // first corner, 1 at the third.
    EXPECT_EQ(item.corners[0].z, 7);
    EXPECT_EQ(item.corners[0].u, 0);
    EXPECT_EQ(item.corners[2].u, 1);
    EXPECT_EQ(item.corners[2].v, 1);
}

TEST_F(ParticleSystems, ASystemIsDrawnInOneBatchPerTexture) {
    auto first = configured(SHAPE_ELLIPSE);
    auto second = configured(SHAPE_RING);
    second->texture = textures_add_generated(cache, "grey", std::vector<uint8_t>(16, 128), 2, 2, 0);
    // 0.0004 s fits a hundred times into a 40 ms tick. The second system keeps its zero interval
    // and makes one particle.
    first->interval_min = first->interval_max = 0.0004f; // a hundred per tick
    particle_system_emission_turn(first.get());
    particle_system_emission_turn(second.get());
    ASSERT_EQ(first->particles.size(), 100u);

    const unsigned long before = gl_backend_batches_drawn();
    particle_system_draw(first.get(), 0.01f);
    EXPECT_EQ(gl_backend_batches_drawn() - before, 1u);
    particle_system_draw(second.get(), 0.01f);
    EXPECT_EQ(gl_backend_batches_drawn() - before, 2u);
}

// --- The emission thread (these also run under ThreadSanitizer) ---

bool wait_until(const std::function<bool()>& done) {
    // Polls every 10 ms up to 500 times, about five seconds, then reports the final state.
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

TEST_F(ParticleSystems, PauseResumeAndClearWhileTheMainThreadDraws) {
    const int threads_before = particle_system_running_threads();
    // With the default argument the system starts its emission thread, which the running-thread
    // count shows.
    auto owned = particle_system_new();
    ParticleSystem* s = owned.get();
    EXPECT_EQ(particle_system_running_threads(), threads_before + 1);
    s->texture = texture;
    s->lifetime_min = s->lifetime_max = 100;
    // 0.005 s makes eight particles per 40 ms tick, and lifetime 100 keeps them alive through the
    // test.
    s->interval_min = s->interval_max = 0.005f; // eight per tick
    ASSERT_TRUE(wait_until([&] { return s->count > 0; }));

    particle_system_pause(s);
    // The sleep lets a turn already under way finish, so nothing is added after the clear.
    std::this_thread::sleep_for(100ms); // a turn in flight ends
    particle_system_clear(s);
    EXPECT_EQ(s->count, 0);
    for (int frame = 0; frame < 10; ++frame) {
        particle_system_draw(s, 0.03f);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(s->count, 0); // paused: nothing new

    particle_system_resume(s);
    // Parameters change while the thread emits and the main thread draws.
    for (int frame = 0; frame < 20; ++frame) {
        s->angle = frame * 10.0f;
        s->shape = frame % 3;
        particle_system_draw(s, 0.03f);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(wait_until([&] { return s->count > 8; }));
    // Freeing stops and joins the thread, which brings the running count back.
    particle_system_free(std::move(owned));
    EXPECT_EQ(particle_system_running_threads(), threads_before);
}

TEST_F(ParticleSystems, RemovingASleepingSystemJoinsItsThreadAtOnce) {
    const int threads_before = particle_system_running_threads();
    Scene* scene = scene_new(cache, 0);
    auto owned = particle_system_new();
    // Removal finishing within 5 s shows the 30 s sleep is cut short rather than waited out.
    owned->interval_min = owned->interval_max = 30; // one particle, then a 30 s sleep
    ParticleSystem* s = scene_add_particle_system(scene, std::move(owned));
    ASSERT_TRUE(wait_until([&] { return s->count > 0; }));

    const auto started = std::chrono::steady_clock::now();
    scene_remove_node(scene, s); // stops, wakes and joins
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(particle_system_running_threads(), threads_before);
    EXPECT_TRUE(scene->nodes.empty());
    scene_free(scene);
}

TEST_F(ParticleSystems, FreeingTheSceneStopsEveryEmissionThread) {
    const int threads_before = particle_system_running_threads();
    Scene* scene = scene_new(cache, 0);
    // The scene takes ownership of all three systems, and freeing it must stop each one's thread.
    for (int i = 0; i < 3; ++i)
        scene_add_particle_system(scene, particle_system_new());
    EXPECT_EQ(particle_system_running_threads(), threads_before + 3);
    scene_draw(scene);
    scene_free(scene);
    EXPECT_EQ(particle_system_running_threads(), threads_before);
}
} // namespace
