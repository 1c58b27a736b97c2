// The texture cache: keys, alpha test, folder release, threaded uploads and
// the fatal missing picture.
#include "core/requests.h"
#include "render/gl_backend.h"
#include "render/picture_prefetch.h"
#include "render/textures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Writes a w x h PNG whose left half is transparent and right half opaque.
void write_png(const fs::path& path, int w, int h) {
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = 200, p[1] = 100, p[2] = 50, p[3] = x < w / 2 ? 0 : 255;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        dir = fs::temp_directory_path() / ("glimmer-textures-" + std::to_string(::getpid()));
        for (const char* name : {"room1/a.png", "room1/b.png", "room10/a.png", "room2/a.png", "ROOM1/c.png"})
            write_png(dir / name, 8, 4);
        cache = textures_new();
    }
    void TearDown() override {
        picture_prefetch_finish(); // a failed prefetch test leaves no worker running
        textures_free(cache);
        fs::remove_all(dir);
    }
    std::string path(const char* name) { return (dir / name).string(); }
    fs::path dir;
    TextureCache* cache = nullptr;
};
} // namespace

TEST_F(TextureCacheTest, SamePathIsOneTextureOtherCaseIsAnother) {
    Texture* a = textures_get(cache, path("room1/a.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(textures_get(cache, path("room1/a.png")), a);
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->height, 4);
    EXPECT_EQ(a->loaded, 1);
    EXPECT_EQ(a->wrap, 0);
    std::string upper = path("room1/a.png");
    upper.replace(upper.find("room1"), 5, "ROOM1");
    write_png(upper, 8, 4);
    Texture* b = textures_get(cache, upper);
    EXPECT_NE(b, a);
    EXPECT_NE(static_cast<unsigned>(b->gl_name), static_cast<unsigned>(a->gl_name));
}

TEST_F(TextureCacheTest, AlphaAtReadsThePixelAndIsZeroOutside) {
    Texture* t = textures_get(cache, path("room1/a.png"));
    EXPECT_EQ(texture_alpha_at(t, 0, 0), 0);         // transparent half
    EXPECT_EQ(texture_alpha_at(t, 7, 3), 255);       // opaque half
    EXPECT_EQ(texture_alpha_at(t, 8, 0), 0);         // x = width
    EXPECT_EQ(texture_alpha_at(t, 4, 4), 0);         // y = height
    EXPECT_EQ(texture_alpha_at(t, 0x10005, 0), 255); // coordinates are taken as 16 bits: x 5
    EXPECT_EQ(texture_alpha_at(nullptr, 0, 0), 0);
}

TEST_F(TextureCacheTest, APictureIsOpaqueOnlyWhenEveryPixelIs) {
    EXPECT_FALSE(textures_get(cache, path("room1/a.png"))->opaque); // half transparent, from a file
    std::vector<uint8_t> solid(4 * 4 * 4, 255);
    EXPECT_TRUE(textures_add_generated(cache, ":solid", solid, 4, 4, 0)->opaque);
    std::vector<uint8_t> one_translucent = solid;
    one_translucent[(2 + 3 * 4) * 4 + 3] = 254;
    EXPECT_FALSE(textures_add_generated(cache, ":one translucent", one_translucent, 4, 4, 0)->opaque);
    EXPECT_FALSE(textures_pixels_opaque({}));
}

TEST_F(TextureCacheTest, APicturesBytesGoOnceUploadedAndHitTestedOnesKeepTheirAlpha) {
    Texture* hit = textures_get_ex(cache, path("room1/a.png"), false, PICTURE_HIT_TESTED);
    Texture* drawn = textures_get(cache, path("room1/b.png"));
    EXPECT_TRUE(hit->pixels.empty());
    EXPECT_TRUE(drawn->pixels.empty());
    EXPECT_NE(hit->alpha_mask.load(), nullptr);
    EXPECT_EQ(drawn->alpha_mask.load(), nullptr);
    for (Texture* t : {hit, drawn}) {
        // A picture loaded for drawing only is decoded again for its first hit test.
        EXPECT_EQ(texture_alpha_at(t, 3, 1), 0);
        EXPECT_EQ(texture_alpha_at(t, 4, 1), 255);
    }
    EXPECT_NE(drawn->alpha_mask.load(), nullptr);
    // Asking again for hit tests gives a picture loaded for drawing its mask.
    Texture* later = textures_get(cache, path("room2/a.png"));
    EXPECT_EQ(textures_get_ex(cache, path("room2/a.png"), false, PICTURE_HIT_TESTED), later);
    EXPECT_NE(later->alpha_mask.load(), nullptr);
}

TEST_F(TextureCacheTest, ALostContextGetsEveryTextureBackFromItsFileOrItsMaker) {
    Texture* picture = textures_get(cache, path("room1/a.png"));
    int made = 0;
    const std::vector<uint8_t> text(2 * 2 * 4, 77);
    Texture* remade = textures_add_generated(cache, ":text", text, 2, 2, 0, [&] {
        ++made;
        return text;
    });
    Texture* kept = textures_add_generated(cache, ":grain", std::vector<uint8_t>(4, 9), 1, 1, 1);
    EXPECT_TRUE(remade->pixels.empty());
    EXPECT_FALSE(kept->pixels.empty()); // nothing could make it again
    std::map<const Texture*, uint64_t> uploaded;
    for (const Texture* t : {picture, remade, kept})
        uploaded[t] = gl_backend_uploaded_checksum(t->gl_name);

    gl_backend_forget_uploads(); // the context and its textures are gone
    textures_gizmo_reload(cache);
    for (const Texture* t : {picture, remade, kept}) {
        EXPECT_NE(uploaded[t], 0u);
        EXPECT_EQ(gl_backend_uploaded_checksum(t->gl_name), uploaded[t]);
    }
    EXPECT_EQ(made, 1);
}

TEST_F(TextureCacheTest, ReleasingAFolderFreesExactlyItsPictures) {
    for (const char* name : {"room1/a.png", "room1/b.png", "room10/a.png", "room2/a.png", "ROOM1/c.png"})
        textures_get(cache, path(name));
    textures_release_prefix(cache, path("room1"));
    EXPECT_EQ(textures_find(cache, path("room1/a.png")), nullptr);
    EXPECT_EQ(textures_find(cache, path("room1/b.png")), nullptr);
    EXPECT_EQ(textures_find(cache, path("ROOM1/c.png")), nullptr); // case does not matter
    EXPECT_NE(textures_find(cache, path("room10/a.png")), nullptr);
    EXPECT_NE(textures_find(cache, path("room2/a.png")), nullptr);
    textures_release_prefix(cache, path("room2") + "/"); // a trailing separator is the same folder
    EXPECT_EQ(textures_find(cache, path("room2/a.png")), nullptr);
}

TEST_F(TextureCacheTest, ReleasingAFolderSparesThePicturesStillDrawn) {
    Texture* drawn = textures_get(cache, path("room1/a.png"));
    textures_get(cache, path("room1/b.png"));
    const unsigned name = drawn->gl_name;
    textures_release_prefix_except(cache, path("room1"), {drawn});
    EXPECT_EQ(textures_find(cache, path("room1/a.png")), drawn);
    EXPECT_EQ(drawn->loaded, 1);
    EXPECT_EQ(static_cast<unsigned>(drawn->gl_name), name);
    EXPECT_EQ(textures_find(cache, path("room1/b.png")), nullptr);
    // No longer drawn, it goes with the next release.
    textures_release_prefix_except(cache, path("room1"), {});
    EXPECT_EQ(textures_find(cache, path("room1/a.png")), nullptr);
}

TEST_F(TextureCacheTest, ThreadedLoadWaitsForTheMainThreadToUpload) {
    requests_record_main_thread();
    Texture* loaded = nullptr;
    std::thread loader([&] { loaded = textures_get_ex(cache, path("room2/a.png"), true); });
    // The loader decodes, then waits until the main thread serves its upload.
    while (!textures_find(cache, path("room2/a.png")))
        std::this_thread::yield();
    Texture* pending = textures_find(cache, path("room2/a.png"));
    while (!pending->loaded)
        textures_serve_uploads();
    loader.join();
    EXPECT_EQ(loaded, pending);
    EXPECT_NE(static_cast<unsigned>(loaded->gl_name), 0u);
}

TEST_F(TextureCacheTest, ReleasingAFolderSparesThePicturesStillLoadingInIt) {
    requests_record_main_thread();
    const char* names[] = {"room1/a.png", "room1/b.png", "ROOM1/c.png"};
    Texture* loaded[3] = {};
    std::vector<std::thread> loaders;
    for (int i = 0; i < 3; ++i)
        loaders.emplace_back([&, i] { loaded[i] = textures_get_ex(cache, path(names[i]), true); });
    // Every loader has published its picture and waits for the main thread's upload.
    while (textures_pending_uploads() < 3)
        std::this_thread::yield();
    textures_release_prefix(cache, path("room1"));
    textures_serve_uploads();
    for (std::thread& loader : loaders)
        loader.join();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(loaded[i], nullptr) << names[i];
        EXPECT_EQ(textures_find(cache, path(names[i])), loaded[i]) << names[i];
        EXPECT_EQ(loaded[i]->loaded, 1) << names[i];
        EXPECT_EQ(loaded[i]->width, 8) << names[i];
    }
    // Loaded, they go with the next release of their folder.
    textures_release_prefix(cache, path("room1"));
    for (const char* name : names)
        EXPECT_EQ(textures_find(cache, path(name)), nullptr) << name;
}

