// The catalogue of the generated data: every picture, sound, video and font that the engine loads by a
// fixed name (the engine's own, which every game has), the demo story's, and the new-game template's, with
// the size or duration each is made at and the recipe that makes it. Adding a picture is one entry in one
// of the tables of catalogue.cpp. The generator and the tests read the same lists. Read-only after the first
// call; any thread.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace demo {

// Free parameters of a recipe; what each means is up to the drawing or synthesis function.
struct Params {
    int variant = 0;
    double a = 0, b = 0;
    std::string text;
};

using DrawFn = void (*)(Canvas&, const Params&);

struct PictureSpec {
    std::string name; // path below share/frostwick/
    int width, height;
    DrawFn draw;
    Params params;
};

// Interleaved float samples in -1..1.
struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;
    double seconds() const { return samples.size() / double(channels) / rate; }
};

using SynthFn = Pcm (*)(const Params&);

struct SoundSpec {
    std::string name; // path below share/frostwick/
    SynthFn synth;
    Params params;
    double min_seconds, max_seconds; // the duration the file must have
};

using FrameFn = void (*)(Canvas&, int frame, int frames, const Params&);

struct VideoSpec {
    std::string name;
    int width, height;
    int fps;
    int frames;
    FrameFn frame;
    SynthFn audio; // the sound track, as long as the picture
    Params params;
};

struct FontSpec {
    std::string name;   // path below share/frostwick/
    std::string source; // the file of a Debian font package
};

// The engine's own: cursors, panel, dialogs, menu signs, loading screen, effects, music and fonts.
const std::vector<PictureSpec>& engine_pictures();
const std::vector<SoundSpec>& engine_sounds();
const std::vector<FontSpec>& engine_fonts();
// The demo's whole tree: the engine's own and the story's pictures and sounds; the films are the story's.
const std::vector<PictureSpec>& demo_pictures();
const std::vector<SoundSpec>& demo_sounds();
const std::vector<VideoSpec>& demo_videos();
// What the new-game template adds to the engine's own: its locations' pictures and a stand-in intro film.
const std::vector<PictureSpec>& template_pictures();
const std::vector<VideoSpec>& template_videos();

// A text that changes whenever the entry's recipe changes: the stamp file compares it to skip up-to-date
// outputs. The code version of the drawing and synthesis sources is added by the generator.
std::string picture_key(const PictureSpec& p);
std::string sound_key(const SoundSpec& s);
std::string video_key(const VideoSpec& v);

// Renders a picture to a new canvas.
void render_picture(const PictureSpec& p, Canvas& cv);

} // namespace demo
