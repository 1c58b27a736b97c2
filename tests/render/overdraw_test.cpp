// Which of a frame's items are drawn and how, and the fill figures.
#include "render/overdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// Passed as nearest_before when no earlier batch lies anywhere in depth; only one case below
// passes a real depth (6) instead.
constexpr float NONE_BEFORE = -std::numeric_limits<float>::infinity();

// One test rectangle in screen units with y up, and its depth z. A larger z is nearer, as the
// cases below show where PANEL at 6 stays over SCREEN at 5. The flags and the rotation decide
// whether overdraw_plan may take the resulting item as a cover.
struct Box {
    float left, bottom, right, top, z;
    bool opaque = true;
    float alpha = 1;
    int blend = BLEND_NORMAL;
    float rotation = 0; // degrees about the centre
};

// Builds a DrawItem whose blend, alpha and opaque flag come from the box and whose other leading
// fields are fixed. The corners are the half-extents turned about the centre, in the order
// top-left, top-right, bottom-right, bottom-left. For SCREEN unturned that gives (0,768),
// (1024,768), (1024,0) and (0,0), each at z 5 with its last two fields 0.
DrawItem item(const Box& b) {
    DrawItem d{1, 0, b.blend, 1, 1, 1, b.alpha, {}, b.opaque};
    const float cx = (b.left + b.right) / 2, cy = (b.bottom + b.top) / 2;
    const float hw = (b.right - b.left) / 2, hh = (b.top - b.bottom) / 2;
    const double angle = b.rotation * 3.14159265358979 / 180;
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {hh, hh, -hh, -hh};
    for (int i = 0; i < 4; ++i)
        d.corners[i] = {cx + xs[i] * c - ys[i] * s, cy + xs[i] * s + ys[i] * c, b.z, 0, 0};
    return d;
}

// SCREEN is an opaque full-screen backdrop at depth 5. STREET covers the same area but is
// translucent and farther, at 1. PANEL is an opaque strip along the bottom 150 units at 6, nearer
// than SCREEN.
const Box SCREEN{0, 0, 1024, 768, 5};
const Box STREET{0, 0, 1024, 768, 1, false}; // a translucent live scene
const Box PANEL{0, 0, 1024, 150, 6};

struct StackCase {
    const char* name;
    std::vector<Box> boxes; // in drawing order
    float nearest_before;
    std::vector<DrawHow> expected;
};
} // namespace

