// qzvideosink: YUV frames into an off-screen RGBA picture.
#include "media/sdl/sdlvideosink.h"

#include "core/relaxed.h"

#include <SDL.h>
#include <gst/video/gstvideosink.h>
#include <gst/video/navigation.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

GST_DEBUG_CATEGORY_STATIC(sdlvideosink_debug);
#define GST_CAT_DEFAULT sdlvideosink_debug

namespace {
// Larger frames are refused: their pictures would take gigabytes.
constexpr int MAX_SIDE = 8192;

Relaxed<bool> g_output_enabled{true}; // the video-output flag; display mode changes clear it

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
// The finished pictures are shared: a picture the "surface" property handed
// out stays alive after the sink has dropped it.
using SharedSurface = std::shared_ptr<SDL_Surface>;

// The frame's planes in the layout SDL_ConvertPixels reads: one block, planes
// back to back, chroma rows (pitch + 1) / 2 bytes for the planar format.
struct Overlay {
    uint32_t format = 0;         // SDL_PIXELFORMAT_YV12, _YUY2, _YVYU or _UYVY
    int width = 0, height = 0;   // the stream's frame size
    std::vector<uint8_t> pixels; // the planes
    uint8_t* planes[3] = {};     // Y, V, U (planar) or the one packed plane
    int pitches[3] = {};         // bytes per row of each plane
    int rows[3] = {};            // rows of each plane
    int plane_count = 0;
};

struct SinkState {
    std::mutex lock;             // guards the set-up state, overlay, back and scratch; streaming thread
    uint32_t overlay_format = 0; // SDL format chosen for the stream, 0 when none fits
    uint32_t stream_fourcc = 0;  // "format" of the negotiated caps
    int width = -1, height = -1; // frame size of the stream
    Relaxed<int> fps_n{0};       // framerate from the caps; streaming thread, state changes
    Relaxed<int> fps_d{1};
    Relaxed<bool> fullscreen{false}; // the "fullscreen" property; stored and reported only
    bool initialised = false;        // set from NULL to READY, cleared from READY to NULL
    GstVideoInfo info{};             // layout of the incoming frames
    Overlay overlay;                 // the latest frame's planes
    SharedSurface back;              // the picture being converted into; streaming thread
    SharedSurface spare;             // takes back's place while back is handed out; made on demand
    SurfacePtr scratch;              // the frame at stream size when it must be scaled
    SDL_Rect display_rect{};         // where the frame lands in the picture: 0, 0 and the display size

    std::mutex publish_lock; // guards front and handed_out; held by readers while they use front
    SharedSurface front;     // the finished picture readers see, none while there is none
    // The picture the "surface" property last handed out: its reader may keep
    // the pointer, so it lives until the property is read again or the sink is
    // finalised, and no frame is converted into it. Written by property reads.
    SharedSurface handed_out;
};
} // namespace

struct GstSDLVideoSink {
    GstVideoSink parent;
    SinkState state; // built in the instance set-up, destroyed in finalize
};

struct GstSDLVideoSinkClass {
    GstVideoSinkClass parent_class;
};

enum { PROP_0, PROP_FULLSCREEN, PROP_SURFACE };

static void gst_sdlvideosink_navigation_init(GstNavigationInterface* iface);

G_DEFINE_TYPE_WITH_CODE(GstSDLVideoSink, gst_sdlvideosink, GST_TYPE_VIDEO_SINK,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_NAVIGATION, gst_sdlvideosink_navigation_init);
                        GST_DEBUG_CATEGORY_INIT(sdlvideosink_debug, "qzvideosink", 0, "SDL video sink"))

#define SDLVIDEOSINK(obj) (reinterpret_cast<GstSDLVideoSink*>(obj))

