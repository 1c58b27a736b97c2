// The player aids' two settings.
#include "render/player_aids.h"

#include <atomic>
#include <cmath>

namespace {
// With reduced motion a fade still shows that something changed, only quicker.
constexpr float REDUCED_FADE_SHARE = 0.25f;

std::atomic<float> g_text_scale{1.0f};     // any thread
std::atomic<bool> g_reduced_motion{false}; // any thread
} // namespace

void aids_set_text_scale(float scale) {
    g_text_scale.store(scale > 0 ? scale : 1.0f, std::memory_order_relaxed);
}

float aids_text_scale() {
    return g_text_scale.load(std::memory_order_relaxed);
}

unsigned aids_text_points(unsigned points) {
    return static_cast<unsigned>(std::lround(points * aids_text_scale()));
}

TextFont aids_reading_font(const TextFont& font) {
    return TextFont{font.path, aids_text_points(font.size)};
}

void aids_set_reduced_motion(bool on) {
    g_reduced_motion.store(on, std::memory_order_relaxed);
}

bool aids_reduced_motion() {
    return g_reduced_motion.load(std::memory_order_relaxed);
}

float aids_fade_seconds(float seconds) {
    return aids_reduced_motion() ? seconds * REDUCED_FADE_SHARE : seconds;
}
