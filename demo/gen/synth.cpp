// Sound synthesis of the demo (see synth.h). Everything is computed from fixed seeds, so the samples are
// the same on every run.
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace demo {
namespace {

constexpr int RATE = 44100;
constexpr double TAU = 2 * M_PI;

double midi_hz(double m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

// A stereo buffer that notes are added into; with wrap set, writes past the end continue at the start.
struct Mix {
    std::vector<float> l, r;
    bool wrap = false;
    explicit Mix(size_t frames, bool w = false) : l(frames), r(frames), wrap(w) {}
    size_t size() const { return l.size(); }
    void add(long i, double v, double pan) {
        long n = (long)l.size();
        if (wrap)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return;
        // Constant-power pan: -1 left .. 1 right.
        double a = (pan + 1) * M_PI / 4;
        l[i] += (float)(v * std::cos(a));
        r[i] += (float)(v * std::sin(a));
    }
};

// The pad's timbre: a band-limited, slightly hollow wave with soft upper partials.
struct Wavetable {
    std::array<float, 4096> t{};
    Wavetable() {
        Rng rng(0x5eed);
        for (int h = 1; h <= 14; ++h) {
            double amp = 1.0 / std::pow(h, 1.4) * (h % 2 == 0 ? 0.6 : 1.0);
            double ph = rng.range(0, TAU);
            for (size_t i = 0; i < t.size(); ++i)
                t[i] += (float)(amp * std::sin(TAU * h * i / t.size() + ph));
        }
        float peak = 0;
        for (float v : t)
            peak = std::max(peak, std::abs(v));
        for (float& v : t)
            v /= peak;
    }
    double at(double phase) const {
        double x = phase * t.size();
        size_t i = (size_t)x;
        double f = x - i;
        return t[i % t.size()] * (1 - f) + t[(i + 1) % t.size()] * f;
    }
};

const Wavetable& pad_table() {
    static const Wavetable w;
    return w;
}

double envelope(double t, double len, double attack, double release) {
    if (t < 0) return 0;
    double a = t < attack ? t / attack : 1.0;
    double r = t > len ? std::max(0.0, 1 - (t - len) / release) : 1.0;
    return a * r;
}

// A warm pad note: four slightly detuned copies of the wavetable, slow attack and release.
void pad_note(Mix& m, double start, double len, double midi, double amp, double pan) {
    const Wavetable& w = pad_table();
    double f = midi_hz(midi);
    const double detune[4] = {-0.11, -0.04, 0.05, 0.12};
    double attack = 1.1, release = 1.8;
    long n = (long)((len + release) * RATE);
    long s0 = (long)(start * RATE);
    double ph[4] = {0.1, 0.37, 0.61, 0.83}, inc[4];
    for (int k = 0; k < 4; ++k)
        inc[k] = f * std::pow(2.0, detune[k] / 12.0) / RATE;
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            ph[k] += inc[k];
            ph[k] -= std::floor(ph[k]);
            v += w.at(ph[k]);
        }
        double e = envelope(t, len, attack, release);
        // A slow swell inside the note keeps the pad breathing.
        e *= 0.85 + 0.15 * std::sin(TAU * t / 2.7);
        m.add(s0 + i, v * 0.25 * amp * e, pan + 0.25 * std::sin(TAU * t / 5.3));
    }
}

// A struck bell or music-box tine: two-operator FM with the brightness decaying faster than the tone.
void bell_note(Mix& m, double start, double midi, double amp, double pan, double decay = 1.2,
               double ratio = 3.5, double index = 2.2) {
    double f = midi_hz(midi);
    long n = (long)(decay * 5 * RATE);
    long s0 = (long)(start * RATE);
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        double idx = index * std::exp(-t / (decay * 0.25));
        double v = std::sin(TAU * f * t + idx * std::sin(TAU * f * ratio * t));
        v += 0.25 * std::sin(TAU * f * 2.0 * t) * std::exp(-t / (decay * 0.4));
        m.add(s0 + i, v * amp * env, pan);
    }
}

