// qzaudiosink: segment sizing, sample formats, the samples SDL's device
// receives, and the hand-over between write and the device callback.
#include "media/media_fixtures.h"
#include "media/sdl/sdlaudiosink.h"

#include <SDL.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/gstaudiosink.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {
class AudioSink : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gst_init(nullptr, nullptr);
        gst_sdlaudiosink_register(nullptr);
    }
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override {
        for (GstElement* p : pipelines) {
            gst_element_set_state(p, GST_STATE_NULL);
            gst_object_unref(p);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    GstElement* launch(const std::string& line) {
        GstElement* pipeline = gst_parse_launch(line.c_str(), nullptr);
        EXPECT_TRUE(pipeline) << line;
        pipelines.push_back(pipeline);
        return pipeline;
    }
    std::vector<GstElement*> pipelines;
};

// 10 ms of silence (the base class may clip the stream's very first sample),
// then left channel 1, 2, 3, ... (never 0) with the right channel its negative.
std::vector<int16_t> ramp(int frames) {
    std::vector<int16_t> samples(441 * 2, 0);
    for (int i = 0; i < frames; i++) {
        const int16_t v = static_cast<int16_t>(i % 20000 + 1);
        samples.push_back(v);
        samples.push_back(static_cast<int16_t>(-v));
    }
    return samples;
}

void push_samples(GstElement* source, const std::vector<int16_t>& samples) {
    const size_t frames_per_buffer = 1000;
    const size_t frames = samples.size() / 2;
    for (size_t at = 0; at < frames; at += frames_per_buffer) {
        const size_t n = std::min(frames_per_buffer, frames - at);
        GstBuffer* buffer = gst_buffer_new_memdup(samples.data() + at * 2, n * 4);
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(at, GST_SECOND, 44100);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(n, GST_SECOND, 44100);
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    }
    gst_app_src_end_of_stream(GST_APP_SRC(source));
}

std::vector<int16_t> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}
} // namespace

TEST(AudioSinkSamples, SegmentsRoundDownToAPowerOfTwo) {
    struct Case {
        int segment, channels, bytes;
        uint16_t samples;
    };
    for (const Case& c :
         {Case{1764, 2, 2, 256}, Case{882, 1, 2, 256}, Case{441, 1, 1, 256}, Case{4096, 2, 2, 1024},
          Case{4, 2, 2, 1}, Case{3, 2, 2, 0}, Case{4000000, 2, 2, 32768}}) {
        SCOPED_TRACE(c.segment);
        EXPECT_EQ(gst_sdlaudiosink_samples_for_segment(c.segment, c.channels, c.bytes), c.samples);
    }
}

// A 10 ms segment of 16-bit stereo at 44.1 kHz is 1764 bytes: 441 frames, so
// SDL gets 256 and the segment becomes SDL's buffer of 1024 bytes. Eight-bit
// streams open SDL in their own format, one byte a sample.
TEST_F(AudioSink, PrepareSizesSegmentsToSdlsBuffer) {
    struct Case {
        GstAudioFormat format;
        int channels, segment;
        SDL_AudioFormat sdl_format;
        int buffer_bytes;
    };
    for (const Case& c :
         {Case{GST_AUDIO_FORMAT_S16LE, 2, 1764, AUDIO_S16LSB, 1024},
          Case{GST_AUDIO_FORMAT_U8, 1, 441, AUDIO_U8, 256}, Case{GST_AUDIO_FORMAT_S8, 1, 441, AUDIO_S8, 256},
          Case{GST_AUDIO_FORMAT_U16LE, 2, 1764, AUDIO_U16LSB, 1024}}) {
        SCOPED_TRACE(gst_audio_format_to_string(c.format));
        GstElement* sink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("qzaudiosink", nullptr)));
        GstAudioSink* asink = GST_AUDIO_SINK(sink);
        GstAudioSinkClass* klass = GST_AUDIO_SINK_GET_CLASS(sink);
        GstAudioRingBufferSpec spec{};
        gst_audio_info_set_format(&spec.info, c.format, 44100, c.channels, nullptr);
        spec.segsize = c.segment;
        spec.segtotal = 20;
        ASSERT_TRUE(klass->open(asink));
        ASSERT_TRUE(klass->prepare(asink, &spec));
        const SDL_AudioSpec device = gst_sdlaudiosink_device_spec(sink);
        EXPECT_EQ(device.samples, 256);
        EXPECT_EQ(device.format, c.sdl_format);
        EXPECT_EQ(spec.segsize, c.buffer_bytes);
        EXPECT_EQ(static_cast<int>(device.size), c.buffer_bytes);
        EXPECT_TRUE(klass->unprepare(asink));
        EXPECT_EQ(gst_sdlaudiosink_device(sink), 0u);
        EXPECT_TRUE(klass->close(asink));
        gst_object_unref(sink);
    }
}