TEST(Overdraw, StackedQuadsAreDrawnOnlyWhereSeen) {
    Box half_off = STREET;
    half_off.left = -512, half_off.right = 512;
    Box translucent_cover = SCREEN;
    translucent_cover.opaque = false;
    Box fading_cover = SCREEN;
    fading_cover.alpha = 0.99f;
    Box additive_cover = SCREEN;
    additive_cover.blend = BLEND_ADDITIVE;
    Box turned_cover = SCREEN;
    // The turned cover, 1624 by 1368 about (512, 384) at 45 degrees, still contains every screen
    // corner: (0, 0) maps to about (-634, 91) in its own frame, inside its half-extents 812 and
    // 684. The case still expects the street drawn, so a rotated item is not taken as a cover.
    turned_cover.left = -300, turned_cover.right = 1324, turned_cover.bottom = -300, turned_cover.top = 1068;
    turned_cover.rotation = 45;
    Box nearer_under = STREET;
    nearer_under.z = 7;
    Box same_depth = STREET;
    same_depth.z = 5;
    Box beyond_far = SCREEN;
    // Depth 11 lies past the far plane, as the case expecting this cover not drawn at all shows.
    beyond_far.z = 11;
    Box low_panel = PANEL;
    low_panel.z = 4;
    // Its top edge at 200 exceeds PANEL's 150, so the panel cannot hide it.
    const Box taller{100, 0, 300, 200, 1, false}; // reaches above the panel
    Box small_cover = SCREEN;
    // Leaves the strip 1000..1024 uncovered, so the street stays visible there.
    small_cover.right = 1000;
    const Box off_screen{1100, 0, 1500, 768, 1, false};

    const std::vector<StackCase> cases = {
        {"the street under the credits' backdrop", {STREET, SCREEN}, NONE_BEFORE, {DRAW_NOT, DRAW_SOLID}},
        {"a backdrop under the panel", {SCREEN, PANEL}, NONE_BEFORE, {DRAW_SOLID, DRAW_SOLID}},
        {"a picture under a backdrop", {low_panel, SCREEN}, NONE_BEFORE, {DRAW_NOT, DRAW_SOLID}},
        {"a nearer panel drawn first stays over the backdrop",
         {PANEL, SCREEN},
         NONE_BEFORE,
         {DRAW_SOLID, DRAW_SOLID}},
        {"a translucent picture hides nothing",
         {STREET, translucent_cover},
         NONE_BEFORE,
         {DRAW_BLENDED, DRAW_BLENDED}},
        {"alpha under 1 hides nothing", {STREET, fading_cover}, NONE_BEFORE, {DRAW_BLENDED, DRAW_BLENDED}},
        {"additive blending hides nothing",
         {STREET, additive_cover},
         NONE_BEFORE,
         {DRAW_BLENDED, DRAW_BLENDED}},
        {"a rotated cover hides nothing", {STREET, turned_cover}, NONE_BEFORE, {DRAW_BLENDED, DRAW_SOLID}},
        {"a nearer item drawn first hides the cover",
         {nearer_under, SCREEN},
         NONE_BEFORE,
         {DRAW_BLENDED, DRAW_SOLID}},
        {"the same depth passes the depth test", {same_depth, SCREEN}, NONE_BEFORE, {DRAW_NOT, DRAW_SOLID}},
        {"an earlier batch nearer than the cover", {STREET, SCREEN}, 6, {DRAW_BLENDED, DRAW_SOLID}},
        {"a cover beyond the far plane is not drawn",
         {STREET, beyond_far},
         NONE_BEFORE,
         {DRAW_BLENDED, DRAW_NOT}},
        {"an item reaching out of the cover", {taller, PANEL}, NONE_BEFORE, {DRAW_BLENDED, DRAW_SOLID}},
        {"a cover short of the item", {STREET, small_cover}, NONE_BEFORE, {DRAW_BLENDED, DRAW_SOLID}},
        {"only the on-screen part must be covered", {half_off, SCREEN}, NONE_BEFORE, {DRAW_NOT, DRAW_SOLID}},
        {"off the screen", {off_screen}, NONE_BEFORE, {DRAW_NOT}},
        {"a nearer panel keeps the backdrop from hiding the street; a second panel hides the first",
         {STREET, PANEL, SCREEN, PANEL},
         NONE_BEFORE,
         {DRAW_BLENDED, DRAW_NOT, DRAW_SOLID, DRAW_SOLID}},
        {"a covered occluder still hides what it covers",
         {STREET, SCREEN, SCREEN},
         NONE_BEFORE,
         {DRAW_NOT, DRAW_NOT, DRAW_SOLID}},
    };
    for (const StackCase& c : cases) {
        std::vector<DrawItem> items;
        for (const Box& b : c.boxes)
            items.push_back(item(b));
        EXPECT_EQ(overdraw_plan(items, c.nearest_before), c.expected) << c.name;
    }
}

TEST(Overdraw, FiguresCountDrawnPixelsOnTheScreenInScreens) {
    Box half_off = STREET;
    half_off.left = -512, half_off.right = 512;
    Box diamond{312, 184, 712, 584, 2, false}; // 400 x 400 turned by 45 degrees, all on the screen
    diamond.rotation = 45;
    EXPECT_NEAR(overdraw_screen_area(item(SCREEN)), 1.0, 1e-9);
    EXPECT_NEAR(overdraw_screen_area(item(half_off)), 0.5, 1e-9);
    EXPECT_NEAR(overdraw_screen_area(item(diamond)), 400.0 * 400.0 / (1024 * 768), 1e-6);

    const std::vector<DrawItem> items = {item(STREET), item(SCREEN), item(diamond)};
    FillFigures figures;
    overdraw_count(items, overdraw_plan(items, NONE_BEFORE), figures);
    const double diamond_area = 400.0 * 400.0 / (1024 * 768);
    // The plan draws SCREEN solid, the translucent diamond blended and skips the hidden street. So
    // queued sums all three areas, filled leaves the street out, and blended holds only the
    // diamond, whose area is 160000 / 786432, about 0.2035 screens.
    EXPECT_NEAR(figures.queued, 2.0 + diamond_area, 1e-6);
    EXPECT_NEAR(figures.filled, 1.0 + diamond_area, 1e-6);
    EXPECT_NEAR(figures.blended, diamond_area, 1e-6);
}
