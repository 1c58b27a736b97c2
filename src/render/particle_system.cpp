// Particle systems: emission threads, pre-fill and drawing.
#include "render/particle_system.h"

#include "core/check.h"
#include "core/random.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double DEG_TO_RAD = 0.017453293;
constexpr double TICK_SECONDS = 0.04;
constexpr std::chrono::microseconds TICK{40000};
// A sleep between single emissions never exceeds this, so absurd intervals
// cannot overflow the clock arithmetic (a stop still wakes the thread at once).
constexpr double LONGEST_SLEEP_SECONDS = 3600.0;
// Hostile intervals (a millionth of a second) would otherwise make millions
// of particles per tick; this many per tick is already far more than a screen shows.
constexpr int MOST_PER_TICK = 4000;
// A pre-fill never makes more particles than this.
constexpr int MOST_PREFILLED = 65536;

std::atomic<int> g_running_threads{0}; // emission threads started and not yet ended

// Sleeps, unless the system is stopped meanwhile.
void pause_for(ParticleSystem* system, std::chrono::microseconds time) {
    std::unique_lock<std::mutex> hold(system->wake_lock);
    system->wake.wait_for(hold, time, [&] { return system->stopping != 0; });
}

void emission_loop(ParticleSystem* system) {
    while (!system->stopping) {
        system->turns.add(1);
        pause_for(system, system->emitting ? particle_system_emission_turn(system) : TICK);
    }
    g_running_threads.fetch_sub(1);
}

// Alpha, size and colour at the particle's life.
void interpolate(const ParticleSystem* s, Particle& p) {
    p.alpha = s->alpha_start + (s->alpha_end - s->alpha_start) * p.life;
    p.size = s->size_start + (s->size_end - s->size_start) * p.life;
    p.r = s->start_r + (s->end_r - s->start_r) * p.life;
    p.g = s->start_g + (s->end_g - s->start_g) * p.life;
    p.b = s->start_b + (s->end_b - s->start_b) * p.life;
}

void set_velocity(Particle& p, float direction, float speed) {
    p.vx = static_cast<float>(std::cos(direction * DEG_TO_RAD) * speed);
    p.vy = static_cast<float>(std::sin(direction * DEG_TO_RAD) * speed);
}

float random_direction(const ParticleSystem* s) {
    const float angle = s->angle, spread = s->spread;
    return random_float(angle - spread * 0.5f, angle + spread * 0.5f);
}

// The emission area's offset for the system's shape.
void random_offset(const ParticleSystem* s, float& ox, float& oy) {
    const float w = s->width, h = s->height;
    const int shape = s->shape;
    ENGINE_CHECK(shape >= SHAPE_RECTANGLE && shape <= SHAPE_RING, "particle_system_emission",
                 "particle-system");
    if (shape == SHAPE_RECTANGLE) {
        ox = w * random_unit() - 0.5f * w;
        oy = h * random_unit() - 0.5f * h;
        return;
    }
    const float theta = random_float(0.0f, 6.2831855f);
    const float d = shape == SHAPE_ELLIPSE ? random_unit() : random_float(0.75f, 1.0f);
    ox = static_cast<float>(std::cos(theta) * d * 0.5f * w);
    oy = static_cast<float>(std::sin(theta) * d * 0.5f * h);
}

// The square of one particle, rotated about its centre, as a draw item.
DrawItem particle_item(const Particle& p, unsigned texture, int wrap, int blend, float z) {
    const double angle = p.rotation * DEG_TO_RAD;
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    const float h = p.size * 0.5f;
    auto corner = [&](float cx, float cy, float u, float v) {
        return DrawVertex{p.x + cx * c - cy * s, p.y + cx * s + cy * c, z, u, v};
    };
    return {texture, wrap,
            blend,   p.r,
            p.g,     p.b,
            p.alpha, {corner(-h, h, 0, 0), corner(h, h, 1, 0), corner(h, -h, 1, 1), corner(-h, -h, 0, 1)}};
}
} // namespace

