// Particle systems: emitters of small textured squares (snow, sparkles,
// smoke) that the Scene draws like a quad. Each system has its own emission
// thread that makes particles inside its emission area at a randomised
// interval; the main thread moves, fades, resizes, tints and spins them while
// drawing and drops them when their life ends.
//
// Threads: the emission thread and the main thread share the particle list
// under the system's lock; every parameter is a Relaxed atomic that any thread
// may change, and the thread picks a change up at its next emission.
// particle_system_free stops and joins the emission thread.
#pragma once

#include "core/relaxed.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct Texture;

struct Particle {
    float x, y;     // centre
    float vx, vy;   // velocity, units per second
    float r, g, b;  // current colour
    float spin;     // degrees per second
    float alpha;    // current alpha
    float rotation; // degrees
    float life;     // 0 at birth, 1 at death
    float size;     // current edge length
    float lifetime; // seconds
};

enum ParticleShape : int { SHAPE_RECTANGLE = 0, SHAPE_ELLIPSE = 1, SHAPE_RING = 2 };

struct ParticleSystem {
    Relaxed<float> depth{0};            // z of every particle and the Scene sort key
    Relaxed<float> x{0}, y{0};          // centre of the emission area
    Relaxed<float> width{0}, height{0}; // size of the emission area
    Relaxed<int> blend{0};              // 0 normal, 1 additive
    Relaxed<float> speed_min{0}, speed_max{0};
    Relaxed<float> spin_min{0}, spin_max{0};
    Relaxed<float> angle{0};  // direction of travel, degrees; 0 right, 90 up
    Relaxed<float> spread{0}; // full width of the cone, degrees
    Relaxed<float> lifetime_min{0}, lifetime_max{0};
    Relaxed<int> count{0}; // live particles
    Relaxed<float> alpha_start{0}, alpha_end{0};
    Relaxed<float> size_start{0}, size_end{0};
    Relaxed<float> interval_min{0}, interval_max{0}; // seconds between emissions
    Relaxed<int> stopping{0};                        // 1: the emission thread ends
    Relaxed<int> emitting{1};                        // 1: the thread makes particles
    Relaxed<float> start_r{0}, start_g{0}, start_b{0};
    Relaxed<float> end_r{0}, end_g{0}, end_b{0};
    Relaxed<Texture*> texture{nullptr}; // picture of every particle; not owned
    Relaxed<int> shape{SHAPE_RECTANGLE};
    Relaxed<int> skipped{0};    // the Scene node's switch: 1 = not drawn (still emits)
    Relaxed<int> held{0};       // 1 = not drawn yet: its location is still loading
    Relaxed<unsigned> turns{0}; // emission turns so far; the emission thread counts them

    std::mutex lock;                 // the particle lock: guards particles
    std::vector<Particle> particles; // live particles in birth order
    std::mutex wake_lock;            // pairs with wake for the emission sleeps
    std::condition_variable wake;    // cuts an emission sleep short on stop
    std::thread thread;              // the emission thread
};

// A system with every parameter 0, emitting, its emission thread started.
// Without the thread (tools, tests, benchmarks) the caller drives emission
// with particle_system_emission_turn.
std::unique_ptr<ParticleSystem> particle_system_new(bool start_thread = true);
// Stops the emission thread, joins it and frees the system. Any thread but its own.
void particle_system_free(std::unique_ptr<ParticleSystem> system);

void particle_system_pause(ParticleSystem* system);
void particle_system_resume(ParticleSystem* system);
// Drops every live particle.
void particle_system_clear(ParticleSystem* system);
// Asks the emission thread to end (particle_system_free joins it).
void particle_system_stop(ParticleSystem* system);
// Fills the system with particles already in flight, as in a steady state.
void particle_system_prefill(ParticleSystem* system);
// Makes one particle (what the emission thread does each time). Any thread.
void particle_system_emit(ParticleSystem* system);
// One turn of the emission thread, whether or not the system is emitting:
// one particle for intervals of a tick or more, else a burst for one 40 ms
// tick. Returns the time to sleep before the next turn.
std::chrono::microseconds particle_system_emission_turn(ParticleSystem* system);
// Emission threads running in the program (tests check that stops join).
int particle_system_running_threads();
// Ages, moves and draws every particle. Main thread.
void particle_system_draw(ParticleSystem* system, float dt);
