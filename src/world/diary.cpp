// Diary: the diary file reader, the entries' textures and places, and the
// revealed flags and last pages that scripts and the profile change.
#include "world/diary.h"

#include "core/message_box.h"
#include "render/player_aids.h"
#include "render/text_layout.h"
#include "render/textures.h"
#include "world/data_report.h"
#include "world/tags.h"
#include "world/word_reader.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {
constexpr size_t LONGEST_WORD = 15;        // a longer word is read as two
constexpr size_t LONGEST_TYPE_WORD = 16;   // TEXT or PICTURE, and room to see a wrong one
constexpr size_t LONGEST_LINE_REST = 2047; // a longer line goes on as further words
constexpr unsigned TITLE_POINTS = 40;
constexpr unsigned LINE_POINTS = 32;
constexpr int LEFT_HALF_X = 360;  // centre of the left page's lines 0..9
constexpr int RIGHT_HALF_X = 753; // centre of the right page's lines 10..19
constexpr int TOP_LINE_Y = 590;   // line 0 (and line 10 on the right page)
constexpr int LINE_SPACING = 40;
// A line keeps to its half of the spread, from its margin to the spine (or the page's edge).
constexpr TextBox TITLE_BOX{360, 0, 0, 1};
constexpr TextBox LINE_BOX{360, 0, 0, 1};
constexpr const char* TICK_MARK = "\xE2\x88\x9A"; // "√", three bytes
constexpr const char* BULLET = "\xE2\x80\xA2";    // "•", three bytes
const std::string DATA_FOLDER = "share/frostwick/";

struct DiaryModule {
    std::vector<std::unique_ptr<DiaryEntry>> entries; // file order; built by diary_init, freed by
                                                      // diary_release (main thread); fixed in between
    std::atomic<int> last_page[3] = {0, 0, 0};        // per section (index 0 unused); raised by any thread,
                                                      // cleared by diary_reset
} g;

bool in_section_range(int section) {
    return section == DIARY_TASKS || section == DIARY_NOTES;
}

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string mark_text(const std::string& text, const char* mark) {
    // Authors write "=" and two filler characters where the mark goes. The
    // three bytes after the "=" are replaced, and a character that the third
    // byte reaches into goes whole, so no character is ever cut in two.
    std::string out = text;
    const size_t mark_size = std::char_traits<char>::length(mark);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '=') continue;
        size_t end = std::min(i + 3, out.size());
        while (end < out.size() && is_continuation_byte(out[end]))
            ++end;
        out.replace(i, end - i, mark);
        i += mark_size - 1;
    }
    return out;
}

// How a text entry is drawn: a title centred, a line left-aligned after its mark.
struct DrawnText {
    std::string text;
    TextFont font;
    TextBox box;
    int align = TEXT_LEFT;
};

DrawnText drawn_text(int style, const std::string& text) {
    DrawnText drawn;
    const bool title = style == 1;
    drawn.text = title ? text : mark_text(text, style == 2 ? BULLET : TICK_MARK);
    // The handwriting lacks some letters (it draws no "ß"): such a line is written in print.
    drawn.font = text_font_that_draws({FONT_DIARY, aids_text_points(title ? TITLE_POINTS : LINE_POINTS)},
                                      drawn.text.c_str());
    drawn.box = title ? TITLE_BOX : LINE_BOX;
    drawn.align = title ? TEXT_CENTRED : TEXT_LEFT;
    return drawn;
}

// The texture of an entry, and the text as it is drawn.
Texture* entry_texture(DiaryEntry& entry) {
    TextureCache* cache = textures_cache();
    if (entry.type == DIARY_PICTURE) return textures_get(cache, DATA_FOLDER + entry.text);
    const DrawnText drawn = drawn_text(entry.style, entry.text);
    entry.text = drawn.text;
    return textures_gizmo_get_text_in_box(cache, drawn.text.c_str(), drawn.align, drawn.font, drawn.box);
}

void place(DiaryEntry& entry) {
    const bool left = entry.line < 10;
    entry.x = static_cast<float>(left ? LEFT_HALF_X : RIGHT_HALF_X);
    const double top = left ? TOP_LINE_Y : TOP_LINE_Y + 10 * LINE_SPACING;
    entry.y = static_cast<float>(top - LINE_SPACING * static_cast<double>(entry.line)); // any line number
    entry.texture = entry_texture(entry);
    entry.width = entry.texture ? entry.texture->width : 0.0f;
    entry.height = entry.texture ? entry.texture->height : 0.0f;
}

