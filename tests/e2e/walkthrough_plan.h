// The demo's walkthrough (demo/walkthrough.txt) read as sections a run can
// resume from, and the pilots of a walkthrough interrupted once: the game is
// left or set aside after a step and the walkthrough goes on from where a
// player would be. The file's "#@" lines say where the sections and the
// places to break off are (its header describes them).
#pragma once

#include <string>
#include <vector>

// What a player does between two steps.
enum class Interruption {
    SAVE_AND_EXIT, // the in-game menu's Save and Exit, then Play from the main menu
    PREFERENCES,   // the in-game menu's Preferences, then OK back to the game
    DIARY,         // the diary opened from the panel's book and closed again
    NEW_START,     // Alt+F4, then the program started again and Play
};
constexpr int INTERRUPTION_KINDS = 4;
const char* interruption_name(Interruption kind);

struct WalkthroughSection {
    size_t marker = 0;                // index of its "#@ section" line
    size_t own_end = 0;               // where the lines that "resumed:" lines replace end
    std::string location;             // where the game reopens for it
    std::vector<std::string> resumed; // what a resumed run plays instead of marker + 1 .. own_end
};

struct WalkthroughBreak {
    size_t marker = 0;  // index of its "#@ section" or "#@ step" line: the interruption comes before it
    size_t section = 0; // the section it lies in
    std::string screen; // "" in plain play; a modal state's name; "FILM" for the closing film
};

struct Walkthrough {
    std::vector<std::string> lines; // the file's lines
    std::vector<WalkthroughSection> sections;
    std::vector<WalkthroughBreak> breaks;
};

Walkthrough walkthrough_parse(const std::string& text);

// The section a run resumes from when the game reopened in location after the
// break: the break's own section when it is that location's, else the last of
// that location's sections before the break, else its first after it; -1 for none.
int walkthrough_resume_section(const Walkthrough& w, size_t break_index, const std::string& location);

// The first start's pilot: the walkthrough up to the break, then the
// interruption. For every kind but NEW_START it goes on to the walkthrough's end
// (Save and Exit resumes from the break's section; the others carry on at the
// break); NEW_START ends the program there.
std::string walkthrough_interrupted_pilot(const Walkthrough& w, size_t break_index, Interruption kind);

// The second start's pilot after NEW_START: from the logo to Play, then the
// walkthrough resumed from the section for the location the game reopens in.
std::string walkthrough_new_start_pilot(const Walkthrough& w, size_t break_index,
                                        const std::string& location);