// A soft plucked bass: sine plus a little second harmonic.
void bass_note(Mix& m, double start, double len, double midi, double amp) {
    double f = midi_hz(midi);
    long n = (long)((len + 0.6) * RATE);
    long s0 = (long)(start * RATE);
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        double env = envelope(t, len, 0.03, 0.6) * (0.7 + 0.3 * std::exp(-t / 0.4));
        double v =
            std::sin(TAU * f * t) + 0.22 * std::sin(TAU * 2 * f * t) + 0.06 * std::sin(TAU * 3 * f * t);
        m.add(s0 + i, v * amp * env, 0);
    }
}

// State-variable filter (Chamberlin): band-pass and low-pass outputs.
struct Svf {
    double low = 0, band = 0;
    double step(double in, double cutoff, double q) {
        double f = 2 * std::sin(M_PI * std::min(cutoff, RATE / 6.0) / RATE);
        double high = in - low - q * band;
        band += f * high;
        low += f * band;
        return band;
    }
};

// A plain Schroeder-Moorer reverb per channel: parallel damped combs and two all-passes.
struct Reverb {
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0;
        float process(float x, float fb, float damp) {
            float y = buf[i];
            store = y * (1 - damp) + store * damp;
            buf[i] = x + store * fb;
            i = (i + 1) % buf.size();
            return y;
        }
    };
    struct Allpass {
        std::vector<float> buf;
        size_t i = 0;
        float process(float x) {
            float b = buf[i];
            float y = -x + b;
            buf[i] = x + b * 0.5f;
            i = (i + 1) % buf.size();
            return y;
        }
    };
    std::vector<Comb> combs;
    std::vector<Allpass> aps;
    explicit Reverb(int spread) {
        for (int d : {1116, 1188, 1277, 1356, 1422, 1491})
            combs.push_back(Comb{std::vector<float>(d + spread)});
        for (int d : {556, 441})
            aps.push_back(Allpass{std::vector<float>(d + spread)});
    }
    float process(float x, float room) {
        float y = 0;
        for (Comb& c : combs)
            y += c.process(x * 0.015f, room, 0.3f);
        for (Allpass& a : aps)
            y = a.process(y);
        return y;
    }
};

// Adds reverb to the mix. With circular set, the reverb runs over the buffer twice and keeps the second
// pass, so tails that ring past the end are heard at the start: the loop point has no seam.
void add_reverb(Mix& m, float wet, float room, bool circular) {
    Reverb rl(0), rr(23);
    size_t n = m.size();
    std::vector<float> ol(n), orr(n);
    for (int pass = circular ? 0 : 1; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            float in = (m.l[i] + m.r[i]) * 0.5f;
            ol[i] = rl.process(in, room);
            orr[i] = rr.process(in, room);
        }
    for (size_t i = 0; i < n; ++i) {
        m.l[i] += wet * ol[i];
        m.r[i] += wet * orr[i];
    }
}

Pcm to_pcm(const Mix& m) {
    Pcm p;
    p.rate = RATE;
    p.channels = 2;
    p.samples.resize(m.size() * 2);
    for (size_t i = 0; i < m.size(); ++i) {
        p.samples[2 * i] = m.l[i];
        p.samples[2 * i + 1] = m.r[i];
    }
    return p;
}

// Scales to the target loudness; peaks above 0.6 are bent softly so that none exceeds 0.9.
void normalise(Pcm& p, double target_db) {
    for (int it = 0; it < 3; ++it) {
        double g = std::pow(10.0, (target_db - gated_rms_db(p)) / 20.0);
        for (float& v : p.samples) {
            double x = v * g, a = std::abs(x);
            if (a > 0.6) x = (x < 0 ? -1 : 1) * (0.6 + 0.3 * std::tanh((a - 0.6) / 0.3));
            v = (float)x;
        }
    }
}

void fade_ends(Pcm& p, double in_s, double out_s) {
    size_t frames = p.samples.size() / p.channels;
    size_t fin = (size_t)(in_s * p.rate), fout = (size_t)(out_s * p.rate);
    for (size_t i = 0; i < frames; ++i) {
        double g = 1;
        if (i < fin) g = i / (double)fin;
        if (i + fout > frames) g = std::min(g, (frames - i) / (double)fout);
        for (int c = 0; c < p.channels; ++c)
            p.samples[i * p.channels + c] *= (float)g;
    }
}

