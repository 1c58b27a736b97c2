// Tags: the tags file reader and the lookup table.
#include "world/tags.h"

#include "world/data_report.h"
#include "world/word_reader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
constexpr size_t LONGEST_TOKEN = 255;      // longer words are read as several tokens
constexpr size_t LONGEST_LINE_REST = 2046; // a longer tag line goes on as further tokens

using Table = std::unordered_map<std::string, std::string>; // tag (with its '#', exact case) → text

constexpr const char* LANGUAGE_NAME_TAG = "#LANGUAGE_NAME";
constexpr const char* LANGUAGE_CODE_TAG = "#LANGUAGE_CODE";

// Every table is filled by tags_init and then only read until tags_cleanup, so
// a switch of language is the change of one pointer and the texts that earlier
// lookups returned stay where they are.
struct Tags {
    std::shared_mutex lock; // guards everything below: lookups and switches share, init and cleanup own it
    Table table;            // tags.txt
    std::string base_code;  // tags.txt's #LANGUAGE_CODE, normalised; "" when it names none
    std::map<std::string, Table> languages;    // code → its tags.<code>.txt
    std::atomic<const Table*> chosen{nullptr}; // the language in use, an entry of languages; none: tags.txt
    std::atomic<unsigned> generation{0};       // advances at every change of the language in use
    // Tables a later tags_init replaced (an author's reload): kept until
    // tags_cleanup, so the texts lookups returned from them stay valid.
    std::vector<std::pair<Table, std::map<std::string, Table>>> retired;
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

// The file's bytes; false when it cannot be opened (errno says why).
bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream all;
    all << file.rdbuf();
    bytes = all.str();
    return true;
}

// The language files beside tags.txt: "tags.<code>.txt" for every valid code.
std::map<std::string, std::string> language_files(const std::string& path) {
    std::map<std::string, std::string> files; // code → path
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 9 || name.rfind("tags.", 0) != 0 || name.substr(name.size() - 4) != ".txt")
            continue;
        const std::string code = name.substr(5, name.size() - 9);
        // Only a code in its usual form names a language, so "tags.DE.txt" or a backup copy is left alone.
        if (tags_normalise_code(code) == code) files[code] = it->path().string();
    }
    return files;
}

// The code itself, then its language without the region.
std::vector<std::string> candidates(const std::string& code) {
    const std::string normal = tags_normalise_code(code);
    if (normal.empty()) return {};
    std::vector<std::string> tries{normal};
    if (const size_t region = normal.find('_'); region != std::string::npos)
        tries.push_back(normal.substr(0, region));
    return tries;
}

// The table a code asks for: a language file's, tags.txt's (none) for its own code; false when neither.
bool table_for_locked(const std::string& code, const Table*& table) {
    for (const std::string& tried : candidates(code)) {
        if (auto it = g.languages.find(tried); it != g.languages.end()) {
            table = &it->second;
            return true;
        }
        if (tried == g.base_code) {
            table = nullptr;
            return true;
        }
    }
    return false;
}

const Table* choose_locked(const std::string& preference) {
    const Table* table = nullptr;
    if (table_for_locked(preference, table) || table_for_locked(tags_locale_language(), table)) return table;
    return nullptr;
}

std::string code_of_locked(const Table* table) {
    for (const auto& [code, language] : g.languages)
        if (&language == table) return code;
    return g.base_code;
}

const std::string* find_locked(const std::string& tag) {
    if (const Table* chosen = g.chosen.load()) {
        if (auto it = chosen->find(tag); it != chosen->end()) return &it->second;
    }
    auto it = g.table.find(tag);
    return it == g.table.end() ? nullptr : &it->second;
}
} // namespace

void tags_init(const std::string& path) {
    Table table;
    std::string bytes;
    if (!read_file(path, bytes)) {
        // The game still runs: every caption then shows its tag.
        data_report(path, 0, "ERROR: %s: cannot open the tags file (%s); texts are shown as their tags.\n",
                    path.c_str(), std::strerror(errno));
    } else {
        read_table(path, bytes, table);
    }
    std::map<std::string, Table> languages;
    for (const auto& [code, file] : language_files(path)) {
        if (!read_file(file, bytes)) {
            std::fprintf(stderr, "WARNING: %s: cannot open the language file (%s); it is left out.\n",
                         file.c_str(), std::strerror(errno));
            continue;
        }
        read_table(file, bytes, languages[code]);
    }
    std::unique_lock<std::shared_mutex> hold(g.lock);
    g.chosen = nullptr;
    if (!g.table.empty() || !g.languages.empty())
        g.retired.emplace_back(std::move(g.table), std::move(g.languages));
    g.table = std::move(table);
    g.languages = std::move(languages);
    auto code = g.table.find(LANGUAGE_CODE_TAG);
    g.base_code = code == g.table.end() ? "" : tags_normalise_code(code->second);
    ++g.generation;
}

