// qzaudiosink: raw PCM to an SDL audio device, one segment in flight.
#include "media/sdl/sdlaudiosink.h"

#include <SDL.h>
#include <gst/audio/gstaudiosink.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

GST_DEBUG_CATEGORY_STATIC(sdlaudiosink_debug);
#define GST_CAT_DEFAULT sdlaudiosink_debug

namespace {
// A binary semaphore whose waits also end when the sink stops.
struct Semaphore {
    std::mutex mutex;
    std::condition_variable condition;
    bool flag = false;
};

struct AudioSinkState {
    std::mutex spec_lock;         // guards spec and device for readers on other threads
    SDL_AudioSpec spec{};         // what SDL confirmed; written by the state-change thread
    SDL_AudioDeviceID device = 0; // the open device, 0 when none; written by the state-change thread
    std::vector<uint8_t> buffer;  // one segment, SDL's buffer size; filled by write, played by the callback
    Semaphore buffer_free;        // set: write may fill the buffer (the callback raises it)
    Semaphore buffer_filled;      // set: the callback may play it (write raises it)
    std::atomic<bool> stopping{false}; // ends every wait and stops copying and playing;
                                       // set by unprepare and close, cleared by open and prepare
};
} // namespace

struct GstSDLAudioSink {
    GstAudioSink parent;
    AudioSinkState state; // built in the instance set-up, destroyed in dispose's finalize
};

struct GstSDLAudioSinkClass {
    GstAudioSinkClass parent_class;
};

G_DEFINE_TYPE_WITH_CODE(GstSDLAudioSink, gst_sdlaudiosink, GST_TYPE_AUDIO_SINK,
                        GST_DEBUG_CATEGORY_INIT(sdlaudiosink_debug, "qzaudiosink", 0, "SDL audio sink"))

#define SDLAUDIOSINK(obj) (reinterpret_cast<GstSDLAudioSink*>(obj))

namespace {
GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS("audio/x-raw, format = (string) { S16LE, U16LE }, "
                                            "layout = (string) interleaved, rate = (int) [ 1, MAX ], "
                                            "channels = (int) [ 1, 2 ]; "
                                            "audio/x-raw, format = (string) { S8, U8 }, "
                                            "layout = (string) interleaved, rate = (int) [ 1, MAX ], "
                                            "channels = (int) [ 1, 2 ]"));

SDL_AudioFormat sdl_format_for(GstAudioFormat format) {
    switch (format) {
    case GST_AUDIO_FORMAT_S8: return AUDIO_S8;
    case GST_AUDIO_FORMAT_U8: return AUDIO_U8;
    case GST_AUDIO_FORMAT_S16LE: return AUDIO_S16LSB;
    case GST_AUDIO_FORMAT_S16BE: return AUDIO_S16MSB;
    case GST_AUDIO_FORMAT_U16LE: return AUDIO_U16LSB;
    case GST_AUDIO_FORMAT_U16BE: return AUDIO_U16MSB;
    default: return 0;
    }
}

int bytes_per_sample(SDL_AudioFormat format) {
    return (format & 0xFF) / 8;
}

// Down: wait until the flag is set or the sink stops; take the flag if it was set.
void semaphore_down(Semaphore& s, const std::atomic<bool>& stopping) {
    std::unique_lock<std::mutex> hold(s.mutex);
    s.condition.wait(hold, [&] { return s.flag || stopping.load(); });
    s.flag = false;
}

void semaphore_up(Semaphore& s) {
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        s.flag = true;
    }
    s.condition.notify_all();
}

void semaphore_reset(Semaphore& s, bool flag) {
    std::lock_guard<std::mutex> hold(s.mutex);
    s.flag = flag;
}

// Wakes both sides and keeps them from copying or playing.
void release_both_sides(AudioSinkState& s) {
    s.stopping = true;
    semaphore_up(s.buffer_free);
    semaphore_up(s.buffer_filled);
}