std::unique_ptr<ParticleSystem> particle_system_new(bool start_thread) {
    auto system = std::make_unique<ParticleSystem>();
    if (start_thread) {
        g_running_threads.fetch_add(1);
        system->thread = std::thread(emission_loop, system.get());
    }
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

int particle_system_running_threads() {
    return g_running_threads.load();
}

void particle_system_pause(ParticleSystem* system) {
    system->emitting = 0;
}
void particle_system_resume(ParticleSystem* system) {
    system->emitting = 1;
}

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
    const float direction = random_direction(s);
    const float speed = random_float(s->speed_min, s->speed_max);
    float ox = 0, oy = 0;
    random_offset(s, ox, oy);
    s->count.add(1);
    Particle p{};
    p.x = s->x + ox;
    p.y = s->y + oy;
    set_velocity(p, direction, speed);
    p.rotation = static_cast<float>(random_15() * 360 / 32767.0);
    p.alpha = s->alpha_start;
    p.r = s->start_r;
    p.g = s->start_g;
    p.b = s->start_b;
    p.life = 0;
    p.size = s->size_start;
    p.lifetime = random_float(s->lifetime_min, s->lifetime_max);
    p.spin = random_float(s->spin_min, s->spin_max);
    std::lock_guard<std::mutex> hold(s->lock);
    s->particles.push_back(p);
}

std::chrono::microseconds particle_system_emission_turn(ParticleSystem* s) {
    const float min = s->interval_min, max = s->interval_max;
    if (min >= TICK_SECONDS) {
        particle_system_emit(s);
        // Never below one tick (an interval range given backwards would spin).
        const double seconds =
            std::clamp<double>(random_float(min, max), TICK_SECONDS, LONGEST_SLEEP_SECONDS);
        return std::chrono::microseconds(static_cast<long long>(seconds * 1000000.0));
    }
    // Short intervals come in bursts, so the thread wakes at most 25 times a
    // second. The small margin keeps float steps that add up to a whole tick
    // (four of 0.01) from making one more.
    float step = random_float(min, max);
    if (step <= 0) step = static_cast<float>(TICK_SECONDS);
    int made = 0;
    for (double total = 0; total < TICK_SECONDS - 1e-6 && made < MOST_PER_TICK; total += step, ++made)
        particle_system_emit(s);
    return TICK;
}

void particle_system_prefill(ParticleSystem* s) {
    // The number alive in a steady state, in single precision (2..4 over
    // 0.1..0.3 is exactly 15). Hostile values (no interval, huge lifetimes)
    // are held to a sane bound instead of exhausting memory.
    const float steady = (s->lifetime_min + s->lifetime_max) / (s->interval_min + s->interval_max);
    const int n =
        std::isfinite(steady) && steady > 0 ? static_cast<int>(std::min<float>(steady, MOST_PREFILLED)) : 0;
    for (int i = 0; i < n; ++i) {
        // Order: direction, speed, lifetime, the two offsets, rotation, spin, life.
        const float direction = random_direction(s);
        const float speed = random_float(s->speed_min, s->speed_max);
        Particle p{};
        p.lifetime = random_float(s->lifetime_min, s->lifetime_max);
        const float w = s->width, h = s->height;
        p.x = s->x + (w * random_unit() - 0.5f * w);
        p.y = s->y + (h * random_unit() - 0.5f * h);
        set_velocity(p, direction, speed);
        p.rotation = static_cast<float>(random_15() * 360 / 32767.0);
        p.spin = random_float(s->spin_min, s->spin_max);
        p.life = random_unit();
        const float age = p.life * p.lifetime;
        p.x += p.vx * age;
        p.y += p.vy * age;
        interpolate(s, p);
        p.rotation += age * p.spin;
        // The count stays the number of particles in the list, which the draw decrements.
        s->count.add(1);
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
        // A lifetime of zero or less would never end: such a particle is dropped too.
        if (p.life > 1 || !(p.lifetime > 0)) {
            s->count.add(-1);
            continue;
        }
        p.x += dt * p.vx;
        p.y += dt * p.vy;
        interpolate(s, p);
        p.rotation += dt * p.spin;
        // Every square of the system shares texture and blend mode: the backend
        // batches them into one vertex-array call.
        if (drawable) gl_backend_draw(particle_item(p, name, wrap, blend, z));
        s->particles[kept++] = p;
    }
    s->particles.resize(kept);
}
