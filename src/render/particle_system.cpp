// Particle systems: emission threads, pre-fill and drawing.
#include "render/particle_system.h"

#include "core/check.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr double DEG_TO_RAD = 0.017453293;
constexpr float TICK_SECONDS = 0.04f;

// a + rand() * ((b - a) / 32767.0), the engine's random float.
float random_in(float a, float b) { return static_cast<float>(a + std::rand() * ((b - a) / 32767.0)); }
float random_unit() { return static_cast<float>(std::rand() / 32767.0); }

// Sleeps, unless the system is stopped meanwhile.
void pause_for(ParticleSystem* system, std::chrono::microseconds time) {
    std::unique_lock<std::mutex> hold(system->wake_lock);
    system->wake.wait_for(hold, time, [&] { return system->stopping != 0; });
}

void emission_loop(ParticleSystem* system) {
    using std::chrono::microseconds;
    while (!system->stopping) {
        if (system->emitting) {
            float min = system->interval_min, max = system->interval_max;
            if (min >= TICK_SECONDS) {
                particle_system_emit(system);
                pause_for(system, microseconds(static_cast<long>(random_in(min, max) * 1000000.0)));
                continue;
            }
            // Short intervals come in bursts, so the thread wakes at most 25 times a second.
            float step = random_in(min, max);
            if (step <= 0) step = TICK_SECONDS;
            for (float total = 0; total < TICK_SECONDS; total += step) particle_system_emit(system);
        }
        pause_for(system, microseconds(40000));
    }
}

void interpolate(const ParticleSystem* s, Particle& p) {
    p.alpha = s->alpha_start + (s->alpha_end - s->alpha_start) * p.life;
    p.size = s->size_start + (s->size_end - s->size_start) * p.life;
    p.r = s->start_r + (s->end_r - s->start_r) * p.life;
    p.g = s->start_g + (s->end_g - s->start_g) * p.life;
    p.b = s->start_b + (s->end_b - s->start_b) * p.life;
}

void draw_particle(const Particle& p, unsigned texture, int wrap, int blend, float z) {
    const double angle = p.rotation * DEG_TO_RAD;
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    const float h = p.size * 0.5f;
    auto corner = [&](float cx, float cy, float u, float v) {
        return DrawVertex{p.x + cx * c - cy * s, p.y + cx * s + cy * c, z, u, v};
    };
    gl_backend_draw({texture, wrap, blend, p.r, p.g, p.b, p.alpha,
                     {corner(-h, h, 0, 0), corner(h, h, 1, 0), corner(h, -h, 1, 1), corner(-h, -h, 0, 1)}});
}
} // namespace

std::unique_ptr<ParticleSystem> particle_system_new() {
    auto system = std::make_unique<ParticleSystem>();
    system->thread = std::thread(emission_loop, system.get());
    return system;
}

void particle_system_free(std::unique_ptr<ParticleSystem> system) {
    if (!system) return;
    particle_system_stop(system.get());
    if (system->thread.joinable()) system->thread.join();
    // Waits out a draw in progress before the particles go.
    std::lock_guard<std::mutex> hold(system->lock);
    system->particles.clear();
}

void particle_system_pause(ParticleSystem* system) { system->emitting = 0; }
void particle_system_resume(ParticleSystem* system) { system->emitting = 1; }

void particle_system_clear(ParticleSystem* system) {
    std::lock_guard<std::mutex> hold(system->lock);
    system->particles.clear();
    system->count = 0;
}

void particle_system_stop(ParticleSystem* system) {
    {
        std::lock_guard<std::mutex> hold(system->wake_lock);
        system->stopping = 1;
    }
    system->wake.notify_all();
}

