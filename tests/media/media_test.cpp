// The media module: the effect ring, mute and suspend, the video's end, the
// music around a video, the texture upload, and the start-up check. Headless
// backend; sound goes to fake sinks.
#include "media/media.h"

#include "media/media_fixtures.h"
#include "media/sdl/sdlvideosink.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Stands in for the script host: the handlers the module asked to run.
namespace {
// One request the module made to run a script function: its name, the holding value passed and the
// thread that asked. Tests use it to check that the call came from a thread other than their own.
struct HandlerCall {
    std::string name;
    int holding;
    std::thread::id thread;
};
// g_calls is appended from the module's threads and read from the test thread, so every access
// goes through g_calls_lock.
std::mutex g_calls_lock;
std::vector<HandlerCall> g_calls;

// Returns a copy taken under the lock, so a test can inspect it while the module keeps appending.
std::vector<HandlerCall> handler_calls() {
    std::lock_guard<std::mutex> hold(g_calls_lock);
    return g_calls;
}

// Installed with media_set_handler_runner in SetUp and in the start-up test; it records the thread
// the request comes from.
void record_handler(const std::string& function, int holding) {
    std::lock_guard<std::mutex> hold(g_calls_lock);
    g_calls.push_back({function, holding, std::this_thread::get_id()});
}
} // namespace

namespace {
class Media : public ::testing::Test {
protected:
    // The files are encoded once and shared by every test in the suite; gst_init must come before
    // make_ogg builds its pipelines. with_sound is 64x48 with 10 frames (0.4 s at 25 per second)
    // and 0.4 s of sound. silent is 32x24 with 8 frames and no sound. music has 0.5 s of sound and
    // no video.
    static void SetUpTestSuite() {
        gl_backend_set_headless(true);
        gst_init(nullptr, nullptr);
        files = std::make_unique<TempFolder>();
        with_sound = make_ogg(files->path / "with_sound.ogg", {64, 48, 10, 0.4, "smpte"});
        silent = make_ogg(files->path / "silent.ogg", {32, 24, 8, 0, "red"});
        music = make_ogg(files->path / "music.ogg", {0, 0, 0, 0.5, ""});
    }
    static void TearDownTestSuite() { files.reset(); }

    void SetUp() override {
        {
            std::lock_guard<std::mutex> hold(g_calls_lock);
            g_calls.clear();
        }
        MediaOptions options;
        options.audio_sink = "fakesink";
        media_init_with(0, nullptr, options);
        media_set_handler_runner(record_handler);
    }
    void TearDown() override {
        media_shutdown();
        media_set_handler_runner(nullptr);
    }

    // When the pipeline has no element of that name, for example a video without sound, this
    // reports not muted.
    static bool mute_of(const char* volume_name, GstElement* pipeline) {
        GstElement* volume = gst_bin_get_by_name(GST_BIN(pipeline), volume_name);
        gboolean mute = FALSE;
        if (volume) {
            g_object_get(volume, "mute", &mute, nullptr);
            gst_object_unref(volume);
        }
        return mute;
    }
    static bool music_muted() { return mute_of("music-volume", media_music_pipeline()); }
    // The video pipeline holds "video-volume" only while a video with sound plays.
    static bool video_muted() { return mute_of("video-volume", media_video_pipeline()); }
    // The lookup adds a reference, which is dropped at once; after that only whether the pointer
    // was null is used.
    static bool video_has_sound_branch() {
        GstElement* volume = gst_bin_get_by_name(GST_BIN(media_video_pipeline()), "video-volume");
        if (volume) gst_object_unref(volume);
        return volume != nullptr;
    }

    // The file a player plays, or was last asked to play.
    static std::string uri_of(int player) {
        // current-uri is tried first; when it gives null, the uri property, the one last set, is
        // read instead. An empty string means neither is set.
        gchar* uri = nullptr;
        g_object_get(media_effect_player(player), "current-uri", &uri, nullptr);
        if (!uri) g_object_get(media_effect_player(player), "uri", &uri, nullptr);
        std::string result = uri ? uri : "";
        g_free(uri);
        return result;
    }

