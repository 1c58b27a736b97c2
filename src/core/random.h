// The engine's random numbers. Game data and effects are tuned for a
// generator that yields 0..32767; the C library here yields up to 2^31 - 1,
// so the low 15 bits are kept: the same range, one draw of rand() per number,
// and a seeded sequence that tests can follow. Any thread (glibc's rand()
// takes its own lock).
#pragma once

#include <cstdlib>

// rand() in 0..32767.
inline int random_15() {
    return std::rand() & 0x7FFF;
}
// a + rand() × ((b − a) / 32767.0): a random float in [a, b].
inline float random_float(float a, float b) {
    return static_cast<float>(a + random_15() * ((b - a) / 32767.0));
}
// rand() / 32767.0: a random float in [0, 1].
inline float random_unit() {
    return static_cast<float>(random_15() / 32767.0);
}
