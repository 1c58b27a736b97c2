// Text layout: fits a UTF-8 text into a box. Each line is wrapped at word
// boundaries to the box's width (between ideographs too; a word wider than
// the box is broken between two characters, never inside one); when the
// wrapped text is still taller than the box it is laid out again one point
// smaller, down to a floor size, and only then are the lines that do not fit
// dropped and the last one kept ends in an ellipsis.
//
// A text that fits its box is left exactly as it is, in its own size, so its
// texture is the very one textures_gizmo_get_text makes for it: the same key,
// the same pixels, the same place on screen. The laid-out text is an ordinary
// text with line breaks, rendered and cached like any other.
//
// Threads: layout measures with the fonts the text textures are rendered
// with, which only the main thread uses, so it runs there too; other threads
// ask through main_request_text_in_box.
#pragma once

#include "render/text.h"

#include <string>

// The box a text must fit, in virtual units (one unit is one pixel of a text
// texture). A width or height of 0 or less sets no limit in that direction.
struct TextBox {
    int width = 0;
    int height = 0;
    unsigned floor_size = 0; // the smallest size the text may shrink to; 0: TEXT_FLOOR_POINTS
    int lines = 0;           // with no height given: the box is this many lines of the font at the size asked
};

// The floor size of a box that names none; a font already smaller keeps its size.
inline constexpr unsigned TEXT_FLOOR_POINTS = 12;

struct TextLayout {
    std::string text;     // the text to render: the original one when it fit, else its lines joined by "\n"
    TextFont font;        // the font and the size chosen
    int width = 0;        // the widest line, in pixels
    int height = 0;       // lines × the font's line skip
    int lines = 0;        // number of lines (an empty text has none)
    bool wrapped = false; // lines were broken to fit the width
    bool shrunk = false;  // the size is smaller than the one asked for
    bool cut = false;     // lines were dropped and the last one ends in an ellipsis
    bool fits = true;     // the result lies inside the box (false only when a single line at the
                          // floor size is taller than the box, or one character is wider)
};

// Lays the text out in the box. Without a readable font the text is returned
// as it is, in the size asked. Main thread.
TextLayout text_layout(const char* text, const TextFont& font, const TextBox& box);

// The text texture of the text fitted to the box, lines aligned within the
// widest one; none when the font cannot be opened or the text has nothing to
// draw. A text that fits gives exactly textures_gizmo_get_text's texture.
// When layout is given it receives how the text was laid out. Main thread.
Texture* textures_gizmo_get_text_in_box(TextureCache* cache, const char* text, int align,
                                        const TextFont& font, const TextBox& box,
                                        TextLayout* layout = nullptr);
// The same for any thread, as main_request_text: another thread waits about
// one second for the main loop, and if it does not come the destination keeps
// what it held. A null destination or text does nothing.
void main_request_text_in_box(Texture** destination, const char* text, const TextFont& font,
                              const TextBox& box, int align = TEXT_CENTRED);
