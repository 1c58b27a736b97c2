// glimmer-demogen: makes the demo's data tree and the new-game template's. Draws every picture of the
// catalogue, synthesises and encodes the sounds and the films, copies the fonts and the hand-written text
// data, and draws a contact sheet of the demo's pictures. The template gets the engine's own files as made
// for the demo, and its own pictures and film. Outputs whose recipe and code are unchanged since the last
// run (recorded in a stamp file) are left alone; the rest are made again, on a few worker threads.
//
// Usage: glimmer-demogen --out DIR [--data DIR] [--template DIR --template-data DIR] [--sheet FILE]
//                        [--jobs N] [--force]
#include "canvas.h"
#include "catalogue.h"
#include "encode.h"
#include "pictures.h"
#include "stand_ins.h"
#include "synth.h"

#include "demogen_code.h" // DEMOGEN_CODE_PICTURES, DEMOGEN_CODE_SCENES, DEMOGEN_CODE_STAND_INS, ...

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace demo;

namespace {

const char* const STAMP_NAME = ".demogen-stamp";

struct Job {
    std::string name;     // output path below the data tree
    std::string hash;     // recipe + code version; equal to the stamp's entry means up to date
    bool picture = false; // goes on the contact sheet
    std::function<bool(const std::string& path, std::string& err)> make;
};

std::string hex(uint64_t v) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", (unsigned long long)v);
    return b;
}

std::map<std::string, std::string> read_stamp(const fs::path& file) {
    std::map<std::string, std::string> m;
    std::ifstream in(file);
    std::string hash, name;
    while (in >> hash && std::getline(in >> std::ws, name))
        m[name] = hash;
    return m;
}

bool write_stamp(const fs::path& file, const std::map<std::string, std::string>& m) {
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (auto& [name, hash] : m)
            out << hash << ' ' << name << '\n';
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

bool same_content(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    char ba[65536], bb[65536];
    while (fa && fb) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        if (fa.gcount() != fb.gcount() || std::memcmp(ba, bb, (size_t)fa.gcount()) != 0) return false;
    }
    return true;
}

// Copies src to dst unless dst already holds the same bytes. Returns 1 if copied, 0 if up to date, -1 on
// failure (with a message printed).
int copy_if_different(const fs::path& src, const fs::path& dst) {
    if (same_content(src, dst)) return 0;
    std::error_code ec;
    fs::create_directories(dst.parent_path(), ec);
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "demogen: ERROR: cannot copy %s to %s: %s\n", src.c_str(), dst.c_str(),
                     ec.message().c_str());
        return -1;
    }
    return 1;
}

