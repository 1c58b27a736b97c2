// The generated demo data tree: every picture of the catalogue decodes as 32-bit RGBA at its size, the
// cursors and sprites are shapes on nothing, the fonts carry the glyphs the engine draws, the text data is
// copied, and every Ogg file holds the expected streams, durations, loudness and fixed serial numbers.
// Runs in the build folder, where the demo_data target has made share/frostwick/.
#include "catalogue.h"
#include "synth.h"

#include "core/fatal.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/location.h"
#include "world/tags.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace demo;

namespace {

const fs::path ROOT = "share/frostwick";

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface load(const std::string& name) {
    return Surface(IMG_Load((ROOT / name).c_str()));
}

// Alpha of a pixel of a 32-bit surface.
Uint8 alpha_at(SDL_Surface* s, int x, int y) {
    Uint32 p = *(const Uint32*)((const Uint8*)s->pixels + y * s->pitch + x * 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return a;
}

std::vector<unsigned char> read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const PictureSpec& picture(const std::string& name) {
    for (const PictureSpec& p : demo_pictures())
        if (p.name == name) return p;
    throw std::runtime_error("no catalogue entry " + name);
}

} // namespace

TEST(DemoPictures, CatalogueNamesAreUniqueAndCoverTheScreens) {
    std::set<std::string> names;
    for (const PictureSpec& p : demo_pictures())
        EXPECT_TRUE(names.insert(p.name).second) << "twice in the catalogue: " << p.name;
    // A sample from each screen: menu, cursors, settings, panel, diary, loading, profiles, effects.
    for (const char* n :
         {"gui/logos/distributor.png", "gui/menu/menu-item-glow.png", "gui/credits.png",
          "gui/cursors/cursor_dialog.png", "gui/cursors/cursor_frozen_pressed.png", "gui/check_box_mute.png",
          "gui/gameplay/hint_9.png", "gui/gameplay/light-6.png", "gui/diary_6.png", "gui/white.png",
          "gui/profiles/carret.png", "common/circle.png", "gui/gameplay/frost_2.png", "gui/b4.png"})
        EXPECT_EQ(names.count(n), 1u) << n;
    // Ten cursor kinds, all but the dialog cursor with a pressed picture.
    int cursors = 0;
    for (const std::string& n : names)
        cursors += n.rfind("gui/cursors/", 0) == 0;
    EXPECT_EQ(cursors, 19);
    EXPECT_EQ(names.count("gui/cursors/cursor_dialog_pressed.png"), 0u);
}

TEST(DemoPictures, EveryPictureDecodesAsRgbaAtItsSize) {
    for (const PictureSpec& p : demo_pictures()) {
        SCOPED_TRACE(p.name);
        Surface s = load(p.name);
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->format->BitsPerPixel, 32);
        EXPECT_NE(s->format->Amask, 0u) << "no alpha channel";
        EXPECT_EQ(s->w, p.width);
        EXPECT_EQ(s->h, p.height);
    }
}

TEST(DemoPictures, CursorsHaveTheirFigureOnTheCentreAndAVisiblePressedLook) {
    for (const PictureSpec& p : demo_pictures()) {
        if (p.name.rfind("gui/cursors/", 0) != 0 || p.name.find("_pressed") != std::string::npos) continue;
        SCOPED_TRACE(p.name);
        Surface s = load(p.name);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->w, 128);
        ASSERT_EQ(s->h, 128);
        // The hot spot is the centre: the figure's box must contain it, and the corners are empty.
        int x0 = 128, y0 = 128, x1 = -1, y1 = -1;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (alpha_at(s.get(), x, y) > 64)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        EXPECT_LE(x0, 64);
        EXPECT_GE(x1, 64);
        EXPECT_LE(y0, 64);
        EXPECT_GE(y1, 64);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(alpha_at(s.get(), (c & 1) ? 127 : 0, (c & 2) ? 127 : 0), 0);
        if (p.name == "gui/cursors/cursor_dialog.png") continue;
        std::string pressed_name = p.name.substr(0, p.name.size() - 4) + "_pressed.png";
        Surface pressed = load(pressed_name);
        ASSERT_TRUE(pressed) << pressed_name;
        int differing = 0;
        SDL_LockSurface(s.get());
        for (int y = 0; y < 128; ++y)
            differing += std::memcmp((Uint8*)s->pixels + y * s->pitch,
                                     (Uint8*)pressed->pixels + y * pressed->pitch, 128 * 4) != 0;
        EXPECT_GT(differing, 20) << "the pressed picture looks like the normal one";
    }
}