    // Any recorded call counts as an end, so a test that waits on a later video must count calls,
    // as the later tests do with size() == 2.
    static bool video_ended() { return !handler_calls().empty(); }

    static std::unique_ptr<TempFolder> files;
    static std::string with_sound, silent, music;
};
std::unique_ptr<TempFolder> Media::files;
std::string Media::with_sound, Media::silent, Media::music;
} // namespace

TEST_F(Media, EffectPlayersAreNamedWithTheirIndexInHex) {
    // For indices below 8 the hexadecimal and decimal forms are the same, so to_string gives the
    // expected names.
    for (int i = 0; i < 8; i++) {
        GstElement* player = media_effect_player(i);
        ASSERT_TRUE(player);
        gchar* name = gst_element_get_name(player);
        EXPECT_EQ(std::string(name), "effects-playbin-" + std::to_string(i));
        g_free(name);
        GstElement* sink = nullptr;
        g_object_get(player, "audio-sink", &sink, nullptr);
        ASSERT_TRUE(sink);
        name = gst_element_get_name(sink);
        EXPECT_EQ(std::string(name), "effects-sink-" + std::to_string(i));
        g_free(name);
        gst_object_unref(sink);
    }
}

// Nine plays on eight players wrap around: play i goes to player i mod 8, so e8 lands on player 0
// and the next index is 9 mod 8 = 1. Player 1 keeps e1, which failed quietly.
TEST_F(Media, NinthEffectInARowReusesPlayerZero) {
    // Effects are found under share/frostwick/ of the working directory; only
    // the ninth exists, the others fail quietly in their players.
    TempFolder game;
    std::filesystem::create_directories(game.path / "share/frostwick/effects");
    make_ogg(game.path / "share/frostwick/effects/e8.ogg", {0, 0, 0, 0.3, ""});
    // The working folder is put back before any assertion, so a failing check does not leave later
    // tests in the temporary folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(game.path);
    for (int i = 0; i < 9; i++)
        media_play_effect("effects/e" + std::to_string(i) + ".ogg");
    std::filesystem::current_path(previous);
    EXPECT_EQ(media_next_effect_index(), 1);
    const std::string uri = uri_of(0);
    EXPECT_EQ(uri.rfind("file://localhost/", 0), 0u) << uri;
    EXPECT_NE(uri.find("/share/frostwick/effects/e8.ogg"), std::string::npos) << uri;
    EXPECT_NE(uri_of(1).find("/share/frostwick/effects/e1.ogg"), std::string::npos);
    EXPECT_EQ(element_state(media_effect_player(0)), GST_STATE_PLAYING);
}

// Nobody reads the effect players' buses: what a player posts must not stay
// queued there, or every effect would leave its messages and, through them,
// its old decoder behind.
TEST_F(Media, EffectPlayersLeaveNothingOnTheirBuses) {
    TempFolder game;
    std::filesystem::create_directories(game.path / "share/frostwick/effects");
    make_ogg(game.path / "share/frostwick/effects/click.ogg", {0, 0, 0, 0.1, ""});
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(game.path);
    // (next + 7) % 8 is the player just used, one before next with wrap-around; for example, next
    // 0 gives 7. Waiting on its state lets each play settle before the next, and 300 plays reuse
    // each player about 37 times.
    for (int i = 0; i < 300; i++) {
        media_play_effect("effects/click.ogg");
        element_state(media_effect_player((media_next_effect_index() + 7) % 8));
    }
    std::filesystem::current_path(previous);
    for (int i = 0; i < 8; i++) {
        GstBus* bus = gst_element_get_bus(media_effect_player(i));
        int queued = 0;
        // Every message still on a bus counts, whatever its type.
        while (GstMessage* message = gst_bus_pop(bus)) {
            gst_message_unref(message);
            queued++;
        }
        gst_object_unref(bus);
        EXPECT_EQ(queued, 0) << "player " << i;
    }
}

