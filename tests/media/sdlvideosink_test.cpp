// qzvideosink: formats, scaling into the first stream's size, the video-output
// flag, dropping the picture, navigation.
#include "media/media_fixtures.h"
#include "media/sdl/sdlvideosink.h"

#include <SDL.h>
#include <gst/app/gstappsink.h>
#include <gst/video/gstvideosink.h>
#include <gst/video/navigation.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
// Tests the qzvideosink element, mostly through pipelines launched from parse strings and driven
// by state changes, with some sinks driven by direct calls instead. `launch` keeps every pipeline
// in `pipelines` so TearDown can take each one to NULL and drop it, and TearDown also switches the
// video-output flag back on. `qz_picture` prerolls one frame into the sink and reads what it
// holds. `reference_picture` renders the same source through videoconvert into RGBA, so the two
// results can be compared byte for byte. The helpers in the second anonymous namespace skip
// negotiation entirely: they call set_caps and show_frame on a lone sink and read its "surface"
// property.
class VideoSink : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for the whole suite; registering the element is what lets gst_parse_launch and
        // gst_element_factory_make find "qzvideosink" by name.
        gst_init(nullptr, nullptr);
        gst_sdlvideosink_register(nullptr);
    }
    void TearDown() override {
        // The output flag is set through a function that takes no element, so it reaches beyond
        // any one sink; a test that leaves it off would change every later test.
        gst_sdlvideosink_set_output(true);
        for (GstElement* p : pipelines) {
            // Elements go to NULL before their last reference is dropped, so they release devices,
            // surfaces and threads first.
            gst_element_set_state(p, GST_STATE_NULL);
            gst_object_unref(p);
        }
    }

    // A pipeline ending in a sink named "sink"; kept until the test ends.
    GstElement* launch(const std::string& line) {
        GError* error = nullptr;
        // The parse error is only read for the failure message and is then freed.
        GstElement* pipeline = gst_parse_launch(line.c_str(), &error);
        EXPECT_TRUE(pipeline) << (error ? error->message : "?");
        if (error) g_error_free(error);
        pipelines.push_back(pipeline);
        return pipeline;
    }
    static GstElement* sink_of(GstElement* pipeline) {
        // gst_bin_get_by_name returns a new reference, so every caller unrefs what it gets back.
        return gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    }

    // The picture qzvideosink shows after prerolling one frame.
    Picture qz_picture(const std::string& caps, const std::string& pattern = "smpte") {
        GstElement* p = launch("videotestsrc num-buffers=1 pattern=" + pattern + " ! " + caps +
                               " ! qzvideosink name=sink");
        // A sink that must preroll a buffer completes PAUSED asynchronously, so the call returns
        // ASYNC; the next line checks that PAUSED is actually reached.
        EXPECT_EQ(gst_element_set_state(p, GST_STATE_PAUSED), GST_STATE_CHANGE_ASYNC);
        EXPECT_EQ(element_state(p), GST_STATE_PAUSED);
        GstElement* sink = sink_of(p);
        Picture picture = read_sink_picture(sink);
        gst_object_unref(sink);
        return picture;
    }

    // The same picture through videoconvert, nearest chroma like SDL.
    Picture reference_picture(const std::string& caps, const std::string& pattern = "smpte") {
        // chroma-mode=none and dither=none make videoconvert take nearest chroma samples with no
        // dithering, so its result differs from the sink's only by rounding.
        GstElement* p = launch("videotestsrc num-buffers=1 pattern=" + pattern + " ! " + caps +
                               " ! videoconvert chroma-mode=none dither=none ! video/x-raw,format=RGBA ! "
                               "appsink name=sink");
        gst_element_set_state(p, GST_STATE_PLAYING);
        GstElement* sink = sink_of(p);
        // Waits at most five seconds; a null sample from a timeout or EOS gives an empty picture
        // and a recorded failure.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND);
        gst_object_unref(sink);
        Picture picture;
        if (!sample) {
            ADD_FAILURE() << "no reference frame for " << caps;
            return picture;
        }
        GstVideoInfo info;
        gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
        GstVideoFrame frame;
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
        picture.width = GST_VIDEO_INFO_WIDTH(&info);
        picture.height = GST_VIDEO_INFO_HEIGHT(&info);
        // Rows are copied one by one because the plane stride may include padding past width × 4,
        // while `rgba` is packed tightly.
        for (int y = 0; y < picture.height; y++) {
            const auto* row = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)) +
                              y * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
            picture.rgba.insert(picture.rgba.end(), row, row + picture.width * 4);
        }
        gst_video_frame_unmap(&frame);
        gst_sample_unref(sample);
        return picture;
    }

    std::vector<GstElement*> pipelines;
};

