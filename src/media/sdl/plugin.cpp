// The GStreamer plug-in file that carries the engine's two sink elements, so
// gst-inspect-1.0 and gst-launch-1.0 can use them with GST_PLUGIN_PATH set.
#include "media/sdl/sdlaudiosink.h"
#include "media/sdl/sdlvideosink.h"

static gboolean plugin_init(GstPlugin* plugin) {
    gboolean video = gst_sdlvideosink_register(plugin);
    gboolean audio = gst_sdlaudiosink_register(plugin);
    return video && audio;
}

#define PACKAGE "glimmerhollow"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, qz, "Glimmerhollow's SDL video and audio sinks",
                  plugin_init, "1.0", "Proprietary", "Glimmerhollow", "https://glimmerhollow.invalid/")
