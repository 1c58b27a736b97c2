// Text textures: UTF-8 strings rendered in a TrueType font into white
// pictures whose colour bytes equal their coverage (R = G = B = A), ready to
// be tinted by a quad's colour. Each distinct (font, size, text) is rendered
// once and kept in the texture cache; the alignment is not part of the key,
// so a text asked centred and then left-aligned is the first one made.
//
// Every request names its own font file and size: nothing selects a global
// font that a request on another thread could change in between.
//
// Threads: rendering uploads, so it runs on the main thread; other threads
// ask through main_request_text.
#pragma once

#include <string>

struct Texture;
struct TextureCache;
typedef struct _TTF_Font TTF_Font;

enum TextAlign : int { TEXT_LEFT = 0, TEXT_CENTRED = 1, TEXT_RIGHT = 2 };

// The game's fonts: captions and screens, and the diary's handwriting.
inline constexpr const char* FONT_CAPTIONS = "share/frostwick/fonts/ubuntu-b.ttf";
inline constexpr const char* FONT_DIARY = "share/frostwick/fonts/j.ttf";

// What a text is drawn in; sizes are points, taken modulo 256.
struct TextFont {
    std::string path = FONT_CAPTIONS;
    unsigned size = 18;
};

// The text texture of the text in the font, lines aligned within the widest
// one; none when the font cannot be opened or for a text with nothing to draw
// (empty, or only line breaks). Main thread.
Texture* textures_gizmo_get_text(TextureCache* cache, const char* text, int align, const TextFont& font);
// The same for any thread: on the main thread it is made at once; another
// thread asks the main loop (core/requests.h) and waits about one second, and
// if the loop does not come the destination keeps what it held. A null
// destination or text does nothing.
void main_request_text(Texture** destination, const char* text, const TextFont& font,
                       int align = TEXT_CENTRED);
// The font itself when it draws every character of the text, else the
// captions' font at the same size: a font that lacks a character, or maps it
// to a blank glyph, would leave a gap in the word. Main thread.
TextFont text_font_that_draws(const TextFont& font, const char* text);
// The cache key of a text: font, size and text.
std::string text_key(const char* text, const TextFont& font);
// The font that texts in this font are rendered with, for measuring them;
// none when the file cannot be read. Main thread, like the rendering.
TTF_Font* text_open_font(const TextFont& font);
// Closes every font opened for text. Main thread, at exit (the texture
// cache's textures stay until textures_free).
void text_close_fonts();