namespace {
#define QZ_VIDEO_CAPS(format)                                                                                \
    "video/x-raw, format = (string) " format ", width = (int) [ 1, 2147483647 ], "                           \
    "height = (int) [ 1, 2147483647 ], framerate = (fraction) [ 0/1, 100/1 ]"

GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS(QZ_VIDEO_CAPS("I420") "; " QZ_VIDEO_CAPS("YV12") "; " QZ_VIDEO_CAPS(
        "YUY2") "; " QZ_VIDEO_CAPS("YVYU") "; " QZ_VIDEO_CAPS("UYVY")));

// I420 and YV12 both go through SDL's YV12 layout: only the chroma planes swap.
uint32_t overlay_format_for(uint32_t fourcc) {
    switch (fourcc) {
    case GST_MAKE_FOURCC('I', '4', '2', '0'):
    case GST_MAKE_FOURCC('Y', 'V', '1', '2'): return SDL_PIXELFORMAT_YV12;
    case GST_MAKE_FOURCC('Y', 'U', 'Y', '2'): return SDL_PIXELFORMAT_YUY2;
    case GST_MAKE_FOURCC('Y', 'V', 'Y', 'U'): return SDL_PIXELFORMAT_YVYU;
    case GST_MAKE_FOURCC('U', 'Y', 'V', 'Y'): return SDL_PIXELFORMAT_UYVY;
    default: return 0;
    }
}

char fourcc_char(uint32_t fourcc, int index) {
    return static_cast<char>((fourcc >> (8 * index)) & 0xFF);
}

SurfacePtr new_rgba_surface(int width, int height) {
    // Masks chosen so a pixel's bytes lie in memory as R, G, B, A.
    return SurfacePtr(
        SDL_CreateRGBSurface(0, width, height, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000));
}

SharedSurface new_shared_rgba_surface(int width, int height) {
    SurfacePtr surface = new_rgba_surface(width, height);
    if (!surface) return nullptr;
    return SharedSurface(surface.release(), SurfaceDeleter{});
}

bool overlay_allocate(Overlay& overlay, uint32_t format, int width, int height) {
    overlay = Overlay{};
    overlay.format = format;
    overlay.width = width;
    overlay.height = height;
    if (format == SDL_PIXELFORMAT_YV12) {
        const int chroma_pitch = (width + 1) / 2, chroma_rows = (height + 1) / 2;
        overlay.plane_count = 3;
        overlay.pitches[0] = width, overlay.rows[0] = height;
        overlay.pitches[1] = overlay.pitches[2] = chroma_pitch;
        overlay.rows[1] = overlay.rows[2] = chroma_rows;
    } else {
        overlay.plane_count = 1;
        overlay.pitches[0] = 4 * ((width + 1) / 2);
        overlay.rows[0] = height;
    }
    size_t total = 0;
    for (int i = 0; i < overlay.plane_count; i++)
        total += static_cast<size_t>(overlay.pitches[i]) * static_cast<size_t>(overlay.rows[i]);
    try {
        overlay.pixels.assign(total, 0);
    } catch (const std::bad_alloc&) {
        overlay = Overlay{};
        return false;
    }
    uint8_t* at = overlay.pixels.data();
    for (int i = 0; i < overlay.plane_count; i++) {
        overlay.planes[i] = at;
        at += static_cast<size_t>(overlay.pitches[i]) * static_cast<size_t>(overlay.rows[i]);
    }
    return true;
}

// Rows of one plane, each copied with no more bytes than either row holds.
void copy_plane(const uint8_t* source, int source_stride, int row_bytes, int rows, uint8_t* target,
                int pitch) {
    const int bytes = std::min(row_bytes, pitch);
    for (int y = 0; y < rows; y++)
        std::memcpy(target + static_cast<size_t>(y) * pitch, source + static_cast<size_t>(y) * source_stride,
                    bytes);
}

