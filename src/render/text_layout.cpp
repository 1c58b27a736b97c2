// Text layout: wrapping, shrinking and cutting a text to its box.
#include "render/text_layout.h"

#include "core/check.h"
#include "core/requests.h"
#include "render/textures.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
constexpr const char* ELLIPSIS = "\xE2\x80\xA6"; // U+2026, when the font has it
constexpr const char* ELLIPSIS_DOTS = "...";

// Layouts already worked out, by font, size, box and text: a screen that asks
// again for a text it showed pays a lookup, as for the texture itself. They
// depend on nothing else and are kept, like the text textures, until exit.
struct Layouts {
    std::mutex lock;                                  // guards done
    std::unordered_map<std::string, TextLayout> done; // layout key → the layout
} g_layouts;

std::string layout_key(const char* text, const TextFont& font, const TextBox& box) {
    return std::to_string(box.width) + "x" + std::to_string(box.height) + "x" + std::to_string(box.lines) +
           "/" + std::to_string(box.floor_size) + text_key(text, font);
}

// ---------------------------------------------------------------------------
// UTF-8

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the character at the start of s: its whole sequence when it is
// well formed, else one byte, so a broken sequence never swallows the next
// character and a line is never cut inside a good one.
size_t char_length(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
    if (length > s.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if (!continuation(static_cast<unsigned char>(s[i]))) return 1;
    return length;
}

// The code point of a character char_length measured (a stray byte is itself).
char32_t code_point(std::string_view s, size_t length) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (length == 1) return lead;
    char32_t point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        point = (point << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return point;
}

// Scripts written without spaces, where a line may break between any two characters.
bool breaks_anywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || // CJK radicals, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) || // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF); // further ideographs
}

// Marks that must not start a line (closing brackets and full stops) or end one (opening brackets).
bool never_starts_line(char32_t c) {
    return std::u32string_view(U"、。，．！？：；）」』】〉》〕ー々ぁぃぅぇぉっゃゅょァィゥェォッャュョ")
               .find(c) != std::u32string_view::npos;
}
bool never_ends_line(char32_t c) {
    return std::u32string_view(U"（「『【〈《〔").find(c) != std::u32string_view::npos;
}

