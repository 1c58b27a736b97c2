// GStreamer encoding of the demo's sounds and videos (see encode.h). Samples and frames are pushed from
// the calling thread into appsrc elements with exact timestamps; the pipeline runs to end-of-stream, then
// the file gets fixed stream serial numbers.
#include "encode.h"

#include "pictures.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace demo {
namespace {

uint32_t ogg_crc(const unsigned char* p, size_t n) {
    static uint32_t table[256];
    static bool ready = [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            table[i] = r;
        }
        return true;
    }();
    (void)ready;
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xff];
    return crc;
}

// Owns a pipeline so that every return from the encoders sets it to the NULL state before dropping
// its last reference.
struct Pipeline {
    GstElement* pipe = nullptr;
    ~Pipeline() {
        if (pipe) {
            gst_element_set_state(pipe, GST_STATE_NULL);
            gst_object_unref(pipe);
        }
    }
};

// Builds an encoder pipeline from its description; false with the reason in err.
bool launch(const std::string& desc, Pipeline& p, std::string& err) {
    GError* e = nullptr;
    // gst_parse_launch may hand back a pipeline together with an error; that counts as failure
    // here, and p still owns the pipeline, so its destructor releases it.
    p.pipe = gst_parse_launch(desc.c_str(), &e);
    if (p.pipe && !e) return true;
    err = e ? e->message : "cannot build the encoder";
    if (e) g_error_free(e);
    return false;
}

bool push(GstElement* src, const void* data, size_t bytes, GstClockTime pts, GstClockTime dur,
          std::string& err) {
    // The buffer gets its own copy of the bytes, so the caller may reuse its data at once;
    // gst_app_src_push_buffer takes ownership of buf whether or not it succeeds.
    GstBuffer* buf = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buf, 0, data, bytes);
    GST_BUFFER_PTS(buf) = pts;
    GST_BUFFER_DURATION(buf) = dur;
    if (gst_app_src_push_buffer(GST_APP_SRC(src), buf) != GST_FLOW_OK) {
        err = "the encoder refused data";
        return false;
    }
    return true;
}

// Pushes the samples from frame `from` up to frame `to` (exclusive).
bool push_audio(GstElement* src, const Pcm& pcm, size_t from, size_t to, std::string& err) {
    // Counted in frames (one sample per channel), not in floats.
    const size_t chunk = 4096;
    for (size_t f = from; f < to; f += chunk) {
        size_t n = std::min(chunk, to - f);
        // Each timestamp is computed from the frame count rather than by adding durations, so no
        // rounding drift builds up: at 44100 Hz the second chunk starts at 92879818 ns. The
        // duration is end minus pts, so consecutive buffers meet exactly.
        GstClockTime pts = gst_util_uint64_scale(f, GST_SECOND, pcm.rate);
        GstClockTime end = gst_util_uint64_scale(f + n, GST_SECOND, pcm.rate);
        // Frame f starts at float f * channels; to must not exceed samples.size() / channels.
        if (!push(src, &pcm.samples[f * pcm.channels], n * pcm.channels * sizeof(float), pts, end - pts, err))
            return false;
    }
    return true;
}

