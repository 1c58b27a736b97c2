// Player aids the drawing follows: the reading texts' size (dialogs, ideas,
// notices, the diary, film captions) and reduced motion (shaking objects hold
// still, blinks turn into a steady glow, fades are short, no film grain). The
// game layer sets them from the player's accessibility choices; the screens
// and the animations read them, so a change shows from the next text made
// and the next frame on, without a restart.
//
// Threads: any thread sets and reads them (plain atomics).
#pragma once

#include "render/text.h"

// How much larger reading texts are drawn (1: as the screens were made).
void aids_set_text_scale(float scale);
float aids_text_scale();
// The size a reading text asked at `points` is drawn at.
unsigned aids_text_points(unsigned points);
// The font with its size scaled for reading texts.
TextFont aids_reading_font(const TextFont& font);

void aids_set_reduced_motion(bool on);
bool aids_reduced_motion();
// A fade's length: as asked, or a short share of it with reduced motion.
float aids_fade_seconds(float seconds);
// The alpha a blinking or flashing picture holds with reduced motion.
inline constexpr float STEADY_GLOW_ALPHA = 0.6f;
