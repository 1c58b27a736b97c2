// Tags: the table of texts the player reads, keyed by tags such as
// "#TEXT_CONTINUE". Code and scripts pass tags where text is wanted and look
// them up at the last moment; a string that is no known tag is shown as it is.
//
// A game may ship its texts in further languages: "tags.<code>.txt" beside
// "tags.txt" (codes such as "de", "fr", "pt_BR"), each in the same format and
// naming itself with the tag #LANGUAGE_NAME ("Deutsch"); tags.txt may say
// which language it holds with #LANGUAGE_CODE ("en"). Every file is read at
// start-up. The language in use is the player's preference when the game
// ships it, else the one the locale names (LC_ALL, LC_MESSAGES, LANG; a code
// with a region falls back to its language: pt_BR, then pt), else tags.txt's
// own; it is chosen by tags_set_language, and until then tags.txt is in use.
// A tag the chosen file lacks is looked up in tags.txt.
//
// Threads: tags_init and tags_cleanup run on the main thread at start-up and
// shutdown; lookups and language switches may come from any thread in between.
// A switch never frees a table, so a text a lookup returned stays valid.
#pragma once

#include <string>
#include <vector>

// Reads the tags file and every language file beside it; tags.txt is in use
// until tags_set_language chooses a language. A malformed file ends the program after an error
// line and a message box; a missing tags file leaves the table empty (every
// tag is then shown as itself) after an error line. Called again (an
// author's reload), it replaces the tables only once every file was read
// whole. Main thread.
void tags_init(const std::string& path);
// The text of a tag, in the language in use or else in tags.txt; for none,
// none; for anything else (an unknown tag, plain text) the string itself. The
// text is owned by the tables and lives until tags_cleanup, whatever
// language is chosen or file read again meanwhile. Any thread.
const char* tags_get(const char* string);
// The same for a std::string, as a copy. Any thread.
std::string tags_get(const std::string& string);
// The tag's text, or the fallback when the game has no such tag (engine
// captions that a game's tags may lack). Any thread.
std::string tags_get_or(const std::string& tag, const std::string& fallback);
// Number of distinct tags that lookups find. Any thread.
int tags_count();
// Releases every text and the table. Main thread, at exit.
void tags_cleanup();

// A language the game ships.
struct TagsLanguage {
    std::string code; // "de", "pt_BR"; tags.txt's #LANGUAGE_CODE, or "" when it names none
    std::string name; // its #LANGUAGE_NAME, else its code, else "tags.txt"
};
// Every language the game ships: tags.txt's first (unless a file of its own
// code replaces it), then each language file in the order of their codes. Any thread.
std::vector<TagsLanguage> tags_languages();
// Chooses the language again: the preference (a code such as "de", "pt-br";
// "" for none) when the game ships it or its language, else the locale's, else
// tags.txt's. Texts looked up afterwards come in that language; a change
// advances tags_generation. Returns the code now in use (tags_language). Any thread.
std::string tags_set_language(const std::string& preference);
// The code of the language in use: the chosen file's, or tags.txt's own
// #LANGUAGE_CODE ("" when it names none). Any thread.
std::string tags_language();
// tags.txt's own #LANGUAGE_CODE, normalised; "" when it names none. Any thread.
std::string tags_base_language();
// Advances whenever the language in use changes (and at tags_init): a screen
// keeps the value it built its captions with and builds them again when the
// value differs. Any thread.
unsigned tags_generation();
// The tags of tags.txt that the language file of that code lacks, in order;
// empty for a code the game does not ship. Any thread.
std::vector<std::string> tags_missing_in(const std::string& code);

// The language the locale names, as a code ("pt_BR" for "pt_BR.UTF-8@euro");
// "" when it names none (unset, "C", "POSIX"). The first of LC_ALL,
// LC_MESSAGES and LANG that is set decides. Any thread.
std::string tags_locale_language();
// The code in its usual form (language in lower case, '_', then a region in
// upper case or a script in title case: "pt_BR", "zh_Hant"), or "" when it is
// no language code. Any thread.
std::string tags_normalise_code(const std::string& code);