void particle_system_emit(ParticleSystem* s) {
    // The random numbers are drawn in this order: direction, speed, the shape's, rotation, lifetime, spin.
    const float angle = s->angle, spread = s->spread;
    const float direction = random_in(angle - spread * 0.5f, angle + spread * 0.5f);
    const float speed = random_in(s->speed_min, s->speed_max);
    const float w = s->width, h = s->height;
    float ox = 0, oy = 0;
    const int shape = s->shape;
    ENGINE_CHECK(shape >= SHAPE_RECTANGLE && shape <= SHAPE_RING, "particle_system_emission", "particle-system");
    if (shape == SHAPE_RECTANGLE) {
        ox = w * random_unit() - 0.5f * w;
        oy = h * random_unit() - 0.5f * h;
    } else {
        float theta = random_in(0.0f, 6.2831855f);
        float d = shape == SHAPE_ELLIPSE ? random_unit() : random_in(0.75f, 1.0f);
        ox = static_cast<float>(std::cos(theta) * d * 0.5f * w);
        oy = static_cast<float>(std::sin(theta) * d * 0.5f * h);
    }
    s->count.add(1);
    Particle p{};
    p.x = s->x + ox;
    p.y = s->y + oy;
    p.vx = static_cast<float>(std::cos(direction * DEG_TO_RAD) * speed);
    p.vy = static_cast<float>(std::sin(direction * DEG_TO_RAD) * speed);
    p.rotation = static_cast<float>(std::rand() * 360 / 32767.0);
    p.alpha = s->alpha_start;
    p.r = s->start_r;
    p.g = s->start_g;
    p.b = s->start_b;
    p.life = 0;
    p.size = s->size_start;
    p.lifetime = random_in(s->lifetime_min, s->lifetime_max);
    p.spin = random_in(s->spin_min, s->spin_max);
    std::lock_guard<std::mutex> hold(s->lock);
    s->particles.push_back(p);
}

void particle_system_prefill(ParticleSystem* s) {
    // The number alive in a steady state; hostile values (no interval, huge
    // lifetimes) are held to a sane bound instead of exhausting memory.
    const double steady = (static_cast<double>(s->lifetime_min) + s->lifetime_max) /
                          (static_cast<double>(s->interval_min) + s->interval_max);
    const int n = std::isfinite(steady) && steady > 0 ? static_cast<int>(std::min(steady, 65536.0)) : 0;
    for (int i = 0; i < n; ++i) {
        // Order: direction, speed, lifetime, the two offsets, rotation, spin, life.
        const float angle = s->angle, spread = s->spread;
        const float direction = random_in(angle - spread * 0.5f, angle + spread * 0.5f);
        const float speed = random_in(s->speed_min, s->speed_max);
        Particle p{};
        p.lifetime = random_in(s->lifetime_min, s->lifetime_max);
        const float w = s->width, h = s->height;
        p.x = s->x + (w * random_unit() - 0.5f * w);
        p.y = s->y + (h * random_unit() - 0.5f * h);
        p.vx = static_cast<float>(std::cos(direction * DEG_TO_RAD) * speed);
        p.vy = static_cast<float>(std::sin(direction * DEG_TO_RAD) * speed);
        p.rotation = static_cast<float>(std::rand() * 360 / 32767.0);
        p.spin = random_in(s->spin_min, s->spin_max);
        p.life = random_unit();
        const float age = p.life * p.lifetime;
        p.x += p.vx * age;
        p.y += p.vy * age;
        interpolate(s, p);
        p.rotation += age * p.spin;
        std::lock_guard<std::mutex> hold(s->lock);
        s->particles.push_back(p);
    }
}

void particle_system_draw(ParticleSystem* s, float dt) {
    Texture* texture = s->texture;
    const bool drawable = texture_use(texture);
    const unsigned name = drawable ? static_cast<unsigned>(texture->gl_name) : 0;
    const int wrap = drawable ? static_cast<int>(texture->wrap) : 0;
    const int blend = s->blend;
    const float z = s->depth;
    std::lock_guard<std::mutex> hold(s->lock);
    size_t kept = 0;
    for (size_t i = 0; i < s->particles.size(); ++i) {
        Particle p = s->particles[i];
        p.life += dt / p.lifetime;
        if (p.life > 1) {
            s->count.add(-1);
            continue;
        }
        p.x += dt * p.vx;
        p.y += dt * p.vy;
        interpolate(s, p);
        p.rotation += dt * p.spin;
        if (drawable) draw_particle(p, name, wrap, blend, z);
        s->particles[kept++] = p;
    }
    s->particles.resize(kept);
}
