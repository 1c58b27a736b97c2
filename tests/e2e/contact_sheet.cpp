// glimmer-contact-sheet: lays screenshots out on one page, each under its
// caption, for docs/walkthrough.md. The caption is the file name without its
// folder and ".png", with dashes read as spaces ("12-search" → "12 search").
//
//   glimmer-contact-sheet [--columns N] [--width W] [--title TEXT] OUT.png IN.png...
//
// Cells keep the pictures' 4:3 shape; W is each picture's width on the sheet
// (240 by default), N the cells in a row (5 by default).
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// The colours of the game's screens: a night-blue page, gold title, frost captions.
constexpr double NIGHT[] = {0.055, 0.086, 0.16};
constexpr double GOLD[] = {0.89, 0.74, 0.40};
constexpr double FROST[] = {0.83, 0.90, 0.96};

// Defaults hold for any flag not given. out is the first argument that is not a flag with a value,
// and pictures are all the arguments after it, in order.
struct Options {
    int columns = 5;
    int width = 240;
    std::string title = "Glimmerhollow: the demo walkthrough";
    std::string out;
    std::vector<std::string> pictures;
};

// stem() drops the folder and only the last extension, and std::replace turns every dash into a
// space, e.g. "shots/12-search.png" → "12-search" → "12 search".
std::string caption_of(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    std::replace(name.begin(), name.end(), '-', ' ');
    return name;
}

// Shrinks the font in half-point steps until the text's advance fits max_width. It stops at 7
// points even if the text is still wider. It then starts the text half its advance left of cx, so
// the text is centred on cx with its baseline at the given y.
void centred_text(cairo_t* cr, const std::string& text, double size, double cx, double baseline,
                  const double* colour, double max_width) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    while (extents.x_advance > max_width && size > 7) {
        size -= 0.5;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
    cairo_move_to(cr, cx - extents.x_advance / 2, baseline);
    cairo_show_text(cr, text.c_str());
}

// Draws one screenshot scaled into its cell with a thin gold frame; false when it cannot be read.
bool draw_cell(cairo_t* cr, const std::string& path, double x, double y, double w, double h) {
    // A file that is missing or not a PNG gives a surface in an error state rather than null, so
    // its status is checked and it is still destroyed.
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return false;
    }
    // The smaller ratio fits the whole picture in the cell and keeps its shape, e.g. 1024 x 768
    // into 240 x 180 gives 0.234375 on both axes.
    const double scale =
        std::min(w / cairo_image_surface_get_width(picture), h / cairo_image_surface_get_height(picture));
    // save/restore confine the translate and scale to the picture, so the frame and captions are
    // drawn in sheet units.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    cairo_set_source_rgba(cr, GOLD[0], GOLD[1], GOLD[2], 0.6);
    cairo_set_line_width(cr, 1.0);
    // Offset by half a unit so the 1-unit line covers the pixel row and column just outside the
    // picture instead of blurring across two.
    cairo_rectangle(cr, x - 0.5, y - 0.5, w + 1, h + 1);
    cairo_stroke(cr);
    return true;
}

bool read_options(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag takes a value only when another argument follows it. A trailing "--width" becomes
        // out or a picture.
        if ((arg == "--columns" || arg == "--width" || arg == "--title") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--title")
                options->title = value;
            else if (arg == "--columns")
                options->columns = std::max(1, std::atoi(value.c_str()));
            else
                options->width = std::max(64, std::atoi(value.c_str()));
        } else if (options->out.empty()) {
            options->out = arg;
        } else {
            options->pictures.push_back(arg);
        }
    }
    // False unless there is an output and at least one picture, which keeps count, and so columns,
    // above zero in main.
    return !options->out.empty() && !options->pictures.empty();
}
} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!read_options(argc, argv, &options)) {
        std::fprintf(
            stderr,
            "usage: glimmer-contact-sheet [--columns N] [--width W] [--title TEXT] OUT.png IN.png...\n");
        return 2;
    }
    const int pad = 14, caption = 22, header = 56;
    // Integer 4:3 height, e.g. width 240 → 180, so cells are 254 x 216 with the defaults.
    const int picture_h = options.width * 3 / 4;
    const int cell_w = options.width + pad, cell_h = picture_h + caption + pad;
    const int count = static_cast<int>(options.pictures.size());
    // Fewer pictures than columns narrow the sheet, e.g. 3 pictures with 5 columns give 3 columns.
    const int columns = std::min(options.columns, count);
    // Rounds up, e.g. 7 pictures in 5 columns → 2 rows. That makes a 5 x 254 + 14 = 1284 by 56 + 2
    // x 216 + 14 = 502 sheet.
    const int rows = (count + columns - 1) / columns;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cell_w + pad, header + rows * cell_h + pad);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, NIGHT[0], NIGHT[1], NIGHT[2]);
    // Fills the whole page first so that unreadable cells and the gaps show the background.
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const double page_w = columns * cell_w + pad;
    // Title baseline 36 inside the 56-unit header, shrunk to fit within a pad of each edge.
    centred_text(cr, options.title, 24, page_w / 2, 36, GOLD, page_w - 2 * pad);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    int status = 0;
    for (int i = 0; i < count; ++i) {
        // Row-major placement, e.g. i = 6 with 5 columns → column 1, row 1 → x = 268, y = 272.
        const double x = pad + (i % columns) * cell_w, y = header + (i / columns) * cell_h;
        if (!draw_cell(cr, options.pictures[i], x, y, options.width, picture_h)) {
            std::fprintf(stderr, "ERROR: contact sheet: cannot read %s.\n", options.pictures[i].c_str());
            // An unreadable picture leaves its cell blank with no caption. The rest are still
            // drawn, but the exit status becomes 1.
            status = 1;
            continue;
        }
        // Caption baseline 16 units below the picture, inside the 22-unit caption band, and no
        // wider than the picture.
        centred_text(cr, caption_of(options.pictures[i]), 13, x + options.width / 2.0, y + picture_h + 16,
                     FROST, options.width);
    }
    // The context is no longer needed, but the sheet surface stays ours until it is written and
    // destroyed.
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet, options.out.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "ERROR: contact sheet: cannot write %s.\n", options.out.c_str());
        status = 1;
    }
    cairo_surface_destroy(sheet);
    return status;
}