// SDL's audio thread: plays the segment write handed over, then frees the buffer.
void mixaudio(void* user_data, Uint8* stream, int length) {
    GstSDLAudioSink* self = static_cast<GstSDLAudioSink*>(user_data);
    AudioSinkState& s = self->state;
    const size_t size = s.buffer.size();
    if (static_cast<size_t>(length) != size)
        GST_ERROR_OBJECT(self, "fmt buffer len (%u) != sdl callback len (%d)", static_cast<unsigned>(size),
                         length);
    // SDL does not clear the stream; a stopped sink leaves silence.
    std::memset(stream, s.spec.silence, length);
    semaphore_down(s.buffer_filled, s.stopping);
    // The callback is the device's only source, so the segment is copied as it
    // is (a mix onto silence, exact for every sample format).
    if (!s.stopping) std::memcpy(stream, s.buffer.data(), std::min(size, static_cast<size_t>(length)));
    semaphore_up(s.buffer_free);
}
} // namespace

uint16_t gst_sdlaudiosink_samples_for_segment(int segment_bytes, int channels, int bytes) {
    if (segment_bytes <= 0 || channels <= 0 || bytes <= 0) return 0;
    uint32_t frames = static_cast<uint32_t>(segment_bytes / (channels * bytes));
    if (frames == 0) return 0;
    uint32_t power = 1;
    while (power * 2 <= frames && power < 32768)
        power *= 2;
    return static_cast<uint16_t>(power);
}

static GstCaps* gst_sdlaudiosink_getcaps(GstBaseSink* bsink, GstCaps* filter) {
    (void)bsink;
    GstCaps* caps = gst_static_pad_template_get_caps(&sink_template);
    if (!filter) return caps;
    GstCaps* both = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    return both;
}

static gboolean gst_sdlaudiosink_open(GstAudioSink* asink) {
    GstSDLAudioSink* self = SDLAUDIOSINK(asink);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        GST_ELEMENT_ERROR(self, LIBRARY, INIT, ("Unable to init SDL: %s\n", SDL_GetError()), (nullptr));
        return FALSE;
    }
    // An element opened again after a close plays again.
    self->state.stopping = false;
    return TRUE;
}

static gboolean gst_sdlaudiosink_prepare(GstAudioSink* asink, GstAudioRingBufferSpec* spec) {
    GstSDLAudioSink* self = SDLAUDIOSINK(asink);
    AudioSinkState& s = self->state;
    const GstAudioFormat gst_format = GST_AUDIO_INFO_FORMAT(&spec->info);
    const SDL_AudioFormat format = sdl_format_for(gst_format);
    if (format == 0) {
        GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("Unable to get format %d", gst_format), (nullptr));
        return FALSE;
    }
    const int width = GST_AUDIO_INFO_WIDTH(&spec->info);
    if (width != 16 && width != 8) {
        GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("unexpected width %d", width), (nullptr));
        return FALSE;
    }
    SDL_AudioSpec want{};
    want.freq = GST_AUDIO_INFO_RATE(&spec->info);
    want.format = format;
    want.channels = static_cast<Uint8>(GST_AUDIO_INFO_CHANNELS(&spec->info));
    want.callback = mixaudio;
    want.userdata = self;
    const int frames = spec->segsize / (want.channels * bytes_per_sample(format));
    GST_DEBUG_OBJECT(self, "set segsize: %d, segtotal: %d, samples: %d", spec->segsize, spec->segtotal,
                     frames);
    want.samples =
        gst_sdlaudiosink_samples_for_segment(spec->segsize, want.channels, bytes_per_sample(format));
    GST_DEBUG_OBJECT(self, "set segsize: %d, segtotal: %d, samples: %d", spec->segsize, spec->segtotal,
                     want.samples);

    // No allowed changes: SDL converts when the hardware differs, so the
    // callback always works in the stream's own format.
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, 0);
    if (device == 0) {
        GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("Unable to open audio: %s", SDL_GetError()), (nullptr));
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> hold(s.spec_lock);
        s.device = device;
        s.spec = obtained;
    }
    // Every segment the ring buffer hands over is then exactly one SDL buffer.
    spec->segsize = static_cast<gint>(obtained.size);
    s.buffer.assign(obtained.size, obtained.silence);
    GST_DEBUG_OBJECT(self, "set segsize: %d, segtotal: %d, samples: %d", spec->segsize, spec->segtotal,
                     obtained.samples);
    s.stopping = false;
    semaphore_reset(s.buffer_free, true);
    semaphore_reset(s.buffer_filled, false);
    SDL_PauseAudioDevice(s.device, 0);
    return TRUE;
}