// Band-passed noise with an amplitude shape; used for wind, whooshes, paper and crackle.
void noise(Mix& m, Rng& rng, double start, double len, double (*shape)(double t, double len), double f0,
           double f1, double q, double amp, double pan) {
    Svf f;
    long s0 = (long)(start * RATE), n = (long)(len * RATE);
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        double cut = f0 * std::pow(f1 / f0, t / len);
        double v = f.step(rng.uniform() * 2 - 1, cut, q);
        m.add(s0 + i, v * amp * shape(t, len), pan);
    }
}

double shape_swell(double t, double len) {
    return std::sin(M_PI * t / len) * std::sin(M_PI * t / len);
}
double shape_hit(double t, double) {
    return std::exp(-t / 0.03);
}
double shape_rustle(double t, double len) {
    // Three quick scrapes, as a page lifts and turns.
    double v = 0;
    for (double c : {0.05, 0.17, 0.3})
        v += std::exp(-std::pow((t - c * len / 0.45) / 0.035, 2));
    return v * (0.6 + 0.4 * std::sin(TAU * 37 * t) * std::sin(TAU * 11 * t));
}

// A door hinge: a train of dry clicks whose rate and pitch wander, through a resonant band.
void creak(Mix& m, Rng& rng, double start, double len) {
    Svf f;
    long s0 = (long)(start * RATE), n = (long)(len * RATE);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        double rate = 38 + 26 * std::sin(t * 5.1) + 14 * std::sin(t * 13.7);
        phase += rate / RATE;
        double pulse = 0;
        if (phase >= 1) {
            phase -= 1;
            pulse = 1;
        }
        double cut = 900 + 500 * std::sin(t * 2.3) + 300 * (rng.uniform() - 0.5);
        double v = f.step(pulse * 6 + (rng.uniform() - 0.5) * 0.05, cut, 0.12);
        m.add(s0 + i, v * shape_swell(t, len), 0.2);
    }
}

// An owl's "hoo": a soft sine gliding down a little, with a slow attack.
void hoot(Mix& m, double start, double len, double amp) {
    long s0 = (long)(start * RATE), n = (long)(len * RATE);
    double ph = 0;
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        double f = 390 - 40 * (t / len);
        ph += TAU * f / RATE;
        double env = std::sin(M_PI * t / len);
        env *= env;
        m.add(s0 + i, amp * env * (std::sin(ph) + 0.15 * std::sin(2 * ph)), -0.2);
    }
}

// A short rising blip, the bubble of a liquid poured.
void chirp(Mix& m, double start, double len, double f0, double f1, double amp) {
    long s0 = (long)(start * RATE), n = (long)(len * RATE);
    double ph = 0;
    for (long i = 0; i < n; ++i) {
        double t = i / (double)RATE;
        ph += TAU * (f0 + (f1 - f0) * t / len) / RATE;
        m.add(s0 + i, amp * std::sin(ph) * std::sin(M_PI * t / len), 0);
    }
}

} // namespace

double gated_rms_db(const Pcm& pcm) {
    size_t win = (size_t)(0.05 * pcm.rate) * pcm.channels;
    std::vector<double> ms;
    for (size_t s = 0; s + win <= pcm.samples.size() || (s == 0 && !pcm.samples.empty()); s += win) {
        double sum = 0;
        size_t e = std::min(pcm.samples.size(), s + win);
        for (size_t i = s; i < e; ++i)
            sum += (double)pcm.samples[i] * pcm.samples[i];
        ms.push_back(sum / (e - s));
        if (e == pcm.samples.size()) break;
    }
    double mx = 0;
    for (double v : ms)
        mx = std::max(mx, v);
    if (mx <= 0) return -200;
    double sum = 0;
    int cnt = 0;
    for (double v : ms)
        if (v >= mx * 1e-3) {
            sum += v;
            ++cnt;
        }
    return 10 * std::log10(sum / cnt);
}

