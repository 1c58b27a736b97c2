// Encoding of the demo's sound and film with GStreamer: Ogg Vorbis for sounds, Ogg Theora with a Vorbis
// track for videos. Each call builds and runs its own pipeline, so several threads may encode at once;
// gst_init must have been called first.
#pragma once

#include "catalogue.h"

#include <string>
#include <vector>

namespace demo {

// Encodes the samples as Ogg Vorbis into path (written through a temporary file, then renamed).
bool encode_sound(const Pcm& pcm, double quality, const std::string& path, std::string& err);

// Renders the video's frames and sound track and encodes them as Ogg Theora (I420, BT.601) + Vorbis.
bool encode_video(const VideoSpec& v, const std::string& path, std::string& err);

// The Ogg muxer numbers its streams at random. This gives the streams of an Ogg file fixed serial
// numbers in the order they first appear and recomputes every page's checksum, so the same content gives
// the same bytes. Returns false with a message when the data is not a sequence of Ogg pages.
bool ogg_fix_serials(std::vector<unsigned char>& data, std::string& err);

} // namespace demo