TEST_F(TextureCacheTest, FreeingTheCacheEndsLoadsWaitingForTheirUpload) {
    requests_record_main_thread();
    Texture* loaded = reinterpret_cast<Texture*>(1);
    std::thread loader([&] { loaded = textures_get_ex(cache, path("room2/a.png"), true); });
    while (textures_pending_uploads() < 1)
        std::this_thread::yield();
    textures_free(cache);
    cache = nullptr;
    loader.join();
    EXPECT_EQ(loaded, nullptr); // the cache and its textures are gone: nothing to hand out
    EXPECT_EQ(textures_pending_uploads(), 0);
    textures_serve_uploads(); // nothing left that could be written to
}

// Prefetched pictures load as if decoded by the load itself; a listed picture
// that does not decode, or one taken already, falls back to the load's own decode.
TEST_F(TextureCacheTest, PrefetchedPicturesLoadAsTheirOwnDecodeWould) {
    std::FILE* damaged = std::fopen(path("room2/damaged.png").c_str(), "w");
    std::fputs("not a picture", damaged);
    std::fclose(damaged);
    const std::vector<std::string> listed = picture_prefetch_list(path("room1"), false);
    ASSERT_EQ(listed, (std::vector<std::string>{path("room1/a.png"), path("room1/b.png")}));
    std::vector<std::string> deep = picture_prefetch_list(dir.string(), true);
    EXPECT_EQ(deep.size(), 6u) << "the damaged file is listed by its name; reading it tells";
    EXPECT_TRUE(picture_prefetch_list(path("no-such-folder"), true).empty());

    picture_prefetch_start(deep, 2);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    EXPECT_FALSE(picture_prefetch_take(path("room2/damaged.png"), rgba, width, height));
    EXPECT_FALSE(picture_prefetch_take(path("elsewhere.png"), rgba, width, height)) << "not listed";
    // A worker may not have reached it yet: then the caller decodes it itself.
    if (picture_prefetch_take(path("room1/b.png"), rgba, width, height)) {
        EXPECT_EQ(rgba.size(), 8u * 4 * 4);
        EXPECT_EQ(width, 8);
    }
    EXPECT_FALSE(picture_prefetch_take(path("room1/b.png"), rgba, width, height)) << "taken once";

    const Texture* a = textures_get(cache, path("room1/a.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(texture_alpha_at(a, 0, 0), 0);
    EXPECT_EQ(texture_alpha_at(a, 7, 3), 255);
    EXPECT_NE(textures_get(cache, path("room1/b.png")), nullptr) << "decoded again after its take";
    picture_prefetch_finish();
    picture_prefetch_finish(); // twice, and with nothing started, is harmless
    EXPECT_FALSE(picture_prefetch_take(path("room10/a.png"), rgba, width, height));
}

TEST_F(TextureCacheTest, AWrapModeOtherThanClampOrRepeatIsAProgrammingError) {
    Texture* t = textures_get(cache, path("room1/a.png"));
    t->wrap = 2;
    EXPECT_DEATH(texture_use(t), "texture_use");
    t->wrap = 0;
}

TEST(TextureCacheDeath, AMissingPictureEndsTheProgram) {
    gl_backend_set_headless(true);
    TextureCache* cache = textures_new();
    EXPECT_EXIT(textures_get(cache, "share/nowhere/missing.png"), ::testing::ExitedWithCode(255),
                "^ERROR: share/nowhere/missing.png not found.\n$");
    // An empty path names no picture either: the same line and the same end.
    EXPECT_EXIT(textures_get(cache, ""), ::testing::ExitedWithCode(255), "^ERROR:  not found.\n$");
    textures_free(cache);
}