Pcm synth_music(const Params&) {
    const double beat = 0.75, bar = 4 * beat;
    const int bars = 16;
    Mix m((size_t)(bars * bar * RATE), true);
    // Chords as bass note (MIDI) and pitch classes; D minor with a turn to A at each half's end.
    struct Chord {
        int bass;
        int pcs[3];
    };
    static const Chord prog[8] = {{38, {2, 5, 9}}, {34, {10, 2, 5}}, {41, {5, 9, 0}},  {36, {0, 4, 7}},
                                  {38, {2, 5, 9}}, {43, {7, 10, 2}}, {34, {10, 2, 5}}, {33, {9, 1, 4}}};
    Rng rng(0x6c696d6d);
    static const int scale[] = {2, 4, 5, 7, 9, 10, 0}; // D natural minor
    int melody = 74;                                   // D5
    for (int b = 0; b < bars; ++b) {
        const Chord& ch = prog[b % 8];
        double t0 = b * bar;
        // Pad: the chord voiced between G3 and F#4, one note per voice across the stereo field.
        for (int k = 0; k < 3; ++k) {
            int n = 55 + ((ch.pcs[k] - 55 % 12 + 24) % 12);
            pad_note(m, t0, bar, n, 0.55, -0.5 + 0.5 * k);
        }
        pad_note(m, t0, bar, ch.bass + 12, 0.3, 0);
        // Bass on beats one and three.
        bass_note(m, t0, beat * 1.6, ch.bass, 0.34);
        bass_note(m, t0 + 2 * beat, beat * 1.4, ch.bass + (b % 2 ? 7 : 12), 0.24);
        // Music box: a wandering line of chord tones and steps, resting at the end of each phrase.
        static const int rhythms[4][8] = {{1, 0, 0, 1, 0, 1, 0, 0},
                                          {1, 0, 1, 0, 1, 0, 0, 0},
                                          {1, 0, 0, 0, 1, 1, 1, 0},
                                          {0, 0, 1, 0, 1, 0, 1, 0}};
        const int* rh = rhythms[(b * 7 + (b / 4)) % 4];
        bool phrase_end = (b % 4 == 3);
        for (int s = 0; s < 8; ++s) {
            if (!rh[s] || (phrase_end && s >= 4)) continue;
            // Step to a neighbouring scale note; on strong slots prefer a chord tone.
            int best = melody, best_score = 1000;
            for (int cand = 64; cand <= 86; ++cand) {
                int pc = cand % 12;
                bool in_scale = std::find(std::begin(scale), std::end(scale), pc) != std::end(scale);
                if (!in_scale) continue;
                bool chord_tone = pc == ch.pcs[0] % 12 || pc == ch.pcs[1] % 12 || pc == ch.pcs[2] % 12;
                int dist = std::abs(cand - melody);
                int score = dist * 2 + (s % 2 == 0 && !chord_tone ? 6 : 0) + (dist == 0 ? 5 : 0) +
                            (int)(rng.uniform() * 5) + std::abs(cand - 76) / 3;
                if (score < best_score) {
                    best_score = score;
                    best = cand;
                }
            }
            melody = best;
            bell_note(m, t0 + s * beat / 2, melody, 0.16, 0.3 * std::sin(b + s), 0.9, 3.5, 1.6);
        }
        if (phrase_end)
            bell_note(m, t0 + 3 * beat, ch.pcs[0] + 72 + (ch.pcs[0] < 2 ? 12 : 0), 0.1, -0.4, 1.6, 3.5, 1.0);
        // Celesta arpeggio in the second half, soft and high.
        if (b >= 8)
            for (int s = 0; s < 8; ++s) {
                int n = 79 + ((ch.pcs[s % 3] - 79 % 12 + 24) % 12) + (s >= 4 ? 12 : 0);
                bell_note(m, t0 + s * beat / 2 + beat / 4, n, 0.045, 0.6 - 0.15 * s, 0.6, 2.0, 0.8);
            }
    }
    // Wind in the pines: band-passed noise whose swells are whole periods of the loop.
    {
        Svf f;
        double len = bars * bar;
        for (size_t i = 0; i < m.size(); ++i) {
            double t = i / (double)RATE;
            double a = 0.5 + 0.5 * std::sin(TAU * 3 * t / len) * std::sin(TAU * 5 * t / len + 1);
            double cut = 500 + 300 * std::sin(TAU * 7 * t / len);
            double v = f.step(rng.uniform() * 2 - 1, cut, 1.6);
            m.add((long)i, v * 0.05 * a, 0.4 * std::sin(TAU * 2 * t / len));
        }
    }
    add_reverb(m, 0.6f, 0.86f, true);
    Pcm p = to_pcm(m);
    normalise(p, -20.0);
    return p;
}