int largest_difference(const Picture& a, const Picture& b) {
    int worst = 0;
    // Only the overlapping bytes are compared; callers assert equal sizes first.
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

// colorimetry=bt601 fixes the matrix, so both paths convert with BT.601 and not a default chosen
// from the frame size.
std::string caps_of(const char* format, int width, int height) {
    return std::string("video/x-raw,format=") + format + ",width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",colorimetry=bt601";
}
} // namespace

TEST_F(VideoSink, I420AndYV12OfOnePictureGiveTheSamePicture) {
    Picture i420 = qz_picture(caps_of("I420", 64, 48));
    Picture yv12 = qz_picture(caps_of("YV12", 64, 48));
    ASSERT_EQ(i420.width, 64);
    ASSERT_EQ(i420.height, 48);
    // I420 and YV12 differ only in the order of their U and V planes, so equal output shows that
    // the sink picks planes by format.
    EXPECT_EQ(i420.rgba, yv12.rgba);
}

// Every format, including odd sizes, converts like videoconvert does (BT.601,
// limited range): rounding and chroma siting differ by up to 6; swapped
// chroma or the BT.709 matrix is off by tens.
TEST_F(VideoSink, EveryFormatConvertsLikeVideoconvert) {
    struct Case {
        const char* format;
        int width, height;
    };
    // The odd sizes exercise rounded-up chroma: I420 at 33 × 17 has chroma planes of 17 × 9, and
    // UYVY at 31 wide packs a last pixel pair that holds only one luma sample.
    for (const Case& c :
         {Case{"I420", 64, 48}, Case{"YV12", 64, 48}, Case{"YUY2", 64, 48}, Case{"YVYU", 64, 48},
          Case{"UYVY", 64, 48}, Case{"I420", 33, 17}, Case{"YV12", 638, 100}, Case{"UYVY", 31, 9}}) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // Drawn in RGB and converted, so every colour lies inside the YUV gamut.
        const std::string yuv = "video/x-raw,format=RGBA,width=" + std::to_string(c.width) +
                                ",height=" + std::to_string(c.height) + " ! videoconvert dither=none ! " +
                                caps_of(c.format, c.width, c.height);
        Picture ours = qz_picture(yuv);
        Picture reference = reference_picture(yuv);
        ASSERT_EQ(ours.width, c.width);
        ASSERT_EQ(ours.height, c.height);
        ASSERT_EQ(ours.rgba.size(), reference.rgba.size());
        EXPECT_LE(largest_difference(ours, reference), 8);
    }
}