const char* tags_get(const char* string) {
    if (!string || string[0] != '#') return string;
    std::shared_lock<std::shared_mutex> hold(g.lock);
    const std::string* text = find_locked(string);
    return text ? text->c_str() : string;
}

std::string tags_get_or(const std::string& tag, const std::string& fallback) {
    const std::string text = tags_get(tag);
    return text == tag ? fallback : text;
}

std::string tags_get(const std::string& string) {
    if (string.empty() || string[0] != '#') return string;
    std::shared_lock<std::shared_mutex> hold(g.lock);
    const std::string* text = find_locked(string);
    return text ? *text : string;
}

int tags_count() {
    std::shared_lock<std::shared_mutex> hold(g.lock);
    size_t count = g.table.size();
    if (const Table* chosen = g.chosen.load()) {
        for (const auto& [tag, text] : *chosen)
            count += g.table.count(tag) == 0;
    }
    return static_cast<int>(count);
}

void tags_cleanup() {
    std::unique_lock<std::shared_mutex> hold(g.lock);
    g.chosen = nullptr;
    g.table.clear();
    g.languages.clear();
    g.retired.clear();
    g.base_code.clear();
}

std::vector<TagsLanguage> tags_languages() {
    std::shared_lock<std::shared_mutex> hold(g.lock);
    auto name_in = [](const Table& table, const std::string& fallback) {
        auto it = table.find(LANGUAGE_NAME_TAG);
        return it == table.end() ? fallback : it->second;
    };
    std::vector<TagsLanguage> list;
    if (!g.languages.count(g.base_code))
        list.push_back({g.base_code, name_in(g.table, g.base_code.empty() ? "tags.txt" : g.base_code)});
    for (const auto& [code, table] : g.languages)
        list.push_back({code, name_in(table, code)});
    return list;
}

std::string tags_set_language(const std::string& preference) {
    // A switch only reads the tables, so it shares the lock with lookups: the
    // pointer it changes is atomic, and a lookup sees the old table or the new.
    std::shared_lock<std::shared_mutex> hold(g.lock);
    const Table* table = choose_locked(preference);
    if (g.chosen.exchange(table) != table) ++g.generation;
    return code_of_locked(table);
}

std::string tags_language() {
    std::shared_lock<std::shared_mutex> hold(g.lock);
    return code_of_locked(g.chosen.load());
}

std::string tags_base_language() {
    std::shared_lock<std::shared_mutex> hold(g.lock);
    return g.base_code;
}

unsigned tags_generation() {
    return g.generation.load();
}

std::vector<std::string> tags_missing_in(const std::string& code) {
    std::shared_lock<std::shared_mutex> hold(g.lock);
    std::vector<std::string> missing;
    auto language = g.languages.find(code);
    if (language == g.languages.end()) return missing;
    for (const auto& [tag, text] : g.table)
        if (!language->second.count(tag)) missing.push_back(tag);
    std::sort(missing.begin(), missing.end());
    return missing;
}

std::string tags_locale_language() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        // "language_REGION.codeset@modifier": the codeset and the modifier say nothing of the language.
        const std::string locale(value);
        return tags_normalise_code(locale.substr(0, locale.find_first_of(".@")));
    }
    return "";
}

std::string tags_normalise_code(const std::string& code) {
    auto letters = [](const std::string& s, size_t from, size_t to, bool digits) {
        for (size_t i = from; i < to; ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (!(c < 0x80 && (std::isalpha(c) || (digits && std::isdigit(c))))) return false;
        }
        return true;
    };
    const size_t split = code.find_first_of("_-");
    const size_t language = split == std::string::npos ? code.size() : split;
    if (language < 2 || language > 3 || !letters(code, 0, language, false)) return "";
    std::string normal;
    for (size_t i = 0; i < language; ++i)
        normal += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (split == std::string::npos) return normal;
    const size_t region = code.size() - split - 1;
    if (region < 2 || region > 4 || !letters(code, split + 1, code.size(), true)) return "";
    // A region ("BR", "419") in upper case; a script ("Hant") in title case.
    normal += '_';
    for (size_t i = split + 1; i < code.size(); ++i) {
        const auto c = static_cast<unsigned char>(code[i]);
        normal += static_cast<char>(region == 4 && i > split + 1 ? std::tolower(c) : std::toupper(c));
    }
    return normal;
}
