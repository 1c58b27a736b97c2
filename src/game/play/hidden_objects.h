// Hidden-object scenes: the table of objects to find (keyed by the tag shown
// in the list), the found bits kept in a 64-bit profile variable, the list of
// names at the bottom of the screen, the effects of taking an object, striking
// a name and the hint's flight to an object, groups found inside close-ups,
// and "on_complete" when everything is found.
//
// Threads: the table is changed on script threads and read by the list
// rebuild (main thread) and the hint flight under one table lock, never held
// across a blocking step. The take, strike and hint threads are tracked and
// joined by ho_release.
#pragma once

#include "render/text_layout.h"

#include <string>
#include <vector>

struct Quad;
struct ParticleSystem;

// Makes the table and loads the star picture. Main thread, at start-up.
void ho_init();
// The hint halo, and then the hint's star and smoke emitters, made stopped in
// gameplay_init's order. Main thread.
void ho_build_halo();
void ho_build_emitters();
// Empties the table before every main-location load and forgets the found-bits
// variable of the location before. Any thread.
void ho_clear();
// Wakes and joins the effect threads (a group's close wait ends too) and
// frees the table. Main thread, at exit, before the Scene is freed.
void ho_release();

// The found bits become the storage of the INTEGER variable (none for an empty
// or unknown name); the current group becomes group. Script threads.
void hidden_objects_init(const std::string& integer_variable, int group);
// Registers instance (1..count) of the name key shown in the list for the
// object of the named location, with its position; 1 while that instance is
// still to be found, else 0. A 17th name, a count outside 1..4, an instance
// outside 1..count or a group outside 0..15 is refused with a WARNING that
// names the location, and returns 0. Without found bits nothing is stored
// and it returns 1. Script threads.
int ho_add(const std::string& location, const std::string& object, const std::string& key, int count,
           int group, int instance, float x, float y);
// That instance was found: its bit cleared, the counters, the strike effect,
// "on_complete" after the last one, a hint step, and a finished group's close
// (this blocks the calling script thread). An instance already found is
// ignored. Script threads.
void ho_stroke(const std::string& key, int instance);
// The object stops reacting and flies to the hint button (0) or the inventory
// strip (1) with a halo, stars and a find sound. Script threads.
void ho_take_effect(const std::string& object, int to_inventory);
// A sparkling halo flies from the hint button to a remaining object of the
// group (or to the entry object of an unfinished group). Script threads.
void ho_hint(int group);
// The main location's object that opens group 1..15. Script threads.
void ho_set_group_object(const std::string& object, int group);
// A hint flight under way (or waiting to fly) ends at once and its halo is
// hidden when this returns. Any thread but a hint flight's.
void ho_cancel_hint();
// Group 0 again (the overlay closed).
void ho_set_current_group(int group);
// The list is rebuilt at the next frame. Any thread.
void ho_request_rebuild();
// Rebuilds the list if asked. Main thread (gameplay_update).
void ho_rebuild_if_requested();

// What a hint for the group points at: the first remaining instance of a name
// of that group, for group 0 the entry object of an unfinished group, else
// the hint button (960, 64). Any thread.
void ho_hint_target(int group, float* x, float* y);

// The list as the last rebuild left it, one line per slot (tests and tools).
// Begins the label of a name that is found in another group than the one
// played (and drawn blue), so the list tells it by more than its colour.
inline constexpr const char* HO_ELSEWHERE_MARK = "\u25b8 ";
struct HoListLine {
    std::string label;         // "%s (%d)" or the text alone, after HO_ELSEWHERE_MARK for
                               // another group's name; empty for a free slot
    float r = 1, g = 1, b = 1; // the face colour
    bool struck = false;       // the stroke picture is shown
    float x = 0, y = 0;        // the face's centre
};
std::vector<HoListLine> ho_list_lines();
// A list line's label: the text of the name's tag, with the count still to
// find while a name of two or more has any left. Any thread.
std::string ho_list_label(const std::string& key, int total, int remaining);
// A label laid out in its place in the list as the game draws it (its cut is
// set when it does not fit even at the floor size). Main thread (it measures
// with the fonts).
TextLayout ho_list_label_layout(const std::string& label);
// Instances still to find in the whole table and in one group (0..15). Any thread.
int ho_remaining_total();
int ho_group_remaining(int group);
// The hint halo and emitters (tests).
Quad* ho_hint_halo();
ParticleSystem* ho_hint_stars();
ParticleSystem* ho_hint_smoke();
// Effect threads (take, strike, hint) started and not yet finished (tests, the author's reload).
int ho_effect_threads_running();