// Waits for the end of the stream; an error message from any element ends the wait with its text.
bool run_to_end(GstElement* pipe, std::string& err) {
    GstBus* bus = gst_element_get_bus(pipe);
    // Blocks the calling thread for up to 120 s until an end-of-stream or an error arrives; other
    // message types are dropped. A null message means the time ran out.
    GstMessage* msg = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                 (GstMessageType)(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (!msg)
        err = "the encoder did not finish within 120 s";
    else if (!ok) {
        GError* e = nullptr;
        gst_message_parse_error(msg, &e, nullptr);
        err = e ? e->message : "unknown GStreamer error";
        if (e) g_error_free(e);
    }
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    return ok;
}

// Describes Pcm's interleaved floats with its own rate and channel count.
std::string audio_caps(const Pcm& pcm) {
    return "audio/x-raw,format=F32LE,layout=interleaved,rate=" + std::to_string(pcm.rate) +
           ",channels=" + std::to_string(pcm.channels);
}

// Reads the encoded file, gives its streams fixed serials and moves it to its final place.
bool finish_file(const std::string& tmp, const std::string& path, std::string& err) {
    // The whole file is read into memory. If it cannot be opened, data stays empty and
    // ogg_fix_serials fails with "no Ogg pages".
    std::ifstream in(tmp, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (!ogg_fix_serials(data, err)) return false;
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write((const char*)data.data(), (std::streamsize)data.size());
        if (!out) {
            err = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    // path receives the file only after the rewritten bytes have been written.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        err = ec.message();
        return false;
    }
    return true;
}

// Produces planar I420: a full-size Y plane followed by U and V planes at half width and half
// height.
void rgb_to_i420(cairo_surface_t* s, std::vector<unsigned char>& out, int w, int h) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // For 640x360 this gives 230400 Y bytes plus 57600 bytes each for U and V.
    out.resize((size_t)w * h * 3 / 2);
    unsigned char* Y = out.data();
    unsigned char* U = Y + (size_t)w * h;
    unsigned char* V = U + (size_t)(w / 2) * (h / 2);
    auto px = [&](int x, int y, double& r, double& g, double& b) {
        // Reads one native 32-bit pixel: cairo's ARGB32 format keeps red in bits 16 to 23, green
        // in bits 8 to 15 and blue in bits 0 to 7, and alpha is ignored.
        uint32_t p = *(const uint32_t*)(d + y * stride + x * 4);
        r = ((p >> 16) & 255) / 255.0, g = ((p >> 8) & 255) / 255.0, b = (p & 255) / 255.0;
    };
    // BT.601, limited range.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double r, g, b;
            px(x, y, r, g, b);
            // White (r = g = b = 1) gives 16 + 219 = 235, and black gives 16.
            Y[y * w + x] = (unsigned char)std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b);
        }
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            // Each chroma sample is the mean of the 2x2 block of pixels it covers.
            double sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < 4; ++k) {
                double r, g, b;
                px(2 * x + (k & 1), 2 * y + (k >> 1), r, g, b);
                sr += r, sg += g, sb += b;
            }
            sr /= 4, sg /= 4, sb /= 4;
            // For any grey the U coefficients cancel (37.797 + 74.203 = 112), giving 128; the same
            // holds for V.
            U[y * (w / 2) + x] = (unsigned char)std::lround(128 - 37.797 * sr - 74.203 * sg + 112.0 * sb);
            V[y * (w / 2) + x] = (unsigned char)std::lround(128 + 112.0 * sr - 93.786 * sg - 18.214 * sb);
        }
}

} // namespace

bool ogg_fix_serials(std::vector<unsigned char>& data, std::string& err) {
    std::map<uint32_t, uint32_t> serials;
    size_t pos = 0;
    // Each page is a 27-byte header, then nseg segment lengths, then a body as long as those
    // lengths added together.
    while (pos < data.size()) {
        // Any bytes that do not start a page, trailing bytes included, make the whole file fail.
        if (data.size() - pos < 27 || std::memcmp(&data[pos], "OggS", 4) != 0) {
            err = "not an Ogg page at byte " + std::to_string(pos);
            return false;
        }
        size_t nseg = data[pos + 26];
        if (data.size() - pos < 27 + nseg) {
            err = "truncated Ogg page at byte " + std::to_string(pos);
            return false;
        }
        size_t body = 0;
        for (size_t i = 0; i < nseg; ++i)
            body += data[pos + 27 + i];
        size_t len = 27 + nseg + body;
        if (data.size() - pos < len) {
            err = "truncated Ogg page at byte " + std::to_string(pos);
            return false;
        }
        unsigned char* p = &data[pos];
        // The serial is stored little-endian in bytes 14 to 17; the checksum sits in bytes 22 to
        // 25.
        uint32_t old = p[14] | p[15] << 8 | p[16] << 16 | (uint32_t)p[17] << 24;
        auto it = serials.find(old);
        // The first new serial seen gets the base plus 1, the next the base plus 2, and so on;
        // later pages of the same stream reuse their mapping.
        if (it == serials.end()) it = serials.emplace(old, 0x476c6d00u + (uint32_t)serials.size() + 1).first;
        uint32_t s = it->second;
        for (int i = 0; i < 4; ++i) {
            p[14 + i] = (unsigned char)(s >> (8 * i));
            // The checksum field must be zero while the CRC over the whole page is computed.
            p[22 + i] = 0;
        }
        uint32_t crc = ogg_crc(p, len);
        for (int i = 0; i < 4; ++i)
            p[22 + i] = (unsigned char)(crc >> (8 * i));
        pos += len;
    }
    if (serials.empty()) {
        err = "no Ogg pages";
        return false;
    }
    return true;
}