// A sheet of every picture, scaled into cells on a checkerboard (so transparency shows), each named.
bool draw_contact_sheet(const fs::path& out_dir, const fs::path& sheet, std::string& err) {
    const auto& pics = demo_pictures();
    const int cols = 8, cell_w = 250, cell_h = 230, pic_h = 190, pad = 10;
    int rows = (int)((pics.size() + cols - 1) / cols);
    Canvas cv(cols * cell_w, rows * cell_h + 60, 3);
    cairo_t* cr = cv.cr;
    set_rgb(cr, pal::night);
    cairo_paint(cr);
    cairo_new_path(cr);
    text_path(cr, Face::Serif, 26, "Glimmerhollow demo data: " + std::to_string(pics.size()) + " pictures",
              cols * cell_w / 2.0, 30);
    set_rgb(cr, pal::gold);
    cairo_fill(cr);
    for (size_t i = 0; i < pics.size(); ++i) {
        const PictureSpec& p = pics[i];
        double x = (double)(i % cols) * cell_w + pad, y = 60.0 + (double)(i / cols) * cell_h + pad;
        double bw = cell_w - 2 * pad, bh = pic_h - 2 * pad;
        // Checkerboard.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, bw, bh);
        cairo_clip(cr);
        for (int cy = 0; cy * 10 < bh; ++cy)
            for (int cx = 0; cx * 10 < bw; ++cx) {
                bool dark = (cx + cy) % 2;
                cairo_set_source_rgb(cr, dark ? 0.22 : 0.32, dark ? 0.24 : 0.34, dark ? 0.28 : 0.38);
                cairo_rectangle(cr, x + cx * 10, y + cy * 10, 10, 10);
                cairo_fill(cr);
            }
        cairo_surface_t* img = cairo_image_surface_create_from_png((out_dir / p.name).c_str());
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
            err = "cannot read " + (out_dir / p.name).string() + " for the contact sheet";
            cairo_surface_destroy(img);
            cairo_restore(cr);
            return false;
        }
        double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        double s = std::min({bw / iw, bh / ih, 2.0});
        cairo_translate(cr, x + (bw - iw * s) / 2, y + (bh - ih * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_surface_destroy(img);
        cairo_restore(cr);
        cairo_new_path(cr);
        std::string label = p.name + "  " + std::to_string(p.width) + "x" + std::to_string(p.height);
        double size = 11;
        while (size > 7 && text_width(cr, Face::Sans, size, label) > cell_w - 8)
            size -= 0.5;
        text_path(cr, Face::Sans, size, label, x + bw / 2, y + bh + 14);
        set_rgb(cr, pal::frost);
        cairo_fill(cr);
    }
    return write_png_rgba(cv.surface, sheet.string(), err);
}

void usage() {
    std::fprintf(stderr,
                 "usage: glimmer-demogen --out DIR [--data DIR] [--template DIR --template-data DIR]\n"
                 "                       [--sheet FILE] [--jobs N] [--force]\n");
}

Job picture_job(const PictureSpec& p) {
    // The story's pictures and the stand-ins have their own code versions, so changing a location's
    // drawing does not make the engine's screens again.
    bool scene = p.draw == draw_scene || p.draw == draw_prop || p.draw == draw_item_sprite;
    bool stand_in = p.draw == draw_icon || p.draw == draw_stand_in;
    const char* code = stand_in ? DEMOGEN_CODE_STAND_INS
                       : scene  ? DEMOGEN_CODE_SCENES
                                : DEMOGEN_CODE_PICTURES;
    return {p.name, hex(hash_string(picture_key(p) + code)), true,
            [&p](const std::string& path, std::string& err) {
                Canvas cv(p.width, p.height, hash_string(p.name));
                render_picture(p, cv);
                return write_png_rgba(cv.surface, path, err);
            }};
}

Job video_job(const VideoSpec& v) {
    const char* code = v.frame == draw_stand_in_frame ? DEMOGEN_CODE_STAND_INS : DEMOGEN_CODE_VIDEOS;
    return {v.name, hex(hash_string(video_key(v) + code)), false,
            [&v](const std::string& path, std::string& err) { return encode_video(v, path, err); }};
}

Job sound_job(const SoundSpec& s) {
    return {s.name, hex(hash_string(sound_key(s) + DEMOGEN_CODE_SOUNDS)), false,
            [&s](const std::string& path, std::string& err) {
                Pcm pcm = s.synth(s.params);
                return encode_sound(pcm, s.name.rfind("music/", 0) == 0 ? 0.4 : 0.5, path, err);
            }};
}

// The jobs of a tree: films and sounds, then the pictures, large ones first so the workers finish together.
std::vector<Job> tree_jobs(const std::vector<VideoSpec>& videos, const std::vector<SoundSpec>& sounds,
                           const std::vector<PictureSpec>& pictures) {
    std::vector<Job> all;
    for (const VideoSpec& v : videos)
        all.push_back(video_job(v));
    for (const SoundSpec& s : sounds)
        all.push_back(sound_job(s));
    std::vector<const PictureSpec*> pics;
    for (const PictureSpec& p : pictures)
        pics.push_back(&p);
    std::stable_sort(pics.begin(), pics.end(), [](const PictureSpec* a, const PictureSpec* b) {
        return (long)a->width * a->height > (long)b->width * b->height;
    });
    for (const PictureSpec* p : pics)
        all.push_back(picture_job(*p));
    return all;
}

struct Outcome {
    int made = 0, up_to_date = 0, copied = 0, failures = 0;
    bool pictures_changed = false;
};

// Makes the jobs' outputs below out that its stamp file does not record as up to date.
void run_jobs(const fs::path& out, const std::vector<Job>& all, bool force, int jobs, Outcome& outcome) {
    fs::path stamp_file = out / STAMP_NAME;
    std::map<std::string, std::string> stamp =
        force ? std::map<std::string, std::string>{} : read_stamp(stamp_file);
    std::vector<const Job*> todo;
    for (const Job& j : all) {
        auto it = stamp.find(j.name);
        if (it == stamp.end() || it->second != j.hash || !fs::exists(out / j.name)) todo.push_back(&j);
    }
    outcome.up_to_date += (int)(all.size() - todo.size());

    std::mutex lock; // guards stamp, outcome and the log
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < todo.size();) {
            const Job& j = *todo[i];
            auto start = std::chrono::steady_clock::now();
            std::string err;
            bool ok = j.make((out / j.name).string(), err);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::lock_guard<std::mutex> g(lock);
            if (ok) {
                stamp[j.name] = j.hash;
                outcome.pictures_changed |= j.picture;
                ++outcome.made;
                std::printf("demogen: made %s (%.0f ms)\n", j.name.c_str(), ms);
            } else {
                stamp.erase(j.name);
                ++outcome.failures;
                std::fprintf(stderr, "demogen: ERROR: %s: %s\n", j.name.c_str(), err.c_str());
            }
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs; ++k)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    if (!write_stamp(stamp_file, stamp)) {
        std::fprintf(stderr, "demogen: ERROR: cannot write %s\n", stamp_file.c_str());
        ++outcome.failures;
    }
}

