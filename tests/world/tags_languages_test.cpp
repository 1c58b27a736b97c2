// Tags in several languages: which language is chosen (preference, each
// locale variable, a region falling back to its language), tags missing from
// a language falling back one by one, the list of languages, and lookups on
// other threads while the language changes.
#include "world/tags.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The variables are listed in order of precedence. The index into this array also indexes `saved`
// and the per-case values.
const char* const LOCALE_VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

class TagsLanguages : public ::testing::Test {
protected:
    // Each variable's value is saved, or nullopt when unset, and then unset, so the locale seen by
    // a test is only what that test sets. TearDown restores the variables by the same index.
    void SetUp() override {
        for (const char* variable : LOCALE_VARIABLES) {
            const char* value = std::getenv(variable);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(variable);
        }
        folder = fs::path(::testing::TempDir()) /
                 ("tags_languages_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
        // tags.txt is the base: code "en" and five tags. German lacks #TEXT_CANCEL, and French
        // lacks both #TEXT_CANCEL and #TEXT_PLAY.
        write("tags.txt", R"(#LANGUAGE_CODE "en"
#LANGUAGE_NAME "English"
#TEXT_OK "OK"
#TEXT_CANCEL "Cancel"
#TEXT_PLAY "Play"
)");
        write("tags.de.txt", "#LANGUAGE_NAME \"Deutsch\"\n#TEXT_OK \"Gut\"\n#TEXT_PLAY \"Spielen\"\n");
        write("tags.fr.txt", "#LANGUAGE_NAME \"Français\"\n#TEXT_OK \"D'accord\"\n");
        write("tags.pt.txt", "#LANGUAGE_NAME \"Português\"\n#TEXT_OK \"Está bem\"\n");
        write("tags.pt_BR.txt", "#LANGUAGE_NAME \"Português do Brasil\"\n#TEXT_OK \"Tá bom\"\n");
        // Not language files: a code out of its usual form, and a backup.
        write("tags.DE.txt", "#TEXT_OK \"wrong\"\n");
        // Cases that expect "Gut" would fail if tags.DE.txt or this backup were read, since both
        // hold "wrong".
        write("tags.de.txt~", "#TEXT_OK \"wrong\"\n");
    }
    void TearDown() override {
        tags_cleanup();
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(LOCALE_VARIABLES[i], saved[i]->c_str(), 1);
            else
                unsetenv(LOCALE_VARIABLES[i]);
        }
        fs::remove_all(folder);
    }