// Through SDL's disk driver every sample reaches the device unchanged and in
// order. The second run opens the same element again after its close.
TEST_F(AudioSink, DeviceReceivesEverySampleInOrder) {
    TempFolder folder;
    const std::string output = (folder.path / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    const std::vector<int16_t> sent = ramp(44100 / 4);

    GstElement* p =
        launch("appsrc name=source format=time caps=audio/x-raw,format=S16LE,rate=44100,channels=2,"
               "layout=interleaved ! qzaudiosink name=sink");
    GstElement* source = gst_bin_get_by_name(GST_BIN(p), "source");
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        std::filesystem::remove(output);
        // Prerolled before the clock runs, so no sample counts as late.
        gst_element_set_state(p, GST_STATE_PAUSED);
        push_samples(source, sent);
        ASSERT_EQ(element_state(p), GST_STATE_PAUSED);
        gst_element_set_state(p, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(p);
        GstMessage* eos = gst_bus_timed_pop_filtered(
            bus, 10 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        ASSERT_TRUE(eos);
        EXPECT_EQ(GST_MESSAGE_TYPE(eos), GST_MESSAGE_EOS);
        gst_message_unref(eos);
        gst_object_unref(bus);
        gst_element_set_state(p, GST_STATE_NULL); // closes the device and its file

        const std::vector<int16_t> played = read_samples(output);
        size_t start = 0, first = 441 * 2;
        while (start < played.size() && played[start] == 0)
            start++;
        ASSERT_LE(start + sent.size() - first, played.size()) << "the device got too few samples";
        for (size_t i = first; i < sent.size(); i++)
            ASSERT_EQ(played[start + i - first], sent[i]) << "sample " << i - first;
        for (size_t i = start + sent.size() - first; i < played.size(); i++)
            ASSERT_EQ(played[i], 0) << "after the end";
    }
    gst_object_unref(source);
}

// Without a device nobody frees the buffer, so a second write waits; closing
// the element wakes it, and a write after the close returns at once.
TEST_F(AudioSink, CloseWakesAWaitingWriter) {
    GstElement* sink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("qzaudiosink", nullptr)));
    GstAudioSink* asink = GST_AUDIO_SINK(sink);
    GstAudioSinkClass* klass = GST_AUDIO_SINK_GET_CLASS(sink);
    ASSERT_TRUE(klass->open(asink));
    uint8_t segment[64] = {};
    EXPECT_EQ(klass->write(asink, segment, sizeof segment), 64);

    std::atomic<int> written{-1};
    std::thread writer([&] { written = klass->write(asink, segment, sizeof segment); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(written, -1) << "the second write did not wait for the buffer";
    ASSERT_TRUE(klass->close(asink));
    writer.join();
    EXPECT_EQ(written, 64);
    EXPECT_EQ(klass->write(asink, segment, sizeof segment), 64);
    gst_object_unref(sink);
}