TEST(DemoPictures, GlowsAndSpritesAreShapesOnNothing) {
    // Drawn with additive or alpha blending over the scene: nothing but transparency at the edges.
    for (const PictureSpec& p : demo_pictures()) {
        bool sprite =
            p.name.rfind("common/", 0) == 0 || p.name.find("hint_") != std::string::npos ||
            p.name.find("light-") != std::string::npos || p.name.find("glow") != std::string::npos ||
            p.name.find("highlight") != std::string::npos || p.name.find("_over") != std::string::npos;
        if (!sprite || p.name.find("hint_0") != std::string::npos) continue;
        SCOPED_TRACE(p.name);
        Surface s = load(p.name);
        ASSERT_TRUE(s);
        Uint8 centre = alpha_at(s.get(), s->w / 2, s->h / 2);
        int corners = 0;
        for (int c = 0; c < 4; ++c)
            corners += alpha_at(s.get(), (c & 1) ? s->w - 1 : 0, (c & 2) ? s->h - 1 : 0);
        EXPECT_LT(corners, 4 * 16);
        // Ring-shaped glows are dark in the middle; everything else is lit there.
        if (p.name.find("level_") == std::string::npos && p.name != "common/circle.png" &&
            p.name != "gui/menu/menu-item-glow.png" && p.name != "gui/diary_glow.png") {
            EXPECT_GT(centre, 64);
        }
    }
}

TEST(DemoPictures, FramesLeaveTheirWindowOpen) {
    struct Case {
        const char* name;
        int hole_x, hole_y; // a point that must be see-through
        int rim_x, rim_y;   // a point of the frame itself
    };
    // The close-up frame's window is x 36..636, y 37..487 of the picture (212..812, 159..609 on screen);
    // only its edges may carry a little of the frame's soft shadow.
    const Case cases[] = {
        {"gui/gameplay/frame.png", 336, 262, 20, 262},
        {"gui/gameplay/frame.png", 600, 450, 680, 262},
        {"gui/video_frame.png", 512, 384, 5, 384},
        {"gui/loading_top.png", 128, 32, 8, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = load(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(alpha_at(s.get(), c.hole_x, c.hole_y), 0);
        EXPECT_GT(alpha_at(s.get(), c.rim_x, c.rim_y), 200);
    }
    // Screens that cover everything are opaque.
    for (const char* n : {"gui/fade.png", "gui/black.png", "gui/logos/distributor.png"}) {
        Surface s = load(n);
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(alpha_at(s.get(), s->w / 2, s->h / 2), 255) << n;
        EXPECT_EQ(alpha_at(s.get(), 0, 0), 255) << n;
    }
    EXPECT_EQ(picture("gui/credits.png").height, 4096);
}

TEST(DemoPictures, TheLanternIsDrawnColdUntilItBurns) {
    // The glass of the lantern's picture, a box in the middle of it: mean brightness of its opaque pixels.
    auto glass = [](const std::string& name) {
        Surface s = load(name);
        if (!s) return -1.0;
        const int x0 = s->w * 46 / 128, x1 = s->w * 82 / 128, y0 = s->h * 50 / 128, y1 = s->h * 90 / 128;
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Uint32 p = *(const Uint32*)((const Uint8*)s->pixels + y * s->pitch + x * 4);
                Uint8 r, g, b, a;
                SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
                if (a < 128) continue;
                sum += (r + g + b) / 3.0;
                ++n;
            }
        return n ? sum / n : -1.0;
    };
    const double burning = glass("inventory/burning_lantern.png");
    ASSERT_GT(burning, 0);
    // The empty lantern of the inventory and the one on Grandmother's hook have no flame behind their glass.
    for (const char* empty : {"inventory/lantern.png", "locations/03_grandmothers_room/lantern.png"}) {
        const double cold = glass(empty);
        ASSERT_GT(cold, 0) << empty;
        EXPECT_LT(cold, burning - 80) << empty << " looks lit";
    }
}

TEST(DemoFonts, BothFontsCarryTheGlyphsTheEngineDraws) {
    ASSERT_EQ(TTF_Init(), 0);
    for (const FontSpec& f : engine_fonts()) {
        SCOPED_TRACE(f.name);
        TTF_Font* font = TTF_OpenFont((ROOT / f.name).c_str(), 32);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (Uint32 ch : {Uint32('A'), Uint32('g'), Uint32(0x221A), Uint32(0x2022)})
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << "missing U+" << std::hex << ch;
        EXPECT_EQ(read_all(ROOT / f.name), read_all(f.source)) << "not a copy of " << f.source;
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

TEST(DemoTextData, EveryHandWrittenFileIsCopiedUnchanged) {
    fs::path src = GLIMMER_DEMO_TEXT_DIR;
    if (!fs::is_directory(src)) GTEST_SKIP() << "no demo/data folder";
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().filename() == ".keep") continue;
        fs::path rel = fs::relative(e.path(), src);
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(ROOT / rel));
        EXPECT_EQ(read_all(ROOT / rel), read_all(e.path()));
    }
}

