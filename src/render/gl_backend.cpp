// OpenGL 1.x fixed-function backend and its headless twin. Main thread only.
#include "render/gl_backend.h"

#include <GL/gl.h>

#include "render/overdraw.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {
// Interleaved so that draw_batch can point GL's vertex, texture-coordinate and colour arrays into
// one buffer with a stride of sizeof(Vertex); each item's tint is copied onto all four of its
// corners.
struct Vertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// The backend's single state. bound_texture, bound_wrap, blend and blending mirror what GL holds,
// so batch_item only issues GL calls when an item differs from them. Items wait in pending until
// gl_backend_flush culls and batches them.
struct Backend {
    bool headless = false;                           // no GL at all; set once before use
    unsigned next_fake_name = 1;                     // texture names of the headless variant
    std::vector<Vertex> batch;                       // quads waiting for one draw call
    unsigned bound_texture = 0;                      // texture of the batch
    int bound_wrap = -1;                             // wrap mode of the batch
    // Starting at -1 means the first item's normal or additive mode always counts as a change and
    // gets applied.
    int blend = -1;                                  // blend function in force (-1: unknown)
    std::vector<DrawItem> recorded;                  // headless: items drawn since the last clear
    std::vector<DrawOutline> outlines;               // headless: outlines drawn since the last clear
    unsigned long batches = 0;                       // draw calls made
    std::vector<DrawItem> pending;                   // items queued since the last flush
    bool blending = true;                            // GL_BLEND is on (solid items turn it off)
    bool culling = true;                             // covered items are left out, solid ones not blended
    std::unordered_map<unsigned, uint64_t> uploaded; // headless: texture name → checksum of its bytes
    // This is the largest z flushed since the last clear, and overdraw_plan receives it. Minus
    // infinity means nothing has been drawn yet to cover anything.
    float nearest = -std::numeric_limits<float>::infinity(); // depth of the nearest item since the clear
    FillFigures fill;                                        // since the clear
} g;

constexpr float NOTHING_DRAWN = -std::numeric_limits<float>::infinity();

// A wrap of 1 repeats and any other value clamps to the edge. It acts on whichever texture is
// bound at the moment.
void apply_wrap(int wrap) {
    GLint mode = wrap == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// Blend modes other than normal and additive leave the GL blend function as it was.
void apply_blend(int mode) {
    if (mode == BLEND_NORMAL)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (mode == BLEND_ADDITIVE)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// Solid items replace their pixels: blending them would only cost time.
void set_blending(bool on) {
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    g.blending = on;
}

// Binding the name here replaces GL's binding, so the mirrors are updated to match. Otherwise the
// next batch_item could skip a bind it needs. New textures get linear filtering, a transparent
// border and the given wrap.
void specify_texture(unsigned name, GLint internal_format, const uint8_t* rgba, int width, int height,
                     int wrap) {
    static const GLfloat transparent[4] = {0, 0, 0, 0};
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, transparent);
    apply_wrap(wrap);
    // The batch's texture binding was just replaced.
    g.bound_texture = name;
    g.bound_wrap = wrap;
}
} // namespace

void gl_backend_set_headless(bool headless) {
    g.headless = headless;
}
bool gl_backend_is_headless() {
    return g.headless;
}