void count_copy(int result, Outcome& outcome) {
    outcome.failures += result < 0;
    outcome.copied += result > 0;
}

// Fonts from the Debian packages, under the names the engine loads.
void copy_fonts(const fs::path& out, Outcome& outcome) {
    for (const FontSpec& f : engine_fonts()) {
        if (!fs::exists(f.source)) {
            std::fprintf(stderr,
                         "demogen: ERROR: font %s not found (install the font package, see "
                         "scripts/debian-packages.txt)\n",
                         f.source.c_str());
            ++outcome.failures;
            continue;
        }
        count_copy(copy_if_different(f.source, out / f.name), outcome);
    }
}

// The hand-written text data, keeping its relative paths.
void copy_text_data(const fs::path& data, const fs::path& out, Outcome& outcome) {
    if (data.empty() || !fs::is_directory(data)) return;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().filename() == ".keep") continue;
        count_copy(copy_if_different(it->path(), out / fs::relative(it->path(), data)), outcome);
    }
}

// The template game's tree: the engine's own files as made for the demo, the template's pictures and film,
// and its hand-written files.
void make_template(const fs::path& demo_out, const fs::path& out, const fs::path& data, bool force, int jobs,
                   Outcome& outcome) {
    std::vector<Job> own = tree_jobs(template_videos(), {}, template_pictures());
    run_jobs(out, own, force, jobs, outcome);
    for (const PictureSpec& p : engine_pictures())
        count_copy(copy_if_different(demo_out / p.name, out / p.name), outcome);
    for (const SoundSpec& s : engine_sounds())
        count_copy(copy_if_different(demo_out / s.name, out / s.name), outcome);
    copy_fonts(out, outcome);
    copy_text_data(data, out, outcome);
}

} // namespace

int main(int argc, char** argv) {
    fs::path out, data, template_out, template_data, sheet;
    int jobs = 2;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--out" && (v = value()))
            out = v;
        else if (a == "--data" && (v = value()))
            data = v;
        else if (a == "--template" && (v = value()))
            template_out = v;
        else if (a == "--template-data" && (v = value()))
            template_data = v;
        else if (a == "--sheet" && (v = value()))
            sheet = v;
        else if (a == "--jobs" && (v = value()))
            jobs = std::max(1, std::atoi(v));
        else if (a == "--force")
            force = true;
        else {
            std::fprintf(stderr, "demogen: unknown or incomplete argument \"%s\"\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (out.empty()) {
        usage();
        return 2;
    }
    gst_init(&argc, &argv);
    auto t0 = std::chrono::steady_clock::now();
    for (const fs::path& dir : {out, template_out}) {
        std::error_code ec;
        if (!dir.empty()) fs::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "demogen: ERROR: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
    }

    Outcome outcome;
    const std::vector<Job> demo_jobs = tree_jobs(demo_videos(), demo_sounds(), demo_pictures());
    run_jobs(out, demo_jobs, force, jobs, outcome);
    copy_fonts(out, outcome);
    copy_text_data(data, out, outcome);
    if (!sheet.empty() && (outcome.pictures_changed || !fs::exists(sheet))) {
        std::string err;
        if (!draw_contact_sheet(out, sheet, err)) {
            std::fprintf(stderr, "demogen: ERROR: contact sheet: %s\n", err.c_str());
            ++outcome.failures;
        } else {
            std::printf("demogen: made the contact sheet %s\n", sheet.c_str());
        }
    }
    if (!template_out.empty()) make_template(out, template_out, template_data, force, jobs, outcome);

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("demogen: %d made, %d up to date, %d files copied, %d failed, %.1f s\n", outcome.made,
                outcome.up_to_date, outcome.copied, outcome.failures, secs);
    return outcome.failures ? 1 : 0;
}