Pcm synth_effect(const Params& p) {
    Rng rng(0xeff3c7 + p.variant * 7919 + (uint64_t)(p.a * 131));
    double len = 1.0;
    switch (p.variant) {
    case EFFECT_MENU: len = 0.5; break;
    case EFFECT_MAGIC: len = 1.6; break;
    case EFFECT_DIALOG: len = 0.9; break;
    case EFFECT_HINT: len = 1.6; break;
    case EFFECT_SKIP: len = 1.0; break;
    case EFFECT_FREEZE: len = 1.8; break;
    case EFFECT_PAPER: len = 0.55; break;
    case EFFECT_HINT_CLICK: len = 0.7; break;
    case EFFECT_FIND_LAST: len = 2.2; break;
    case EFFECT_FIND: len = 1.0; break;
    case EFFECT_DOOR_CREAK: len = 1.6; break;
    case EFFECT_MUSIC_BOX: len = 4.6; break;
    case EFFECT_WIND: len = 3.0; break;
    case EFFECT_LANTERN_ROAR: len = 2.4; break;
    case EFFECT_MATCH: len = 1.0; break;
    case EFFECT_CRYSTAL: len = 1.3; break;
    case EFFECT_KEY_WIND: len = 0.7; break;
    case EFFECT_OWL: len = 1.4; break;
    case EFFECT_POUR: len = 1.6; break;
    }
    Mix m((size_t)(len * RATE));
    switch (p.variant) {
    case EFFECT_MENU:
        // A soft wooden knock with a small bell on top.
        noise(m, rng, 0, 0.08, shape_hit, 900, 600, 0.9, 0.8, 0);
        bass_note(m, 0, 0.02, 53, 0.5);
        bell_note(m, 0.005, 81, 0.25, 0.1, 0.18, 3.5, 1.2);
        break;
    case EFFECT_MAGIC:
        for (int i = 0; i < 6; ++i) {
            static const int steps[6] = {0, 3, 7, 12, 15, 19};
            bell_note(m, i * 0.07, 74 + steps[i], 0.28, -0.6 + 0.24 * i, 0.35, 3.5, 1.5);
        }
        noise(m, rng, 0, 1.2, shape_swell, 4000, 9000, 0.7, 0.12, 0.3);
        break;
    case EFFECT_DIALOG:
        bell_note(m, 0, 69, 0.35, -0.2, 0.25, 2.0, 1.2);
        bell_note(m, 0.12, 74, 0.35, 0.2, 0.3, 2.0, 1.2);
        break;
    case EFFECT_HINT:
        for (int i = 0; i < 5; ++i) {
            static const int steps[5] = {0, 5, 7, 12, 10};
            bell_note(m, 0.03 * i, 86 + steps[i], 0.16, -0.5 + 0.25 * i, 0.45, 1.41, 1.8);
        }
        noise(m, rng, 0, 1.0, shape_swell, 1500, 5000, 0.5, 0.18, 0);
        break;
    case EFFECT_SKIP:
        noise(m, rng, 0, 0.6, shape_swell, 300, 4000, 0.6, 0.6, -0.3);
        bell_note(m, 0.45, 81, 0.25, 0.3, 0.3, 3.5, 1.5);
        break;
    case EFFECT_FREEZE:
        for (int i = 0; i < 5; ++i)
            bell_note(m, 0.06 * i, 96 - 4 * i, 0.16, 0.5 - 0.25 * i, 0.35, 5.4, 2.5);
        for (int i = 0; i < 40; ++i) {
            double t = rng.range(0, 1.0);
            noise(m, rng, t, 0.03, shape_hit, 6000, 5000, 0.5, rng.range(0.2, 0.5), rng.range(-0.8, 0.8));
        }
        noise(m, rng, 0, 1.4, shape_swell, 6000, 2500, 0.4, 0.12, 0);
        break;
    case EFFECT_PAPER: noise(m, rng, 0, 0.5, shape_rustle, 2500, 4500, 0.9, 0.9, 0.1); break;
    case EFFECT_HINT_CLICK:
        bell_note(m, 0, 88, 0.4, 0, 0.25, 3.5, 2.0);
        bell_note(m, 0.002, 100, 0.08, 0, 0.1, 2.0, 1.0);
        break;
    case EFFECT_FIND_LAST: {
        // D major: the mystery resolved.
        const int notes[] = {62, 66, 69, 74, 78, 81};
        for (int i = 0; i < 6; ++i)
            bell_note(m, i * 0.09, notes[i], 0.22, -0.5 + 0.2 * i, 0.6, 3.5, 1.6);
        for (int n : {62, 66, 69, 74})
            pad_note(m, 0.3, 0.9, n, 0.45, 0);
        break;
    }
    case EFFECT_FIND: {
        // Six chimes on the D minor pentatonic, each a note and a fourth above it.
        const int base[6] = {74, 77, 79, 81, 84, 86};
        int n = base[std::clamp((int)p.a, 1, 6) - 1];
        bell_note(m, 0, n, 0.32, -0.2, 0.35, 3.5, 1.8);
        bell_note(m, 0.08, n + 5, 0.25, 0.2, 0.35, 3.5, 1.8);
        break;
    }
    case EFFECT_DOOR_CREAK: creak(m, rng, 0.05, 1.3); break;
    case EFFECT_MUSIC_BOX: {
        // Grandmother's tune on high tines: a falling and rising line in D major, slowing at the end.
        const int tune[] = {86, 81, 78, 81, 83, 79, 76, 79, 81, 78, 74, 78, 76, 74};
        double t = 0;
        for (int i = 0; i < 14; ++i) {
            bell_note(m, t, tune[i], 0.26, (i % 2 ? 0.25 : -0.25), 0.7, 5.2, 1.1);
            if (i % 4 == 0) bell_note(m, t, tune[i] - 12, 0.12, 0, 0.9, 5.2, 0.8);
            t += i < 11 ? 0.26 : 0.34;
        }
        break;
    }
    case EFFECT_WIND:
        noise(m, rng, 0, 3.0, shape_swell, 350, 800, 0.25, 0.9, -0.4);
        noise(m, rng, 0.4, 2.5, shape_swell, 900, 500, 0.3, 0.5, 0.5);
        break;
    case EFFECT_LANTERN_ROAR:
        noise(m, rng, 0, 2.0, shape_swell, 120, 500, 0.6, 1.0, 0);
        for (int i = 0; i < 30; ++i)
            noise(m, rng, rng.range(0.2, 1.8), 0.02, shape_hit, 3000, 2500, 0.6, rng.range(0.3, 0.7),
                  rng.range(-0.6, 0.6));
        for (int n : {50, 57, 62, 66})
            pad_note(m, 0.4, 1.2, n, 0.25, 0);
        break;
    case EFFECT_MATCH:
        noise(m, rng, 0, 0.16, shape_swell, 5000, 3000, 0.5, 0.9, 0.2);
        noise(m, rng, 0.14, 0.7, shape_swell, 300, 1200, 0.7, 0.7, 0.1);
        break;
    case EFFECT_CRYSTAL:
        for (int i = 0; i < 4; ++i) {
            static const int notes[4] = {93, 98, 100, 105};
            bell_note(m, i * 0.05, notes[i], 0.2, -0.4 + 0.27 * i, 0.45, 5.4, 2.2);
        }
        noise(m, rng, 0, 0.9, shape_swell, 7000, 9000, 0.5, 0.15, 0);
        break;
    case EFFECT_KEY_WIND:
        for (int i = 0; i < 5; ++i) {
            noise(m, rng, i * 0.09, 0.03, shape_hit, 4200, 3800, 0.7, 0.8, 0.3);
            bell_note(m, i * 0.09, 96, 0.05, 0.3, 0.05, 3.5, 0.8);
        }
        break;
    case EFFECT_OWL:
        hoot(m, 0.05, 0.42, 0.55);
        hoot(m, 0.62, 0.6, 0.5);
        noise(m, rng, 0.05, 1.2, shape_swell, 600, 500, 0.8, 0.04, 0);
        break;
    case EFFECT_POUR:
        for (int i = 0; i < 9; ++i) {
            double t = 0.1 + i * 0.14 + rng.range(-0.02, 0.02);
            noise(m, rng, t, 0.12, shape_swell, 500, 900, 0.9, 0.6, rng.range(-0.3, 0.3));
            chirp(m, t + 0.02, 0.07, rng.range(300, 420), rng.range(650, 900), 0.2);
        }
        break;
    }
    add_reverb(m, 0.45f, 0.7f, false);
    Pcm out = to_pcm(m);
    fade_ends(out, 0.002, 0.08);
    normalise(out, -18.0);
    return out;
}