void copy_frame(const GstVideoFrame& frame, Overlay& overlay) {
    if (overlay.format != SDL_PIXELFORMAT_YV12) {
        copy_plane(static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                   GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), overlay.pitches[0], overlay.rows[0],
                   overlay.planes[0], overlay.pitches[0]);
        return;
    }
    // SDL's YV12 holds Y, V, U; taking components (not planes) serves I420 and YV12 alike.
    const int components[3] = {GST_VIDEO_COMP_Y, GST_VIDEO_COMP_V, GST_VIDEO_COMP_U};
    for (int i = 0; i < 3; i++) {
        const int c = components[i];
        const int rows = std::min(overlay.rows[i], GST_VIDEO_FRAME_COMP_HEIGHT(&frame, c));
        copy_plane(static_cast<const uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c)),
                   GST_VIDEO_FRAME_COMP_STRIDE(&frame, c), GST_VIDEO_FRAME_COMP_WIDTH(&frame, c), rows,
                   overlay.planes[i], overlay.pitches[i]);
    }
}

// Converts the overlay into the back picture, scaling when the sizes differ.
bool convert_overlay(SinkState& s) {
    const Overlay& o = s.overlay;
    if (!s.scratch)
        return SDL_ConvertPixels(o.width, o.height, o.format, o.pixels.data(), o.pitches[0],
                                 SDL_PIXELFORMAT_ABGR8888, s.back->pixels, s.back->pitch) == 0;
    if (SDL_ConvertPixels(o.width, o.height, o.format, o.pixels.data(), o.pitches[0],
                          SDL_PIXELFORMAT_ABGR8888, s.scratch->pixels, s.scratch->pitch) != 0)
        return false;
    SDL_Rect target = s.display_rect;
    return SDL_BlitScaled(s.scratch.get(), nullptr, s.back.get(), &target) == 0;
}

void publish_back(SinkState& s) {
    std::lock_guard<std::mutex> hold(s.publish_lock);
    std::swap(s.front, s.back);
}

// Before a frame is converted: a back picture that the "surface" property
// handed out (it was the front one then) trades places with the spare, so
// its reader never sees it written. False when no spare can be made. Lock held.
bool keep_handed_out_picture_locked(SinkState& s) {
    std::lock_guard<std::mutex> hold(s.publish_lock);
    if (s.back != s.handed_out) return true;
    if (!s.spare) s.spare = new_shared_rgba_surface(s.back->w, s.back->h);
    if (!s.spare) return false;
    std::swap(s.back, s.spare);
    return true;
}

// Drops the overlay and every picture; readers hold publish_lock while they
// use the front picture, so freeing it here never pulls it from under them,
// and the picture last handed out by the "surface" property stays alive.
void drop_pictures_locked(SinkState& s) {
    s.overlay = Overlay{};
    s.back.reset();
    s.spare.reset();
    s.scratch.reset();
    std::lock_guard<std::mutex> hold(s.publish_lock);
    s.front.reset();
}