    void write(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes as given, with no newline translation.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // Each call reloads from tags.txt, so every case starts from the base language.
    void init() { tags_init((folder / "tags.txt").string()); }

    std::vector<std::optional<std::string>> saved;
    fs::path folder;
};

TEST_F(TagsLanguages, ThePreferenceThenTheLocaleThenTagsTxtChooseTheLanguage) {
    const struct {
        const char* preference;
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* language;
        // tags_set_language returns the code it settled on, and tags_language must report that
        // same code afterwards. A preference that does not name a shipped language gives way to
        // the locale. "de_CH.UTF-8@euro" loses its region, codeset and modifier to become "de".
        const char* ok;
    } cases[] = {
        {"de", "fr_FR.UTF-8", nullptr, nullptr, "de", "Gut"},          // the preference wins
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", "de_DE", "fr", "D'accord"}, // LC_ALL comes first
        {"", nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", "de", "Gut"},      // then LC_MESSAGES
        {"", nullptr, nullptr, "fr_FR.UTF-8", "fr", "D'accord"},       // then LANG
        {"", "", "", "de_CH.UTF-8@euro", "de", "Gut"},                 // empty ones count as unset
        {"", nullptr, nullptr, "pt_BR.UTF-8", "pt_BR", "Tá bom"},      // a region the game ships
        {"", nullptr, nullptr, "pt_PT.UTF-8", "pt", "Está bem"},       // a region falls back to its language
        {"pt-br", nullptr, nullptr, "de_DE", "pt_BR", "Tá bom"},       // a preference in another spelling
        {"", "C", nullptr, "de_DE.UTF-8", "en", "OK"},                 // LC_ALL=C names no language
        {"it", nullptr, nullptr, "de_DE.UTF-8", "de", "Gut"},          // a language not shipped: the locale
        {"", nullptr, nullptr, "it_IT.UTF-8", "en", "OK"},             // nothing shipped: tags.txt
        {"en", nullptr, nullptr, "de_DE.UTF-8", "en", "OK"},           // tags.txt's own code
        {"", nullptr, nullptr, "en_GB.UTF-8", "en", "OK"},
        {"../../etc/passwd", nullptr, nullptr, nullptr, "en", "OK"}, // no code, no file
    };
    for (const auto& c : cases) {
        // "-" marks a variable left unset in the trace.
        SCOPED_TRACE(std::string(c.preference) + " " + (c.lc_all ? c.lc_all : "-") + " " +
                     (c.lc_messages ? c.lc_messages : "-") + " " + (c.lang ? c.lang : "-"));
        const char* values[] = {c.lc_all, c.lc_messages, c.lang};
        // An unset variable is unset explicitly, so a value from the previous case cannot leak
        // into this one.
        for (size_t i = 0; i < 3; ++i) {
            if (values[i])
                setenv(LOCALE_VARIABLES[i], values[i], 1);
            else
                unsetenv(LOCALE_VARIABLES[i]);
        }
        init();
        EXPECT_EQ(tags_set_language(c.preference), c.language);
        EXPECT_EQ(tags_language(), c.language);
        EXPECT_STREQ(tags_get("#TEXT_OK"), c.ok);
    }
}

// init alone keeps tags.txt's "en" even with LANG set. Only tags_set_language("") consults the
// locale, where de_AT falls back to de.
TEST_F(TagsLanguages, TagsTxtIsInUseUntilALanguageIsChosen) {
    setenv("LANG", "de_AT.UTF-8", 1);
    init();
    EXPECT_EQ(tags_language(), "en");
    EXPECT_STREQ(tags_get("#TEXT_PLAY"), "Play");
    EXPECT_EQ(tags_set_language(""), "de");
    EXPECT_STREQ(tags_get("#TEXT_PLAY"), "Spielen");
}

// A tag the language lacks falls back to tags.txt, and a tag found nowhere comes back as its own
// key. tags_count counts the five tags of tags.txt. tags_missing_in lists the base tags absent
// from a language's file, including #LANGUAGE_CODE, which the language files do not set. A
// language with no file gives an empty list.
TEST_F(TagsLanguages, ATagTheLanguageLacksComesFromTagsTxt) {
    init();
    tags_set_language("de");
    EXPECT_STREQ(tags_get("#TEXT_OK"), "Gut");
    EXPECT_STREQ(tags_get("#TEXT_CANCEL"), "Cancel"); // missing in German
    EXPECT_EQ(tags_get(std::string("#TEXT_CANCEL")), "Cancel");
    EXPECT_STREQ(tags_get("#TEXT_NOWHERE"), "#TEXT_NOWHERE");
    EXPECT_EQ(tags_count(), 5);
    EXPECT_EQ(tags_missing_in("de"), (std::vector<std::string>{"#LANGUAGE_CODE", "#TEXT_CANCEL"}));
    EXPECT_EQ(tags_missing_in("fr"),
              (std::vector<std::string>{"#LANGUAGE_CODE", "#TEXT_CANCEL", "#TEXT_PLAY"}));
    EXPECT_TRUE(tags_missing_in("it").empty());
}

// tags.txt's language comes first and the rest follow in the order shown. tags.DE.txt and the
// backup are not listed.
TEST_F(TagsLanguages, TheGameListsTheLanguagesItShipsByTheirOwnNames) {
    init();
    const std::vector<TagsLanguage> list = tags_languages();
    std::vector<std::string> shown;
    for (const TagsLanguage& language : list)
        shown.push_back(language.code + "=" + language.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"en=English", "de=Deutsch", "fr=Français", "pt=Português",
                                               "pt_BR=Português do Brasil"}));