TEST_F(VideoSink, LaterStreamsAreScaledIntoTheFirstStreamsSize) {
    // The source and the capsfilter are named so the test can fetch them and change the pattern
    // and caps for a second stream.
    GstElement* p = launch("videotestsrc name=source num-buffers=1 pattern=smpte ! capsfilter name=caps "
                           "caps=video/x-raw,format=I420,width=64,height=48 ! qzvideosink name=sink");
    GstElement* sink = sink_of(p);
    gst_element_set_state(p, GST_STATE_PAUSED);
    ASSERT_EQ(element_state(p), GST_STATE_PAUSED);
    EXPECT_EQ(read_sink_picture(sink).width, 64);

    // A second, smaller stream of solid red through the same sink.
    gst_element_set_state(p, GST_STATE_NULL);
    // The pipeline is in NULL before the change, so going to PAUSED again renegotiates and
    // videotestsrc starts over with its single buffer.
    GstElement* source = gst_bin_get_by_name(GST_BIN(p), "source");
    GstElement* caps = gst_bin_get_by_name(GST_BIN(p), "caps");
    gst_util_set_object_arg(G_OBJECT(source), "pattern", "red");
    GstCaps* small = gst_caps_from_string(caps_of("I420", 32, 24).c_str());
    // g_object_set keeps its own reference to the caps, so the local one is dropped right after.
    g_object_set(caps, "caps", small, nullptr);
    gst_caps_unref(small);
    gst_element_set_state(p, GST_STATE_PAUSED);
    ASSERT_EQ(element_state(p), GST_STATE_PAUSED);

    Picture picture = read_sink_picture(sink);
    // The size stays at the first stream's 64 × 48, not the new 32 × 24.
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    // Every pixel of the larger picture is red: the frame was scaled, not placed in a corner.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        // The thresholds allow for YUV rounding of solid red and still catch an unscaled 32 × 24
        // corner with black or stale pixels around it.
        ASSERT_GT(picture.rgba[i], 200) << "pixel " << i / 4;
        ASSERT_LT(picture.rgba[i + 1], 40) << "pixel " << i / 4;
    }
    gst_object_unref(caps);
    gst_object_unref(source);
    gst_object_unref(sink);
}

TEST_F(VideoSink, WithVideoOutputOffFramesArriveButThePictureStays) {
    // Eight frames at 100 per second play in about 80 ms, and the ball pattern moves every frame,
    // so the last picture differs from the prerolled first.
    GstElement* p =
        launch("videotestsrc num-buffers=8 pattern=ball ! video/x-raw,format=I420,width=64,height=48,"
               "framerate=100/1 ! qzvideosink name=sink");
    GstElement* sink = sink_of(p);
    gst_element_set_state(p, GST_STATE_PAUSED);
    ASSERT_EQ(element_state(p), GST_STATE_PAUSED);
    Picture before = read_sink_picture(sink);
    ASSERT_FALSE(before.rgba.empty());

    // Turned off before PLAYING, so none of the later frames reaches the picture.
    gst_sdlvideosink_set_output(false);
    GstBus* bus = gst_element_get_bus(p);
    gst_element_set_state(p, GST_STATE_PLAYING);
    // Waits up to ten seconds for EOS, which only comes once all eight buffers have passed the
    // sink.
    GstMessage* eos = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GST_MESSAGE_EOS);
    ASSERT_TRUE(eos) << "the frames did not all arrive";
    gst_message_unref(eos);
    gst_object_unref(bus);
    EXPECT_EQ(read_sink_picture(sink).rgba, before.rgba);

    // The same run with the output on shows the ball's last position.
    gst_sdlvideosink_set_output(true);
    // Going through NULL rewinds videotestsrc, so the second run plays the same eight frames
    // again.
    gst_element_set_state(p, GST_STATE_NULL);
    gst_element_set_state(p, GST_STATE_PLAYING);
    bus = gst_element_get_bus(p);
    eos = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GST_MESSAGE_EOS);
    ASSERT_TRUE(eos);
    gst_message_unref(eos);
    gst_object_unref(bus);
    EXPECT_NE(read_sink_picture(sink).rgba, before.rgba);
    gst_object_unref(sink);
}

TEST_F(VideoSink, FromPausedToReadyThePictureGoes) {
    GstElement* p = launch("videotestsrc num-buffers=1 ! video/x-raw,format=I420,width=16,height=16 ! "
                           "qzvideosink name=sink");
    GstElement* sink = sink_of(p);
    gpointer surface = nullptr;
    g_object_get(sink, "surface", &surface, nullptr);
    // Before any frame the property is null.
    EXPECT_EQ(surface, nullptr);
    gst_element_set_state(p, GST_STATE_PAUSED);
    ASSERT_EQ(element_state(p), GST_STATE_PAUSED);
    g_object_get(sink, "surface", &surface, nullptr);
    EXPECT_NE(surface, nullptr);

    gst_element_set_state(p, GST_STATE_READY);
    g_object_get(sink, "surface", &surface, nullptr);
    EXPECT_EQ(surface, nullptr);
    // With no picture left, reading the surface reports false.
    EXPECT_FALSE(gst_sdlvideosink_read_surface(sink, [](const SDL_Surface&) {}));
    gst_object_unref(sink);
}