TEST_F(Media, MuteStopsNewEffectsAndKeepsTheIndex) {
    // The first play moves the index from 0 to 1. While muted, a play leaves the index at 1 and
    // player 1 gets no uri. After unmuting, the same play goes to player 1 and moves the index to
    // 2.
    media_play_effect("effects/a.ogg");
    media_toggle_mute();
    EXPECT_EQ(media_is_muted(), 1);
    EXPECT_TRUE(music_muted());
    media_play_effect("effects/b.ogg");
    EXPECT_EQ(media_next_effect_index(), 1);
    EXPECT_EQ(uri_of(1), "");
    media_toggle_mute();
    EXPECT_EQ(media_is_muted(), 0);
    EXPECT_FALSE(music_muted());
    media_play_effect("effects/b.ogg");
    EXPECT_EQ(media_next_effect_index(), 2);
}

// Suspending mutes music and video but not effects, and ends with the
// player's own mute choice in place.
TEST_F(Media, SuspendMutesMusicAndVideoButNotEffects) {
    // music_muted is the expected mute of both music and video. user_mute is the player's own
    // choice as media_is_muted reports it, which suspend and resume never change.
    struct Step {
        const char* what;
        void (*act)();
        bool music_muted;
        int user_mute;
    };
    // The rows trace both flags together. "unmute while suspended" keeps the sound muted because
    // the suspend still holds. "resume while muted" keeps it muted because the player's own mute
    // still holds. Only the last row clears both.
    const Step steps[] = {
        {"suspend", media_suspend_sound, true, 0},
        {"resume", media_resume_sound, false, 0},
        {"mute", media_toggle_mute, true, 1},
        {"suspend while muted", media_suspend_sound, true, 1},
        {"unmute while suspended", media_toggle_mute, true, 0},
        {"mute while suspended", media_toggle_mute, true, 1},
        {"resume while muted", media_resume_sound, true, 1},
        {"unmute", media_toggle_mute, false, 0},
    };
    media_play_video(with_sound);
    // video_muted reads false when the sound branch is absent, so the table must not start before
    // the branch exists.
    ASSERT_TRUE(wait_until(video_has_sound_branch));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(music_muted(), step.music_muted);
        EXPECT_EQ(video_muted(), step.music_muted);
        EXPECT_EQ(media_is_muted(), step.user_mute);
    }
    // While suspended, an effect still advances the index from 0 to 1, which shows it was played.
    media_suspend_sound();
    media_play_effect("effects/a.ogg");
    EXPECT_EQ(media_next_effect_index(), 1) << "effects play while the sound is suspended";
    media_resume_sound();
}

TEST_F(Media, VideoEndRunsItsHandlerOnceAndResumesTheMusic) {
    media_play_music(music);
    ASSERT_EQ(element_state(media_music_pipeline()), GST_STATE_PLAYING);
    media_set_video_end_handler("on_intro_end");
    media_play_video(with_sound);
    // The music is paused for the length of the video and playing again once it ends.
    EXPECT_EQ(element_state(media_music_pipeline()), GST_STATE_PAUSED);

    ASSERT_TRUE(wait_until(video_ended)) << "the video never ended";
    const auto calls = handler_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "on_intro_end");
    // The handler is asked with holding 0 and from a thread other than the test's own.
    EXPECT_EQ(calls[0].holding, 0);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(element_state(media_music_pipeline()), GST_STATE_PLAYING);
    // The last frame stays until the video is stopped.
    EXPECT_FALSE(read_sink_picture(media_video_sink()).rgba.empty());

    media_stop_video();
    EXPECT_EQ(handler_calls().size(), 1u) << "a stop after the end runs no handler";
    EXPECT_TRUE(read_sink_picture(media_video_sink()).rgba.empty());
    EXPECT_EQ(element_state(media_music_pipeline()), GST_STATE_PLAYING);
}

TEST_F(Media, StoppingAVideoRunsItsHandlerAndResumesTheMusic) {
    media_play_music(music);
    media_play_video(with_sound);
    // The handler is set after the video has started; a stop still runs it. The second stop finds
    // no video and adds no call.
    media_set_video_end_handler("after_video");
    media_stop_video();
    ASSERT_EQ(handler_calls().size(), 1u);
    EXPECT_EQ(handler_calls()[0].name, "after_video");
    EXPECT_EQ(element_state(media_music_pipeline()), GST_STATE_PLAYING);
    media_stop_video();
    EXPECT_EQ(handler_calls().size(), 1u);
}

