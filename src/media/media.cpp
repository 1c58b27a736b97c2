// Music, effects and video on GStreamer 1.0.
#include "media/media.h"

#include "core/relaxed.h"
#include "media/sdl/sdlaudiosink.h"
#include "media/sdl/sdlvideosink.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <SDL.h>
#include <gst/gst.h>

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

GST_DEBUG_CATEGORY_STATIC(media_debug);
#define GST_CAT_DEFAULT media_debug

namespace {
constexpr int EFFECT_PLAYERS = 8;
enum BusTag : int { BUS_MUSIC = 1, BUS_VIDEO = 2 };

struct Media {
    Relaxed<bool> initialised{false}; // set and cleared by the main thread; effects read it anywhere
    MediaOptions options;             // set by init; read-only afterwards

    GMainContext* context = nullptr; // the bus watches' context; owned
    GMainLoop* loop = nullptr;       // runs on loop_thread until shutdown
    std::thread loop_thread;         // the bus-watch thread; joined by shutdown
    GSource* watches[2] = {};        // music and video bus watches

    // Elements are made by init before any other thread starts and only read afterwards.
    GstElement* music = nullptr;         // "music-player"; owned
    GstElement* music_source = nullptr;  // "file-source"
    GstElement* music_demuxer = nullptr; // "music-ogg-demuxer"
    GstElement* music_decoder = nullptr; // "music-vorbis-decoder"
    GstElement* music_volume = nullptr;  // "music-volume"

    GstElement* video = nullptr;                 // "video-player"; owned
    GstElement* video_source = nullptr;          // "video-file-source"
    GstElement* video_sink = nullptr;            // "video-image-output", qzvideosink
    GstElement* video_converter = nullptr;       // in front of the sink; passes I420 and YV12 through
    GstElement* video_audio_converter = nullptr; // the sound branch, held here (one reference each)
    GstElement* video_volume = nullptr;          // and in the pipeline only while a
    GstElement* video_audio_output = nullptr;    // video with sound plays

    std::mutex video_lock;        // serialises play and stop; never taken by streaming threads, which
                                  // a state change to NULL waits for
    std::mutex branch_lock;       // guards sound_branch_in; never held across a pipeline state change
    bool sound_branch_in = false; // the sound branch is in the video pipeline

    std::mutex film_lock;  // guards film_path; never held across a pipeline state change
    std::string film_path; // the video file last asked to play, empty before the first

    std::mutex music_lock;  // guards music_path
    std::string music_path; // the file music plays from, empty before the first play

    std::mutex effect_lock;                   // guards next_effect and the chosen player's uri and state
    GstElement* effects[EFFECT_PLAYERS] = {}; // "effects-playbin-%x"; owned
    int next_effect = 0;                      // the player the next effect uses

    std::mutex handler_lock;       // guards video_end_handler
    std::string video_end_handler; // script function for the video's end, empty for none