static gboolean gst_sdlaudiosink_unprepare(GstAudioSink* asink) {
    AudioSinkState& s = SDLAUDIOSINK(asink)->state;
    if (s.device == 0) return TRUE;
    // The callback may be waiting for a segment that will not come; closing
    // the device waits for the callback, so wake it first.
    release_both_sides(s);
    SDL_CloseAudioDevice(s.device);
    {
        std::lock_guard<std::mutex> hold(s.spec_lock);
        s.device = 0;
    }
    s.buffer.clear();
    return TRUE;
}

static gboolean gst_sdlaudiosink_close(GstAudioSink* asink) {
    release_both_sides(SDLAUDIOSINK(asink)->state);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return TRUE;
}

static gint gst_sdlaudiosink_write(GstAudioSink* asink, gpointer data, guint length) {
    GstSDLAudioSink* self = SDLAUDIOSINK(asink);
    AudioSinkState& s = self->state;
    const size_t size = s.buffer.size();
    if (length != size)
        GST_ERROR_OBJECT(self, "ring buffer segment length (%u) != sdl buffer len (%u)", length,
                         static_cast<unsigned>(size));
    semaphore_down(s.buffer_free, s.stopping);
    // Before prepare there is no buffer to copy into (and memcpy takes no null pointer).
    if (!s.stopping && size > 0)
        std::memcpy(s.buffer.data(), data, std::min(size, static_cast<size_t>(length)));
    semaphore_up(s.buffer_filled);
    // The whole segment is taken (played or, once stopping, dropped).
    return static_cast<gint>(length);
}

static void gst_sdlaudiosink_finalize(GObject* object) {
    GstSDLAudioSink* self = SDLAUDIOSINK(object);
    if (self->state.device != 0) SDL_CloseAudioDevice(self->state.device);
    self->state.~AudioSinkState();
    G_OBJECT_CLASS(gst_sdlaudiosink_parent_class)->finalize(object);
}

static void gst_sdlaudiosink_init(GstSDLAudioSink* self) {
    GST_DEBUG_OBJECT(self, "initializing sdlaudiosink");
    // GObject hands over zeroed memory; the C++ members are built in place.
    new (&self->state) AudioSinkState();
    self->state.buffer_free.flag = true;
}

static void gst_sdlaudiosink_class_init(GstSDLAudioSinkClass* klass) {
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    GstBaseSinkClass* basesink_class = GST_BASE_SINK_CLASS(klass);
    GstAudioSinkClass* audiosink_class = GST_AUDIO_SINK_CLASS(klass);

    object_class->finalize = gst_sdlaudiosink_finalize;
    gst_element_class_set_static_metadata(element_class, "qas", "Sink/Audio", "qas",
                                          "Glimmerhollow developers");
    gst_element_class_add_static_pad_template(element_class, &sink_template);
    basesink_class->get_caps = gst_sdlaudiosink_getcaps;
    audiosink_class->open = gst_sdlaudiosink_open;
    audiosink_class->prepare = gst_sdlaudiosink_prepare;
    audiosink_class->unprepare = gst_sdlaudiosink_unprepare;
    audiosink_class->close = gst_sdlaudiosink_close;
    audiosink_class->write = gst_sdlaudiosink_write;
}

gboolean gst_sdlaudiosink_register(GstPlugin* plugin) {
    return gst_element_register(plugin, "qzaudiosink", GST_RANK_NONE, GST_TYPE_SDLAUDIOSINK);
}

SDL_AudioSpec gst_sdlaudiosink_device_spec(GstElement* sink) {
    if (!sink || !G_TYPE_CHECK_INSTANCE_TYPE(sink, GST_TYPE_SDLAUDIOSINK)) return SDL_AudioSpec{};
    AudioSinkState& s = SDLAUDIOSINK(sink)->state;
    std::lock_guard<std::mutex> hold(s.spec_lock);
    return s.spec;
}

SDL_AudioDeviceID gst_sdlaudiosink_device(GstElement* sink) {
    if (!sink || !G_TYPE_CHECK_INSTANCE_TYPE(sink, GST_TYPE_SDLAUDIOSINK)) return 0;
    AudioSinkState& s = SDLAUDIOSINK(sink)->state;
    std::lock_guard<std::mutex> hold(s.spec_lock);
    return s.device;
}
