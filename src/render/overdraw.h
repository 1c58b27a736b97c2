// Overdraw: how each of a frame's draw items is drawn, so that a software
// renderer fills only what is seen. An item wholly covered by a later solid
// one (an opaque picture at alpha 1 with normal blending) is not drawn; a
// solid item is drawn without blending; the rest blend as always. Off-screen
// items are not drawn either. The figures count the pixels that are filled
// and blended, in screens (the 1024 x 768 virtual screen's area).
//
// Plain arithmetic on draw items: any thread, no GL.
#pragma once

#include "render/gl_backend.h"

#include <cstdint>
#include <vector>

enum DrawHow : uint8_t {
    DRAW_NOT = 0,     // covered by a later solid item, or off the screen
    DRAW_SOLID = 1,   // replaces its pixels: drawn without blending
    DRAW_BLENDED = 2, // blended over what is under it
};

// True when the item replaces every pixel it covers: its picture is opaque,
// its alpha 1 and its blending the normal one.
bool overdraw_is_solid(const DrawItem& item);
// The part of the item's quadrilateral that lies on the virtual screen, in screens.
double overdraw_screen_area(const DrawItem& item);
// How each item of one batch of a frame is drawn, in the order given. Items
// drawn earlier in the frame reached depths up to nearest_before (-infinity
// when none was drawn): an occluder must be at least as near as every item
// before it, or the depth test could hide it where it would cover.
std::vector<DrawHow> overdraw_plan(const std::vector<DrawItem>& items, float nearest_before);
// Adds the items' areas to the figures: all of them to queued, the drawn ones
// to filled, the blended ones to blended.
void overdraw_count(const std::vector<DrawItem>& items, const std::vector<DrawHow>& how,
                    FillFigures& figures);