// Setting the mirrors back to unknown forces the next batch to rebind and reapply everything,
// which a new context after a mode change needs. Headless stops once the mirrors are reset. The
// ortho projection spans the 1024 x 768 virtual screen with y upwards and z from -10 to 10. LEQUAL
// lets a later item at equal depth still pass.
void gl_backend_init_state() {
    g.bound_texture = 0;
    g.bound_wrap = -1;
    g.blend = -1;
    g.blending = true;
    if (g.headless) return;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -10, 10);
    glDisable(GL_POLYGON_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void gl_backend_set_viewport(int x, int y, int width, int height) {
    if (!g.headless) glViewport(x, y, width, height);
}

// Flushing first draws the pending items before the buffers are wiped. The depth reset then starts
// the next frame with nothing counted as covering.
void gl_backend_clear() {
    gl_backend_flush();
    g.nearest = NOTHING_DRAWN;
    g.fill = {};
    if (g.headless) return;
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Headless names count up from 1, so 0 is never handed out.
unsigned gl_backend_new_texture_name() {
    if (g.headless) return g.next_fake_name++;
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

// Headless mode only records an FNV-1a checksum, and a null pointer stores the bare offset basis.
// In the GL path the flush comes first because specify_texture rebinds, and the batch still refers
// to the old binding.
void gl_backend_upload(unsigned name, const uint8_t* rgba, int width, int height) {
    if (g.headless) {
        // FNV-1a: enough to tell that the same bytes came back.
        uint64_t hash = 14695981039346656037ull;
        for (size_t i = 0, n = static_cast<size_t>(width) * height * 4; rgba && i < n; ++i)
            hash = (hash ^ rgba[i]) * 1099511628211ull;
        g.uploaded[name] = hash;
        return;
    }
    gl_backend_flush();
    specify_texture(name, GL_RGBA, rgba, width, height, 0);
}

// The source bytes are still RGBA and GL keeps only colour. Headless records no checksum here, so
// the name keeps any earlier value or reads as 0.
void gl_backend_upload_rgb(unsigned name, const uint8_t* rgba, int width, int height) {
    if (g.headless) return;
    gl_backend_flush();
    specify_texture(name, GL_RGB, rgba, width, height, 0);
}

// Flushing first draws any batched quads that use this name. Clearing the mirror makes a later
// texture that reuses the name get bound again.
void gl_backend_delete_texture(unsigned name) {
    if (g.headless || name == 0) return;
    gl_backend_flush();
    GLuint n = name;
    glDeleteTextures(1, &n);
    if (g.bound_texture == name) g.bound_texture = 0;
}

namespace {
// Each batch is one glDrawArrays call of GL_QUADS, four vertices per item, and it is counted in
// batches.
void draw_batch() {
    if (g.headless || g.batch.empty()) return;
    const Vertex* v = g.batch.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->r);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(g.batch.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    g.batch.clear();
    g.batches++;
}
} // namespace

// In GL mode an item only waits here until the flush. Headless counts a batch whenever texture,
// blend or wrap differs from the previous item: three items sharing all three count as one.
// Culling and the solid blending switch are left out of that count.
void gl_backend_draw(const DrawItem& item) {
    g.pending.push_back(item);
    if (!g.headless) return;
    g.recorded.push_back(item);
    if (item.texture != g.bound_texture || item.blend != g.blend || item.wrap != g.bound_wrap) g.batches++;
    g.bound_texture = item.texture;
    g.bound_wrap = item.wrap;
    if (item.blend == BLEND_NORMAL || item.blend == BLEND_ADDITIVE) g.blend = item.blend;
}

namespace {
// Adds one item to the batch; a change of texture, wrap, blend function or
// blending on or off draws the batch first.
void batch_item(const DrawItem& item, bool solid) {
    bool blend_changes =
        (item.blend == BLEND_NORMAL || item.blend == BLEND_ADDITIVE) && item.blend != g.blend;
    // True for a solid item while blending is on, or a blended item while it is off.
    bool blending_changes = solid == g.blending;
    if (item.texture != g.bound_texture || item.wrap != g.bound_wrap || blend_changes || blending_changes) {
        draw_batch();
        if (item.texture != g.bound_texture || item.wrap != g.bound_wrap) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            apply_wrap(item.wrap);
            g.bound_texture = item.texture;
            g.bound_wrap = item.wrap;
        }
        if (blend_changes) {
            apply_blend(item.blend);
            g.blend = item.blend;
        }
        if (blending_changes) set_blending(!solid);
    }
    // The four corners keep their given order as one GL quad.
    for (const DrawVertex& c : item.corners)
        g.batch.push_back({c.x, c.y, c.z, c.u, c.v, item.r, item.g, item.b, item.a});
}
} // namespace

// Culling off draws every pending item blended. The fill figures are counted before drawing, and
// any batch left from before is drawn even when nothing is pending.
void gl_backend_flush() {
    if (!g.pending.empty()) {
        const std::vector<DrawHow> how = g.culling ? overdraw_plan(g.pending, g.nearest)
                                                   : std::vector<DrawHow>(g.pending.size(), DRAW_BLENDED);
        overdraw_count(g.pending, how, g.fill);
        for (size_t i = 0; i < g.pending.size(); ++i) {
            // The first corner's z counts for each item, including those the plan leaves out, so
            // later flushes treat them as covering.
            g.nearest = std::max(g.nearest, g.pending[i].corners[0].z);
            if (!g.headless && how[i] != DRAW_NOT) batch_item(g.pending[i], how[i] == DRAW_SOLID);
        }
        g.pending.clear();
    }
    draw_batch();
}

void gl_backend_set_culling(bool on) {
    g.culling = on;
}

FillFigures gl_backend_fill() {
    return g.fill;
}

// Flushing first puts earlier items beneath the outline. The outline also raises the nearest depth
// like any drawn item.
void gl_backend_draw_outline(const DrawOutline& o) {
    gl_backend_flush();
    g.nearest = std::max(g.nearest, o.z);
    if (g.headless) {
        g.outlines.push_back(o);
        return;
    }
    // Outlines always blend normally, and the mirrors are updated so the next batch reapplies the
    // item's own mode.
    if (!g.blending) set_blending(true);
    if (g.blend != BLEND_NORMAL) {
        apply_blend(BLEND_NORMAL);
        g.blend = BLEND_NORMAL;
    }
    // Lines take no texture; the texture binding itself stays for the next batch.
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor4f(o.r, o.g, o.b, o.a);
    glBegin(GL_LINE_LOOP);
    glVertex3f(o.left, o.bottom, o.z);
    glVertex3f(o.right, o.bottom, o.z);
    glVertex3f(o.right, o.top, o.z);
    glVertex3f(o.left, o.top, o.z);
    glEnd();
    // White and texturing are restored for the batches that follow.
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    g.batches++;
}

// Headless returns zeroed bytes of the right size. Otherwise the flush first makes pending items
// part of the read.
std::vector<uint8_t> gl_backend_read_frame(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    if (g.headless) return rows;
    gl_backend_flush();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom-up; turn it into rows top first.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(stride);
    // For 768 rows this swaps 384 pairs; an odd height leaves its middle row in place.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(line.data(), &rows[top * stride], stride);
        std::memcpy(&rows[top * stride], &rows[bottom * stride], stride);
        std::memcpy(&rows[bottom * stride], line.data(), stride);
    }
    return rows;
}

const std::vector<DrawItem>& gl_backend_recorded() {
    return g.recorded;
}
const std::vector<DrawOutline>& gl_backend_recorded_outlines() {
    return g.outlines;
}
void gl_backend_clear_recorded() {
    g.recorded.clear();
    g.outlines.clear();
}
// Names never uploaded headless read as 0.
uint64_t gl_backend_uploaded_checksum(unsigned name) {
    auto found = g.uploaded.find(name);
    return found == g.uploaded.end() ? 0 : found->second;
}

void gl_backend_forget_uploads() {
    g.uploaded.clear();
}

unsigned long gl_backend_batches_drawn() {
    return g.batches;
}