// The template's tree: the engine's own files as the demo has them, its own pictures and film, and
// nothing of the demo's story.
TEST(TemplateData, HoldsTheEnginesOwnFilesAndItsOwnButNoneOfTheStorys) {
    const fs::path templ = "template/share/frostwick";
    std::set<std::string> engine;
    for (const PictureSpec& p : engine_pictures())
        engine.insert(p.name);
    for (const SoundSpec& s : engine_sounds())
        engine.insert(s.name);
    for (const FontSpec& f : engine_fonts())
        engine.insert(f.name);
    for (const std::string& name : engine) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(templ / name));
        EXPECT_EQ(read_all(templ / name), read_all(ROOT / name)) << "not the demo's copy";
    }
    for (const PictureSpec& p : template_pictures())
        EXPECT_TRUE(fs::exists(templ / p.name)) << p.name;
    for (const VideoSpec& v : template_videos())
        EXPECT_TRUE(fs::exists(templ / v.name)) << v.name;
    size_t story = 0;
    for (const PictureSpec& p : demo_pictures()) {
        if (engine.count(p.name)) continue;
        ++story;
        EXPECT_FALSE(fs::exists(templ / p.name)) << "the story's " << p.name;
    }
    EXPECT_GT(story, 50u) << "the story's pictures are counted as the engine's";
}

TEST(DemoTextData, EveryCatalogueItemHasItsPictureAndItsTitle) {
    // The engine ends at start-up on an item without a picture, and shows a bare
    // tag for an item whose title tag has no text.
    std::ifstream catalogue(ROOT / "common/inventory");
    ASSERT_TRUE(catalogue) << "no common/inventory";
    const std::vector<unsigned char> tag_bytes = read_all(ROOT / "common/tags.txt");
    std::istringstream tag_text(std::string(tag_bytes.begin(), tag_bytes.end()));
    std::set<std::string> tags;
    for (std::string line; std::getline(tag_text, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first[0] == '#') tags.insert(first);
    }
    std::string name, title;
    int total = 0, items = 0;
    while (catalogue >> name >> title >> total) {
        ++items;
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(ROOT / "inventory" / (name + ".png")));
        if (title[0] == '#') {
            EXPECT_TRUE(tags.count(title)) << title << " has no text in common/tags.txt";
        }
    }
    EXPECT_GT(items, 0);
}