bool encode_sound(const Pcm& pcm, double quality, const std::string& path, std::string& err) {
    std::error_code ec;
    // A failure here is not checked; it surfaces when filesink cannot open tmp.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    char q[32];
    // Two decimals, so 0.4 is written as "0.40".
    std::snprintf(q, sizeof q, "%.2f", quality);
    // block=true makes each push wait while 4000000 bytes are already queued, so the encoder
    // throttles the caller.
    std::string desc = "appsrc name=src format=time block=true max-bytes=4000000 caps=\"" + audio_caps(pcm) +
                       "\" ! audioconvert ! vorbisenc quality=" + q + " ! oggmux ! filesink location=\"" +
                       tmp + "\"";
    Pipeline p;
    if (!launch(desc, p, err)) return false;
    GstElement* src = gst_bin_get_by_name(GST_BIN(p.pipe), "src");
    gst_element_set_state(p.pipe, GST_STATE_PLAYING);
    bool ok = push_audio(src, pcm, 0, pcm.samples.size() / pcm.channels, err);
    // End-of-stream is sent even after a failed push, so the pipeline can drain and run_to_end can
    // return.
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    gst_object_unref(src);
    // run_to_end is still called so the pipeline finishes; ok keeps any earlier push failure.
    ok = run_to_end(p.pipe, err) && ok;
    gst_element_set_state(p.pipe, GST_STATE_NULL);
    return ok && finish_file(tmp, path, err);
}

bool encode_video(const VideoSpec& v, const std::string& path, std::string& err) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    // The whole sound track is synthesised before the first frame is drawn.
    Pcm sound = v.audio(v.params);
    // The sound track is exactly as long as the picture.
    size_t want = (size_t)std::llround((double)v.frames / v.fps * sound.rate);
    sound.samples.resize(want * sound.channels, 0.0f);
    std::string vcaps = "video/x-raw,format=I420,width=" + std::to_string(v.width) +
                        ",height=" + std::to_string(v.height) + ",framerate=" + std::to_string(v.fps) +
                        "/1,pixel-aspect-ratio=1/1,colorimetry=bt601,interlace-mode=progressive";
    // Both branches feed one oggmux. Each has a queue, which gives its encoder its own streaming
    // thread.
    std::string desc = "oggmux name=mux ! filesink location=\"" + tmp +
                       "\" "
                       "appsrc name=vsrc format=time block=true max-bytes=8000000 caps=\"" +
                       vcaps +
                       "\" ! theoraenc quality=40 speed-level=2 keyframe-force=50 ! queue ! mux. "
                       "appsrc name=asrc format=time block=true max-bytes=2000000 caps=\"" +
                       audio_caps(sound) + "\" ! audioconvert ! vorbisenc quality=0.4 ! queue ! mux.";
    Pipeline p;
    if (!launch(desc, p, err)) return false;
    GstElement* vsrc = gst_bin_get_by_name(GST_BIN(p.pipe), "vsrc");
    GstElement* asrc = gst_bin_get_by_name(GST_BIN(p.pipe), "asrc");
    gst_element_set_state(p.pipe, GST_STATE_PLAYING);
    bool ok = true;
    std::vector<unsigned char> yuv;
    size_t audio_done = 0, audio_total = sound.samples.size() / sound.channels;
    for (int f = 0; f < v.frames && ok; ++f) {
        Canvas cv(v.width, v.height, 1);
        v.frame(cv, f, v.frames, v.params);
        rgb_to_i420(cv.surface, yuv, v.width, v.height);
        GstClockTime pts = gst_util_uint64_scale(f, GST_SECOND, v.fps);
        GstClockTime end = gst_util_uint64_scale(f + 1, GST_SECOND, v.fps);
        ok = push(vsrc, yuv.data(), yuv.size(), pts, end - pts, err);
        // Keep the sound a little ahead of the picture, so the muxer always has both.
        size_t audio_to = std::min(audio_total, (size_t)std::llround((f + 2.0) / v.fps * sound.rate));
        if (ok && audio_to > audio_done) {
            ok = push_audio(asrc, sound, audio_done, audio_to, err);
            audio_done = audio_to;
        }
    }
    // Pushes whatever the rounding above left over at the end of the track.
    if (ok && audio_done < audio_total) ok = push_audio(asrc, sound, audio_done, audio_total, err);
    gst_app_src_end_of_stream(GST_APP_SRC(vsrc));
    gst_app_src_end_of_stream(GST_APP_SRC(asrc));
    gst_object_unref(vsrc);
    gst_object_unref(asrc);
    ok = run_to_end(p.pipe, err) && ok;
    gst_element_set_state(p.pipe, GST_STATE_NULL);
    // The temporary file gets its final name only if encoding and draining both succeeded.
    return ok && finish_file(tmp, path, err);
}

} // namespace demo
