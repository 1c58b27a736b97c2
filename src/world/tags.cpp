// Tags: the tags file reader and the lookup table.
#include "world/tags.h"

#include "core/fatal.h"
#include "core/message_box.h"

#include <glib.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <unordered_map>

namespace {
constexpr size_t LONGEST_TOKEN = 255;      // longer words are read as several tokens
constexpr size_t LONGEST_LINE_REST = 2046; // a longer tag line goes on as further tokens

struct Tags {
    std::shared_mutex lock; // guards table: lookups share, init and cleanup own it
    std::unordered_map<std::string, std::string> table; // tag (with its '#', exact case) → text
} g;

// Walks the file's bytes: whitespace-separated tokens and the rest of a line.
struct Reader {
    const std::string& bytes;
    size_t at = 0;

    bool next_token(std::string& token) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        if (at >= bytes.size()) return false;
        const size_t start = at;
        while (at < bytes.size() && at - start < LONGEST_TOKEN &&
               !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        token.assign(bytes, start, at - start);
        return true;
    }

    // The rest of the current line up to its line break (included when it fits).
    std::string rest_of_line(size_t limit) {
        const size_t start = at;
        while (at < bytes.size() && at - start < limit) {
            if (bytes[at++] == '\n') break;
        }
        return bytes.substr(start, at - start);
    }
};

[[noreturn]] void fail(const std::string& box_text) {
    std::fflush(stderr);
    message_box_show(box_text);
    fatal_exit(EXIT_FAILURE);
}

// The text between the first and the last double quote, unescaped; false when
// there is none of at least one character.
bool quoted_text(const std::string& line, std::string& text) {
    const size_t first = line.find('"');
    const size_t last = line.rfind('"');
    if (first == std::string::npos || last <= first + 1) return false;
    const std::string raw = line.substr(first + 1, last - first - 1);
    gchar* unescaped = g_strcompress(raw.c_str());
    text = unescaped;
    g_free(unescaped);
    return true;
}

void read_table(const std::string& path, const std::string& bytes,
                std::unordered_map<std::string, std::string>& table) {
    Reader reader{bytes};
    std::string token;
    while (reader.next_token(token)) {
        if (token == "--") {
            reader.rest_of_line(std::string::npos);
            continue;
        }
        if (token[0] != '#') {
            std::fprintf(stderr, "error: %s: -- comment or #tag expected. Got %s instead.\n", path.c_str(),
                         token.c_str());
            fail("error: invalid tag");
        }
        std::string text;
        if (!quoted_text(reader.rest_of_line(LONGEST_LINE_REST), text)) {
            std::fprintf(
                stderr,
                "error: %s: empty string %s. Text should be quoted and have at least one character.\n",
                path.c_str(), token.c_str());
            fail("ERROR: empty string in tags");
        }
        table[token] = std::move(text);
    }
}
} // namespace

void tags_init(const std::string& path) {
    std::unordered_map<std::string, std::string> table;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The game still runs: every caption then shows its tag.
        std::fprintf(stderr, "ERROR: %s: cannot open the tags file (%s); texts are shown as their tags.\n",
                     path.c_str(), std::strerror(errno));
    } else {
        std::ostringstream bytes;
        bytes << file.rdbuf();
        read_table(path, bytes.str(), table);
    }
    std::unique_lock<std::shared_mutex> hold(g.lock);
    g.table = std::move(table);
}

const char* tags_get(const char* string) {
    if (!string || string[0] != '#') return string;
    std::shared_lock<std::shared_mutex> hold(g.lock);
    auto it = g.table.find(string);
    return it == g.table.end() ? string : it->second.c_str();
}

std::string tags_get(const std::string& string) {
    if (string.empty() || string[0] != '#') return string;
    std::shared_lock<std::shared_mutex> hold(g.lock);
    auto it = g.table.find(string);
    return it == g.table.end() ? string : it->second;
}

int tags_count() {
    std::shared_lock<std::shared_mutex> hold(g.lock);
    return static_cast<int>(g.table.size());
}

void tags_cleanup() {
    std::unique_lock<std::shared_mutex> hold(g.lock);
    g.table.clear();
}