TEST(DemoTextData, TheDiaryLoadsWithEveryTagAndPictureAndFitsItsPages) {
    // The engine reads the diary at start-up: an unknown type or an empty text ends it, a missing
    // picture too, and a tag without a text would be drawn as the tag itself.
    gl_backend_set_headless(true);
    TextureCache* cache = textures_new();
    textures_set_missing_handler(
        [](const std::string& path) { throw std::runtime_error(path + " not found"); });
    fatal_set_handler([](int status) { throw std::runtime_error("fatal exit " + std::to_string(status)); });
    tags_init((ROOT / "common/tags.txt").string());
    testing::internal::CaptureStderr();
    diary_init((ROOT / "common/diary.txt").string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    int pictures = 0;
    std::set<int> ids;
    diary_for_each([&](DiaryEntry& e) {
        SCOPED_TRACE(e.text);
        ids.insert(e.id);
        pictures += e.type == DIARY_PICTURE;
        EXPECT_NE(e.text[0], '#') << "a tag without a text";
        EXPECT_TRUE(e.section == DIARY_TASKS || e.section == DIARY_NOTES);
        EXPECT_GE(e.page, 1);
        EXPECT_TRUE(e.line >= 0 && e.line < 20);
        ASSERT_NE(e.texture, nullptr);
        // A half of the spread is 360 units wide; lines start at its left edge, titles sit in its middle.
        if (e.type == DIARY_TEXT) {
            EXPECT_LE(e.width, 360.0f);
        }
    });
    EXPECT_GE(diary_count(), 20);
    EXPECT_GE(pictures, 1);
    EXPECT_EQ(ids.size(), 22u);
    diary_release();
    tags_cleanup();
    text_close_fonts();
    textures_free(cache);
}

TEST(DemoTextData, EveryLineOfANoteHasTheColourOfItsFirst) {
    // The diary draws a line's text in its style's colour: the lines of one note (one id in the Notes
    // section) share a style, so a sentence never changes colour halfway.
    std::ifstream diary(ROOT / "common/diary.txt");
    ASSERT_TRUE(diary);
    std::map<int, std::set<int>> styles_of_note;
    for (std::string line; std::getline(diary, line);) {
        std::istringstream words(line);
        std::string marker, type;
        int id = 0, section = 0, page = 0, row = 0, style = 0;
        if (!(words >> marker >> id >> section >> page >> row >> style >> type) || marker[0] != '#') continue;
        if (section == 2 && type == "TEXT" && style != 1) styles_of_note[id].insert(style);
    }
    EXPECT_GE(styles_of_note.size(), 5u);
    for (const auto& [id, styles] : styles_of_note)
        EXPECT_EQ(styles.size(), 1u) << "note " << id << " mixes styles";
}

namespace {

class DemoMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

    struct Streams {
        std::vector<std::string> audio_caps, video_caps;
        int width = 0, height = 0;
        double seconds = 0;
    };

    static Streams discover(const std::string& name) {
        Streams out;
        GError* err = nullptr;
        GstDiscoverer* d = gst_discoverer_new(20 * GST_SECOND, &err);
        EXPECT_NE(d, nullptr);
        if (!d) return out;
        std::string uri = "file://" + fs::absolute(ROOT / name).string();
        GstDiscovererInfo* info = gst_discoverer_discover_uri(d, uri.c_str(), &err);
        if (err) {
            ADD_FAILURE() << name << ": " << err->message;
            g_error_free(err);
        }
        if (info) {
            EXPECT_EQ(gst_discoverer_info_get_result(info), GST_DISCOVERER_OK) << name;
            out.seconds = gst_discoverer_info_get_duration(info) / (double)GST_SECOND;
            GList* streams = gst_discoverer_info_get_stream_list(info);
            for (GList* l = streams; l; l = l->next) {
                GstDiscovererStreamInfo* si = (GstDiscovererStreamInfo*)l->data;
                GstCaps* caps = gst_discoverer_stream_info_get_caps(si);
                gchar* text = caps ? gst_caps_to_string(caps) : g_strdup("");
                std::string s = text;
                g_free(text);
                if (caps) gst_caps_unref(caps);
                if (GST_IS_DISCOVERER_AUDIO_INFO(si)) {
                    out.audio_caps.push_back(s);
                } else if (GST_IS_DISCOVERER_VIDEO_INFO(si)) {
                    out.video_caps.push_back(s);
                    out.width = (int)gst_discoverer_video_info_get_width(GST_DISCOVERER_VIDEO_INFO(si));
                    out.height = (int)gst_discoverer_video_info_get_height(GST_DISCOVERER_VIDEO_INFO(si));
                }
            }
            gst_discoverer_stream_info_list_free(streams);
            gst_discoverer_info_unref(info);
        }
        g_object_unref(d);
        return out;
    }

    // Decodes a Vorbis file to float samples (44.1 kHz stereo).
    static Pcm decode(const std::string& name) {
        Pcm pcm;
        std::string desc = "filesrc location=\"" + (ROOT / name).string() +
                           "\" ! oggdemux ! vorbisdec ! audioconvert ! audioresample ! "
                           "audio/x-raw,format=F32LE,rate=44100,channels=2,layout=interleaved ! "
                           "appsink name=sink sync=false";
        GstElement* pipe = gst_parse_launch(desc.c_str(), nullptr);
        EXPECT_NE(pipe, nullptr);
        if (!pipe) return pcm;
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipe), "sink");
        gst_element_set_state(pipe, GST_STATE_PLAYING);
        while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
            GstBuffer* buf = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (gst_buffer_map(buf, &map, GST_MAP_READ)) {
                const float* f = (const float*)map.data;
                pcm.samples.insert(pcm.samples.end(), f, f + map.size / sizeof(float));
                gst_buffer_unmap(buf, &map);
            }
            gst_sample_unref(sample);
        }
        gst_element_set_state(pipe, GST_STATE_NULL);
        gst_object_unref(sink);
        gst_object_unref(pipe);
        return pcm;
    }
};

} // namespace

