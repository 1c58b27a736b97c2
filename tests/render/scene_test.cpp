// The Scene: depth order, stable sort, node removal and skipping.
#include "render/animation.h"
#include "render/gl_backend.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Each test gets a fresh scene with the GL backend set to headless, and TearDown frees the scene.
// Quads handed over through add belong to the scene from then on.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is set to headless before the scene is made, so scene_draw runs without a
        // window and the draw tests can read what it sent from gl_backend_recorded.
        gl_backend_set_headless(true);
        scene = scene_new(nullptr, 0);
    }
    void TearDown() override { scene_free(scene); }

    Quad* add(float depth) {
        auto q = quad_new();
        quad_set_depth(q.get(), depth);
        // The unique pointer is moved into the scene, which hands back a plain pointer the test
        // can compare and change.
        return scene_add_quad(scene, std::move(q));
    }
    // Reads the node list directly, so the result is the scene's current order. Adding and drawing
    // do not reorder it; only scene_sort does.
    std::vector<const Quad*> order() {
        std::vector<const Quad*> quads;
        for (const SceneNode& node : scene->nodes)
            quads.push_back(node.quad.get());
        return quads;
    }
    Scene* scene = nullptr;
};
} // namespace

// Depths compare by whole hundredths, truncated toward zero: 9.6 and 9.605 both give 960 and are
// equal, and 9.62 gives 962. -0.005 truncates to 0, not -1, so it equals 0.0.
TEST(DepthOrder, ComparesHundredthsTruncatedTowardZero) {
    EXPECT_EQ(scene_compare_depth(9.6f, 9.605f), 0);
    EXPECT_LT(scene_compare_depth(9.6f, 9.62f), 0);
    EXPECT_LT(scene_compare_depth(-1.0f, 0.0f), 0);
    EXPECT_EQ(scene_compare_depth(-0.005f, 0.0f), 0);
    EXPECT_GT(scene_compare_depth(10.0f, 9.0f), 0);
}

TEST_F(SceneTest, SortIsStableWithinAHundredthAndOrdersBeyondIt) {
    Quad* a = add(9.605f);
    Quad* b = add(9.6f);
    Quad* c = add(9.62f);
    Quad* d = add(-1.0f);
    EXPECT_EQ(order(), (std::vector<const Quad*>{a, b, c, d})); // adding does not sort
    scene_sort(scene);
    // d (-1) comes first. a (9.605) and b (9.6) share hundredth 960, so they keep their insertion
    // order. c (962) comes last.
    EXPECT_EQ(order(), (std::vector<const Quad*>{d, a, b, c}));
}

// a is added at depth 1 but moved to 3 before sorting. It ends after b, so the sort uses the depth
// at the time of sorting.
TEST_F(SceneTest, SortReadsTheDepthAgain) {
    Quad* a = add(1);
    Quad* b = add(2);
    quad_set_depth(a, 3);
    scene_sort(scene);
    EXPECT_EQ(order(), (std::vector<const Quad*>{b, a}));
}

TEST_F(SceneTest, RemovingFreesOnlyTheFirstNodeOfTheObject) {
    Quad* a = add(1);
    add(2);
    // The same object in the list twice (a second node holding it).
    {
        // The twin is appended while holding the scene's list_lock, the mutex paired with its node
        // list.
        std::lock_guard<std::mutex> hold(scene->list_lock);
        SceneNode& twin = scene->nodes.emplace_back();
        twin.kind = NODE_QUAD;
        twin.quad.reset(a);
    }
    // Only the first node holding a is removed and freed. The twin stays at the back, still
    // pointing at a.
    scene_remove_node(scene, a);
    ASSERT_EQ(scene->nodes.size(), 2u);
    EXPECT_EQ(scene->nodes.back().quad.get(), a);
    // Only one node may own the quad: let go of the twin without freeing it twice.
    static_cast<void>(scene->nodes.back().quad.release());
    scene->nodes.pop_back();
}