    // A tags.txt that names neither code nor language is listed by its file name.
    write("tags.txt", "#TEXT_OK \"OK\"\n");
    fs::remove(folder / "tags.fr.txt");
    write("tags.de.txt", "#TEXT_OK \"Gut\"\n");
    init();
    EXPECT_EQ(tags_languages().front().name, "tags.txt");
    EXPECT_EQ(tags_languages().front().code, "");
    // A language file without #LANGUAGE_NAME is listed by its code.
    EXPECT_EQ(tags_languages()[1].name, "de");
}

// The generation advances only when the language really changes. "de_DE" resolves to the "de"
// already in use, so it stays at start + 1. A pointer returned before a switch still reads its old
// text.
TEST_F(TagsLanguages, ASwitchAdvancesTheGenerationAndKeepsEarlierTextsValid) {
    init();
    const unsigned start = tags_generation();
    const char* english = tags_get("#TEXT_PLAY");
    tags_set_language("de");
    EXPECT_EQ(tags_generation(), start + 1);
    tags_set_language("de_DE");
    EXPECT_EQ(tags_generation(), start + 1); // the same language: no change
    EXPECT_STREQ(tags_get("#TEXT_PLAY"), "Spielen");
    EXPECT_STREQ(english, "Play"); // still readable after the switch
    tags_set_language("");
    EXPECT_EQ(tags_generation(), start + 2);
    EXPECT_STREQ(tags_get("#TEXT_PLAY"), "Play");
}

// Three readers keep looking up tags while the main thread switches language. Each lookup must
// return a text from one of the languages, never anything else. pt_BR has no #TEXT_PLAY, so it
// gives "Play", and #TEXT_CANCEL exists only in tags.txt, so it is always "Cancel".
TEST_F(TagsLanguages, LookupsOnOtherThreadsSeeOneLanguageOrTheOtherDuringSwitches) {
    init();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                const std::string play = tags_get("#TEXT_PLAY");
                const char* ok = tags_get("#TEXT_OK");
                if (play != "Play" && play != "Spielen") ++wrong;
                if (std::string(ok) != "OK" && std::string(ok) != "Gut" && std::string(ok) != "Tá bom")
                    ++wrong;
                if (tags_get(std::string("#TEXT_CANCEL")) != "Cancel") ++wrong;
            }
        });
    // The choices cycle through de, pt_BR and "". With the locale variables unset by SetUp, ""
    // picks tags.txt's "en".
    for (int i = 0; i < 2000; ++i)
        tags_set_language(i % 3 == 0 ? "de" : i % 3 == 1 ? "pt_BR" : "");
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

// The language is lowercased, and a two-letter region is uppercased. A numeric region (419) is
// kept, and a four-letter script is capitalised (zh-hant becomes zh_Hant). A three-letter language
// is allowed. C and POSIX, digits in the language, an empty or one-letter region, path characters
// and non-ASCII letters all give "".
TEST(TagsCodes, CodesTakeTheirUsualForm) {
    const struct {
        const char* code;
        const char* normal;
    } cases[] = {{"de", "de"},
                 {"DE", "de"},
                 {"pt-br", "pt_BR"},
                 {"pt_BR", "pt_BR"},
                 {"es_419", "es_419"},
                 {"zh-hant", "zh_Hant"},
                 {"fil", "fil"},
                 {"", ""},
                 {"C", ""},
                 {"POSIX", ""},
                 {"d3", ""},
                 {"de_", ""},
                 {"de_D", ""},
                 {"../x", ""},
                 {"de/x", ""},
                 {"é", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(tags_normalise_code(c.code), c.normal) << c.code;
}
} // namespace