    Relaxed<MediaHandlerRunner> handler_runner{
        nullptr};              // the game's script host or a test's recorder; none runs nothing
    Relaxed<int> user_mute{0}; // the player's choice, saved in the settings
    Relaxed<int> suspended{0}; // window away or loading screen
} g;

Texture g_media_texture; // the video's texture; GL name made by init, main thread uploads

// The check at start-up: the factory that each shipped plug-in file supplied
// and the line printed when it cannot be made.
struct FactoryCheck {
    const char* factory;
    const char* failure;
};
const FactoryCheck FACTORY_CHECKS[] = {
    {"oggdemux", "lib/gstreamer-0.10/libgstogg.dll failed.\n"},
    {"vorbisdec", "lib/gstreamer-0.10/libgstvorbis.dll failed.\n"},
    {"decodebin", "lib/gstreamer-0.10/libgstdecodebin2.dll failed.\n"},
    {"volume", "lib/gstreamer-0.10/libgstvolume.dll failed.\n"},
    {"audioconvert", "lib/gstreamer-0.10/libgstaudioconvert.dll failed.\n"},
    {"audioresample", "lib/gstreamer-0.10/libgstaudioresample.dll failed.\n"},
    {"theoradec", "lib/gstreamer-0.10/libgsttheora.dll  failed.\n"},
    {nullptr, "lib/gstreamer-0.10/libgstdirectsoundsink.dll  failed.\n"}, // the audio output
};

void check_factories() {
    for (const FactoryCheck& check : FACTORY_CHECKS) {
        const char* factory = check.factory ? check.factory : g.options.audio_sink.c_str();
        GstElementFactory* found = gst_element_factory_find(factory);
        if (found)
            gst_object_unref(found);
        else
            std::fputs(check.failure, stdout);
    }
    std::fflush(stdout);
}

// A new element we hold one reference to, or none when the factory is missing.
GstElement* make_element(const char* factory, const char* name) {
    GstElement* element = gst_element_factory_make(factory, name);
    return element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr;
}

// An audio output that keeps time: a sink that discards the sound (tests, no
// sound server) would otherwise let music loop at full speed.
GstElement* make_audio_output(const char* factory, const char* name) {
    GstElement* output = make_element(factory, name);
    if (output && g_object_class_find_property(G_OBJECT_GET_CLASS(output), "sync"))
        g_object_set(output, "sync", TRUE, nullptr);
    return output;
}

void set_state(GstElement* element, GstState state) {
    if (element) gst_element_set_state(element, state);
}

// Music changes state quickly (menu music, then at once a video): a request
// made while the pipeline still prerolls toward PLAYING can leave it stuck in
// PAUSED, so the music first lets a pending change finish (a local file
// prerolls in milliseconds; the wait is bounded).
void set_music_state(GstState state) {
    if (!g.music) return;
    gst_element_get_state(g.music, nullptr, nullptr, GST_SECOND);
    gst_element_set_state(g.music, state);
}

void add_to_bin(GstElement* bin, GstElement* element) {
    if (bin && element) gst_bin_add(GST_BIN(bin), element);
}

void link(GstElement* from, GstElement* to) {
    if (from && to) gst_element_link(from, to);
}

void unref(GstElement*& element) {
    if (element) gst_object_unref(element);
    element = nullptr;
}

// --- the bus-watch thread ---------------------------------------------------

void resume_music() {
    std::lock_guard<std::mutex> hold(g.music_lock);
    // Music that never started has nothing to resume.
    if (!g.music_path.empty()) set_music_state(GST_STATE_PLAYING);
}

void run_video_end_handler() {
    std::string name;
    {
        std::lock_guard<std::mutex> hold(g.handler_lock);
        name.swap(g.video_end_handler);
    }
    if (name.empty()) return;
    if (MediaHandlerRunner runner = g.handler_runner) runner(name, 0);
}

gboolean on_bus_message(GstBus*, GstMessage* message, gpointer tag) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        if (GPOINTER_TO_INT(tag) == BUS_MUSIC) {
            // From the start again, without end.
            std::lock_guard<std::mutex> hold(g.music_lock);
            set_music_state(GST_STATE_READY);
            set_music_state(GST_STATE_PLAYING);
        } else {
            // The video pipeline stays as it is, so its last frame stays on screen.
            run_video_end_handler();
            resume_music();
        }
        break;
    case GST_MESSAGE_ERROR: {
        // A missing or undecodable file simply does not play.
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        GST_WARNING("%s pipeline: %s", GPOINTER_TO_INT(tag) == BUS_MUSIC ? "music" : "video",
                    error ? error->message : "?");
        if (error) g_error_free(error);
        break;
    }
    default: break;
    }
    return TRUE;
}

GSource* watch_bus(GstElement* pipeline, BusTag tag) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GSource* source = gst_bus_create_watch(bus);
    gst_object_unref(bus);
    g_source_set_callback(source, G_SOURCE_FUNC(on_bus_message), GINT_TO_POINTER(tag), nullptr);
    g_source_attach(source, g.context);
    return source;
}

void start_loop_thread() {
    g.context = g_main_context_new();
    g.loop = g_main_loop_new(g.context, FALSE);
    g.loop_thread = std::thread([] {
        g_main_context_push_thread_default(g.context);
        g_main_loop_run(g.loop);
        g_main_context_pop_thread_default(g.context);
    });
}