// Reads the entry that follows a marker word on the given line; false when
// its numbers are missing (the line was reported and skipped).
bool read_entry(const std::string& path, int line, const std::string& marker, WordReader& in,
                DiaryEntry& entry) {
    int numbers[5] = {};
    for (int& n : numbers) {
        if (in.integer(n)) continue;
        data_report(path, line,
                    "ERROR: %s: entry %s: five numbers expected before the entry type; skipped.\n",
                    path.c_str(), marker.c_str());
        in.rest_of_line(LONGEST_LINE_REST);
        return false;
    }
    std::string type;
    in.word(type, LONGEST_TYPE_WORD);
    if (strcasecmp(type.c_str(), "TEXT") == 0) {
        entry.type = DIARY_TEXT;
    } else if (strcasecmp(type.c_str(), "PICTURE") == 0) {
        entry.type = DIARY_PICTURE;
    } else {
        data_report(path, line, "ERROR: %s: Unknown entry type: %s\n", path.c_str(), type.c_str());
        word_reader_fail("ERROR: Unknown entry type in diary.");
    }
    std::string text;
    if (!word_reader_quoted_text(in.rest_of_line(LONGEST_LINE_REST), text)) {
        data_report(path, line,
                    "ERROR: %s: empty string %s. Text should be quoted and have at least one character.\n",
                    path.c_str(), marker.c_str());
        word_reader_fail("ERROR: empty string in tags");
    }
    entry.id = numbers[0];
    entry.section = numbers[1];
    entry.page = numbers[2];
    entry.line = numbers[3];
    entry.style = numbers[4];
    entry.tag = text;
    entry.text = tags_get(text);
    if (!in_section_range(entry.section))
        data_report(path, line,
                    "WARNING: %s: entry %s: section %d is neither 1 (Tasks) nor 2 (Notes); never shown.\n",
                    path.c_str(), marker.c_str(), entry.section);
    return true;
}

void read_diary(const std::string& path, const std::string& bytes,
                const std::function<void(std::unique_ptr<DiaryEntry>, int line)>& visit) {
    WordReader in{bytes};
    LineCounter lines(bytes);
    std::string word;
    int noted_line = 0; // the last line a skipped word was noted on
    for (;;) {
        in.skip_space();
        const int line = lines.line_at(in.at);
        if (!in.word(word, LONGEST_WORD)) break;
        if (word == "--") {
            in.rest_of_line(LONGEST_LINE_REST);
            continue;
        }
        if (word[0] != '#') {
            // NOTE: the game skips such words silently; only a checker hears of it, once a line.
            if (line != noted_line)
                data_note(
                    path, line,
                    "ERROR: %s: '%s' skipped: an entry begins with a #marker word, a comment with --.\n",
                    path.c_str(), word.c_str());
            noted_line = line;
            continue;
        }
        auto entry = std::make_unique<DiaryEntry>();
        if (!read_entry(path, line, word, in, *entry)) continue;
        visit(std::move(entry), line);
    }
}
} // namespace

bool diary_read(const std::string& path,
                const std::function<void(std::unique_ptr<DiaryEntry> entry, int line)>& visit) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    read_diary(path, bytes.str(), visit);
    return true;
}

void diary_init(const std::string& path) {
    diary_release();
    const bool read = diary_read(path, [](std::unique_ptr<DiaryEntry> entry, int) {
        place(*entry);
        g.entries.push_back(std::move(entry));
    });
    // The game goes on without a diary.
    if (!read) message_box_show(path);
}

TextLayout diary_text_layout(int style, const std::string& text) {
    const DrawnText drawn = drawn_text(style, text);
    return text_layout(drawn.text.c_str(), drawn.font, drawn.box);
}

void diary_retext() {
    for (auto& entry : g.entries) {
        if (entry->type != DIARY_TEXT) continue;
        entry->text = tags_get(entry->tag);
        place(*entry);
    }
}

void diary_release() {
    g.entries.clear();
    for (auto& page : g.last_page)
        page = 0;
}

void diary_show(int id) {
    for (auto& entry : g.entries)
        if (static_cast<uint16_t>(entry->id) == static_cast<uint16_t>(id)) entry->shown = 1;
}

void diary_hide(int id) {
    for (auto& entry : g.entries)
        if (static_cast<uint16_t>(entry->id) == static_cast<uint16_t>(id)) entry->shown = 0;
}

int diary_last_page(int section) {
    int highest[3] = {0, 0, 0};
    for (auto& entry : g.entries)
        if (entry->shown && in_section_range(entry->section))
            highest[entry->section] = std::max(highest[entry->section], entry->page);
    for (int s = DIARY_TASKS; s <= DIARY_NOTES; ++s) {
        int known = g.last_page[s].load(std::memory_order_relaxed);
        while (highest[s] > known && !g.last_page[s].compare_exchange_weak(known, highest[s]))
            ;
    }
    return in_section_range(section) ? g.last_page[section].load(std::memory_order_relaxed) : 0;
}

std::vector<const DiaryEntry*> diary_page_entries(int section, int page) {
    std::vector<const DiaryEntry*> shown;
    for (auto& entry : g.entries)
        if (entry->shown && entry->section == section && entry->page == page) shown.push_back(entry.get());
    return shown;
}

void diary_reset() {
    for (auto& entry : g.entries)
        entry->shown = 0;
    for (auto& page : g.last_page)
        page = 0;
}

uint16_t diary_count() {
    return static_cast<uint16_t>(g.entries.size());
}

void diary_for_each(const std::function<void(DiaryEntry&)>& fn) {
    for (auto& entry : g.entries)
        fn(*entry);
}
