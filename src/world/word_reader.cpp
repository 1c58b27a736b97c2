// Word reader: words, numbers and line rests of a text file's bytes, quoted
// texts, and the fatal exit for a malformed record.
#include "world/word_reader.h"

#include "core/fatal.h"
#include "core/message_box.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

void WordReader::skip_space() {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
}

bool WordReader::word(std::string& out, size_t longest) {
    skip_space();
    if (at >= bytes.size()) return false;
    const size_t start = at;
    // Stopping at `longest` leaves the remainder for the next call: with longest 3, "abcdef" reads
    // as "abc", then "def".
    while (at < bytes.size() && at - start < longest && !std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    out.assign(bytes, start, at - start);
    return true;
}

bool WordReader::integer(int& value) {
    skip_space();
    size_t p = at;
    bool negative = false;
    if (p < bytes.size() && (bytes[p] == '+' || bytes[p] == '-')) negative = bytes[p++] == '-';
    const size_t digits = p;
    long long n = 0;
    while (p < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[p]))) {
        // Holding n at 2^40 keeps n * 10 from overflowing however many digits follow; the int
        // clamp comes later.
        n = std::min<long long>(n * 10 + (bytes[p] - '0'), 1LL << 40);
        ++p;
    }
    // Only p has moved, so with no digits a lone sign stays unread.
    if (p == digits) return false;
    at = p;
    n = negative ? -n : n;
    value = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
    return true;
}

std::string WordReader::rest_of_line(size_t longest) {
    const size_t start = at;
    while (at < bytes.size() && at - start < longest) {
        // The increment happens before the test, so a line break inside the limit ends up in the
        // result.
        if (bytes[at++] == '\n') break;
    }
    return bytes.substr(start, at - start);
}

bool word_reader_quoted_text(const std::string& line, std::string& text) {
    const size_t first = line.find('"');
    const size_t last = line.rfind('"');
    // This rejects a line with one quote, where last equals first, and an empty pair, where last
    // is first + 1.
    if (first == std::string::npos || last <= first + 1) return false;
    const std::string raw = line.substr(first + 1, last - first - 1);
    // g_strcompress returns a new string, which is freed with g_free once copied.
    gchar* unescaped = g_strcompress(raw.c_str());
    text = unescaped;
    g_free(unescaped);
    return true;
}

void word_reader_fail(const std::string& box_text) {
    // Flushing first puts any pending diagnostics out before the box blocks.
    std::fflush(stderr);
    message_box_show(box_text);
    fatal_exit(EXIT_FAILURE);
}
