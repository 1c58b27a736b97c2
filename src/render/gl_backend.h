// The one place that calls OpenGL. Main thread only.
//
// The rest of the engine hands plain draw items to this backend. They wait
// until the next flush, which leaves out those a later solid item covers and
// draws solid ones without blending (render/overdraw.h). Items that share a
// texture and a blend mode are batched and drawn with one vertex-array call;
// a change of texture, wrap or blending ends the batch, so the drawing order
// (and therefore the depth order) is exactly the order of calls.
//
// The headless variant makes no GL call at all: texture names come from a
// counter and every draw item is recorded, so logic, tools and unit tests run
// without a window.
#pragma once

#include <cstdint>
#include <vector>

// Blend modes of quads and particle systems.
enum BlendMode : int { BLEND_NORMAL = 0, BLEND_ADDITIVE = 1 };

struct DrawVertex {
    float x, y, z; // virtual-screen position and depth
    float u, v;    // texture coordinates
};

// One textured, coloured quadrilateral, corners in drawing order.
struct DrawItem {
    unsigned texture; // GL texture name bound for it
    int wrap;         // 0 clamp to edge, 1 repeat
    int blend;        // BLEND_NORMAL, BLEND_ADDITIVE, or another value: keep the previous function
    float r, g, b, a; // colour multiplied into the texture
    DrawVertex corners[4];
    bool opaque = false; // every pixel of the texture is opaque
};

// What a frame's drawing costs, in screens (the virtual screen's area).
struct FillFigures {
    double queued = 0;  // pixels of every item queued, as if all were drawn and blended
    double filled = 0;  // pixels written by drawn items, clipped to the screen
    double blended = 0; // the part of them that was blended
};

// Selects the headless variant; call before anything else (tools, unit tests).
void gl_backend_set_headless(bool headless);
bool gl_backend_is_headless();

// Fixed GL state and the orthographic 1024 x 768 projection (near -10, far 10).
void gl_backend_init_state();
void gl_backend_set_viewport(int x, int y, int width, int height);
// Clears colour to (0, 0, 0, 0) and depth to 1.
void gl_backend_clear();

// Textures. Pixels are RGBA bytes, rows top first.
unsigned gl_backend_new_texture_name();
void gl_backend_upload(unsigned name, const uint8_t* rgba, int width, int height);
// Video frames: internal format RGB, clamp, linear filters.
void gl_backend_upload_rgb(unsigned name, const uint8_t* rgba, int width, int height);
void gl_backend_delete_texture(unsigned name);

// An untextured rectangle outline in virtual units (authors' hit areas).
struct DrawOutline {
    float left, bottom, right, top; // the rectangle
    float z;                        // depth; outlines go over the scene, under the cursor
    float r, g, b, a;               // line colour
};

// Queues one quadrilateral. Queued items are drawn at the next flush, in
// their order, except those a later solid item wholly covers (render/overdraw.h).
void gl_backend_draw(const DrawItem& item);
// Draws an outline at once, over everything queued before it (which is flushed).
void gl_backend_draw_outline(const DrawOutline& outline);
// Draws whatever is queued. The main loop calls it before reading or swapping.
void gl_backend_flush();

// With false, every item is drawn and blended as queued (tests compare a
// frame drawn both ways). On by default.
void gl_backend_set_culling(bool on);
// The pixels filled and blended since the last clear (the frame so far).
FillFigures gl_backend_fill();

// Reads the current frame (after a flush) as RGBA rows, top first.
std::vector<uint8_t> gl_backend_read_frame(int width, int height);

// Headless recording: every item queued and outline drawn since the last clear.
const std::vector<DrawItem>& gl_backend_recorded();
const std::vector<DrawOutline>& gl_backend_recorded_outlines();
void gl_backend_clear_recorded();
// Headless: a checksum of the bytes last uploaded under a texture name (0 when none).
uint64_t gl_backend_uploaded_checksum(unsigned name);
// Headless: forgets every upload, as a lost context loses its textures (tests).
void gl_backend_forget_uploads();
// GL calls that drew a batch since start-up (both variants count).
unsigned long gl_backend_batches_drawn();
