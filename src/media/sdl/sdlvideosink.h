// qzvideosink: a GStreamer video sink that draws into an off-screen RGBA
// picture instead of a window. Each frame's YUV planes are copied into an
// overlay buffer and converted (BT.601, scaled to the display size) with
// SDL_ConvertPixels and SDL_BlitScaled; the main thread uploads the result.
//
// Threads: caps and frames arrive on GStreamer's streaming thread; state
// changes come from whoever sets the pipeline's state; the main thread reads
// the finished picture through gst_sdlvideosink_read_surface. The sink
// converts into a back picture and swaps it in under a short lock, so the
// picture a reader holds is never written or freed under it. The "surface"
// property hands out the current picture (or none); a reader may keep that
// pointer: the picture stays alive and unwritten until the property is read
// again or the sink is finalised.
#pragma once

#include <gst/gst.h>

#include <functional>

struct SDL_Surface;

GType gst_sdlvideosink_get_type();
#define GST_TYPE_SDLVIDEOSINK (gst_sdlvideosink_get_type())

// Registers qzvideosink with rank none: in this process when plugin is none,
// else as a feature of that plug-in. Any thread.
gboolean gst_sdlvideosink_register(GstPlugin* plugin);

// The video-output flag (starts set): while cleared, frames still reach the
// overlay but the picture keeps its last contents. Any thread.
void gst_sdlvideosink_set_output(bool enabled);
bool gst_sdlvideosink_output_enabled();

// Calls use with the current picture (ABGR8888: bytes R, G, B, A; rows of
// width * 4 bytes) while the sink can neither replace nor free it. Returns
// false, without calling use, when the sink holds no picture. Any thread.
bool gst_sdlvideosink_read_surface(GstElement* sink, const std::function<void(const SDL_Surface&)>& use);