namespace {
// A sink on its own, fed by direct calls: caps change whenever the test says.
GstElement* lone_sink() {
    // ref_sink takes over the floating reference, so the test's single unref at the end frees the
    // element.
    return GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("qzvideosink", nullptr)));
}

bool set_caps(GstElement* sink, int width, int height) {
    GstCaps* caps = gst_caps_from_string(caps_of("I420", width, height).c_str());
    // Calls the class vfunc directly, skipping pad negotiation, so caps change exactly when the
    // test calls this.
    const bool ok = GST_BASE_SINK_GET_CLASS(sink)->set_caps(GST_BASE_SINK(sink), caps);
    gst_caps_unref(caps);
    return ok;
}

// Shows one flat grey I420 frame of brightness luma.
GstFlowReturn show_grey(GstElement* sink, int width, int height, uint8_t luma) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, width, height);
    // Sized from the video info: 64 × 48 I420 takes 3072 luma bytes plus two chroma planes of 32 ×
    // 24, 4608 bytes in all.
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstVideoFrame frame;
    gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE);
    // Each plane is filled over stride × component height; chroma at 128 is neutral, so the frame
    // is a flat grey set only by luma.
    for (int p = 0; p < 3; p++)
        std::memset(GST_VIDEO_FRAME_PLANE_DATA(&frame, p), p == 0 ? luma : 128,
                    static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p)) *
                        GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p));
    gst_video_frame_unmap(&frame);
    const GstFlowReturn result = GST_VIDEO_SINK_GET_CLASS(sink)->show_frame(GST_VIDEO_SINK(sink), buffer);
    gst_buffer_unref(buffer);
    return result;
}

SDL_Surface* surface_property(GstElement* sink) {
    gpointer surface = nullptr;
    g_object_get(sink, "surface", &surface, nullptr);
    return static_cast<SDL_Surface*>(surface);
}

std::vector<uint8_t> pixels_of(const SDL_Surface* surface) {
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // Copies h × pitch bytes, row padding included, as a snapshot that later frames cannot change.
    return {pixels, pixels + static_cast<size_t>(surface->h) * surface->pitch};
}
} // namespace

// A reader that keeps the pointer read from "surface" can still read that
// picture, unchanged, after later frames, new caps and PAUSED -> READY; it
// lives until the property is read again.
TEST_F(VideoSink, HandedOutSurfaceOutlivesFramesNewCapsAndStop) {
    GstElement* sink = lone_sink();
    // READY needs no preroll, so the change completes at once with SUCCESS.
    ASSERT_EQ(gst_element_set_state(sink, GST_STATE_READY), GST_STATE_CHANGE_SUCCESS);
    ASSERT_TRUE(set_caps(sink, 64, 48));
    ASSERT_EQ(show_grey(sink, 64, 48, 60), GST_FLOW_OK);
    SDL_Surface* held = surface_property(sink);
    ASSERT_TRUE(held);
    const std::vector<uint8_t> dark = pixels_of(held);

    // Later frames go elsewhere; the property shows them.
    ASSERT_EQ(show_grey(sink, 64, 48, 200), GST_FLOW_OK);
    ASSERT_EQ(show_grey(sink, 64, 48, 220), GST_FLOW_OK);
    // The held surface keeps the first dark frame, so the two later frames were written into a
    // different surface.
    EXPECT_EQ(pixels_of(held), dark);
    EXPECT_NE(pixels_of(surface_property(sink)), dark);

    // New caps drop every picture of the sink; the one handed out stays.
    held = surface_property(sink);
    const std::vector<uint8_t> bright = pixels_of(held);
    ASSERT_TRUE(set_caps(sink, 32, 24));
    ASSERT_EQ(show_grey(sink, 32, 24, 100), GST_FLOW_OK);
    EXPECT_EQ(pixels_of(held), bright);

    // So does PAUSED -> READY.
    held = surface_property(sink);
    const std::vector<uint8_t> middle = pixels_of(held);
    gst_element_set_state(sink, GST_STATE_PAUSED); // waits for a preroll that never comes
    // The sink holds no picture in READY, yet the surface handed out before still reads the same
    // bytes.
    gst_element_set_state(sink, GST_STATE_READY);
    EXPECT_EQ(pixels_of(held), middle);
    EXPECT_EQ(surface_property(sink), nullptr);

    // NULL before the unref, as in TearDown.
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
}

