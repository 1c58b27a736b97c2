// Texts against their boxes, in every language, and the language files' missing tags.
#include "text_fit.h"

#include "game/data_folder.h"
#include "report.h"
#include "tree.h"
#include "world/tags.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {
const std::string COMMON = std::string(DATA_FOLDER) + "common/";
const std::string TAGS = COMMON + "tags.txt";
const char* const OWN_CODE_TAG = "#LANGUAGE_CODE";

// The languages with a file of their own beside tags.txt, by code.
std::vector<std::string> language_files() {
    std::vector<std::string> codes;
    for (const TagsLanguage& language : tags_languages())
        if (!language.code.empty() && is_file(COMMON + "tags." + language.code + ".txt"))
            codes.push_back(language.code);
    return codes;
}

// The line each tag of the file is written on (the last one, which the game keeps).
std::map<std::string, int> tag_lines(const std::string& path) {
    std::map<std::string, int> lines;
    std::ifstream in(path);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::istringstream words(text);
        std::string first;
        if (words >> first && first[0] == '#') lines[first] = number;
    }
    return lines;
}
} // namespace

void check_text_fits(const std::string& file, int line, const char* what, const std::string& tag,
                     const char* box, const TextLayoutOf& lay_out) {
    // tags.txt first (the checker's locale names no language), then each language file's text
    // where it has one of its own.
    tags_set_language("");
    const std::string base = tags_get(tag);
    std::vector<std::string> sources = {""};
    for (const std::string& code : language_files())
        sources.push_back(code);
    for (const std::string& code : sources) {
        tags_set_language(code);
        // A language that has no text of its own for the tag shows tags.txt's, checked already.
        const std::string text = tags_get(tag);
        if (!code.empty() && text == base) continue;
        const TextLayout laid = lay_out(text);
        if (laid.cut || !laid.fits)
            report().add(file, line,
                         "WARNING: %s '%s' (%s) does not fit %s even at %u points: the game cuts it short.",
                         what, tag.c_str(), code.empty() ? "tags.txt" : ("tags." + code + ".txt").c_str(),
                         box, laid.font.size);
    }
    tags_set_language("");
}

void check_language_files() {
    const std::map<std::string, int> lines = tag_lines(TAGS);
    for (const std::string& code : language_files())
        for (const std::string& tag : tags_missing_in(code)) {
            if (tag == OWN_CODE_TAG) continue; // tags.txt naming its own language is nothing to translate
            const auto found = lines.find(tag);
            report().add(TAGS, found == lines.end() ? 0 : found->second,
                         "WARNING: tag '%s' is missing from common/tags.%s.txt: its players read tags.txt's "
                         "text.",
                         tag.c_str(), code.c_str());
        }
}