// Makes the pictures and the overlay for the negotiated stream. Lock held.
bool create_locked(GstSDLVideoSink* self) {
    SinkState& s = self->state;
    GstVideoSink* vsink = GST_VIDEO_SINK(self);
    const uint32_t f = s.overlay_format;
    if (s.width > MAX_SIDE || s.height > MAX_SIDE) {
        GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr),
                          ("EF: (%dx%d '%c%c%c%c'): %s", s.width, s.height, fourcc_char(f, 0),
                           fourcc_char(f, 1), fourcc_char(f, 2), fourcc_char(f, 3), "frame too large"));
        return false;
    }
    // The first stream ever seen fixes the display size; later ones are scaled into it.
    if (vsink->height <= 0) vsink->height = s.height;
    if (vsink->width <= 0) vsink->width = s.width;
    drop_pictures_locked(s);

    SharedSurface front = new_shared_rgba_surface(vsink->width, vsink->height);
    s.back = new_shared_rgba_surface(vsink->width, vsink->height);
    if (!front || !s.back) {
        GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr), ("EE: %s", SDL_GetError()));
        s.back.reset();
        return false;
    }
    if (vsink->width != s.width || vsink->height != s.height) {
        s.scratch = new_rgba_surface(s.width, s.height);
        if (!s.scratch) {
            GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr), ("EE: %s", SDL_GetError()));
            s.back.reset();
            return false;
        }
        // A plain copy: blending would cost thirty times as much.
        SDL_SetSurfaceBlendMode(s.scratch.get(), SDL_BLENDMODE_NONE);
    }
    if (!overlay_allocate(s.overlay, f, s.width, s.height)) {
        GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr),
                          ("EF: (%dx%d '%c%c%c%c'): %s", s.width, s.height, fourcc_char(f, 0),
                           fourcc_char(f, 1), fourcc_char(f, 2), fourcc_char(f, 3), "out of memory"));
        drop_pictures_locked(s);
        return false;
    }
    GST_DEBUG_OBJECT(self, "%dx%d %dbpp @ %dx%d '%c%c%c%c' YUV", vsink->width, vsink->height,
                     s.back->format->BitsPerPixel, s.width, s.height, fourcc_char(f, 0), fourcc_char(f, 1),
                     fourcc_char(f, 2), fourcc_char(f, 3));
    s.display_rect = SDL_Rect{0, 0, vsink->width, vsink->height};
    {
        std::lock_guard<std::mutex> hold(s.publish_lock);
        s.front = std::move(front);
    }
    GST_DEBUG_OBJECT(self, "qzvideosink: setting %08x (%c%c%c%c)", f, fourcc_char(f, 0), fourcc_char(f, 1),
                     fourcc_char(f, 2), fourcc_char(f, 3));
    return true;
}
} // namespace

static gboolean gst_sdlvideosink_setcaps(GstBaseSink* bsink, GstCaps* caps) {
    GstSDLVideoSink* self = SDLVIDEOSINK(bsink);
    SinkState& s = self->state;
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, caps)) return FALSE;

    std::lock_guard<std::mutex> hold(s.lock);
    s.info = info;
    s.stream_fourcc = gst_video_format_to_fourcc(GST_VIDEO_INFO_FORMAT(&info));
    s.overlay_format = overlay_format_for(s.stream_fourcc);
    s.width = GST_VIDEO_INFO_WIDTH(&info);
    s.height = GST_VIDEO_INFO_HEIGHT(&info);
    s.fps_n = GST_VIDEO_INFO_FPS_N(&info);
    s.fps_d = GST_VIDEO_INFO_FPS_D(&info);
    return s.overlay_format != 0 && create_locked(self);
}

static void gst_sdlvideosink_get_times(GstBaseSink* bsink, GstBuffer* buffer, GstClockTime* start,
                                       GstClockTime* end) {
    SinkState& s = SDLVIDEOSINK(bsink)->state;
    if (!GST_BUFFER_TIMESTAMP_IS_VALID(buffer)) return;
    *start = GST_BUFFER_TIMESTAMP(buffer);
    const int fps_n = s.fps_n, fps_d = s.fps_d;
    if (GST_BUFFER_DURATION_IS_VALID(buffer))
        *end = *start + GST_BUFFER_DURATION(buffer);
    else if (fps_n > 0)
        *end = *start + gst_util_uint64_scale_int(GST_SECOND, fps_d, fps_n);
}