Pcm synth_intro(const Params&) {
    const double len = 7.0;
    Mix m((size_t)(len * RATE));
    Rng rng(0x1a7e0);
    // A D minor chord swelling in, then opening to D major as the title settles.
    for (int n : {50, 57, 62, 65})
        pad_note(m, 0.0, 3.2, n, 0.5, (n % 3 - 1) * 0.4);
    for (int n : {50, 57, 62, 66, 69})
        pad_note(m, 3.0, 2.8, n, 0.5, (n % 3 - 1) * 0.4);
    bass_note(m, 0.0, 3.0, 38, 0.3);
    bass_note(m, 3.0, 3.0, 38, 0.3);
    // Chimes running up as the letters appear (1.2 s .. 3 s), then one bright bell.
    const int run[] = {74, 77, 81, 84, 86, 89, 93, 98};
    for (int i = 0; i < 8; ++i)
        bell_note(m, 1.2 + i * 0.22, run[i], 0.12, -0.7 + 0.2 * i, 0.7, 3.5, 1.4);
    bell_note(m, 3.05, 86, 0.22, 0, 1.6, 3.5, 1.2);
    noise(m, rng, 0, len, shape_swell, 400, 900, 1.4, 0.12, 0);
    add_reverb(m, 0.6f, 0.85f, false);
    Pcm p = to_pcm(m);
    fade_ends(p, 0.3, 0.9);
    normalise(p, -19.0);
    return p;
}

