// The walkthrough's sections and the pilots of an interrupted run.
#include "walkthrough_plan.h"

#include <sstream>

namespace {
// The markers the parser looks for at the start of a line. SECTION and RESUMED end in a blank, so
// what follows them begins at its first word. STEP has no trailing blank, so its rest is split
// into words instead.
const char* const SECTION = "#@ section ";
const char* const STEP = "#@ step";
const char* const RESUMED = "#@ resumed: ";

bool starts_with(const std::string& text, const char* prefix) {
    // rfind starting at position 0 can only match at the very start, so this is a prefix test that
    // never scans the rest of the text.
    return text.rfind(prefix, 0) == 0;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Lines from index from up to but not including to, each ending in a newline. It stops at the
// file's end, and from >= to gives "".
std::string lines_between(const Walkthrough& w, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < w.lines.size(); ++i)
        text += w.lines[i] + "\n";
    return text;
}

// From the main menu's Play (already clicked) into the section, then to the walkthrough's end.
std::string resumed_from(const Walkthrough& w, int section) {
    // A negative section, such as walkthrough_resume_section's -1, gives an empty tail.
    if (section < 0) return "";
    const WalkthroughSection& s = w.sections[static_cast<size_t>(section)];
    std::string pilot = "wait state GAMEPLAY 60000\n"
                        "wait location " +
                        s.location +
                        " 60000\n"
                        "+1500 screenshot interrupted/resumed.png\n";
    // Without "resumed:" lines, the section's own lines from just after its marker up to own_end
    // are replayed. With them, those lines are replaced. Either way, everything from own_end to
    // the file's end follows.
    if (s.resumed.empty()) {
        pilot += lines_between(w, s.marker + 1, s.own_end);
    } else {
        for (const std::string& line : s.resumed)
            pilot += line + "\n";
    }
    return pilot + lines_between(w, s.own_end, w.lines.size());
}

// The screen the game must show again after the interruption: a modal screen, or plain play.
std::string screen_after(const WalkthroughBreak& b) {
    // Both plain play and the closing film come back as PLAY. For example, a break with screen
    // "FILM" is followed by "wait gameplay PLAY".
    return b.screen.empty() || b.screen == "FILM" ? "PLAY" : b.screen;
}
} // namespace