static GstFlowReturn gst_sdlvideosink_show_frame(GstVideoSink* vsink, GstBuffer* buffer) {
    GstSDLVideoSink* self = SDLVIDEOSINK(vsink);
    SinkState& s = self->state;
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.initialised || s.overlay.pixels.empty()) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (nullptr), ("not negotiated."));
        return GST_FLOW_NOT_NEGOTIATED;
    }
    if (!s.back || !keep_handed_out_picture_locked(s)) {
        GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr), ("EA"));
        return GST_FLOW_ERROR;
    }
    const bool must_lock = SDL_MUSTLOCK(s.back.get());
    if (must_lock && SDL_LockSurface(s.back.get()) != 0) {
        GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr), ("EB"));
        return GST_FLOW_ERROR;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &s.info, buffer, GST_MAP_READ)) {
        if (must_lock) SDL_UnlockSurface(s.back.get());
        GST_ELEMENT_ERROR(self, LIBRARY, TOO_LAZY, (nullptr), ("EC"));
        return GST_FLOW_ERROR;
    }
    copy_frame(frame, s.overlay);
    gst_video_frame_unmap(&frame);

    // While a display mode changes the frame stays in the overlay only.
    bool converted = g_output_enabled && convert_overlay(s);
    if (must_lock) SDL_UnlockSurface(s.back.get());
    if (converted) publish_back(s);
    return GST_FLOW_OK;
}

static GstStateChangeReturn gst_sdlvideosink_change_state(GstElement* element, GstStateChange transition) {
    GstSDLVideoSink* self = SDLVIDEOSINK(element);
    SinkState& s = self->state;
    if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
        // The picture is off-screen: no window and no SDL set-up belong to the sink.
        std::lock_guard<std::mutex> hold(s.lock);
        s.initialised = true;
    }
    GstStateChangeReturn result =
        GST_ELEMENT_CLASS(gst_sdlvideosink_parent_class)->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_READY_TO_NULL) {
        std::lock_guard<std::mutex> hold(s.lock);
        s.initialised = false;
    } else if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        s.fps_n = 0;
        s.fps_d = 1;
        std::lock_guard<std::mutex> hold(s.lock);
        drop_pictures_locked(s);
    }
    return result;
}

static void gst_sdlvideosink_set_property(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
    GstSDLVideoSink* self = SDLVIDEOSINK(object);
    switch (id) {
    case PROP_FULLSCREEN: self->state.fullscreen = g_value_get_boolean(value) != FALSE; break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
    }
}

static void gst_sdlvideosink_get_property(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
    GstSDLVideoSink* self = SDLVIDEOSINK(object);
    switch (id) {
    case PROP_FULLSCREEN: g_value_set_boolean(value, self->state.fullscreen ? TRUE : FALSE); break;
    case PROP_SURFACE: {
        // The reader may keep the pointer: the picture stays alive and unwritten
        // until the next read of the property or the sink's end. The engine
        // reads through gst_sdlvideosink_read_surface instead.
        SinkState& s = self->state;
        std::lock_guard<std::mutex> hold(s.publish_lock);
        s.handed_out = s.front;
        g_value_set_pointer(value, s.handed_out.get());
        break;
    }
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
    }
}

static void gst_sdlvideosink_finalize(GObject* object) {
    SDLVIDEOSINK(object)->state.~SinkState();
    G_OBJECT_CLASS(gst_sdlvideosink_parent_class)->finalize(object);
}

