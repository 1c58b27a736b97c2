// Tags: the tags file reader and the lookup table.
#include "world/tags.h"

#include "world/data_report.h"
#include "world/word_reader.h"

#include <cerrno>
#include <cstdio>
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

void read_table(const std::string& path, const std::string& bytes,
                std::unordered_map<std::string, std::string>& table) {
    WordReader reader{bytes};
    std::string token;
    LineCounter lines(bytes);
    for (;;) {
        reader.skip_space();
        const int line = lines.line_at(reader.at); // a message about this token points at its line
        if (!reader.word(token, LONGEST_TOKEN)) break;
        if (token == "--") {
            reader.rest_of_line(std::string::npos);
            continue;
        }
        if (token[0] != '#') {
            data_report(path, line, "error: %s: -- comment or #tag expected. Got %s instead.\n", path.c_str(),
                        token.c_str());
            word_reader_fail("error: invalid tag");
        }
        std::string text;
        if (!word_reader_quoted_text(reader.rest_of_line(LONGEST_LINE_REST), text)) {
            data_report(
                path, line,
                "error: %s: empty string %s. Text should be quoted and have at least one character.\n",
                path.c_str(), token.c_str());
            word_reader_fail("ERROR: empty string in tags");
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
        data_report(path, 0, "ERROR: %s: cannot open the tags file (%s); texts are shown as their tags.\n",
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