TEST_F(SceneTest, SkippedAndHiddenQuadsDoNotAdvanceTheirAnimations) {
    Quad* skipped = add(1);
    Quad* hidden = add(2);
    Quad* drawn = add(3);
    for (Quad* q : {skipped, hidden, drawn})
        quad_anim_fade_out(q, 10.0f);
    scene_set_node_visible(scene, skipped, false);
    quad_hide(hidden);
    // Backdating last_ticks by 100 ms gives this draw a 0.1 s step to advance the animations by.
    scene->last_ticks = SDL_GetTicks() - 100u; // a frame of 0.1 s
    scene_draw(scene);
    EXPECT_FLOAT_EQ(skipped->progress, 0);
    EXPECT_FLOAT_EQ(hidden->progress, 0);
    EXPECT_GT(drawn->progress, 0);
}

// The untextured quad (depth 3) is added last and not drawn, so two items are recorded. They
// appear in list order, which here is also depth order, because scene_draw does not sort.
TEST_F(SceneTest, DrawsVisibleTexturedNodesInListOrder) {
    Texture picture;
    picture.loaded = 1;
    picture.gl_name = 42;
    Quad* back = add(1);
    Quad* front = add(5);
    Quad* untextured = add(3);
    quad_set_texture(back, &picture);
    quad_set_texture(front, &picture);
    (void)untextured;
    // Clearing the recorder first means only this draw's items are counted.
    gl_backend_clear_recorded();
    scene_draw(scene);
    const auto& items = gl_backend_recorded();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].corners[0].z, 1);
    EXPECT_FLOAT_EQ(items[1].corners[0].z, 5);
    // The texture lives on this test's stack, so the quads drop it before TearDown frees them.
    quad_set_texture(back, nullptr);
    quad_set_texture(front, nullptr);
}

TEST_F(SceneTest, ATransparentQuadIsNotDrawnButItsAnimationGoesOn) {
    Texture picture;
    picture.loaded = 1;
    picture.gl_name = 42;
    Quad* faded = add(1);
    quad_set_texture(faded, &picture);
    faded->alpha = 0;
    // At 100 units a second, the 0.1 s frame below moves the quad about 10 units, well past the 5
    // checked.
    quad_anim_move(faded, 0, 100, 10.0f); // rightwards at 100 units a second
    gl_backend_clear_recorded();
    scene->last_ticks = SDL_GetTicks() - 100u;
    scene_draw(scene);
    EXPECT_TRUE(gl_backend_recorded().empty());
    EXPECT_GT(faded->x, 5.0f);
    faded->alpha = 0.01f;
    scene_draw(scene);
    // The recorder was empty after the first draw, so the one item comes from this draw, at alpha
    // 0.01.
    EXPECT_EQ(gl_backend_recorded().size(), 1u);
    quad_set_texture(faded, nullptr);
}

TEST_F(SceneTest, RemovingAParticleSystemStopsAndJoinsItsThread) {
    auto system = particle_system_new();
    // The system is paused before it joins the scene, so its worker does nothing while being
    // removed.
    particle_system_pause(system.get());
    ParticleSystem* added = scene_add_particle_system(scene, std::move(system));
    scene_remove_node(scene, added);
    EXPECT_TRUE(scene->nodes.empty());
}

// Textures count as used for every quad, hidden or not, for every particle system and for the
// cursor override. A quad without a texture adds nothing.
TEST_F(SceneTest, UsedTexturesAreThoseOfQuadsHiddenOrNotSystemsAndTheCursorOverride) {
    Texture shown, hidden, particles, cursor, unused;
    quad_set_texture(add(1), &shown);
    Quad* h = add(2);
    quad_set_texture(h, &hidden);
    quad_hide(h);
    add(3); // no texture
    auto system = particle_system_new();
    particle_system_pause(system.get());
    system->texture = &particles;
    ParticleSystem* emitter = scene_add_particle_system(scene, std::move(system));
    scene->cursor_override = &cursor;
    const auto used = scene_used_textures(scene);
    EXPECT_EQ(used, (std::unordered_set<const Texture*>{&shown, &hidden, &particles, &cursor}));
    EXPECT_FALSE(used.count(&unused));
    // Every texture here is a stack object, so all pointers to them are cleared before the scene
    // outlives them in TearDown.
    scene->cursor_override = nullptr;
    emitter->texture = nullptr;
    for (SceneNode& node : scene->nodes)
        if (node.kind == NODE_QUAD) quad_set_texture(node.quad.get(), nullptr);
}
