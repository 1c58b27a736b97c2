// Video frames: qzvideosink's conversion of a 1024 x 768 I420 frame into its
// RGBA picture against GStreamer's own converter (the one videoconvert runs)
// on the same frame, and the main thread's per-frame upload of the picture
// (media_update_video_texture) on a real GL context (SDL offscreen driver).
// Effects: resident memory growth while the eight effect players restart.
#include "media/media.h"
#include "media/sdl/sdlvideosink.h"
#include "render/gl_backend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <gst/video/gstvideosink.h>
#include <gst/video/video.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {
constexpr int WIDTH = 1024, HEIGHT = 768;

GstVideoInfo i420_info() {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, WIDTH, HEIGHT);
    GST_VIDEO_INFO_FPS_N(&info) = 25;
    GST_VIDEO_INFO_FPS_D(&info) = 1;
    return info;
}

// A frame with smooth gradients in all three planes.
GstBuffer* i420_frame(const GstVideoInfo& info) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstVideoFrame frame;
    gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE);
    for (int p = 0; p < 3; p++) {
        auto* data = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
        const int w = GST_VIDEO_FRAME_COMP_WIDTH(&frame, p), h = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                data[y * stride + x] = static_cast<uint8_t>(16 + (x + y * (p + 1)) % 220);
    }
    gst_video_frame_unmap(&frame);
    return buffer;
}

// Brings a qzvideosink to the point where frames are shown: READY and caps set.
bool prepare_sink(GstElement* sink, const GstVideoInfo& info) {
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) return false;
    GstCaps* caps = gst_video_info_to_caps(&info);
    const bool ok = GST_BASE_SINK_GET_CLASS(sink)->set_caps(GST_BASE_SINK(sink), caps);
    gst_caps_unref(caps);
    return ok;
}

GstFlowReturn show_frame(GstElement* sink, GstBuffer* buffer) {
    return GST_VIDEO_SINK_GET_CLASS(sink)->show_frame(GST_VIDEO_SINK(sink), buffer);
}
} // namespace

static void BM_QzVideoSinkI420ToRgba1024x768(benchmark::State& state) {
    gst_init(nullptr, nullptr);
    gst_sdlvideosink_register(nullptr);
    GstElement* sink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("qzvideosink", nullptr)));
    const GstVideoInfo info = i420_info();
    GstBuffer* buffer = i420_frame(info);
    if (!prepare_sink(sink, info)) state.SkipWithError("the sink refused the caps");
    for (auto _ : state)
        if (show_frame(sink, buffer) != GST_FLOW_OK) state.SkipWithError("show_frame failed");
    gst_buffer_unref(buffer);
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
}
BENCHMARK(BM_QzVideoSinkI420ToRgba1024x768)->Unit(benchmark::kMillisecond);

// videoconvert's work on the same frame: GstVideoConverter with its defaults.
static void BM_VideoconvertI420ToRgba1024x768(benchmark::State& state) {
    gst_init(nullptr, nullptr);
    const GstVideoInfo in_info = i420_info();
    GstVideoInfo out_info;
    gst_video_info_set_format(&out_info, GST_VIDEO_FORMAT_RGBA, WIDTH, HEIGHT);
    GST_VIDEO_INFO_FPS_N(&out_info) = GST_VIDEO_INFO_FPS_N(&in_info);
    GST_VIDEO_INFO_FPS_D(&out_info) = GST_VIDEO_INFO_FPS_D(&in_info);
    GstVideoConverter* converter =
        gst_video_converter_new(const_cast<GstVideoInfo*>(&in_info), &out_info, nullptr);
    if (!converter) {
        state.SkipWithError("no converter");
        return;
    }
    GstBuffer* in = i420_frame(in_info);
    GstBuffer* out = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&out_info), nullptr);
    GstVideoFrame in_frame, out_frame;
    gst_video_frame_map(&in_frame, const_cast<GstVideoInfo*>(&in_info), in, GST_MAP_READ);
    gst_video_frame_map(&out_frame, &out_info, out, GST_MAP_WRITE);
    for (auto _ : state) {
        gst_video_converter_frame(converter, &in_frame, &out_frame);
        benchmark::ClobberMemory();
    }
    gst_video_frame_unmap(&out_frame);
    gst_video_frame_unmap(&in_frame);
    gst_buffer_unref(out);
    gst_buffer_unref(in);
    gst_video_converter_free(converter);
}
BENCHMARK(BM_VideoconvertI420ToRgba1024x768)->Unit(benchmark::kMillisecond);

// The main thread's per-frame cost: one upload of the 1024 x 768 picture.
static void BM_MediaUpdateVideoTexture1024x768(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no offscreen video driver");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    gl_backend_set_headless(false);
    gl_backend_init_state();
    MediaOptions options;
    options.audio_sink = "fakesink";
    media_init_with(0, nullptr, options);
    GstElement* sink = media_video_sink();
    const GstVideoInfo info = i420_info();
    GstBuffer* buffer = i420_frame(info);
    if (!prepare_sink(sink, info) || show_frame(sink, buffer) != GST_FLOW_OK)
        state.SkipWithError("no picture");
    for (auto _ : state) {
        media_update_video_texture();
        gl_backend_flush();
    }
    gst_buffer_unref(buffer);
    gst_element_set_state(sink, GST_STATE_NULL);
    media_shutdown();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_MediaUpdateVideoTexture1024x768)->Unit(benchmark::kMillisecond);

namespace {
// Resident memory of this process in kB.
long resident_kb() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Encodes a short Ogg Vorbis effect; false when GStreamer cannot.
bool encode_effect(const std::filesystem::path& file) {
    const std::string line =
        "audiotestsrc num-buffers=9 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
        "vorbisenc ! oggmux ! filesink location=\"" +
        file.string() + "\"";
    GstElement* pipeline = gst_parse_launch(line.c_str(), nullptr);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// Plays one effect and waits until its player runs, as a game does between clicks.
void play_effect_and_wait(const char* name) {
    media_play_effect(name);
    const int player = (media_next_effect_index() + 7) % 8;
    gst_element_get_state(media_effect_player(player), nullptr, nullptr, GST_SECOND);
}
} // namespace

// Memory that stays behind per 1,000 effects (counter "kB_per_1000_effects";
// goal: under 1 MB). Two thousand effects come first: GStreamer's caches and
// the allocator's arenas fill during them, which is no growth per effect.
static void BM_MediaEffectMemoryPer1000Effects(benchmark::State& state) {
    gl_backend_set_headless(true);
    gst_init(nullptr, nullptr);
    const std::filesystem::path game =
        std::filesystem::temp_directory_path() / ("glimmer-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(game / "share/frostwick/effects");
    if (!encode_effect(game / "share/frostwick/effects/bench.ogg")) {
        state.SkipWithError("cannot encode an effect");
        std::filesystem::remove_all(game);
        return;
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(game);
    MediaOptions options;
    options.audio_sink = "fakesink";
    media_init_with(0, nullptr, options);
    for (int i = 0; i < 2000; i++)
        play_effect_and_wait("effects/bench.ogg");
    long growth = 0;
    for (auto _ : state) {
        const long before = resident_kb();
        for (int i = 0; i < 1000; i++)
            play_effect_and_wait("effects/bench.ogg");
        growth += resident_kb() - before;
    }
    media_shutdown();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(game);
    state.counters["kB_per_1000_effects"] =
        static_cast<double>(growth) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MediaEffectMemoryPer1000Effects)->Iterations(4)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
