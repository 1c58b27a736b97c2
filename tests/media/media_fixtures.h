// Shared helpers of the media tests: small Ogg files made with GStreamer in a
// temporary folder, pictures read back from qzvideosink, waiting for a
// condition with a deadline.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct OggSpec {
    int width = 64, height = 48;   // video frame size
    int frames = 0;                // video frames at 25 per second; 0 for no video
    double sound_seconds = 0;      // Vorbis sound; 0 for none
    std::string pattern = "smpte"; // videotestsrc pattern
};

// A temporary folder removed with the object.
struct TempFolder {
    std::filesystem::path path;
    TempFolder();
    ~TempFolder();
};

// Encodes an Ogg Theora/Vorbis file; fails the test when GStreamer cannot.
std::string make_ogg(const std::filesystem::path& file, const OggSpec& spec);

// Runs a launch line to its end (EOS); false on an error or after 20 s.
bool run_launch_line(const std::string& line);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top first, 4 bytes a pixel
};
// The sink's current picture, or an empty one when it holds none.
Picture read_sink_picture(GstElement* sink);

// Polls the condition every 5 ms until it holds or the time runs out.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

// The current state of an element (after any pending change completed, up to 5 s).
GstState element_state(GstElement* element);
