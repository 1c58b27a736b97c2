// Picture quads and caption pairs for the screens.
#include "game/play/widgets.h"

#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/tags.h"

#include <map>
#include <mutex>

namespace {
// What a caption built from a tag was made of, so a language switch can make it again.
struct CaptionSource {
    // The two quads; the shadow is also the caption's key in by_shadow.
    Caption caption;
    std::string tag;
    // Font, alignment and box are kept so that widgets_retext lays out the new text exactly as
    // before.
    TextFont font;
    int align = TEXT_CENTRED;
    TextBox box;
};

struct TaggedCaptions {
    std::mutex lock;                          // guards both fields; any thread replaces textures
    Scene* scene = nullptr;                   // the Scene that owns the captions' quads
    std::map<Quad*, CaptionSource> by_shadow; // keyed by the caption's shadow quad
} g_tagged;

// Both quads take the texture; a null texture leaves them without a picture but keeps their old
// size.
void set_texture(const Caption& caption, Texture* texture) {
    for (Quad* quad : {caption.shadow, caption.front}) {
        quad_set_texture(quad, texture);
        if (texture) quad_set_size(quad, texture->width, texture->height);
    }
}

void remember(CaptionSource source) {
    std::lock_guard<std::mutex> hold(g_tagged.lock);
    // A new Scene (tests build one after another) owns none of the captions before.
    if (g_tagged.scene != scene_get()) g_tagged.by_shadow.clear();
    g_tagged.scene = scene_get();
    // Keyed by shadow, so a caption built again on the same shadow quad replaces its earlier
    // record.
    g_tagged.by_shadow[source.caption.shadow] = std::move(source);
}
} // namespace

// A width or height that is not above 0 takes the picture's own; width 0 and height 50 give the
// picture's width and 50.
Quad* widget_picture(const std::string& path, float x, float y, float width, float height, float depth) {
    Texture* picture = textures_get(textures_cache(), path);
    Quad* quad =
        widget_quad(x, y, width > 0 ? width : picture->width, height > 0 ? height : picture->height, depth);
    quad_set_texture(quad, picture);
    return quad;
}

// The Scene takes ownership of the new quad and hands back a plain pointer; every widget starts
// hidden.
Quad* widget_quad(float x, float y, float width, float height, float depth) {
    auto quad = quad_new();
    quad_set_position(quad.get(), x, y);
    quad_set_size(quad.get(), width, height);
    quad_set_depth(quad.get(), depth);
    quad_hide(quad.get());
    return scene_add_quad(scene_get(), std::move(quad));
}

Caption widget_caption(const std::string& tag, const TextFont& font, float shadow_x, float shadow_y,
                       float shadow_depth, float front_depth, int align, const TextBox& box) {
    // The tag's text is looked up now; the record is kept only afterwards.
    Caption caption = widget_caption_empty(shadow_x, shadow_y, shadow_depth, front_depth);
    set_texture(caption, widget_text(tags_get(tag), font, box, align));
    remember({caption, tag, font, align, box});
    return caption;
}

Texture* widget_text(const std::string& text, const TextFont& font, const TextBox& box, int align) {
    return textures_gizmo_get_text_in_box(textures_cache(), text.c_str(), align, font, box);
}

void widgets_retext() {
    std::lock_guard<std::mutex> hold(g_tagged.lock);
    // Captions remembered for an earlier Scene are left alone.
    if (g_tagged.scene != scene_get()) return;
    for (const auto& [shadow, source] : g_tagged.by_shadow)
        set_texture(source.caption, widget_text(tags_get(source.tag), source.font, source.box, source.align));
}

Caption widget_caption_empty(float shadow_x, float shadow_y, float shadow_depth, float front_depth) {
    Caption caption;
    // Size 0 until a texture sets it; a shadow at (100, 50) puts the front at (98, 52).
    caption.shadow = widget_quad(shadow_x, shadow_y, 0, 0, shadow_depth);
    quad_set_colour(caption.shadow, 0, 0, 0);
    caption.front = widget_quad(shadow_x - 2, shadow_y + 2, 0, 0, front_depth);
    return caption;
}

void caption_show(const Caption& caption) {
    quad_show(caption.shadow);
    quad_show(caption.front);
}

void caption_hide(const Caption& caption) {
    quad_hide(caption.shadow);
    quad_hide(caption.front);
}

void caption_set_texture(const Caption& caption, Texture* texture) {
    {
        std::lock_guard<std::mutex> hold(g_tagged.lock);
        // Erased under the lock before the texture is set, so a later widgets_retext cannot
        // overwrite the texture chosen here; the lock is released before the quads are written.
        g_tagged.by_shadow.erase(caption.shadow);
    }
    set_texture(caption, texture);
}

void caption_place(const Caption& caption, float shadow_x, float shadow_y) {
    quad_set_position(caption.shadow, shadow_x, shadow_y);
    // Keeps the same (-2, +2) offset that widget_caption_empty gives.
    quad_set_position(caption.front, shadow_x - 2, shadow_y + 2);
}

void caption_set_shadow_colour(const Caption& caption, float r, float g, float b) {
    quad_set_colour(caption.shadow, r, g, b);
}

void widgets_show(std::initializer_list<Quad*> quads) {
    for (Quad* quad : quads)
        quad_show(quad);
}

void widgets_hide(std::initializer_list<Quad*> quads) {
    for (Quad* quad : quads)
        quad_hide(quad);
}