TEST_F(DemoMedia, SoundsAreVorbisOfTheirDuration) {
    for (const SoundSpec& s : demo_sounds()) {
        SCOPED_TRACE(s.name);
        Streams st = discover(s.name);
        ASSERT_EQ(st.audio_caps.size(), 1u);
        EXPECT_NE(st.audio_caps[0].find("audio/x-vorbis"), std::string::npos) << st.audio_caps[0];
        EXPECT_TRUE(st.video_caps.empty());
        EXPECT_GE(st.seconds, s.min_seconds);
        EXPECT_LE(st.seconds, s.max_seconds);
    }
    EXPECT_GE(discover("music/background.ogg").seconds, 40.0);
}

TEST_F(DemoMedia, IntroIsTheoraAt1024x768WithVorbisForSevenSeconds) {
    Streams st = discover("videos/intro.ogg");
    ASSERT_EQ(st.video_caps.size(), 1u);
    EXPECT_NE(st.video_caps[0].find("video/x-theora"), std::string::npos) << st.video_caps[0];
    EXPECT_EQ(st.width, 1024);
    EXPECT_EQ(st.height, 768);
    ASSERT_EQ(st.audio_caps.size(), 1u);
    EXPECT_NE(st.audio_caps[0].find("audio/x-vorbis"), std::string::npos) << st.audio_caps[0];
    EXPECT_NEAR(st.seconds, 7.0, 0.25);
}

TEST_F(DemoMedia, ClosingFilmIsTheoraWithSoundForAboutSevenSeconds) {
    Streams st = discover("videos/lanterns.ogg");
    ASSERT_EQ(st.video_caps.size(), 1u);
    EXPECT_NE(st.video_caps[0].find("video/x-theora"), std::string::npos) << st.video_caps[0];
    EXPECT_EQ(st.width, 1024);
    EXPECT_EQ(st.height, 768);
    ASSERT_EQ(st.audio_caps.size(), 1u);
    EXPECT_GE(st.seconds, 6.0);
    EXPECT_LE(st.seconds, 8.0);
}

TEST_F(DemoMedia, EffectsShareOneLoudness) {
    double lo = 1e9, hi = -1e9;
    std::string quietest, loudest;
    for (const SoundSpec& s : demo_sounds()) {
        if (s.name.rfind("effects/", 0) != 0) continue;
        Pcm pcm = decode(s.name);
        ASSERT_FALSE(pcm.samples.empty()) << s.name;
        double db = gated_rms_db(pcm);
        if (db < lo) lo = db, quietest = s.name;
        if (db > hi) hi = db, loudest = s.name;
    }
    EXPECT_LT(hi - lo, 2.0) << quietest << " at " << lo << " dB, " << loudest << " at " << hi << " dB";
}