TEST_F(Media, VideoWithoutSoundPlaysToItsEnd) {
    media_set_video_end_handler("silent_end");
    media_play_video(silent);
    // This only ends if the pipeline does not wait for a sound branch the file lacks.
    ASSERT_TRUE(wait_until(video_ended)) << "a video without sound must not wait for a sound branch";
    EXPECT_EQ(handler_calls()[0].name, "silent_end");
    // And a video with sound after it still plays through.
    media_set_video_end_handler("sound_end");
    media_play_video(with_sound);
    ASSERT_TRUE(wait_until([] { return handler_calls().size() == 2; }));
}

// The texture takes the first video's size; a second video of another size
// is scaled into it. After a stop the texture keeps its last upload.
TEST_F(Media, TextureTakesTheFirstVideosSize) {
    Texture* texture = media_texture();
    EXPECT_TRUE(texture_use(texture));
    EXPECT_EQ(texture->width, 0);
    media_set_video_end_handler("first");
    media_play_video(with_sound);
    ASSERT_TRUE(wait_until(video_ended));
    // The texture takes its size only from an upload, so width stays 0 until this call.
    media_update_video_texture();
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 48);

    media_set_video_end_handler("second");
    media_play_video(silent);
    ASSERT_TRUE(wait_until([] { return handler_calls().size() == 2; }));
    // The second video is 32x24, yet the sink's picture is 64x48, the size the first video fixed.
    Picture picture = read_sink_picture(media_video_sink());
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    media_stop_video();
    // After the stop, the upload leaves the texture at its last size instead of clearing it.
    media_update_video_texture();
    EXPECT_EQ(texture->width, 64);
}

TEST_F(Media, SuspendingVideoOutputClearsTheSinksFlag) {
    media_suspend_video_output();
    EXPECT_FALSE(gst_sdlvideosink_output_enabled());
    media_resume_video_output();
    EXPECT_TRUE(gst_sdlvideosink_output_enabled());
}

TEST_F(Media, VolumesReachMusicVideoAndEveryEffect) {
    media_set_music_volume(0.25);
    media_set_effects_volume(0.5);
    EXPECT_FLOAT_EQ(media_get_music_volume(), 0.25f);
    EXPECT_FLOAT_EQ(media_get_effects_volume(), 0.5f);
    for (int i = 0; i < 8; i++) {
        double volume = 0;
        g_object_get(media_effect_player(i), "volume", &volume, nullptr);
        EXPECT_DOUBLE_EQ(volume, 0.5);
    }
}

// Without the audio output factory the start-up check prints its documented
// line and the video pipeline's sound goes to a fake sink.
TEST(MediaStartUp, MissingAudioOutputIsReportedAndVideoFallsBack) {
    gl_backend_set_headless(true);
    MediaOptions options;
    options.audio_sink = "no-such-audio-sink";
    testing::internal::CaptureStdout();
    // Only the output of the start-up check is captured.
    media_init_with(0, nullptr, options);
    media_set_handler_runner(record_handler);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "lib/gstreamer-0.10/libgstdirectsoundsink.dll  failed.\n");

    TempFolder folder;
    const std::string video = make_ogg(folder.path / "v.ogg", {32, 24, 5, 0.3, "smpte"});
    {
        std::lock_guard<std::mutex> hold(g_calls_lock);
        g_calls.clear();
    }
    media_set_video_end_handler("end");
    media_play_video(video);
    EXPECT_TRUE(wait_until([] { return !handler_calls().empty(); }));
    // The fallback is found by its element name in the video pipeline, after a video has played
    // through to its end.
    GstElement* fake = gst_bin_get_by_name(GST_BIN(media_video_pipeline()), "video-fake-output");
    EXPECT_TRUE(fake);
    if (fake) gst_object_unref(fake);
    media_shutdown();
    media_set_handler_runner(nullptr);
}
