// The location loader: the end of a file in each parser state, case rules,
// every kind of message and whether it stops the load, the overlay shift,
// SCROLLED_SCREEN, close-ups, descriptions, frame sequences, random sway
// phases, clearing, the picture prefetch and refused long tokens.
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "world/location.h"
#include "world_fixture.h"

#include <cstdlib>
#include <thread>

namespace {
using world_test::DataTree;

class LocationLoader : public DataTree {
protected:
    // The picture p.png, sized 4 by 4, is created in the data tree before the location exists, so
    // every test can name it after TEXTURE, INSPECT or DESCRIPTION without the load failing.
    void SetUp() override {
        DataTree::SetUp();
        picture("p.png", 4, 4);
        location = location_new(scene, cache);
    }
    // The location is cleared before it is released, and both happen before the data tree is torn
    // down, so its scene nodes and cached textures go while the scene and cache they belong to
    // still exist.
    void TearDown() override {
        location_clear(location.get());
        location.reset();
        DataTree::TearDown();
    }
    // Loads text as location "t" and returns what it printed on standard error.
    std::string load(const std::string& text, bool overlay = false) {
        data("t", text);
        testing::internal::CaptureStderr();
        // The third argument is always false here, and the fourth selects the overlay load that
        // the overlay tests check.
        location_load(location.get(), "t", false, overlay);
        return testing::internal::GetCapturedStderr();
    }
    LocationObject* find(const char* name) { return location_find(location.get(), name); }
    // The location takes the name "t" only when its load reaches the end. Tests that load more
    // than once clear location->name first, so an earlier success cannot make a stopped load look
    // complete.
    bool completed() { return location_name(location.get()) == "t"; }