gboolean quit_loop(gpointer) {
    g_main_loop_quit(g.loop);
    return G_SOURCE_REMOVE;
}

void stop_loop_thread() {
    if (!g.loop) return;
    // Quitting from inside the loop cannot be lost, even if the loop has not started yet.
    g_main_context_invoke(g.context, quit_loop, nullptr);
    if (g.loop_thread.joinable()) g.loop_thread.join();
    for (GSource*& watch : g.watches) {
        if (watch) {
            g_source_destroy(watch);
            g_source_unref(watch);
        }
        watch = nullptr;
    }
    g_main_loop_unref(g.loop);
    g_main_context_unref(g.context);
    g.loop = nullptr;
    g.context = nullptr;
}

// --- the music pipeline -----------------------------------------------------

void on_demuxer_pad(GstElement*, GstPad* pad, gpointer) {
    GstPad* sink = gst_element_get_static_pad(g.music_decoder, "sink");
    if (!sink) return;
    if (!gst_pad_is_linked(sink)) gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

void build_music_pipeline() {
    g.music = make_element("pipeline", "music-player");
    g.watches[0] = watch_bus(g.music, BUS_MUSIC);
    g.music_source = make_element("filesrc", "file-source");
    if (g.music_source) g_object_set(g.music_source, "blocksize", 4096u, nullptr);
    g.music_demuxer = make_element("oggdemux", "music-ogg-demuxer");
    g.music_decoder = make_element("vorbisdec", "music-vorbis-decoder");
    GstElement* converter = make_element("audioconvert", "music-audio-converter");
    g.music_volume = make_element("volume", "music-volume");
    GstElement* output = make_audio_output(g.options.audio_sink.c_str(), "music-audio-output");
    for (GstElement* e :
         {g.music_source, g.music_demuxer, g.music_decoder, converter, g.music_volume, output})
        add_to_bin(g.music, e);
    link(g.music_source, g.music_demuxer);
    link(g.music_decoder, converter);
    link(converter, g.music_volume);
    link(g.music_volume, output);
    if (g.music_demuxer) g_signal_connect(g.music_demuxer, "pad-added", G_CALLBACK(on_demuxer_pad), nullptr);
    // The bin holds these two; the module keeps its reference to the named ones it uses.
    for (GstElement* e : {converter, output})
        if (e) gst_object_unref(e);
}

// --- the video pipeline -----------------------------------------------------

// Puts the sound branch into the pipeline. A branch left unlinked would never
// preroll and the video would never end, so it joins only when a sound pad
// appears. Streaming thread.
void attach_sound_branch() {
    std::lock_guard<std::mutex> hold(g.branch_lock);
    if (g.sound_branch_in || !g.video_audio_converter || !g.video_volume || !g.video_audio_output) return;
    gst_bin_add_many(GST_BIN(g.video), g.video_audio_converter, g.video_volume, g.video_audio_output,
                     nullptr);
    gst_element_link_many(g.video_audio_converter, g.video_volume, g.video_audio_output, nullptr);
    gst_element_sync_state_with_parent(g.video_audio_output);
    gst_element_sync_state_with_parent(g.video_volume);
    gst_element_sync_state_with_parent(g.video_audio_converter);
    g.sound_branch_in = true;
}

// Takes the sound branch out again. Pipeline at NULL, so no streaming thread adds it meanwhile.
void detach_sound_branch() {
    std::lock_guard<std::mutex> hold(g.branch_lock);
    if (!g.sound_branch_in) return;
    for (GstElement* e : {g.video_audio_converter, g.video_volume, g.video_audio_output})
        gst_element_set_state(e, GST_STATE_NULL);
    gst_bin_remove_many(GST_BIN(g.video), g.video_audio_converter, g.video_volume, g.video_audio_output,
                        nullptr);
    g.sound_branch_in = false;
}

void link_pad_to(GstPad* pad, GstElement* element) {
    if (!element) return;
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    if (!sink) return;
    // A pad that does not fit, or a branch already fed, is left alone.
    if (!gst_pad_is_linked(sink)) gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

void on_decoder_pad(GstElement*, GstPad* pad, gpointer) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    if (!caps || gst_caps_is_empty(caps)) {
        if (caps) gst_caps_unref(caps);
        return;
    }
    const char* media_type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool is_video = g_str_has_prefix(media_type, "video/");
    const bool is_audio = g_str_has_prefix(media_type, "audio/");
    gst_caps_unref(caps);
    if (is_video) {
        link_pad_to(pad, g.video_converter ? g.video_converter : g.video_sink);
    } else if (is_audio) {
        attach_sound_branch();
        link_pad_to(pad, g.video_audio_converter);
    }
}

void build_video_pipeline() {
    g.video = make_element("pipeline", "video-player");
    g.watches[1] = watch_bus(g.video, BUS_VIDEO);
    g.video_source = make_element("filesrc", "video-file-source");
    GstElement* decoder = make_element("decodebin", "video-decodebin");
    g.video_sink = make_element("qzvideosink", "video-image-output");
    g.video_converter = make_element("videoconvert", "video-converter");
    g.video_audio_converter = make_element("audioconvert", "video-audio-converter");
    g.video_volume = make_element("volume", "video-volume");
    g.video_audio_output = make_audio_output(g.options.audio_sink.c_str(), "video-audio-output");
    if (!g.video_audio_output) g.video_audio_output = make_audio_output("fakesink", "video-fake-output");
    if (decoder) g_signal_connect(decoder, "pad-added", G_CALLBACK(on_decoder_pad), nullptr);
    for (GstElement* e : {g.video_source, decoder, g.video_converter, g.video_sink})
        add_to_bin(g.video, e);
    link(g.video_source, decoder);
    link(g.video_converter, g.video_sink);
    if (decoder) gst_object_unref(decoder);
    // The pipeline holds its elements; the module keeps its own reference to
    // the named ones it uses and to the sound branch.
}

// Stops the video and takes the sound branch out. video_lock held.
void video_to_null_locked() {
    set_state(g.video, GST_STATE_NULL);
    detach_sound_branch();
}

// --- effects ----------------------------------------------------------------

// Nobody reads the effect players' buses: a message left queued there would
// stay for good, and with it the element that posted it (a whole decoder per
// effect). They are dropped as they are posted; a handler that drops a
// message owns it. Streaming threads.
GstBusSyncReply drop_message(GstBus*, GstMessage* message, gpointer) {
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void drop_bus_messages(GstElement* player) {
    GstBus* bus = gst_element_get_bus(player);
    gst_bus_set_sync_handler(bus, drop_message, nullptr, nullptr);
    gst_object_unref(bus);
}

void build_effect_players() {
    for (int i = 0; i < EFFECT_PLAYERS; i++) {
        char name[1024];
        std::snprintf(name, sizeof name, "effects-playbin-%x", i);
        g.effects[i] = make_element("playbin", name);
        if (g.effects[i]) drop_bus_messages(g.effects[i]);
        std::snprintf(name, sizeof name, "effects-sink-%x", i);
        GstElement* sink = make_audio_output(g.options.audio_sink.c_str(), name);
        if (g.effects[i] && sink) g_object_set(g.effects[i], "audio-sink", sink, nullptr);
        if (sink) gst_object_unref(sink);
    }
}

void apply_mute(bool mute) {
    for (GstElement* volume : {g.music_volume, g.video_volume})
        if (volume) g_object_set(volume, "mute", mute ? TRUE : FALSE, nullptr);
}
} // namespace

void media_init(int argc, char** argv) {
    media_init_with(argc, argv, MediaOptions{});
}

void media_init_with(int argc, char** argv, const MediaOptions& options) {
    if (g.initialised) return;
    // GStreamer removes its own options from the vector it is given; the
    // program's vector stays as it was.
    std::vector<char*> arguments(argv, argv + (argv ? argc : 0));
    arguments.push_back(nullptr);
    int count = argv ? argc : 0;
    char** vector = arguments.data();
    gst_init(&count, &vector);
    GST_DEBUG_CATEGORY_INIT(media_debug, "glimmer-media", 0, "music, effects and video");

    g.options = options;
    g.next_effect = 0;
    g.user_mute = 0;
    g.suspended = 0;
    gst_sdlvideosink_set_output(true);
    start_loop_thread();
    gst_sdlvideosink_register(nullptr);
    gst_sdlaudiosink_register(nullptr);
    check_factories();
    build_video_pipeline();
    build_music_pipeline();

    g_media_texture.width = 0;
    g_media_texture.height = 0;
    g_media_texture.wrap = 0;
    // Frames are uploaded without alpha: the picture is opaque, for hit tests and for drawing.
    g_media_texture.opaque = true;
    g_media_texture.gl_name = gl_backend_new_texture_name();
    // Until the first frame (a slow or missing video) the texture is opaque
    // black: a GL texture without a picture draws as the quad's plain white.
    // Its size stays 0, the size of no video.
    const uint8_t black[4] = {0, 0, 0, 255};
    gl_backend_upload_rgb(g_media_texture.gl_name, black, 1, 1);
    g_media_texture.loaded = 1;

    build_effect_players();
    g.initialised = true;
}

void media_shutdown() {
    if (!g.initialised) return;
    // First the thread whose watches restart the music, then the pipelines.
    stop_loop_thread();
    for (GstElement*& player : g.effects) {
        set_state(player, GST_STATE_NULL);
        unref(player);
    }
    {
        std::lock_guard<std::mutex> hold(g.video_lock);
        video_to_null_locked();
    }
    set_state(g.music, GST_STATE_NULL);

    for (GstElement** e : {&g.video_source, &g.video_sink, &g.video_converter, &g.video_audio_converter,
                           &g.video_volume, &g.video_audio_output, &g.video, &g.music_source,
                           &g.music_demuxer, &g.music_decoder, &g.music_volume, &g.music})
        unref(*e);
    {
        std::lock_guard<std::mutex> hold(g.music_lock);
        g.music_path.clear();
    }
    {
        std::lock_guard<std::mutex> hold(g.handler_lock);
        g.video_end_handler.clear();
    }
    gl_backend_delete_texture(g_media_texture.gl_name);
    g_media_texture.gl_name = 0;
    g_media_texture.loaded = 0;
    g.initialised = false;
}

void media_play_music(const std::string& path) {
    if (!g.music) return;
    {
        std::lock_guard<std::mutex> hold(g.video_lock);
        video_to_null_locked();
    }
    std::lock_guard<std::mutex> hold(g.music_lock);
    // The file source takes a new file only while stopped; the same file goes on.
    if (g.music_path != path) {
        set_music_state(GST_STATE_READY);
        if (g.music_source) g_object_set(g.music_source, "location", path.c_str(), nullptr);
        g.music_path = path;
    }
    set_music_state(GST_STATE_PLAYING);
}

void media_play_video(const std::string& path) {
    if (!g.video) return;
    {
        std::lock_guard<std::mutex> hold(g.music_lock);
        if (!g.music_path.empty()) set_music_state(GST_STATE_PAUSED);
    }
    std::lock_guard<std::mutex> hold(g.video_lock);
    video_to_null_locked();
    {
        std::lock_guard<std::mutex> film(g.film_lock);
        g.film_path = path;
    }
    if (g.video_source) g_object_set(g.video_source, "location", path.c_str(), nullptr);
    set_state(g.video, GST_STATE_READY);
    set_state(g.video, GST_STATE_PAUSED);
    set_state(g.video, GST_STATE_PLAYING);
}

bool media_video_position(std::string* path, int* position_ms) {
    if (!g.video) return false;
    // Without waiting: a state change under way reports the state it leaves.
    GstState state = GST_STATE_NULL;
    if (gst_element_get_state(g.video, &state, nullptr, 0) == GST_STATE_CHANGE_FAILURE) return false;
    if (state != GST_STATE_PLAYING && state != GST_STATE_PAUSED) return false;
    gint64 position = 0;
    if (!gst_element_query_position(g.video, GST_FORMAT_TIME, &position) || position < 0) return false;
    if (position_ms) *position_ms = static_cast<int>(position / GST_MSECOND);
    if (path) {
        std::lock_guard<std::mutex> film(g.film_lock);
        *path = g.film_path;
    }
    return true;
}

void media_set_video_end_handler(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.handler_lock);
    g.video_end_handler = name;
}

