// Text textures: UTF-8 strings rendered with the current font into white
// pictures whose colour bytes equal their coverage (R = G = B = A), ready to
// be tinted by a quad's colour. Each distinct (font size, text) is rendered
// once and kept in the texture cache.
//
// Threads: rendering uploads, so it runs on the main thread; other threads
// ask through main_request_text.
#pragma once

struct Texture;
struct TextureCache;

enum TextAlign : int { TEXT_LEFT = 0, TEXT_CENTRED = 1, TEXT_RIGHT = 2 };

// The text texture of the text in the current font, lines aligned within the
// widest one; none without a font or for a text with nothing to draw. Main thread.
Texture* textures_gizmo_get_text(TextureCache* cache, const char* text, int align);

// A centred text texture of the text in the current font for any thread. On
// the main thread it is made at once; another thread asks the main loop
// (core/requests.h) and waits about one second, and if the loop does not
// come the destination keeps what it held. A null destination or text does
// nothing.
void main_request_text(Texture** destination, const char* text);
