// Subtitles: the SubRip reader and the lookup by time.
#include "world/subtitles.h"

#include "world/tags.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {
constexpr size_t LARGEST_FILE = 8u << 20;  // far more than the subtitles of a long film
constexpr size_t LONGEST_QUOTED_LINE = 80; // of a bad line quoted in a warning

struct Line {
    std::string_view text;
    int number = 0; // 1-based, for warnings
};

// The file's lines without the byte-order mark and without their CR LF, CR or LF ends.
std::vector<Line> split_lines(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<Line> lines;
    size_t start = 0;
    int number = 1;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back({bytes.substr(start, end - start), number++});
        start = bytes.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
    }
    return lines;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool blank(std::string_view s) {
    return trim(s).empty();
}

bool all_digits(std::string_view s) {
    s = trim(s);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads digits at s[at...]: at least one and at most `most`; false when there are none.
bool digits(std::string_view s, size_t& at, size_t most, long long& value) {
    const size_t from = at;
    value = 0;
    while (at < s.size() && at - from < most && s[at] >= '0' && s[at] <= '9')
        value = value * 10 + (s[at++] - '0');
    return at > from;
}

// "H:MM:SS,mmm" (a full stop also separates the milliseconds, which may have
// fewer than three digits) in milliseconds; false when malformed.
bool read_time(std::string_view s, size_t& at, long long& ms) {
    long long hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!digits(s, at, 6, hours) || at >= s.size() || s[at++] != ':') return false;
    if (!digits(s, at, 2, minutes) || minutes > 59 || at >= s.size() || s[at++] != ':') return false;
    if (!digits(s, at, 2, seconds) || seconds > 59) return false;
    ms = ((hours * 60 + minutes) * 60 + seconds) * 1000;
    if (at < s.size() && (s[at] == ',' || s[at] == '.')) {
        const size_t from = ++at;
        if (!digits(s, at, 3, fraction)) return false;
        for (size_t d = at - from; d < 3; ++d)
            fraction *= 10; // "1,5" is half a second
        ms += fraction;
    }
    return ms <= INT_MAX;
}

// "start --> end", anything after the end (positions) ignored.
bool read_timing(std::string_view line, int& start_ms, int& end_ms) {
    line = trim(line);
    size_t at = 0;
    long long start = 0, end = 0;
    if (!read_time(line, at, start)) return false;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (line.substr(at, 3) != "-->") return false;
    at += 3;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (!read_time(line, at, end)) return false;
    if (at < line.size() && line[at] != ' ' && line[at] != '\t') return false;
    start_ms = static_cast<int>(start);
    end_ms = static_cast<int>(end);
    return true;
}

bool is_timing(std::string_view line) {
    int start = 0, end = 0;
    return read_timing(line, start, end);
}

// Where the next cue starts: its timing line, or its number right above one.
bool starts_cue(const std::vector<Line>& lines, size_t i) {
    return is_timing(lines[i].text) ||
           (all_digits(lines[i].text) && i + 1 < lines.size() && is_timing(lines[i + 1].text));
}

// The text without the markup SubRip files carry (<i>, <b>, <u>, <font ...> and
// their ends, {\an8}-style overrides); other angle brackets stay.
std::string without_markup(std::string_view line) {
    std::string plain;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '<') {
            const size_t close = line.find('>', i);
            std::string name;
            for (size_t k = i + 1 + (i + 1 < line.size() && line[i + 1] == '/');
                 k < close && k < line.size() && std::isalpha(static_cast<unsigned char>(line[k])); ++k)
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(line[k])));
            if (close != std::string_view::npos &&
                (name == "i" || name == "b" || name == "u" || name == "font")) {
                i = close + 1;
                continue;
            }
        }
        if (line.substr(i, 2) == "{\\") {
            const size_t close = line.find('}', i);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        plain += line[i++];
    }
    return plain;
}

void warn(const std::string& path, int line, const std::string& what) {
    std::fprintf(stderr, "WARNING: %s: line %d: %s; the cue is left out.\n", path.c_str(), line,
                 what.c_str());
}

std::string quoted(std::string_view line) {
    line = trim(line);
    std::string shown(line.substr(0, LONGEST_QUOTED_LINE));
    if (line.size() > LONGEST_QUOTED_LINE) shown += "...";
    return "\"" + shown + "\"";
}
} // namespace