static void gst_sdlvideosink_navigation_send_event(GstNavigation* navigation, GstEvent* event) {
    GstSDLVideoSink* self = SDLVIDEOSINK(navigation);
    SinkState& s = self->state;
    GstVideoRectangle display{0, 0, 0, 0}, stream{0, 0, 0, 0}, centred{0, 0, 0, 0};
    {
        std::lock_guard<std::mutex> hold(s.lock);
        display.w = GST_VIDEO_SINK_WIDTH(self);
        display.h = GST_VIDEO_SINK_HEIGHT(self);
        stream.w = s.width;
        stream.h = s.height;
    }
    gst_video_center_rect(&display, &stream, &centred, FALSE);
    event = gst_event_make_writable(event);
    GstStructure* structure = gst_event_writable_structure(event);
    double old_value = 0, value = 0;
    // Before the first caps there is no rectangle to map into: positions pass unchanged.
    if (centred.w > 0 && gst_structure_get_double(structure, "pointer_x", &old_value)) {
        bool inside = old_value >= centred.x && old_value <= centred.x + centred.w;
        value = inside ? (old_value - centred.x) * stream.w / centred.w : 0;
        GST_DEBUG_OBJECT(self, "x from %f to %f", old_value, value);
        gst_structure_set(structure, "pointer_x", G_TYPE_DOUBLE, value, nullptr);
    }
    if (centred.h > 0 && gst_structure_get_double(structure, "pointer_y", &old_value)) {
        bool inside = old_value >= centred.y && old_value <= centred.y + centred.h;
        value = inside ? (old_value - centred.y) * stream.h / centred.h : 0;
        GST_DEBUG_OBJECT(self, "y from %f to %f", old_value, value);
        gst_structure_set(structure, "pointer_y", G_TYPE_DOUBLE, value, nullptr);
    }
    GstPad* peer = gst_pad_get_peer(GST_VIDEO_SINK_PAD(self));
    if (peer) {
        gst_pad_send_event(peer, event);
        gst_object_unref(peer);
    } else {
        gst_event_unref(event);
    }
}

static void gst_sdlvideosink_navigation_init(GstNavigationInterface* iface) {
    iface->send_event_simple = gst_sdlvideosink_navigation_send_event;
}

static void gst_sdlvideosink_init(GstSDLVideoSink* self) {
    // GObject hands over zeroed memory; the C++ members are built in place.
    new (&self->state) SinkState();
}

static void gst_sdlvideosink_class_init(GstSDLVideoSinkClass* klass) {
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    GstBaseSinkClass* basesink_class = GST_BASE_SINK_CLASS(klass);
    GstVideoSinkClass* videosink_class = GST_VIDEO_SINK_CLASS(klass);

    object_class->set_property = gst_sdlvideosink_set_property;
    object_class->get_property = gst_sdlvideosink_get_property;
    object_class->finalize = gst_sdlvideosink_finalize;
    g_object_class_install_property(
        object_class, PROP_FULLSCREEN,
        g_param_spec_boolean("fullscreen", "Fullscreen", "Fullscreen mode", FALSE,
                             static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    // Read-only: the sink owns the picture and frees it, so it cannot adopt one.
    g_object_class_install_property(
        object_class, PROP_SURFACE,
        g_param_spec_pointer("surface", "Surface", "SDL Surface",
                             static_cast<GParamFlags>(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));

    gst_element_class_set_static_metadata(element_class, "SDL videosink.", "Sink/Video",
                                          "Videosink for SDL surfaces.", "Glimmerhollow developers");
    gst_element_class_add_static_pad_template(element_class, &sink_template);
    element_class->change_state = gst_sdlvideosink_change_state;
    basesink_class->set_caps = gst_sdlvideosink_setcaps;
    basesink_class->get_times = gst_sdlvideosink_get_times;
    videosink_class->show_frame = gst_sdlvideosink_show_frame;

    // Theora streams are BT.601; SDL's automatic mode would pick BT.709 above 576 lines.
    SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
}

gboolean gst_sdlvideosink_register(GstPlugin* plugin) {
    return gst_element_register(plugin, "qzvideosink", GST_RANK_NONE, GST_TYPE_SDLVIDEOSINK);
}

void gst_sdlvideosink_set_output(bool enabled) {
    g_output_enabled = enabled;
}
bool gst_sdlvideosink_output_enabled() {
    return g_output_enabled;
}

bool gst_sdlvideosink_read_surface(GstElement* sink, const std::function<void(const SDL_Surface&)>& use) {
    if (!sink || !G_TYPE_CHECK_INSTANCE_TYPE(sink, GST_TYPE_SDLVIDEOSINK)) return false;
    SinkState& s = SDLVIDEOSINK(sink)->state;
    std::lock_guard<std::mutex> hold(s.publish_lock);
    if (!s.front) return false;
    use(*s.front);
    return true;
}
