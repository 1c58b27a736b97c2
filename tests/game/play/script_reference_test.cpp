// docs/script-reference.md against the one registration table: every
// registered function has an entry with its arguments, its result and an
// example, and every entry names a registered function.
#include "game/play/script_functions.h"
#include "world/script_api.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// One documented function: the name taken from its heading and every later line, each with its
// newline put back, up to the next line that starts with "#".
struct Entry {
    std::string name;
    std::string body; // up to the next heading
};

// The entries of the page: "### `name(arguments)`" headings and the text up
// to the next heading.
std::vector<Entry> entries_of(const std::string& page) {
    // Matches only a level-three heading whose whole text is one backquoted call: a name beginning
    // with a letter or underscore, then parentheses with anything inside. For example, "###
    // `show(name)`" gives "show". Spaces after the closing backquote are allowed; any other text
    // after it is not.
    static const std::regex heading(R"(^### `([A-Za-z_][A-Za-z0-9_]*)\(.*\)`\s*$)");
    std::vector<Entry> entries;
    std::istringstream lines(page);
    std::string line;
    std::smatch m;
    bool in_entry = false;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, heading)) {
            entries.push_back({m[1], ""});
            in_entry = true;
        } else if (line.rfind("#", 0) == 0) {
            in_entry = false;
        } else if (in_entry) {
            // in_entry is only true after a push, so back() always has an entry to extend.
            entries.back().body += line + "\n";
        }
    }
    return entries;
}

// What is wrong between the registered names and the page; empty when they agree.
std::vector<std::string> reference_problems(const std::vector<std::string>& registered,
                                            const std::string& page) {
    std::vector<std::string> problems;
    std::set<std::string> documented;
    for (const Entry& e : entries_of(page)) {
        // insert's second is false when the name is already in the set, so each extra entry for a
        // name is reported once; its body is still checked like the first.
        if (!documented.insert(e.name).second) problems.push_back(e.name + ": two entries");
        if (e.body.find("- Arguments:") == std::string::npos)
            problems.push_back(e.name + ": no arguments line");
        if (e.body.find("- Result:") == std::string::npos) problems.push_back(e.name + ": no result line");
        // The example must be a fenced block opened by ```lua and a newline. The closing fence is
        // searched from 7 characters on, just past that opener, so the opener is never taken for
        // its own end.
        const size_t code = e.body.find("```lua\n");
        const size_t end = code == std::string::npos ? code : e.body.find("```", code + 7);
        // Only the text inside the first lua block is searched for "name(", so a call written in
        // prose or in a later block does not count. A missing opener, a missing close or no call
        // all give the same single message.
        if (code == std::string::npos || end == std::string::npos ||
            e.body.substr(code, end - code).find(e.name + "(") == std::string::npos)
            problems.push_back(e.name + ": no example that calls it");
    }
    // Registered names pass through a set, so a name registered twice is reported at most once.
    const std::set<std::string> names(registered.begin(), registered.end());
    for (const std::string& name : names)
        if (!documented.count(name)) problems.push_back(name + ": registered but has no entry");
    // Problems come out in a fixed order: per-entry ones in page order, then missing entries, then
    // stray ones, each of these two groups sorted by name.
    for (const std::string& name : documented)
        if (!names.count(name)) problems.push_back(name + ": has an entry but is not registered");
    return problems;
}

std::string read_page() {
    // The page is found from GLIMMER_SOURCE_DIR, not from the working folder. A file that cannot
    // be opened leaves the text empty, which the first test turns into its own failure message.
    std::ifstream file(std::string(GLIMMER_SOURCE_DIR) + "/docs/script-reference.md");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> registered_names() {
    // The table is filled before its names are read, so each test works without any earlier setup.
    script_functions_register();
    return script_api_names();
}

std::string joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}
} // namespace

TEST(ScriptReference, EveryRegisteredFunctionHasAnEntryAndEveryEntryIsRegistered) {
    const std::vector<std::string> names = registered_names();
    // Both sides are pinned to one count, so adding a function together with its entry still needs
    // these numbers changed.
    EXPECT_EQ(names.size(), 66u);
    const std::string page = read_page();
    ASSERT_FALSE(page.empty()) << "docs/script-reference.md cannot be read";
    EXPECT_EQ(entries_of(page).size(), 66u);
    const std::vector<std::string> problems = reference_problems(names, page);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(ScriptReference, TheCheckFindsAMissingEntryAStrayOneAndAnEntryWithoutExample) {
    std::vector<std::string> names = registered_names();
    const std::string page = read_page();
    // Each changed input differs from the agreed one in a single way, so each check must report
    // exactly one line.
    names.push_back("teleport"); // a function added to the engine without its entry
    std::string stray =
        page + "\n### `fly(x, y)`\n\n- Arguments: `x`, `y`.\n- Result: none.\n\n```lua\nfly(1, 2)\n```\n";
    std::string no_example = page;
    const size_t example = no_example.find("```lua\nshow(\"lamp_lit\")\n```");
    ASSERT_NE(example, std::string::npos);
    // Only the lua block of show's example is removed; its heading and its Arguments and Result
    // lines stay, so the sole problem is the missing example.
    no_example.erase(example, std::string("```lua\nshow(\"lamp_lit\")\n```").size());

    // The expected strings also fix the wording of each message and show that nothing else is
    // reported.
    EXPECT_EQ(joined(reference_problems(names, page)), "teleport: registered but has no entry\n");
    // "teleport" is taken out again, so the two later checks see only their own problem.
    names.pop_back();
    EXPECT_EQ(joined(reference_problems(names, stray)), "fly: has an entry but is not registered\n");
    EXPECT_EQ(joined(reference_problems(names, no_example)), "show: no example that calls it\n");
}
