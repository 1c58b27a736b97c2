// The logo, intro and credits quads.
#include "game/menu.h"

#include "media/media.h"
#include "render/animation.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"

namespace {
MenuQuads g; // quads owned by the Scene; main thread builds them

// Gives the finished quad to the Scene, which owns it from then on; the pointer that comes back is
// the one MenuQuads keeps.
Quad* add_picture(const char* path, float x, float y, float w, float h, float depth) {
    auto quad = quad_new();
    quad_set_texture(quad.get(), textures_get(textures_cache(), path));
    quad_set_position(quad.get(), x, y);
    quad_set_size(quad.get(), w, h);
    quad_set_depth(quad.get(), depth);
    return scene_add_quad(scene_get(), std::move(quad));
}
} // namespace

void menu_build() {
    g.logo = add_picture("share/frostwick/gui/logos/distributor.png", 512, 384, 1024, 768, 0);
    // The intro quad shows the video frame.
    auto intro = quad_new();
    quad_set_texture(intro.get(), media_texture());
    quad_set_position(intro.get(), 512, 384);
    quad_set_size(intro.get(), 1024, 768);
    quad_hide(intro.get());
    g.intro = scene_add_quad(scene_get(), std::move(intro));
    g.credits = add_picture("share/frostwick/gui/credits.png", 512, 384, 1024, 4096, 9.9f);
    quad_hide(g.credits);
}

MenuQuads& menu_quads() {
    return g;
}

void menu_start_credits() {
    Texture* picture = g.credits->texture;
    // A credits quad with no texture is treated as the 4096 units tall it was built with.
    const int h = picture ? picture->height : 4096;
    // Puts the centre half the picture's height below 768, so the top edge sits at 768: for 4096,
    // the centre is at 768 − 2048 = −1280.
    quad_set_position(g.credits, 512, 768 - h / 2.0f);
    quad_show(g.credits);
    g.credits->loop = 0;
    // The distance left to cover, h − 768, is split in integer arithmetic before the cast: 4096
    // gives 3328 / 52 = 64, while 4000 gives 62, not 62.15.
    quad_anim_move(g.credits, 90.0f, static_cast<float>((h - 768) / 52), 52.0f);
}
