// Widgets: the quads every screen builds the same way at start-up. Pictures,
// and captions: a black shadow and a white front copy of one text texture,
// the front 2 units left of and 2 units above the shadow. All are added to
// the Scene hidden; the screens then only show, hide and recolour them.
//
// Threads: building runs on the main thread (it loads pictures and makes
// text); show, hide and colour are plain quad writes from any thread.
#pragma once

#include "render/text_layout.h"

#include <initializer_list>
#include <string>

struct Quad;
struct Texture;

// A picture quad centred at (x, y), hidden, in the Scene. A size of 0 takes the
// picture's own width or height. Main thread.
Quad* widget_picture(const std::string& path, float x, float y, float width, float height, float depth);
// A hidden quad with no picture yet (text and slots filled in later). Any thread.
Quad* widget_quad(float x, float y, float width, float height, float depth);

struct Caption {
    Quad* shadow = nullptr; // black copy, the one hit tests use; owned by the Scene
    Quad* front = nullptr;  // white copy, 2 left and 2 up; owned by the Scene
};

// A caption of the text of a tag (or of plain text), its shadow centred at
// (shadow_x, shadow_y), fitted to the box (a box without limits leaves the
// text as it is). Both copies take the texture and its size. The caption is
// remembered with its tag, font and box: widgets_retext makes it again in
// another language, until its texture is replaced. Main thread.
Caption widget_caption(const std::string& tag, const TextFont& font, float shadow_x, float shadow_y,
                       float shadow_depth, float front_depth, int align = TEXT_CENTRED,
                       const TextBox& box = {});
// A caption without text yet. Any thread.
Caption widget_caption_empty(float shadow_x, float shadow_y, float shadow_depth, float front_depth);

// The text texture of a text fitted to its box: every text the screens lay out
// in a box goes through here. Main thread; other threads use
// main_request_text_in_box.
Texture* widget_text(const std::string& text, const TextFont& font, const TextBox& box,
                     int align = TEXT_CENTRED);
// Makes every caption that widget_caption built from a tag again, from the
// tag's text in the language in use, in its own box, centred where it was.
// Main thread, after a language switch.
void widgets_retext();

void caption_show(const Caption& caption);
void caption_hide(const Caption& caption);
// Gives both copies the texture and its size; none leaves them without
// picture. The caption no longer follows its tag (widgets_retext leaves it).
void caption_set_texture(const Caption& caption, Texture* texture);
// Puts the shadow's centre at (x, y) and the front 2 left and 2 up.
void caption_place(const Caption& caption, float shadow_x, float shadow_y);
void caption_set_shadow_colour(const Caption& caption, float r, float g, float b);
// Shows or hides every quad of the list. Any thread.
void widgets_show(std::initializer_list<Quad*> quads);
void widgets_hide(std::initializer_list<Quad*> quads);
// The highlight colour of hovered captions and the plain black of shadows.
inline constexpr float HOVER_R = 1.0f, HOVER_G = 0.3f, HOVER_B = 0.0f;
