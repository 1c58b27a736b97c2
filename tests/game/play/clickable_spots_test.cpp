// Clickable spots: which objects a click would act on (a table), nothing in
// hidden-object scenes or under an open INSPECT close-up, the shape of an
// object with and without a picture, and the outline's rings.
#include "game/play/clickable_spots.h"

#include "game/play/panel.h"
#include "render/gl_backend.h"
#include "render/quad.h"
#include "render/textures.h"
#include "world/location.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
struct ObjectCase {
    const char* name;
    int kind;
    bool enabled, interactive, hidden;
    const char* on_click;
    bool close_up, frame_sequence;
    bool outlined;
};

class ClickableSpots : public ::testing::Test {
protected:
    void SetUp() override { gl_backend_set_headless(true); }

    LocationObject& add(const ObjectCase& c) {
        auto object = std::make_unique<LocationObject>();
        LocationObject& o = *object;
        o.kind = c.kind;
        o.name = c.name;
        o.enabled = c.enabled ? 1 : 0;
        o.interactive = c.interactive ? 1 : 0;
        o.on_click = c.on_click;
        o.x = 300, o.y = 200, o.width = 60, o.height = 40;
        if (c.kind != OBJECT_PARTICLES) {
            quads_.push_back(quad_new());
            o.quad = quads_.back().get();
            quad_set_position(o.quad, 310, 210);
            quad_set_size(o.quad, 64, 32);
            if (c.hidden) quad_hide(o.quad);
        }
        if (c.close_up) {
            quads_.push_back(quad_new());
            o.close_up = quads_.back().get();
        }
        if (c.frame_sequence) o.frame_sequence = &sequence_;
        location_->objects.push_back(std::move(object));
        return o;
    }

    std::unique_ptr<Location> location_ = location_new(nullptr, nullptr);
    std::vector<std::unique_ptr<Quad>> quads_;
    LocationObject sequence_;
};

const ObjectCase CASES[] = {
    // name             kind            enabled interactive hidden on_click  close-up sequence  outlined
    {"handler", OBJECT_STATIC, true, true, false, "on_door", false, false, true},
    {"close-up", OBJECT_STATIC, true, true, false, "", true, false, true},
    {"sequence", OBJECT_STATIC, true, true, false, "", false, true, true},
    {"portal", OBJECT_PORTAL, true, true, false, "", false, false, true},
    {"item", OBJECT_ITEM, true, true, false, "", false, false, true},
    {"decoration", OBJECT_STATIC, true, true, false, "", false, false, false},
    {"disabled", OBJECT_STATIC, false, true, false, "on_door", false, false, false},
    {"not interactive", OBJECT_STATIC, true, false, false, "on_door", false, false, false},
    {"hidden", OBJECT_STATIC, true, true, true, "on_door", false, false, false},
    {"hidden portal", OBJECT_PORTAL, true, true, true, "", false, false, false},
    {"particles", OBJECT_PARTICLES, true, true, false, "on_door", false, false, false},
};
} // namespace

TEST_F(ClickableSpots, EveryObjectAClickActsOnIsOutlinedAndNothingInHiddenObjectScenes) {
    std::vector<std::string> expected;
    for (const ObjectCase& c : CASES) {
        EXPECT_EQ(clickable_spots_acts_on_click(add(c)), c.outlined) << c.name;
        if (c.outlined) expected.push_back(c.name);
    }
    for (int mode : {MODE_NONE, MODE_INVENTORY, MODE_MINIGAME}) {
        const std::vector<SpotShape> shapes = clickable_spots_shapes(location_.get(), mode);
        EXPECT_EQ(shapes.size(), expected.size()) << "mode " << mode;
    }
    EXPECT_TRUE(clickable_spots_shapes(location_.get(), MODE_HIDDEN_OBJECTS).empty());
    EXPECT_TRUE(clickable_spots_shapes(nullptr, MODE_INVENTORY).empty());
    // An open INSPECT close-up takes every click (it only closes): nothing to outline.
    location_->shown_close_up = location_->objects[1]->close_up;
    EXPECT_TRUE(clickable_spots_shapes(location_.get(), MODE_INVENTORY).empty());
}

TEST_F(ClickableSpots, APictureIsOutlinedWhereItIsDrawnAndAnObjectWithoutOneAlongItsRectangle) {
    Texture picture;
    picture.width = 4, picture.height = 2;
    picture.pixels.assign(4 * 2 * 4, 255);
    LocationObject& with = add({"with", OBJECT_STATIC, true, true, false, "on_it", false, false, true});
    quad_set_texture(with.quad, &picture);
    with.quad->rotation = 30;
    add({"without", OBJECT_PORTAL, true, true, false, "", false, false, true});
    const std::vector<SpotShape> shapes = clickable_spots_shapes(location_.get(), MODE_INVENTORY);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].picture, &picture);
    EXPECT_FLOAT_EQ(shapes[0].x, 310);
    EXPECT_FLOAT_EQ(shapes[0].width, 64);
    EXPECT_FLOAT_EQ(shapes[0].rotation, 30);
    EXPECT_EQ(shapes[1].picture, nullptr);
    EXPECT_FLOAT_EQ(shapes[1].x, 300);
    EXPECT_FLOAT_EQ(shapes[1].width, 60);
    EXPECT_FLOAT_EQ(shapes[1].height, 40);
}

// The outline lies on the picture's own opaque texels along its edge: the
// outer half of the ring yellow, the inner half black, the rest clear.
TEST_F(ClickableSpots, TheOutlineRingsFollowThePicturesEdge) {
    // The alpha of a 7 x 7 picture with an opaque 5 x 5 square in its middle
    // ("#"), faint texels that let clicks through (",") and clear ones (".").
    const char* rows[] = {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", ",,,,,,,"};
    std::vector<uint8_t> alpha;
    for (const char* row : rows)
        for (int x = 0; x < 7; ++x)
            alpha.push_back(row[x] == '#' ? 200 : row[x] == ',' ? 15 : 0);
    // .: clear; Y: yellow; B: black.
    const char* expected[] = {".......", ".YYYYY.", ".YBBBY.", ".YB.BY.", ".YBBBY.", ".YYYYY.", "......."};
    const std::vector<uint8_t> rgba = clickable_spots_outline_pixels(&alpha, 7, 7, 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint8_t* p = &rgba[(y * 7 + x) * 4];
            const char got = p[3] == 0 ? '.' : p[0] == 255 ? 'Y' : 'B';
            EXPECT_EQ(got, expected[y][x]) << x << "," << y;
        }
    // Without an alpha (an opaque picture, or none) the whole rectangle is the shape: its border is outlined.
    const std::vector<uint8_t> frame = clickable_spots_outline_pixels(nullptr, 5, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(frame[(y * 5 + x) * 4 + 3], (x == 0 || x == 4 || y == 0 || y == 2) ? 255 : 0)
                << x << "," << y;
}