TEST_F(DemoMedia, MusicLoopsWithoutAJump) {
    // The step from the last sample to the first must look like the steps around it: a seam would be a
    // jump many times larger than the tune's ordinary movement there.
    Pcm pcm = decode("music/background.ogg");
    ASSERT_GT(pcm.samples.size(), 44100u * 2 * 40);
    size_t n = pcm.samples.size();
    double around = 0;
    for (size_t i = 2; i < 4000; i += 2)
        around += std::abs(pcm.samples[i] - pcm.samples[i - 2]) +
                  std::abs(pcm.samples[n - i] - pcm.samples[n - i - 2]);
    around /= 3998;
    double jump = std::abs(pcm.samples[0] - pcm.samples[n - 2]);
    EXPECT_LT(jump, 6 * around + 0.005) << "ordinary step " << around;
    // And the tune is playing at the seam, not silent there.
    double edge = 0;
    for (size_t i = 0; i < 44100; ++i)
        edge += pcm.samples[i] * pcm.samples[i] + pcm.samples[n - 1 - i] * pcm.samples[n - 1 - i];
    EXPECT_GT(std::sqrt(edge / (2 * 44100)), 0.01);
}

TEST(DemoOgg, StreamsHaveFixedSerialsAndValidPages) {
    // Fixed serial numbers keep the files byte-identical from run to run; the checksums must match them.
    auto crc_of = [](const unsigned char* p, size_t n) {
        uint32_t crc = 0;
        for (size_t i = 0; i < n; ++i) {
            crc ^= (uint32_t)p[i] << 24;
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : (crc << 1);
        }
        return crc;
    };
    std::vector<std::string> files;
    for (const SoundSpec& s : demo_sounds())
        files.push_back(s.name);
    for (const VideoSpec& v : demo_videos())
        files.push_back(v.name);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        std::vector<unsigned char> d = read_all(ROOT / f);
        std::set<uint32_t> serials;
        size_t pos = 0;
        while (pos + 27 <= d.size()) {
            ASSERT_EQ(std::memcmp(&d[pos], "OggS", 4), 0) << "at " << pos;
            size_t nseg = d[pos + 26], body = 0;
            for (size_t i = 0; i < nseg; ++i)
                body += d[pos + 27 + i];
            size_t len = 27 + nseg + body;
            ASSERT_LE(pos + len, d.size());
            std::vector<unsigned char> page(d.begin() + pos, d.begin() + pos + len);
            uint32_t stored = page[22] | page[23] << 8 | page[24] << 16 | (uint32_t)page[25] << 24;
            std::fill(page.begin() + 22, page.begin() + 26, 0);
            EXPECT_EQ(crc_of(page.data(), len), stored) << "page at " << pos;
            serials.insert(page[14] | page[15] << 8 | page[16] << 16 | (uint32_t)page[17] << 24);
            pos += len;
        }
        EXPECT_EQ(pos, d.size());
        std::set<uint32_t> expected = {0x476c6d01u};
        if (f.rfind("videos/", 0) == 0) expected.insert(0x476c6d02u);
        EXPECT_EQ(serials, expected);
    }
}

// ---------------------------------------------------------------------------
// The story's locations and scripts, read as the engine reads them.

namespace {

std::string read_text(const fs::path& p) {
    std::vector<unsigned char> bytes = read_all(p);
    return std::string(bytes.begin(), bytes.end());
}

// Every location of the demo: its name (as scripts and portals give it) and its script's text.
std::map<std::string, std::string> story_locations() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(ROOT / "locations")) {
        if (!e.is_regular_file() || e.path().has_extension()) continue;
        fs::path script = e.path();
        script += ".lua";
        out[fs::relative(e.path(), ROOT).string()] = fs::exists(script) ? read_text(script) : "";
    }
    return out;
}

std::set<std::string> matches_of(const std::string& text, const std::regex& re, int group = 0) {
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        out.insert((*it)[group].str());
    return out;
}

// The panel mode a script chooses first (-1 when it chooses none).
int first_mode(const std::string& script) {
    std::smatch m;
    static const std::regex set_mode(R"(set_mode\((\d)\))");
    return std::regex_search(script, m, set_mode) ? std::stoi(m[1].str()) : -1;
}