TEST_F(VideoSink, UnsupportedFormatsAreRefused) {
    // RGB is not a format the sink accepts, so negotiation fails and an error is posted within the
    // five seconds the bus is watched.
    GstElement* p = launch("videotestsrc num-buffers=1 ! video/x-raw,format=RGB,width=16,height=16 ! "
                           "qzvideosink name=sink");
    GstBus* bus = gst_element_get_bus(p);
    gst_element_set_state(p, GST_STATE_PAUSED);
    GstMessage* error = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND, GST_MESSAGE_ERROR);
    EXPECT_TRUE(error) << "an RGB stream must not negotiate";
    if (error) gst_message_unref(error);
    gst_object_unref(bus);
}

// Pointer positions are mapped from the display rectangle into the stream;
// outside it they become 0. The display is 64 wide, a later stream 32 wide.
TEST_F(VideoSink, NavigationMapsPointerIntoTheStream) {
    GstElement* p = launch("videotestsrc name=source num-buffers=1 ! capsfilter name=caps "
                           "caps=video/x-raw,format=I420,width=32,height=24 ! qzvideosink name=sink");
    GstElement* sink = sink_of(p);
    // With the display at 16 × 12 and the stream at 32 × 24, the display sits centred at offset
    // ((32 − 16) / 2, (24 − 12) / 2) = (8, 6).
    GST_VIDEO_SINK(sink)->width = 16; // as if an earlier stream had been 16 x 12
    GST_VIDEO_SINK(sink)->height = 12;
    gst_element_set_state(p, GST_STATE_PAUSED);
    ASSERT_EQ(element_state(p), GST_STATE_PAUSED);

    // Catch the navigation events that reach the source's pad.
    static std::vector<std::pair<double, double>> seen;
    seen.clear();
    GstElement* caps = gst_bin_get_by_name(GST_BIN(p), "caps");
    GstPad* pad = gst_element_get_static_pad(caps, "src");
    // The probe sits on the capsfilter's src pad, which sees upstream events after they leave the
    // sink and before they reach the source.
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer) {
            GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) == GST_EVENT_NAVIGATION) {
                double x = -1, y = -1;
                const GstStructure* s = gst_event_get_structure(event);
                gst_structure_get_double(s, "pointer_x", &x);
                gst_structure_get_double(s, "pointer_y", &y);
                seen.emplace_back(x, y);
            }
            // Every upstream event stops here, so none reaches videotestsrc.
            return GST_PAD_PROBE_DROP;
        },
        nullptr, nullptr);

    // The 16 x 12 display centred in 32 x 24 spans x 8..24, y 6..18.
    gst_navigation_send_event_simple(
        GST_NAVIGATION(sink), gst_navigation_event_new_mouse_move(16, 12, GST_NAVIGATION_MODIFIER_NONE));
    gst_navigation_send_event_simple(
        GST_NAVIGATION(sink), gst_navigation_event_new_mouse_move(30, 2, GST_NAVIGATION_MODIFIER_NONE));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0].first, 16.0); // (16 - 8) * 32 / 16
    // y maps the same way: (12 − 6) × 24 / 12 = 12.
    EXPECT_DOUBLE_EQ(seen[0].second, 12.0);
    // (30, 2) lies outside x 8..24 and y 6..18, so both coordinates become 0.
    EXPECT_DOUBLE_EQ(seen[1].first, 0.0);
    EXPECT_DOUBLE_EQ(seen[1].second, 0.0);
    gst_object_unref(pad);
    gst_object_unref(caps);
    gst_object_unref(sink);
}
