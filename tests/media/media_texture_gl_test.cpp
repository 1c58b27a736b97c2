// media_texture on a real GL context (SDL offscreen driver): before the first
// video frame arrives, a quad that shows it is opaque black, not blank white.
#include "media/media.h"

#include "render/gl_backend.h"
#include "render/textures.h"
#include "support/offscreen_gl.h"

#include <gtest/gtest.h>

namespace {
// A quad over the whole 1024 x 768 screen, drawn with its texture's colours.
DrawItem full_screen(unsigned texture) {
    DrawItem item{};
    item.texture = texture;
    item.blend = BLEND_NORMAL;
    item.r = item.g = item.b = item.a = 1;
    item.corners[0] = {0, 0, 0, 0, 1};
    item.corners[1] = {1024, 0, 0, 1, 1};
    item.corners[2] = {1024, 768, 0, 1, 0};
    item.corners[3] = {0, 768, 0, 0, 0};
    return item;
}
} // namespace

TEST(MediaTextureGl, BeforeTheFirstFrameTheTextureIsOpaqueBlack) {
    OffscreenGl gl;
    ASSERT_EQ(gl.open(), "");
    MediaOptions options;
    options.audio_sink = "fakesink";
    media_init_with(0, nullptr, options);
    media_update_video_texture(); // no video yet: nothing to upload

    // Red underneath: a transparent picture would let it through.
    const unsigned red = gl_backend_new_texture_name();
    const uint8_t red_pixel[4] = {255, 0, 0, 255};
    gl_backend_upload(red, red_pixel, 1, 1);
    gl_backend_clear();
    gl_backend_draw(full_screen(red));
    gl_backend_draw(full_screen(media_texture()->gl_name));
    gl_backend_flush();
    const std::vector<uint8_t> frame = gl_backend_read_frame(1024, 768);
    for (size_t at : {size_t{0}, (384 * size_t{1024} + 512) * 4, frame.size() - 4}) {
        EXPECT_EQ(frame[at], 0) << "red at byte " << at;
        EXPECT_EQ(frame[at + 1], 0) << "green at byte " << at;
        EXPECT_EQ(frame[at + 2], 0) << "blue at byte " << at;
    }
    keep_frame_on_failure(frame, "media_texture_gl_test.png");

    gl_backend_delete_texture(red);
    media_shutdown();
}
