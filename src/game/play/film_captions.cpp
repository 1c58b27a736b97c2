// The captions under a playing film.
#include "game/play/film_captions.h"

#include "game/play/widgets.h"
#include "media/media.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "world/subtitles.h"
#include "world/tags.h"

#include <string>

namespace {
// Over the film's picture and the video frame (9.0), under the film grain (9.9) and the cursor.
constexpr float SHADOW_DEPTH = 9.82f, FRONT_DEPTH = 9.84f;
// Two lines at the picture's foot, inside the video frame's border.
constexpr float CAPTION_X = 514, CAPTION_Y = 62;
const TextFont CAPTION_FONT{FONT_CAPTIONS, 20};
constexpr TextBox CAPTION_BOX{900, 0, 0, 2};

struct FilmCaptions {
    Caption caption;         // owned by the Scene; none before film_captions_build
    std::string film;        // the film whose subtitles are loaded
    unsigned generation = 0; // the tags' generation they were loaded in
    Subtitles subtitles;     // its cues in the language of that generation
    std::string shown;       // the text the caption shows ("" while hidden)
} g;                         // main thread only

void show(const std::string& text) {
    if (text == g.shown) return;
    g.shown = text;
    if (text.empty()) {
        caption_hide(g.caption);
        return;
    }
    caption_set_texture(g.caption, widget_text(text, aids_reading_font(CAPTION_FONT), CAPTION_BOX));
    caption_place(g.caption, CAPTION_X, CAPTION_Y);
    caption_show(g.caption);
}
} // namespace

void film_captions_build() {
    g = FilmCaptions{};
    g.caption = widget_caption_empty(CAPTION_X, CAPTION_Y, SHADOW_DEPTH, FRONT_DEPTH);
}

void film_captions_update() {
    if (!g.caption.shadow) return;
    std::string film;
    int position_ms = 0;
    if (!media_video_position(&film, &position_ms)) {
        show("");
        return;
    }
    // A new film, or the same one after a language switch, reads its subtitles (once).
    if (film != g.film || tags_generation() != g.generation) {
        g.film = film;
        g.generation = tags_generation();
        g.subtitles = subtitles_for_film(film);
    }
    show(subtitles_text_at(g.subtitles, position_ms));
}

void film_captions_free() {
    g = FilmCaptions{};
}
