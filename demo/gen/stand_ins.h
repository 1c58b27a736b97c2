// Pictures and sound made apart from the demo's recipes, so that changing them makes nothing of the demo
// again: the icon of the window and the desktop, and the new-game template's stand-ins, which say which
// file an author paints over.
#pragma once

#include "catalogue.h"

namespace demo {

// The lantern on a round night-blue plate, at the canvas's size.
void draw_icon(Canvas& cv, const Params& p);
// A plain room (variant 0..2 picks the colour) with its caption (text) across the upper third.
void draw_stand_in(Canvas& cv, const Params& p);
// The same as a film's frame: the caption fades in over the first third.
void draw_stand_in_frame(Canvas& cv, int frame, int frames, const Params& p);
// Silence of p.a seconds: the sound track of a film that has none yet.
Pcm synth_silence(const Params& p);

} // namespace demo
