// The game's own mouse cursor: a 128 x 128 picture centred on the pointer,
// chosen by the Scene's cursor kind, pressed while a button is held, with a
// slow pulse for the context cursors and an override picture for a carried
// item. Main thread, after the Scene and before the buffer swap.
#pragma once

struct Scene;
struct Texture;

// The picture cursor_draw would draw now, or none (always none while the
// pointer is on the bars beside the picture).
Texture* cursor_picture(const Scene* scene);
// Size factor of the pulse at a draw time in milliseconds, for a cursor kind.
float cursor_pulse(int kind, unsigned draw_ms);
void cursor_draw(Scene* scene);