Subtitles subtitles_parse(const std::string& bytes, const std::string& path) {
    Subtitles subtitles;
    const std::vector<Line> lines = split_lines(bytes);
    size_t i = 0;
    while (i < lines.size()) {
        if (blank(lines[i].text)) {
            ++i;
            continue;
        }
        // The cue's number is optional and not checked: players go by the timings.
        if (all_digits(lines[i].text) && i + 1 < lines.size() && !blank(lines[i + 1].text)) ++i;
        const Line& timing = lines[i++];
        SubtitleCue cue;
        const bool timed = read_timing(timing.text, cue.start_ms, cue.end_ms);
        // The text runs to a blank line, or to the next cue where a blank line is missing.
        std::string text;
        while (i < lines.size() && !blank(lines[i].text) && !starts_cue(lines, i)) {
            std::string plain = std::string(trim(without_markup(lines[i++].text)));
            if (plain.empty()) continue;
            if (!text.empty()) text += '\n';
            text += plain;
        }
        if (!timed) {
            warn(path, timing.number, "the timing " + quoted(timing.text) + " is not valid");
        } else if (cue.end_ms <= cue.start_ms) {
            warn(path, timing.number, "the cue ends before it starts");
        } else if (text.empty()) {
            warn(path, timing.number, "the cue has no text");
        } else {
            cue.text = std::move(text);
            subtitles.cues.push_back(std::move(cue));
        }
    }
    std::stable_sort(subtitles.cues.begin(), subtitles.cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start_ms < b.start_ms; });
    int reach = INT_MIN;
    for (const SubtitleCue& cue : subtitles.cues)
        subtitles.reach_ms.push_back(reach = std::max(reach, cue.end_ms));
    return subtitles;
}

bool subtitles_load(const std::string& path, Subtitles* subtitles) {
    *subtitles = {};
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > LARGEST_FILE) {
        std::fprintf(stderr,
                     "WARNING: %s: the subtitle file is larger than %zu bytes; the film plays without it.\n",
                     path.c_str(), LARGEST_FILE);
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file || file.bad()) {
        std::fprintf(stderr, "WARNING: %s: cannot read the subtitle file (%s); the film plays without it.\n",
                     path.c_str(), std::strerror(errno));
        return false;
    }
    *subtitles = subtitles_parse(bytes, path);
    return true;
}

std::string subtitles_text_at(const Subtitles& subtitles, int time_ms) {
    const auto& cues = subtitles.cues;
    // Cues that start later cannot show; of the earlier ones, walk back only while some still reaches the
    // time.
    size_t after = std::upper_bound(cues.begin(), cues.end(), time_ms,
                                    [](int t, const SubtitleCue& cue) { return t < cue.start_ms; }) -
                   cues.begin();
    std::vector<const SubtitleCue*> shown;
    while (after > 0 && subtitles.reach_ms[after - 1] > time_ms) {
        --after;
        if (cues[after].end_ms > time_ms) shown.push_back(&cues[after]);
    }
    std::string text;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (!text.empty()) text += '\n';
        text += (*it)->text;
    }
    return text;
}

std::string subtitles_path(const std::string& film_path, const std::string& code,
                           const std::string& fallback_code) {
    std::filesystem::path stem(film_path);
    stem.replace_extension();
    std::vector<std::string> codes;
    for (const std::string& asked : {code, fallback_code}) {
        const std::string normal = tags_normalise_code(asked);
        if (normal.empty()) continue;
        codes.push_back(normal);
        if (const size_t region = normal.find('_'); region != std::string::npos)
            codes.push_back(normal.substr(0, region));
    }
    // A game whose own language has no code names its subtitles without one.
    if (tags_normalise_code(fallback_code).empty()) codes.push_back("");
    std::error_code error;
    for (const std::string& tried : codes) {
        const std::string path = stem.string() + (tried.empty() ? "" : "." + tried) + ".srt";
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return "";
}

Subtitles subtitles_for_film(const std::string& film_path) {
    Subtitles subtitles;
    const std::string path = subtitles_path(film_path, tags_language(), tags_base_language());
    if (!path.empty()) subtitles_load(path, &subtitles);
    return subtitles;
}
