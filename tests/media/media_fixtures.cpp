/*
 * Builds small Ogg files by running a GStreamer launch line to its end, copies the picture held by
 * the SDL video sink into a packed RGBA buffer, polls a condition against a steady-clock deadline
 * and reads an element's settled state. make_ogg composes the launch line and hands it to
 * run_launch_line, which blocks until end of stream or an error. The ThreadSanitizer options at
 * the end apply to the whole test binary.
 */
#include "media/media_fixtures.h"

#include "media/sdl/sdlvideosink.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <thread>

TempFolder::TempFolder() {
    std::random_device seed;
    // A random suffix keeps folders from separate runs apart.
    path = std::filesystem::temp_directory_path() / ("glimmer-media-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool run_launch_line(const std::string& line) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(line.c_str(), &error);
    if (!pipeline) {
        ADD_FAILURE() << "cannot parse " << line << ": " << (error ? error->message : "?");
        if (error) g_error_free(error);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits up to 20 seconds for the first end-of-stream or error message. On a timeout the
    // message is null, so ok is false without a failure being added here; make_ogg's EXPECT then
    // reports the line.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message && !ok) {
        GError* err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        ADD_FAILURE() << line << ": " << (err ? err->message : "?");
        if (err) g_error_free(err);
    }
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline is set to NULL before its last reference is dropped, as GStreamer requires for
    // releasing a running pipeline.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

std::string make_ogg(const std::filesystem::path& file, const OggSpec& spec) {
    std::string line = "oggmux name=mux ! filesink location=\"" + file.string() + "\"";
    // Each branch ends in "mux.", which links it to the muxer named at the start of the line. With
    // frames 0 the video branch is left out, and with no sound_seconds the audio branch is too.
    if (spec.frames > 0)
        line += " videotestsrc num-buffers=" + std::to_string(spec.frames) + " pattern=" + spec.pattern +
                " ! video/x-raw,format=I420,width=" + std::to_string(spec.width) +
                ",height=" + std::to_string(spec.height) + ",framerate=25/1 ! theoraenc ! mux.";
    if (spec.sound_seconds > 0) {
        // Assumes 1024 samples per audio buffer and rounds up by one. For example, 0.4 s gives 0.4
        // * 44100 / 1024 = 17.2, truncated to 17, plus one makes 18 buffers, so the sound is never
        // shorter than asked.
        const int buffers = static_cast<int>(spec.sound_seconds * 44100 / 1024) + 1;
        line += " audiotestsrc num-buffers=" + std::to_string(buffers) +
                " ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! vorbisenc ! mux.";
    }
    EXPECT_TRUE(run_launch_line(line)) << line;
    return file.string();
}

Picture read_sink_picture(GstElement* sink) {
    Picture picture;
    // Copies row by row, because pitch can be wider than width * 4. Only the first w * 4 bytes of
    // each row are kept, so the rows come out packed. Unless the callback runs, the picture keeps
    // zero size and no bytes.
    gst_sdlvideosink_read_surface(sink, [&](const SDL_Surface& surface) {
        picture.width = surface.w;
        picture.height = surface.h;
        const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
        for (int y = 0; y < surface.h; y++)
            picture.rgba.insert(picture.rgba.end(), pixels + y * surface.pitch,
                                pixels + y * surface.pitch + surface.w * 4);
    });
    return picture;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero limit. A late answer can overshoot the limit by up to one 5 ms sleep plus one
    // check.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

GstState element_state(GstElement* element) {
    GstState state = GST_STATE_VOID_PENDING;
    // The call's result is not checked; the state starts as VOID_PENDING, which is what comes back
    // if nothing is written.
    gst_element_get_state(element, &state, nullptr, 5 * GST_SECOND);
    return state;
}

// Under ThreadSanitizer: GLib and GStreamer are not instrumented, so what they
// do inside themselves (their allocations, their own locking) is not checked;
// every access the engine makes still is.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
