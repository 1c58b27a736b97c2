// Film captions: the demo's intro plays on fake sinks and its subtitles show
// under it, in the language in use, until the film stops.
#include "game/play/film_captions.h"

#include "game/play/widgets.h"
#include "media/media.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/subtitles.h"
#include "world/tags.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
const char* const INTRO = "share/frostwick/videos/intro.ogg";

class FilmCaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        textures_new();
        tags_init("share/frostwick/common/tags.txt");
        scene_new(textures_cache(), 1);
        MediaOptions options;
        options.audio_sink = "fakesink";
        media_init_with(0, nullptr, options);
        film_captions_build();
    }
    void TearDown() override {
        media_shutdown();
        film_captions_free();
        scene_free(scene_get());
        text_close_fonts();
        textures_free(textures_cache());
        tags_cleanup();
    }

    // The caption's front quad: the Scene's only quad at its depth.
    static Quad* front() {
        for (SceneNode& node : scene_get()->nodes)
            if (node.quad && node.quad->depth == 9.84f) return node.quad.get();
        return nullptr;
    }

    // Updates the captions once a frame until the film has played that long; false if it never does.
    static bool play_until(int ms) {
        for (int frame = 0; frame < 300; ++frame) {
            film_captions_update();
            int position = -1;
            if (media_video_position(nullptr, &position) && position >= ms) {
                film_captions_update();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return false;
    }

    static Texture* expected(int ms) {
        const std::string text = subtitles_text_at(subtitles_for_film(INTRO), ms);
        EXPECT_FALSE(text.empty());
        return widget_text(text, {FONT_CAPTIONS, 20}, {900, 0, 0, 2});
    }
};

TEST_F(FilmCaptionsTest, TheCueOfTheMomentShowsInTheLanguageInUseUntilTheFilmStops) {
    ASSERT_NE(front(), nullptr);
    film_captions_update();
    EXPECT_TRUE(quad_is_hidden(front())) << "no film, no caption";
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        tags_set_language(language);
        media_play_video(INTRO);
        ASSERT_TRUE(play_until(1200));
        EXPECT_FALSE(quad_is_hidden(front()));
        // The first cue runs from 0.6 s to 3 s.
        EXPECT_EQ(front()->texture.get(), expected(1200));
        media_stop_video();
        film_captions_update();
        EXPECT_TRUE(quad_is_hidden(front()));
    }
}
} // namespace