const char* interruption_name(Interruption kind) {
    switch (kind) {
    case Interruption::SAVE_AND_EXIT: return "Save and Exit then Play";
    case Interruption::PREFERENCES: return "Preferences and back";
    case Interruption::DIARY: return "the diary opened and closed";
    case Interruption::NEW_START: return "Alt+F4 then a new start";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

Walkthrough walkthrough_parse(const std::string& text) {
    Walkthrough w;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        w.lines.push_back(line);
    // Tells whether the current section's own_end was already fixed by its first "#@ step". Later
    // steps leave it alone. A section with no step gets own_end at the next section's marker, or
    // at the file's end.
    bool own_end_set = false;
    for (size_t i = 0; i < w.lines.size(); ++i) {
        const std::string& line = w.lines[i];
        if (starts_with(line, SECTION)) {
            if (!w.sections.empty() && !own_end_set) w.sections.back().own_end = i;
            const std::vector<std::string> words = words_of(line.substr(std::string(SECTION).size()));
            WalkthroughSection section;
            section.marker = i;
            // The first word is the location the game reopens in. A second word, if any, is the
            // screen a break at this marker would interrupt.
            section.location = words.empty() ? "" : words[0];
            w.sections.push_back(section);
            own_end_set = false;
            // Every section marker is also a break, lying in the section it opens.
            w.breaks.push_back({i, w.sections.size() - 1, words.size() > 1 ? words[1] : ""});
        } else if (starts_with(line, STEP) && !w.sections.empty()) {
            if (!own_end_set) w.sections.back().own_end = i;
            own_end_set = true;
            const std::vector<std::string> words = words_of(line.substr(std::string(STEP).size()));
            w.breaks.push_back({i, w.sections.size() - 1, words.empty() ? "" : words[0]});
        } else if (starts_with(line, RESUMED) && !w.sections.empty()) {
            // Everything after "#@ resumed: " is kept verbatim, blanks inside it included.
            w.sections.back().resumed.push_back(line.substr(std::string(RESUMED).size()));
        }
    }
    if (!w.sections.empty() && !own_end_set) w.sections.back().own_end = w.lines.size();
    return w;
}

int walkthrough_resume_section(const Walkthrough& w, size_t break_index, const std::string& location) {
    if (break_index >= w.breaks.size()) return -1;
    const WalkthroughBreak& b = w.breaks[break_index];
    // Trace: sections porch at 10, attic at 40, porch at 70, and a break at 50 looking for porch.
    // Index 0 sets found to 0. Index 2 is past the break, so found stays 0 and the loop stops. If
    // only the porch at 70 existed, found would become 2 instead.
    if (w.sections[b.section].location == location) return static_cast<int>(b.section);
    int found = -1;
    for (size_t i = 0; i < w.sections.size(); ++i) {
        if (w.sections[i].location != location) continue;
        if (w.sections[i].marker <= b.marker || found < 0) found = static_cast<int>(i);
        if (w.sections[i].marker > b.marker) break;
    }
    return found;
}

std::string walkthrough_interrupted_pilot(const Walkthrough& w, size_t break_index, Interruption kind) {
    if (break_index >= w.breaks.size()) return "";
    const WalkthroughBreak& b = w.breaks[break_index];
    // The pilot stops just before the break's marker line, so the interruption comes before that
    // line, and rest starts with the marker line itself.
    std::string pilot = lines_between(w, 0, b.marker);
    const std::string rest = lines_between(w, b.marker, w.lines.size());
    switch (kind) {
    case Interruption::SAVE_AND_EXIT:
        pilot += "+1500 key Escape\n"
                 "+1000 click 512 308\n"
                 "wait state MENU 30000\n"
                 "+2000 click 112 707\n";
        // Save and Exit leaves the break's spot, so play resumes through resumed_from from the
        // start of the break's section rather than at the break.
        return pilot + resumed_from(w, static_cast<int>(b.section));
    case Interruption::PREFERENCES:
        // Preferences returns to the same spot. Once the screen that was open before shows again,
        // rest carries on from the break's marker line.
        pilot += "+1500 key Escape\n"
                 "+1000 click 512 404\n"
                 "wait state SETTINGS 10000\n"
                 "+1500 click 421 201\n"
                 "wait state GAMEPLAY 10000\n"
                 "wait gameplay " +
                 screen_after(b) + " 5000\n";
        return pilot + rest;
    case Interruption::DIARY:
        // In plain play the diary is opened and closed, and the run waits for it.
        if (b.screen.empty()) {
            pilot += "+1500 click 60 40\n"
                     "wait gameplay DIARY 10000\n"
                     "+1500 click 963 671\n"
                     "wait gameplay PLAY 10000\n";
        } else {
            // Over a modal screen or the film the book does nothing: the screen stays as it was.
            pilot += "+1500 click 60 40\n"
                     "+1500 screenshot interrupted/book.png\n"
                     "wait gameplay " +
                     screen_after(b) + " 1000\n";
        }
        return pilot + rest;
    case Interruption::NEW_START:
        // The program ends here; the quit only stops a run whose Alt+F4 did nothing.
        return pilot + "+1500 key F4 alt\n+15000 quit\n";
    }
    return "";
}

std::string walkthrough_new_start_pilot(const Walkthrough& w, size_t break_index,
                                        const std::string& location) {
    // The section depends on the location the second start actually reopened in, which the caller
    // passes. If no section has that location, the pilot is "".
    const int section = walkthrough_resume_section(w, break_index, location);
    if (section < 0) return "";
    return "wait state LOGO 60000\n"
           "+500 click 512 384\n"
           "wait state INTRO 30000\n"
           "+500 click 512 384\n"
           "wait state MENU 30000\n"
           "+2000 click 112 707\n" +
           resumed_from(w, section);
}