    std::unique_ptr<Location> location;
};

// Each case pairs a file text with the exact standard error it produces and with whether the load
// still completes.
struct EndCase {
    const char* text;
    const char* messages;
    bool completes;
};

TEST_F(LocationLoader, EndOfFileInEachParserState) {
    // With "Z 1" the newline decides the message: at the very end it is a warning, while after a
    // newline the parser wants another identifier and reports an error. "STATIC a" followed by a
    // newline stops the load with no message at all.
    const EndCase cases[] = {
        {"STATIC a BEGIN END", "", true},
        {"STATIC a BEGIN END\n", "", true},
        {"STATIC a BEGIN Z 1", "WARNING: t: unexpected end of file.\n", false},
        {"STATIC a BEGIN Z 1\n", "ERROR: t: identifier expected.\n", false},
        {"STATIC a", "WARNING: t: unexpected end of file.\n", false},
        {"STATIC a\n", "", false},
        {"STATIC a FOO END", "ERROR: t: unexpected token FOO. BEGIN expected.\n", false},
        {"STATIC a BEGIN END STATIC", "", true}, // a lone type word ends the file quietly
        {"", "", true},
    };
    for (const EndCase& c : cases) {
        // Both the objects and the name are reset for each case, so every case starts from an
        // empty location that has not completed.
        location_clear(location.get());
        location->name.clear();
        EXPECT_EQ(load(c.text), c.messages) << c.text;
        EXPECT_EQ(completed(), c.completes) << c.text;
    }
}

// A file that does not exist is not an error: no message is printed, the name is still taken, and
// no objects are read.
TEST_F(LocationLoader, MissingFileGivesAnEmptyCompleteLocation) {
    testing::internal::CaptureStderr();
    location_load(location.get(), "nowhere/none", false, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(location_name(location.get()), "nowhere/none");
    EXPECT_EQ(location_object_count(location.get()), 0u);
}

// Keywords and enum words match in any case, but object names keep their case: "Lamp" is found and
// "lamp" is not. ADDITIVE gives blend 1 and LEFT gives direction 2. Texture names are looked up
// under the share/frostwick/ prefix.
TEST_F(LocationLoader, KeywordsInAnyCaseNamesAsWritten) {
    EXPECT_EQ(load("static Lamp begin position 10 20 Size 30 40 cursor hand z 2 "
                   "texture p.png blending additive on_click Use_Lamp end\n"
                   "Portal Door Begin direction left destination rooms/Hall End\n"),
              "");
    LocationObject* lamp = find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(find("lamp"), nullptr);
    EXPECT_EQ(lamp->cursor, CURSOR_HAND);
    EXPECT_FLOAT_EQ(lamp->depth, 2.0f);
    EXPECT_FLOAT_EQ(lamp->x, 10.0f);
    EXPECT_FLOAT_EQ(lamp->height, 40.0f);
    EXPECT_EQ(lamp->quad->blend, 1);
    EXPECT_EQ(lamp->on_click, "Use_Lamp");
    EXPECT_EQ(lamp->quad->texture, textures_find(cache, "share/frostwick/p.png"));
    EXPECT_EQ(find("Door")->direction, 2);
    EXPECT_EQ(find("Door")->destination, "rooms/Hall");
}

// A FRAMESEQ reference finds its target in any case ("seq" finds "Seq"). It does so only if the
// sequence was declared earlier, and a missing one is reported without stopping the load. A found
// link points both ways and makes its owner interactive; an unresolved one leaves the owner
// non-interactive.
TEST_F(LocationLoader, FrameSequenceMustBeDeclaredBeforeAndIsFoundInAnyCase) {
    EXPECT_EQ(load("FRAMESEQ Seq BEGIN END\n"
                   "STATIC early BEGIN FRAMESEQ seq END\n"
                   "STATIC late BEGIN FRAMESEQ Later END\n"
                   "FRAMESEQ Later BEGIN END\n"),
              "ERROR: t: object Later not found.\n");
    EXPECT_TRUE(completed());
    EXPECT_EQ(find("early")->frame_sequence.load(), find("Seq"));
    EXPECT_EQ(find("Seq")->owner.load(), find("early"));
    EXPECT_EQ(find("early")->interactive, 1);
    EXPECT_EQ(find("late")->frame_sequence.load(), nullptr);
    EXPECT_EQ(find("late")->interactive, 0);
}

// A second ON_CLICK is reported but the load goes on, keeping the first handler. A second INSPECT
// stops the load, so "c", which comes after it, is never read.
TEST_F(LocationLoader, SecondInspectStopsSecondOnClickKeepsTheFirst) {
    EXPECT_EQ(load("STATIC a BEGIN ON_CLICK first ON_CLICK second END\n"),
              "ERROR: t: only one ON_CLICK handler is allowed.\n");
    EXPECT_TRUE(completed());
    EXPECT_EQ(find("a")->on_click, "first");

    location->name.clear();
    EXPECT_EQ(load("STATIC b BEGIN INSPECT p.png INSPECT p.png END\nSTATIC c BEGIN END\n"),
              "ERROR: t: only one INSPECT entry allowed.\n");
    EXPECT_FALSE(completed());
    ASSERT_NE(find("b"), nullptr); // objects read before the stop stay
    EXPECT_EQ(find("c"), nullptr);
    Quad* close_up = find("b")->close_up;
    ASSERT_NE(close_up, nullptr);
    EXPECT_TRUE(quad_is_hidden(close_up));
    EXPECT_FLOAT_EQ(close_up->x, 400.0f);
    EXPECT_FLOAT_EQ(close_up->width, 800.0f);
    EXPECT_FLOAT_EQ(close_up->depth, 1.0f);
    EXPECT_EQ(find("b")->inspect, 1);
}

// The same text is loaded once as a main location and once as an overlay.
TEST_F(LocationLoader, OverlayShiftsStaticParticlesAndFrameSequencesOnly) {
    const char* text = "STATIC s BEGIN POSITION 10 20 ANIMATION SINESHAKE 1 2 3 END\n"
                       "PARTICLES p BEGIN POSITION 10 20 END\n"
                       "FRAMESEQ f BEGIN POSITION 10 20 END\n"
                       "PORTAL d BEGIN POSITION 10 20 END\n"
                       "ITEM i BEGIN POSITION 10 20 END\n";
    for (bool overlay : {false, true}) {
        EXPECT_EQ(load(text, overlay), "");
        // In the overlay pass, STATIC, PARTICLES and FRAMESEQ positions are moved by 212 and 159,
        // while PORTAL and ITEM positions are not.
        const float dx = overlay ? 212 : 0, dy = overlay ? 159 : 0;
        for (const char* shifted : {"s", "p", "f"}) {
            EXPECT_FLOAT_EQ(find(shifted)->x, 10 + dx) << shifted;
            EXPECT_FLOAT_EQ(find(shifted)->y, 20 + dy) << shifted;
        }
        EXPECT_FLOAT_EQ(find("p")->system->x, 10 + dx);
        EXPECT_FLOAT_EQ(find("s")->quad->p1, 1 + dx); // the sway amplitude is shifted too
        for (const char* fixed : {"d", "i"}) {
            EXPECT_FLOAT_EQ(find(fixed)->x, 10) << fixed;
            EXPECT_FLOAT_EQ(find(fixed)->quad->y, 20) << fixed;
        }
        // Overlay STATIC quads are hidden while loading and shown at the end.
        EXPECT_FALSE(quad_is_hidden(find("s")->quad));
    }
}

TEST_F(LocationLoader, OverlayStaticQuadsStayHiddenWhenTheLoadStops) {
    // The text ends right after "Z" and a newline, so the load stops before END. The quad that was
    // hidden for the overlay is never shown.
    load("STATIC s BEGIN POSITION 1 2 Z\n", true);
    EXPECT_TRUE(quad_is_hidden(find("s")->quad));
}

// Every quad of an overlay load is held, including close-ups and descriptions, and so is each
// particle system. location_reveal releases the hold, but it does not undo a hide that came from
// location_set_enabled.
TEST_F(LocationLoader, AnOverlayIsHeldBackUntilRevealedAndKeepsWhatItsScriptHid) {
    const char* text = "STATIC s BEGIN POSITION 10 20 INSPECT p.png END\n"
                       "PARTICLES p BEGIN POSITION 10 20 END\n"
                       "PORTAL d BEGIN POSITION 10 20 END\n"
                       "ITEM i BEGIN POSITION 10 20 DESCRIPTION p.png END\n";
    EXPECT_EQ(load(text, true), "");
    location_set_enabled(location.get(), "i", false); // what its location_init may do
    LocationObject *s = find("s"), *p = find("p"), *d = find("d"), *i = find("i");
    for (Quad* quad : {s->quad, s->close_up, d->quad, i->quad, i->description})
        EXPECT_EQ(quad->held, 1);
    EXPECT_EQ(p->system->held, 1);
    location_reveal(location.get());
    for (Quad* quad : {s->quad, s->close_up, d->quad, i->quad, i->description})
        EXPECT_EQ(quad->held, 0);
    EXPECT_EQ(p->system->held, 0);
    EXPECT_EQ(i->quad->skipped, 1); // the script's hide stands

    EXPECT_EQ(load(text, false), ""); // the main location is drawn as it loads
    EXPECT_EQ(find("d")->quad->held, 0);
}

TEST_F(LocationLoader, SineShakedObjectsSwayOutOfStep) {
    // A fixed seed makes the random phases, and so this test, the same on every run.
    std::srand(7);
    EXPECT_EQ(load("STATIC a BEGIN POSITION 100 100 ANIMATION SINESHAKED 10 0 2 END\n"
                   "STATIC b BEGIN POSITION 200 100 ANIMATION SINESHAKED 10 0 2 END\n"
                   "STATIC c BEGIN POSITION 300 100 ANIMATION SINESHAKED 10 0 2 END\n"),
              "");
    float phase[3];
    int i = 0;
    for (const char* name : {"a", "b", "c"}) {
        Quad* quad = find(name)->quad;
        EXPECT_GE(quad->progress, 0.0f) << name;
        EXPECT_LE(quad->progress, 1.0f) << name;
        // Each quad is stepped by the same 0.03 s, so distinct progress values afterwards show
        // that the phases really differ.
        quad_anim_step(quad, 0.03f, 0, 0); // one frame on, each is still at its own phase
        phase[i++] = quad->progress;
    }
    EXPECT_NE(phase[0], phase[1]);
    EXPECT_NE(phase[1], phase[2]);
    EXPECT_NE(phase[0], phase[2]);
}

// SCROLLED_SCREEN rescales only the object's x when POSITION came before it: 512 becomes 256 in
// this case. The quad keeps x 512 and gains scroll data. When SCROLLED_SCREEN comes first, the
// later POSITION is kept as written.
TEST_F(LocationLoader, ScrolledScreenScalesOnlyAPositionReadBefore) {
    EXPECT_EQ(load("STATIC before BEGIN SCROLLED_SCREEN 2048 POSITION 512 384 END\n"
                   "STATIC after BEGIN POSITION 512 384 SCROLLED_SCREEN 2048 END\n"),
              "");
    EXPECT_FLOAT_EQ(find("before")->x, 512.0f);
    EXPECT_FLOAT_EQ(find("after")->x, 256.0f);
    EXPECT_FLOAT_EQ(find("after")->quad->x, 512.0f); // the picture itself is not moved
    EXPECT_EQ(find("after")->quad->scroll, 1);
    EXPECT_FLOAT_EQ(find("after")->quad->scroll_width, 2048.0f);
    EXPECT_FLOAT_EQ(find("after")->scroll_height, 768.0f);
}

TEST_F(LocationLoader, AlphaWithTwoNumbersWarnsAboutTheSecond) {
    // ALPHA reads one number, so the second number is read as the next variable name and draws the
    // unknown-variable warning.
    EXPECT_EQ(load("STATIC a BEGIN ALPHA 0.5 0.7 END\n"), "WARNING: t: unknown variable '0.7'.\n");
    EXPECT_FLOAT_EQ(find("a")->quad->alpha, 0.5f);
}

TEST_F(LocationLoader, DescriptionsLineUpAlongTheBottom) {
    EXPECT_EQ(load("ITEM a BEGIN DESCRIPTION p.png END ITEM b BEGIN DESCRIPTION p.png END\n"
                   "ITEM c BEGIN DESCRIPTION p.png END\n"),
              "");
    // Description quads are placed in a row that starts at x 128 and moves 128 per item, so a, b
    // and c get 128, 256 and 384, all at y 64.
    float x = 128;
    for (const char* name : {"a", "b", "c"}) {
        Quad* d = find(name)->description;
        EXPECT_FLOAT_EQ(d->x, x) << name;
        EXPECT_FLOAT_EQ(d->y, 64.0f);
        EXPECT_FLOAT_EQ(d->width, 128.0f);
        x += 128;
    }
    // Clearing starts the row again.
    load("ITEM z BEGIN DESCRIPTION p.png END\n");
    // A fresh load puts "z" back at 128 instead of continuing the row at 512.
    EXPECT_FLOAT_EQ(find("z")->description->x, 128.0f);
}

// The field stops is true when the message ends the load, and false when parsing continues to a
// complete location.
struct MessageCase {
    const char* text;
    const char* message;
    bool stops;
};

TEST_F(LocationLoader, MessagesAndWhetherTheyStopTheLoad) {
    const MessageCase cases[] = {
        {"STATIC a BEGIN Z x END", "ERROR: t: float value expected.\n", true},
        {"STATIC a BEGIN POSITION 1 END", "ERROR: t: 2d vector expected.\n", true},
        {"PORTAL a BEGIN POSITION 1 END", "ERROR: t: 2D vector expected.\n", true},
        {"STATIC a BEGIN SIZE x END", "ERROR: t: 2D vector expected.\n", true},
        {"STATIC a BEGIN TEXTURE", "ERROR: t: file name expected.\n", true},
        {"STATIC a BEGIN BLENDING SOFT END", "ERROR: t: ALPHA or ADDITIVE expected.\n", false},
        {"STATIC a BEGIN CURSOR ARROW END", "ERROR: t: REGULAR, HAND, MAGNIFIER or EYE expected.\n", false},
        {"STATIC a BEGIN CURSOR", "ERROR: t: HAND, MAGNIFIER, DIALOG or EYE expected.\n", true},
        {"STATIC a BEGIN ANIMATION", "ERROR: t: animation name expected.\n", true},
        {"STATIC a BEGIN ANIMATION WOBBLE END", "ERROR: t: unknown animation name: WOBBLE.\n", false},
        {"STATIC a BEGIN ANIMATION LINEAR 1 2 END", "ERROR: t: angle, speed and animation time expected.\n",
         true},
        {"STATIC a BEGIN ANIMATION SINEALPHA 1 END", "ERROR: t: min, max and period expected.\n", true},
        {"STATIC a BEGIN ANIMATION SINESHAKED 1 END", "ERROR: t: X, Y and period expected.\n", true},
        {"STATIC a BEGIN ANIMATION ROTATION END", "ERROR: t: float value expected.\n", true},
        {"STATIC a BEGIN ANIMATION FRAME 1 2 3 END", "ERROR: t: shift, length, period and fade expected.\n",
         true},
        {"STATIC a BEGIN ON_CLICK", "ERROR: t: function name expected.\n", true},
        {"STATIC a BEGIN SCROLLED_SCREEN wide END", "ERROR: t: integer expected.\n", true},
        {"STATIC a BEGIN FRAMESEQ", "ERROR: t: object name expected.\n", true},
        {"STATIC a BEGIN GLOW END", "WARNING: t: unknown variable 'GLOW'.\n", false},
        {"PORTAL a BEGIN DIRECTION UP END", "ERROR: t: FORWARD, RIGHT, LEFT or BACKWARD expected.\n", false},
        {"PORTAL a BEGIN DESTINATION", "ERROR: t: file name expected.\n", true},
        {"PORTAL a BEGIN GLOW END", "WARNING: t: unknolocationwn variable 'GLOW'.\n", false},
        {"ITEM a BEGIN GLOW END", "WARNING: t: unknown variable 'GLOW'.\n", false},
        {"ITEM a BEGIN DESCRIPTION", "ERROR: t: file name expected.\n", true},
        {"PARTICLES a BEGIN EMISSION_SPEED 1 END", "ERROR: t: range expected.\n", true},
        {"PARTICLES a BEGIN PARTICLES_COLOR #ffffff END", "ERROR: t: two colors expected.\n", true},
        {"PARTICLES a BEGIN PARTICLES_COLOR red blue END", "ERROR: t: two colors expected.\n", true},
        {"PARTICLES a BEGIN SHAPE SQUARE END", "ERROR: t: CIRCLE or ELLIPSE expected.\n", false},
        {"PARTICLES a BEGIN PARTICLES_LIFETIME 2 1 END", "ERROR: t: incorrect lifetime value.\n", false},
        {"PARTICLES a BEGIN PARTICLES_LIFETIME 0 1 END", "ERROR: t: incorrect lifetime value.\n", false},
        {"PARTICLES a BEGIN GLOW END", "WARNING: t: unknown variable 'GLOW'.\n", false},
        {"FRAMESEQ a BEGIN CYCLES x END", "ERROR: t: integer value expected.\n", true},
        {"FRAMESEQ a BEGIN SHOW_OWNER MAYBE END", "ERROR: t: TRUE or FALSE expected.\n", false},
        {"FRAMESEQ a BEGIN GLOW END", "WARNING: t: unknown variable 'GLOW'.\n", false},
        {"PRELOAD a BEGIN TEXTURE", "ERROR: t: file name expected.\n", true},
        {"PRELOAD a BEGIN GLOW 1 2 TEXTURE p.png END", "", false},
        {"LAMP a BEGIN Z 1 GLOW x END", "WARNING: t: unknown object type LAMP.\n", false},
    };
    for (const MessageCase& c : cases) {
        location->name.clear();
        // Each text gets a trailing newline, so the message comes from the token under test rather
        // than from the end-of-file warning that EndCase covers.
        EXPECT_EQ(load(std::string(c.text) + "\n"), c.message) << c.text;
        EXPECT_EQ(completed(), !c.stops) << c.text;
    }
}

// The colors are read as hex: #ff8000 gives start_g 128/255, and #0000FF gives end_b 1. SHAPE
// circle maps to SHAPE_RING. The system is prefilled with particles when END is reached.
TEST_F(LocationLoader, ParticlesGetTheirSettingsAndPrefill) {
    EXPECT_EQ(load("PARTICLES snow BEGIN Z 3 POSITION 100 200 SIZE 50 60 TEXTURE p.png EMISSION_ANGLE 270 "
                   "EMISSION_SPREAD 30 EMISSION_SPEED 10 20 EMISSION_INTERVAL 0.1 0.2 BLENDING ADDITIVE "
                   "PARTICLES_ALPHA 1 0 PARTICLES_COLOR #ff8000 #0000FF PARTICLES_SIZE 4 8 SHAPE circle "
                   "PARTICLES_ROTATION_SPEED -5 5 PARTICLES_LIFETIME 1 2 END\n"),
              "");
    ParticleSystem* s = find("snow")->system;
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->depth, 3);
    EXPECT_FLOAT_EQ(s->height, 60);
    EXPECT_FLOAT_EQ(s->angle, 270);
    EXPECT_FLOAT_EQ(s->interval_max, 0.2f);
    EXPECT_EQ(s->blend, 1);
    EXPECT_FLOAT_EQ(s->start_r, 1.0f);
    EXPECT_FLOAT_EQ(s->start_g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(s->end_b, 1.0f);
    EXPECT_EQ(s->shape, SHAPE_RING);
    EXPECT_FLOAT_EQ(s->spin_min, -5);
    EXPECT_EQ(find("snow")->interactive, 1);
    EXPECT_GT(s->count, 0); // prefilled at END
}

TEST_F(LocationLoader, LongTokensAndPathsAreRefused) {
    const std::string long_word(256, 'x');
    // "share/frostwick/" has 16 characters, so fits has 239. Adding "z" makes the full path 16 +
    // 239 + 1 = 256 characters, one more than the limit, while the token itself stays short enough
    // to pass.
    const std::string fits(255 - std::string("share/frostwick/").size(), 'y');
    struct {
        std::string text, message;
    } cases[] = {
        {"STATIC " + long_word + " BEGIN END\n", "ERROR: t: token longer than 255 characters.\n"},
        {"STATIC a BEGIN ON_CLICK " + long_word + " END\n", "ERROR: t: token longer than 255 characters.\n"},
        {"STATIC a BEGIN TEXTURE " + fits + "z END\n",
         "ERROR: t: path longer than 255 characters: share/frostwick/" + fits + "z.\n"},
    };
    // Each refusal stops the load.
    for (auto& c : cases) {
        location->name.clear();
        EXPECT_EQ(load(c.text), c.message);
        EXPECT_FALSE(completed());
    }
}

// The PRELOAD object is read without adding a scene node. Clearing removes every node, every
// object and any shown close-up.
TEST_F(LocationLoader, ClearRemovesEveryNodeAndStopsFrameWorkers) {
    EXPECT_EQ(
        load("STATIC a BEGIN INSPECT p.png END ITEM b BEGIN DESCRIPTION p.png END PARTICLES c BEGIN END "
             "FRAMESEQ d BEGIN TEXTURE p.png INTERVAL 100 END PORTAL e BEGIN END PRELOAD f BEGIN END\n"),
        "");
    EXPECT_EQ(scene_nodes(), 7u); // a, its close-up, b, its description, c, d, e
    location_clear(location.get());
    EXPECT_EQ(scene_nodes(), 0u);
    EXPECT_EQ(location_object_count(location.get()), 0u);
    EXPECT_EQ(location->shown_close_up, nullptr);
}

// Both TEXTURE lines add a frame, and the sequence's quad ends up hidden and holding the last
// picture. CYCLES is stored as int16_t, so 70000 becomes 70000 - 65536 = 4464.
TEST_F(LocationLoader, FrameSequenceRecordsItsFrames) {
    picture("f1.png", 2, 2);
    picture("f2.png", 2, 2);
    EXPECT_EQ(
        load(
            "FRAMESEQ s BEGIN TEXTURE f1.png TEXTURE f2.png CYCLES 70000 INTERVAL 0.5 SHOW_OWNER true END\n"),
        "");
    LocationObject* s = find("s");
    EXPECT_EQ(s->frame_count, 2);
    EXPECT_EQ(s->frames.size(), 2u);
    EXPECT_EQ(s->cycles, static_cast<int16_t>(70000)); // kept in 16 bits
    EXPECT_EQ(s->show_owner, 1);
    EXPECT_TRUE(quad_is_hidden(s->quad));
    EXPECT_EQ(s->quad->texture, textures_find(cache, "share/frostwick/f2.png"));
}

// The prefetch decodes on workers, yet the load is the serial one: same
// objects, same messages, pictures cached only as far as the parser got.
TEST_F(LocationLoader, ParallelLoadMatchesSerialLoad) {
    // Each of the 12 STATIC objects names its own picture and then GLOW, so each object adds one
    // warning.
    std::string text;
    for (int i = 0; i < 12; ++i) {
        // Each picture gets a fourth argument that differs by i.
        picture("pic" + std::to_string(i) + ".png", 64, 48, 0x204080FF + i);
        text += "STATIC s" + std::to_string(i) + " BEGIN TEXTURE pic" + std::to_string(i) + ".png GLOW END\n";
    }
    // Reading stops at "Z x", so "after" is never read and pic_never.png is never asked for. The
    // 13 objects are s0 to s11 plus bad.
    text += "STATIC bad BEGIN Z x END STATIC after BEGIN TEXTURE pic_never.png END\n";
    std::string messages[2];
    for (int workers : {0, 2}) {
        // One pass uses 0 workers and the other uses 2, and the texture cache is emptied under the
        // prefix first, so both passes decode their pictures anew.
        location_set_decode_workers(workers);
        location_clear(location.get());
        textures_release_prefix(cache, "share/frostwick");
        messages[workers ? 1 : 0] = load(text);
        EXPECT_EQ(location_object_count(location.get()), 13u);
        EXPECT_EQ(find("s11")->quad->texture, textures_find(cache, "share/frostwick/pic11.png"));
        EXPECT_EQ(find("s11")->quad->texture.get()->width, 64);
    }
    // The worker setting is reset to -1 before the two passes' messages are compared.
    location_set_decode_workers(-1);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_NE(messages[0].find("WARNING: t: unknown variable 'GLOW'.\n"), std::string::npos);
}

using LocationLoaderDeathTest = LocationLoader;
TEST_F(LocationLoaderDeathTest, MissingPictureEndsTheGameAfterTheEarlierMessages) {
    // The threadsafe style runs the death test in a fresh run of the binary, so threads already
    // started by the parent are not copied into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    data("t", "STATIC a BEGIN GLOW TEXTURE missing.png END\n");
    // The exit code 255 and the message order show that the warning for GLOW is printed before the
    // missing picture ends the process.
    EXPECT_EXIT(location_load(location.get(), "t", false, false), testing::ExitedWithCode(255),
                "WARNING: t: unknown variable 'GLOW'.\nERROR: share/frostwick/missing.png not found.\n");
}
} // namespace

// location_picture_paths collects the names that follow TEXTURE, INSPECT and DESCRIPTION in any
// case, with the prefix added. Each path appears once, in order of first appearance, so p.png is
// listed only once. A trailing TEXTURE with no name adds nothing, and a missing file gives an
// empty list.
TEST_F(LocationLoader, PicturePathsAreThoseAfterTextureInspectAndDescriptionOnceEach) {
    data("t", "STATIC a BEGIN TEXTURE p.png INSPECT rooms/b.png END\n"
              "ITEM i BEGIN texture rooms/c.png Description rooms/d.png END\n"
              "FRAMESEQ f BEGIN TEXTURE p.png TEXTURE rooms/e.png END PRELOAD x BEGIN TEXTURE");
    EXPECT_EQ(location_picture_paths("t"),
              (std::vector<std::string>{"share/frostwick/p.png", "share/frostwick/rooms/b.png",
                                        "share/frostwick/rooms/c.png", "share/frostwick/rooms/d.png",
                                        "share/frostwick/rooms/e.png"}));
    EXPECT_TRUE(location_picture_paths("nowhere/none").empty());
}