struct Rect {
    std::string name;
    int kind;
    float x, y, w, h;
};

// Loads a location with the engine's loader (no window, no script run) and lists its interactive objects.
std::vector<Rect> interactive_objects(const std::string& name, bool overlay, bool* complete) {
    TextureCache* cache = textures_new();
    Scene* scene = scene_new(cache, 0);
    auto location = location_new(scene, cache);
    location_load(location.get(), name, false, overlay);
    *complete = location_name(location.get()) == name;
    std::vector<Rect> out;
    for (const auto& o : location->objects)
        if (o->interactive && o->kind != OBJECT_PARTICLES && o->kind != OBJECT_FRAMESEQ)
            out.push_back({o->name, o->kind, o->x, o->y, o->width, o->height});
    location_clear(location.get());
    location_free(std::move(location));
    scene_free(scene);
    textures_free(cache);
    return out;
}

} // namespace

TEST(DemoStory, ObjectsAreBigEnoughAndClearOfThePanel) {
    // A player (and the autopilot) must be able to hit every hot spot, and nothing to click may hide
    // under the panel: the bottom strip in every mode, the list in the hidden-object mode, the minigame's
    // strip at the top in mode 3.
    gl_backend_set_headless(true);
    textures_set_missing_handler(
        [](const std::string& path) { throw std::runtime_error(path + " not found"); });
    const auto locations = story_locations();
    std::set<std::string> overlays;
    static const std::regex sub_call(R"(sub\("([^"]+)\"\))");
    for (const auto& [name, script] : locations)
        for (const std::string& o : matches_of(script, sub_call, 1))
            overlays.insert(o);
    ASSERT_FALSE(overlays.empty());
    size_t checked = 0;
    for (const auto& [name, script] : locations) {
        SCOPED_TRACE(name);
        const int mode = first_mode(script);
        bool complete = false;
        const std::vector<Rect> objects = interactive_objects(name, overlays.count(name) > 0, &complete);
        EXPECT_TRUE(complete) << "the load stopped";
        if (mode == 0) continue; // the menu's street offers nothing to click (TheMenusStreetOffersNoClick)
        const float least = mode == 2 ? 40 : 60, floor = mode == 2 ? 180 : 128,
                    ceiling = mode == 3 ? 604 : 768;
        checked += objects.size();
        for (const Rect& r : objects) {
            SCOPED_TRACE(r.name);
            EXPECT_GE(std::min(r.w, r.h), least);
            EXPECT_GE(r.y - r.h / 2, floor) << "under the panel";
            EXPECT_LE(r.y + r.h / 2, ceiling) << "under the minigame's strip";
            EXPECT_GE(r.x - r.w / 2, 0);
            EXPECT_LE(r.x + r.w / 2, 1024);
            if (overlays.count(name) && r.kind != OBJECT_PORTAL) {
                EXPECT_TRUE(r.x > 212 && r.x < 812 && r.y > 159 && r.y < 609)
                    << "outside the close-up's window";
            }
        }
    }
}

TEST(DemoStory, TheMenusStreetOffersNoClick) {
    // The menu takes every click over its live background, so no object there may show a cursor that
    // promises one.
    gl_backend_set_headless(true);
    bool complete = false;
    const std::vector<Rect> objects =
        interactive_objects("locations/00_menu_background/menu_background", false, &complete);
    EXPECT_TRUE(complete);
    for (const Rect& r : objects)
        ADD_FAILURE() << r.name << " changes the cursor under the menu";
}

TEST(DemoStory, EveryTagSoundVideoAndPictureAScriptNamesExists) {
    const std::string tag_text = read_text(ROOT / "common/tags.txt");
    const std::set<std::string> tags = matches_of(tag_text, std::regex(R"((?:^|\n)(#[A-Za-z0-9_]+))"), 1);
    static const std::regex tag(R"("(#[A-Z][A-Z0-9_]*)\")");
    static const std::regex media(R"("((?:effects|videos)/[^"]+\.ogg)\")");
    static const std::regex picture(R"("([^"]+\.png)\")");
    static const std::regex folder(R"(preloader_add\("([^"]+)\"\))");
    int tags_used = 0, media_used = 0;
    for (const auto& [name, script] : story_locations()) {
        SCOPED_TRACE(name);
        for (const std::string& t : matches_of(script, tag, 1)) {
            ++tags_used;
            EXPECT_TRUE(tags.count(t)) << t << " has no text in common/tags.txt";
        }
        for (const std::string& m : matches_of(script, media, 1)) {
            ++media_used;
            EXPECT_TRUE(fs::exists(ROOT / m)) << m;
        }
        for (const std::string& p : matches_of(script, picture, 1))
            EXPECT_TRUE(fs::exists(ROOT / p)) << p;
        for (const std::string& f : matches_of(script, folder, 1))
            EXPECT_TRUE(fs::is_directory(ROOT / f)) << f;
    }
    EXPECT_GT(tags_used, 30);
    EXPECT_GT(media_used, 5);
    // The engine's own names are passed without a tag sign to dialog(): a portrait for each character.
    static const std::regex character(R"(dialog\("([a-z_]+)\")");
    for (const auto& [name, script] : story_locations())
        for (const std::string& c : matches_of(script, character, 1))
            EXPECT_TRUE(fs::exists(ROOT / "characters" / (c + ".png"))) << name << ": " << c;
}

TEST(DemoStory, TheHiddenObjectSceneFitsTheListAndTheFoundBits) {
    // Sixteen names fit the list and the 64 found bits, four instances each; the scene has at least ten
    // names, some with several instances, and its found-bits variable starts with every bit set.
    const std::string script = read_text(ROOT / "locations/02_bedroom_search/bedroom_search.lua");
    static const std::regex entry(R"(key = "(#HO_[A-Z_]+)\"(?:, count = (\d))?)");
    std::map<std::string, int> counts;
    for (std::sregex_iterator it(script.begin(), script.end(), entry), end; it != end; ++it)
        counts[(*it)[1].str()] = (*it)[2].matched ? std::stoi((*it)[2].str()) : 1;
    EXPECT_GE(counts.size(), 10u);
    EXPECT_LE(counts.size(), 16u);
    int several = 0;
    for (const auto& [key, count] : counts) {
        EXPECT_TRUE(count >= 1 && count <= 4) << key;
        several += count > 1;
    }
    EXPECT_GE(several, 2);
    EXPECT_NE(read_text(ROOT / "common/variables").find("INTEGER ho_bedroom_found = -1"), std::string::npos);
}

TEST(DemoStory, AlphaMasksAnswerHitTestsAsTheDecodedPicturesDo) {
    // Object pictures keep only an alpha mask once uploaded; every pixel's
    // alpha must be the one the picture file holds.
    gl_backend_set_headless(true);
    textures_set_missing_handler(
        [](const std::string& path) { throw std::runtime_error(path + " not found"); });
    size_t pictures = 0;
    for (const auto& [name, script] : story_locations()) {
        SCOPED_TRACE(name);
        TextureCache* cache = textures_new();
        Scene* scene = scene_new(cache, 0);
        auto location = location_new(scene, cache);
        location_load(location.get(), name, false, false);
        std::set<const Texture*> seen;
        for (const auto& o : location->objects) {
            const Texture* texture = o->quad ? static_cast<Texture*>(o->quad->texture) : nullptr;
            // A video's frame is no picture (it has no file): it is never hit-tested by alpha.
            if (!texture || texture->source.empty() || !seen.insert(texture).second) continue;
            SCOPED_TRACE(texture->source);
            EXPECT_TRUE(texture->pixels.empty()) << "the bytes stay after the upload";
            EXPECT_TRUE(texture->opaque || texture->alpha_mask.load()) << "no mask made at the load";
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            EXPECT_TRUE(textures_decode(texture->source, rgba, w, h));
            size_t differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += texture_alpha_at(texture, x, y) != rgba[(size_t(y) * w + x) * 4 + 3];
            EXPECT_EQ(differing, 0u);
            ++pictures;
        }
        location_clear(location.get());
        location_free(std::move(location));
        scene_free(scene);
        textures_free(cache);
    }
    EXPECT_GT(pictures, 20u);
}