void media_stop_video() {
    if (!g.video) return;
    {
        std::lock_guard<std::mutex> hold(g.video_lock);
        // The sink drops its picture on the way to READY.
        set_state(g.video, GST_STATE_READY);
    }
    run_video_end_handler();
    resume_music();
}

void media_play_effect(const std::string& name) {
    if (g.user_mute || !g.initialised) return;
    gchar* cwd = g_get_current_dir();
    gchar* path = g_build_filename(cwd, "share/frostwick/", name.c_str(), nullptr);
    gchar* uri = g_filename_to_uri(path, "localhost", nullptr);
    g_free(path);
    g_free(cwd);
    if (!uri) return;
    {
        std::lock_guard<std::mutex> hold(g.effect_lock);
        GstElement* player = g.effects[g.next_effect];
        if (player) {
            g_object_set(player, "uri", uri, nullptr);
            gst_element_set_state(player, GST_STATE_READY);
            gst_element_set_state(player, GST_STATE_PLAYING);
        }
        // A ninth effect cuts off the oldest one.
        g.next_effect = (g.next_effect + 1) % EFFECT_PLAYERS;
    }
    g_free(uri);
}

void media_toggle_mute() {
    g.user_mute = g.user_mute ? 0 : 1;
    apply_mute(g.user_mute || g.suspended);
}

