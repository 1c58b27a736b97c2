// Subtitles: the captions of a film, read from SubRip files beside it
// ("videos/intro.de.srt" for "videos/intro.ogg" in German), and which of them
// show at a moment of the film.
//
// A SubRip file is UTF-8 (a byte-order mark and CRLF line ends are fine):
// cues separated by blank lines, each an optional number, a timing line
// "00:00:01,500 --> 00:00:04,000" and one or more lines of text. A damaged
// cue (no timing, a malformed one, an end before its start, no text) is left
// out with a WARNING naming the file and the line; the rest still shows, and
// a film whose subtitles cannot be read at all plays without them.
//
// Threads: parsing and lookups keep no state of their own and may run on any
// thread; a Subtitles value belongs to whoever holds it.
#pragma once

#include <string>
#include <vector>

struct SubtitleCue {
    int start_ms = 0; // shown from this time of the film
    int end_ms = 0;   // up to (not including) this time; always after start_ms
    std::string text; // its lines joined by "\n", markup such as <i> taken out
};

struct Subtitles {
    std::vector<SubtitleCue> cues; // in the order of their start times (the file's order among equals)
    std::vector<int> reach_ms;     // reach_ms[i]: the latest end of cues[0..i], for the lookup
};

// The cues of a SubRip file's bytes; path only names the file in warnings.
Subtitles subtitles_parse(const std::string& bytes, const std::string& path);
// Reads and parses a SubRip file; false (and no cues, after a WARNING) when it
// cannot be read or is implausibly large.
bool subtitles_load(const std::string& path, Subtitles* subtitles);
// The text shown at that time of the film: every cue that covers it, in order
// of their start, one below the other; "" when none does.
std::string subtitles_text_at(const Subtitles& subtitles, int time_ms);

// The subtitle file of a film in a language: "<film>.<code>.srt" beside the
// film, then the same for the code's language without its region, then for
// the fallback code (the game's own language); "" when there is none.
std::string subtitles_path(const std::string& film_path, const std::string& code,
                           const std::string& fallback_code);
// The film's subtitles in the language in use (tags_language), else in the
// language of tags.txt; none when it has no readable subtitle file.
Subtitles subtitles_for_film(const std::string& film_path);
