// Sound synthesis of the demo: the looping background tune, the sound effects and the intro's sound track.
// Pure functions of their parameters (no clock, no global state); any thread.
#pragma once

#include "catalogue.h"

namespace demo {

enum Effect {
    EFFECT_MENU,
    EFFECT_MAGIC,
    EFFECT_DIALOG,
    EFFECT_HINT,
    EFFECT_SKIP,
    EFFECT_FREEZE,
    EFFECT_PAPER,
    EFFECT_HINT_CLICK,
    EFFECT_FIND_LAST,
    EFFECT_FIND, // a = which of the six find chimes, 1..6
    // The places of the demo story.
    EFFECT_DOOR_CREAK,
    EFFECT_MUSIC_BOX, // the music box's tune, about 4 s
    EFFECT_WIND,
    EFFECT_LANTERN_ROAR,
    EFFECT_MATCH,
    EFFECT_CRYSTAL,
    EFFECT_KEY_WIND,
    EFFECT_OWL,
    EFFECT_POUR,
};

// About 48 s in D minor at 80 beats a minute: pad, bass, music box and wind, with reverb whose tail wraps
// around, so the end flows into the start without a seam.
Pcm synth_music(const Params& p);
// A short effect (variant = Effect), normalised to the effects' common loudness.
Pcm synth_effect(const Params& p);
// The intro's 7 s: a swelling chord with chimes as the title appears.
Pcm synth_intro(const Params& p);
// The closing film's 7.5 s: the great lantern roars alight, chimes run up, the village bells ring.
Pcm synth_lanterns(const Params& p);

// The loudness measure used for normalising: RMS in dBFS over the 50 ms windows that are within 30 dB of
// the loudest window.
double gated_rms_db(const Pcm& pcm);

} // namespace demo