Pcm synth_lanterns(const Params&) {
    const double len = 7.5;
    Mix m((size_t)(len * RATE));
    Rng rng(0x1a7e5);
    // The roar of the lantern catching, with crackle.
    noise(m, rng, 0.6, 1.6, shape_swell, 110, 600, 0.6, 0.9, 0);
    for (int i = 0; i < 40; ++i)
        noise(m, rng, rng.range(0.8, 3.0), 0.02, shape_hit, 3200, 2600, 0.6, rng.range(0.2, 0.5),
              rng.range(-0.7, 0.7));
    // Chimes running up as the light spreads, then D major held warm.
    const int run[] = {62, 66, 69, 74, 78, 81, 86, 90, 93};
    for (int i = 0; i < 9; ++i)
        bell_note(m, 1.4 + i * 0.33, run[i], 0.14, -0.8 + 0.2 * i, 0.8, 3.5, 1.3);
    for (int n : {50, 57, 62, 66, 69})
        pad_note(m, 1.5, 4.6, n, 0.45, (n % 3 - 1) * 0.4);
    bass_note(m, 1.5, 4.8, 38, 0.3);
    // The village bells answer.
    for (int i = 0; i < 3; ++i) {
        bell_note(m, 4.2 + i * 0.7, 62, 0.25, -0.5, 1.6, 2.76, 1.5);
        bell_note(m, 4.55 + i * 0.7, 69, 0.2, 0.5, 1.4, 2.76, 1.5);
    }
    add_reverb(m, 0.6f, 0.85f, false);
    Pcm p = to_pcm(m);
    fade_ends(p, 0.3, 1.0);
    normalise(p, -19.0);
    return p;
}

} // namespace demo
