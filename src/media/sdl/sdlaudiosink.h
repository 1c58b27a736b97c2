// qzaudiosink: a GStreamer audio sink that plays raw PCM through an SDL
// audio device. The base class's ring-buffer thread hands over one segment
// at a time (write); SDL's audio thread plays it (the callback). Two binary
// semaphores make them alternate: write fills the one buffer only after the
// callback has played the previous segment, and the callback waits for a new
// segment instead of playing silence.
//
// Threads: state changes on the caller's thread, write on the ring-buffer
// thread, the callback on SDL's audio thread.
#pragma once

#include <gst/gst.h>

#include <SDL_audio.h>

#include <cstdint>

GType gst_sdlaudiosink_get_type();
#define GST_TYPE_SDLAUDIOSINK (gst_sdlaudiosink_get_type())

// Registers qzaudiosink with rank none: in this process when plugin is none,
// else as a feature of that plug-in. Any thread.
gboolean gst_sdlaudiosink_register(GstPlugin* plugin);

// SDL's sample count for a segment: the frames it holds, rounded down to a
// power of two (SDL takes nothing else) and kept within SDL's 16-bit field.
uint16_t gst_sdlaudiosink_samples_for_segment(int segment_bytes, int channels, int bytes_per_sample);

// What the sink asked of SDL's device and SDL confirmed (the samples and the
// buffer size in bytes); zero before the device is open. Tests and tools.
SDL_AudioSpec gst_sdlaudiosink_device_spec(GstElement* sink);
// The SDL device the sink holds, 0 when none. Tests and tools.
SDL_AudioDeviceID gst_sdlaudiosink_device(GstElement* sink);
