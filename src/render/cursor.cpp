// Drawing the cursor.
#include "render/cursor.h"

#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"

#include <cmath>

Texture* cursor_picture(const Scene* scene) {
    // On the bars the system pointer shows: a game cursor there would stick at the picture's edge.
    if (scene->pointer_on_bars) return nullptr;
    Texture* override_picture = scene->cursor_override;
    const bool own_cursor = scene->custom_cursor && scene->has_mouse_focus;
    if (!own_cursor && !override_picture) return nullptr;
    if (override_picture) return override_picture;
    int kind = scene->cursor_kind;
    if (kind < 0 || kind > 9) return nullptr;
    return scene->button_held ? scene->pressed_cursor_pictures[kind] : scene->cursor_pictures[kind];
}

float cursor_pulse(int kind, unsigned draw_ms) {
    // Regular and frozen stay still; the context cursors breathe by about 4 %.
    if (kind < 1 || kind > 8) return 1.0f;
    return static_cast<float>(1 + 0.04 * std::sin(draw_ms * 0.005));
}

void cursor_draw(Scene* scene) {
    Texture* picture = cursor_picture(scene);
    if (!texture_use(picture)) return;
    const float f = cursor_pulse(scene->cursor_kind, scene->draw_ticks);
    const float x = scene->mouse_x, y = scene->mouse_y, h = 64 * f;
    gl_backend_draw({picture->gl_name,
                     1,
                     BLEND_NORMAL,
                     1,
                     1,
                     1,
                     1,
                     {{x - h, y + h, 10, 0, 0},
                      {x + h, y + h, 10, 1, 0},
                      {x + h, y - h, 10, 1, 1},
                      {x - h, y - h, 10, 0, 1}}});
    gl_backend_flush();
}
