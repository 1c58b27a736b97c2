// Saved values: the player's part of the catalogues (every variable's value,
// every item's count, every diary entry's revealed flag) as a plain record,
// and putting such a record back onto the catalogues as they are now. The
// profile file is read into this record and applied; reloading the
// catalogues keeps the player's values by taking the record first and
// applying it to the new catalogues.
//
// Matching, the whole contract of saved_values_apply:
// - A variable takes the saved value when the catalogue has a variable of
//   exactly that name (case matters) and of the saved type. A name the
//   catalogue lacks is dropped; a variable whose type changed keeps the value
//   it has (it is listed as retyped).
// - An item takes the saved count when the catalogue has an item of exactly
//   that name; a name it lacks is dropped.
// - Diary marks are matched by id (16 bits) and by order among the marks of
//   that id: the k-th saved mark of id X goes to the k-th entry of id X in the
//   diary's file order. Marks beyond the entries of their id are dropped.
//   Entries of an id beyond its saved marks take the last saved mark of that
//   id: entries that share an id are revealed and hidden together, so an
//   entry added to an id follows its fellows.
// - Everything the record does not reach keeps the value it has (the
//   new-game value after a reset, the current value on a reload). The order
//   of the record does not matter, except that a name saved twice takes the
//   later value.
//
// Threads: take and apply read and write atomic values, so script threads may
// run meanwhile; the catalogues themselves must not change during a call
// (they change only at start-up and on the main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SavedVariable {
    std::string name;
    int type = 0;      // VARIABLE_BOOLEAN, _INTEGER or _FLOAT
    int64_t value = 0; // as the variables module holds it (a FLOAT as its bits)
};

struct SavedItem {
    std::string name;
    int count = 0; // the 8-bit count
};

struct SavedDiaryMark {
    uint16_t id = 0;
    int shown = 0;
};

struct SavedValues {
    std::vector<SavedVariable> variables;
    std::vector<SavedItem> items;
    std::vector<SavedDiaryMark> diary; // in the saving diary's order
};

// What applying a record could not do as saved.
struct SavedValuesReport {
    struct Retyped {
        std::string name;
        int saved_type = 0; // the type in the record
        int type = 0;       // the type in the catalogue
    };
    std::vector<std::string> dropped_variables; // names the catalogue no longer has
    std::vector<std::string> dropped_items;
    std::vector<uint16_t> dropped_diary; // ids of marks with no entry left for them
    std::vector<Retyped> retyped;        // kept their value
    int unmatched = 0;                   // catalogue entries the record had no value for

    // Nothing dropped and nothing retyped.
    bool nothing_lost() const;
    // The record and the catalogues matched one to one.
    bool exact() const { return nothing_lost() && unmatched == 0; }
};

// The player's values as the catalogues hold them now, in catalogue order.
SavedValues saved_values_take();
// Puts a record back by name (the contract above) and says what did not fit.
SavedValuesReport saved_values_apply(const SavedValues& saved);
// The dropped entries as one phrase for a WARNING line, for instance
// "variables lamp_lit, owl_met; item rusty_key; diary entry 12"; "" for none.
std::string saved_values_describe_dropped(const SavedValuesReport& report);