int media_is_muted() {
    return g.user_mute;
}

void media_suspend_sound() {
    apply_mute(true);
    g.suspended = 1;
}

void media_resume_sound() {
    apply_mute(g.user_mute != 0);
    g.suspended = 0;
}

void media_set_music_volume(double volume) {
    for (GstElement* element : {g.music_volume, g.video_volume})
        if (element) g_object_set(element, "volume", volume, nullptr);
}

void media_set_effects_volume(double volume) {
    for (GstElement* player : g.effects)
        if (player) g_object_set(player, "volume", volume, nullptr);
}

float media_get_music_volume() {
    double volume = 0;
    if (g.music_volume) g_object_get(g.music_volume, "volume", &volume, nullptr);
    return static_cast<float>(volume);
}

float media_get_effects_volume() {
    double volume = 0;
    if (g.effects[0]) g_object_get(g.effects[0], "volume", &volume, nullptr);
    return static_cast<float>(volume);
}

void media_update_video_texture() {
    if (!g.video_sink || !g_media_texture.loaded) return;
    // Without a picture the texture keeps whatever it last showed.
    gst_sdlvideosink_read_surface(g.video_sink, [](const SDL_Surface& surface) {
        gl_backend_upload_rgb(g_media_texture.gl_name, static_cast<const uint8_t*>(surface.pixels), surface.w,
                              surface.h);
        g_media_texture.width = static_cast<uint16_t>(surface.w);
        g_media_texture.height = static_cast<uint16_t>(surface.h);
    });
}

void media_set_handler_runner(MediaHandlerRunner runner) {
    g.handler_runner = runner;
}

void media_suspend_video_output() {
    gst_sdlvideosink_set_output(false);
}
void media_resume_video_output() {
    gst_sdlvideosink_set_output(true);
}

Texture* media_texture() {
    return &g_media_texture;
}

GstElement* media_music_pipeline() {
    return g.music;
}
GstElement* media_video_pipeline() {
    return g.video;
}
GstElement* media_video_sink() {
    return g.video_sink;
}
GstElement* media_effect_player(int index) {
    return index >= 0 && index < EFFECT_PLAYERS ? g.effects[index] : nullptr;
}
int media_next_effect_index() {
    std::lock_guard<std::mutex> hold(g.effect_lock);
    return g.next_effect;
}