bool is_word_char(char32_t c) {
    return c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// ---------------------------------------------------------------------------
// Measuring

int width_of(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    const std::string copy(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The ends of the characters of s after from, in order.
std::vector<size_t> char_ends(std::string_view s, size_t from, size_t to) {
    std::vector<size_t> ends;
    for (size_t i = from; i < to; i += char_length(s.substr(i)))
        ends.push_back(i + char_length(s.substr(i)));
    return ends;
}

// ---------------------------------------------------------------------------
// Wrapping one paragraph (a line of the text as written)

// Walks the places where a line may end after `from`, in order, up to and including the paragraph's end:
// before a run of spaces, after a hyphen inside a word, and around characters of scripts without spaces.
// Lazily, so that a line costs what it holds and not what follows it.
struct BreakPoints {
    std::string_view p;
    size_t at;               // the next character to look at
    char32_t before = 0;     // the character before it
    char32_t two_before = 0; // and the one before that
    bool first = true;       // `at` is where the line starts: no break before it

    // The next place, or npos after the paragraph's end was given.
    size_t next() {
        while (at < p.size()) {
            const size_t i = at, length = char_length(p.substr(i));
            const char32_t c = code_point(p.substr(i), length);
            const bool can_break =
                !first && ((c == ' ' && before != ' ') || // a space after a word
                           (before == '-' && is_word_char(two_before) && is_word_char(c)) ||
                           ((breaks_anywhere(before) || breaks_anywhere(c)) && c != ' ' && before != ' ' &&
                            !never_starts_line(c) && !never_ends_line(before)));
            first = false;
            two_before = before;
            before = c;
            at += length;
            if (can_break) return i;
        }
        if (at == p.size()) {
            ++at; // the end, once
            return p.size();
        }
        return std::string_view::npos;
    }
};

// The longest run of whole characters from `from` that fits the width, at least one character.
size_t longest_fitting_prefix(TTF_Font* font, std::string_view p, size_t from, size_t to, int width) {
    const std::vector<size_t> ends = char_ends(p, from, to);
    size_t low = 0, high = ends.size(); // ends[0..low) fit; the answer lies in [low, high)
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (width_of(font, p.substr(from, ends[mid] - from)) <= width)
            low = mid + 1;
        else
            high = mid;
    }
    return low == 0 ? ends[0] : ends[low - 1];
}

void wrap_paragraph(TTF_Font* font, std::string_view p, int width, std::vector<std::string>& lines) {
    size_t start = 0;
    while (true) {
        // A paragraph that fits keeps what it holds, spaces too, so a text that fits is unchanged. (Later
        // lines are not measured whole: the last break point below is the paragraph's end.)
        if (start == 0 && (width <= 0 || width_of(font, p) <= width)) {
            lines.emplace_back(p);
            return;
        }
        BreakPoints points{p, start};
        size_t end = start, first_point = std::string_view::npos;
        for (size_t point; (point = points.next()) != std::string_view::npos;) {
            if (first_point == std::string_view::npos) first_point = point;
            if (width_of(font, trim_right(p.substr(start, point - start))) > width) break;
            end = point;
        }
        if (end == start) {
            // The first word alone is wider than the box: it is broken between two characters.
            end = longest_fitting_prefix(font, p, start, first_point, width);
            lines.emplace_back(p.substr(start, end - start));
        } else {
            lines.emplace_back(trim_right(p.substr(start, end - start)));
        }
        start = end;
        while (start < p.size() && p[start] == ' ')
            ++start;
        if (start >= p.size()) return;
    }
}

std::vector<std::string> wrap(TTF_Font* font, std::string_view text, int width) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        const size_t newline = text.find('\n', start);
        wrap_paragraph(font, text.substr(start, newline - start), width, lines);
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

int widest(TTF_Font* font, const std::vector<std::string>& lines) {
    int w = 0;
    for (const std::string& line : lines)
        w = std::max(w, width_of(font, line));
    return w;
}

// Ends the line in an ellipsis, dropping characters from its end until both fit the width.
std::string with_ellipsis(TTF_Font* font, std::string line, int width) {
    const char* ellipsis = TTF_GlyphIsProvided32(font, 0x2026) ? ELLIPSIS : ELLIPSIS_DOTS;
    line = std::string(trim_right(line));
    while (width > 0 && !line.empty() && width_of(font, line + ellipsis) > width) {
        size_t last = line.size() - 1;
        while (last > 0 && continuation(static_cast<unsigned char>(line[last])))
            --last;
        // A broken sequence is dropped a byte at a time, as char_length reads it.
        if (char_length(std::string_view(line).substr(last)) != line.size() - last) last = line.size() - 1;
        line.erase(last);
        line = std::string(trim_right(line));
    }
    return line + ellipsis;
}

TextLayout finish(TTF_Font* font, const TextFont& chosen, std::vector<std::string> lines,
                  const TextBox& box) {
    TextLayout layout;
    layout.font = chosen;
    layout.text = join(lines);
    layout.lines = static_cast<int>(lines.size());
    layout.width = widest(font, lines);
    layout.height = layout.lines * TTF_FontLineSkip(font);
    layout.fits =
        (box.width <= 0 || layout.width <= box.width) && (box.height <= 0 || layout.height <= box.height);
    return layout;
}

// A box given in lines of the font at the size asked, in units.
TextBox in_units(const TextFont& font, TextBox box) {
    if (box.height > 0 || box.lines <= 0) return box;
    if (TTF_Font* ttf = text_open_font(font)) box.height = box.lines * TTF_FontLineSkip(ttf);
    return box;
}

TextLayout lay_out(const char* text, const TextFont& font, const TextBox& box_asked) {
    const TextBox box = in_units(font, box_asked);
    TextLayout layout;
    layout.font = font;
    layout.font.size = font.size % 256;
    if (!text || !*text) return layout;
    layout.text = text;
    const unsigned asked = layout.font.size;
    const unsigned floor = std::min(asked, box.floor_size ? box.floor_size : TEXT_FLOOR_POINTS);
    const size_t paragraphs = 1 + std::count(layout.text.begin(), layout.text.end(), '\n');
    TextFont tried = layout.font, chosen = layout.font;
    TTF_Font* ttf = nullptr;
    std::vector<std::string> lines;
    for (unsigned size = asked; size >= floor && size > 0; --size) {
        tried.size = size;
        TTF_Font* opened = text_open_font(tried);
        if (!opened) continue;
        ttf = opened;
        chosen = tried;
        lines = wrap(ttf, text, box.width);
        if (box.height <= 0 || static_cast<int>(lines.size()) * TTF_FontLineSkip(ttf) <= box.height) break;
    }
    if (!ttf) return layout; // no font: the text as it is, in the size asked
    const bool wrapped = lines.size() > paragraphs;
    // Even the floor size is too tall: keep the lines that fit (at least one) and end the last in an
    // ellipsis.
    bool cut = false;
    const size_t keep = box.height <= 0
                            ? lines.size()
                            : std::max<size_t>(1, static_cast<size_t>(box.height / TTF_FontLineSkip(ttf)));
    if (lines.size() > keep) {
        lines.resize(keep);
        lines.back() = with_ellipsis(ttf, lines.back(), box.width);
        cut = true;
    }
    TextLayout result = finish(ttf, chosen, std::move(lines), box);
    result.wrapped = wrapped;
    result.shrunk = chosen.size != asked;
    result.cut = cut;
    return result;
}

} // namespace

TextLayout text_layout(const char* text, const TextFont& font, const TextBox& box) {
    if (!text || !*text) return lay_out(text, font, box);
    const std::string key = layout_key(text, font, box);
    {
        std::lock_guard<std::mutex> hold(g_layouts.lock);
        if (auto found = g_layouts.done.find(key); found != g_layouts.done.end()) return found->second;
    }
    TextLayout layout = lay_out(text, font, box);
    // A text laid out without its font is not kept: text_close_fonts forgets a font that could not be
    // opened, so it is tried again.
    if (text_open_font(layout.font)) {
        std::lock_guard<std::mutex> hold(g_layouts.lock);
        g_layouts.done.emplace(key, layout);
    }
    return layout;
}

Texture* textures_gizmo_get_text_in_box(TextureCache* cache, const char* text, int align,
                                        const TextFont& font, const TextBox& box, TextLayout* layout) {
    ENGINE_CHECK(cache != nullptr, "textures_gizmo_get_text_in_box", "text_layout");
    ENGINE_CHECK(text != nullptr, "textures_gizmo_get_text_in_box", "text_layout");
    TextLayout laid = text_layout(text, font, box);
    Texture* texture = textures_gizmo_get_text(cache, laid.text.c_str(), align, laid.font);
    if (layout) *layout = std::move(laid);
    return texture;
}

void main_request_text_in_box(Texture** destination, const char* text, const TextFont& font,
                              const TextBox& box, int align) {
    if (!destination || !text) return;
    main_request_run([destination, copy = std::string(text), font, box, align] {
        *destination = textures_gizmo_get_text_in_box(textures_cache(), copy.c_str(), align, font, box);
    });
}
