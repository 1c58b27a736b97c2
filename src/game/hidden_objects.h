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

#include <string>

// Makes the table and loads the star picture. Main thread, at start-up.
void ho_init();
// The hint halo, and then the hint's star and smoke emitters, made stopped in
// gameplay_init's order. Main thread.
void ho_build_halo();
void ho_build_emitters();
// Empties the table before every main-location load.
void ho_clear();
// Ends and joins the effect threads and frees the table. Main thread, at exit.
void ho_release();

void hidden_objects_init(const std::string& integer_variable, int group);
// 1 while that instance is still to be found.
int ho_add(const std::string& object, const std::string& key, int count, int group, int instance, float x,
           float y);
void ho_stroke(const std::string& key, int instance);
void ho_take_effect(const std::string& object, int to_inventory);
void ho_hint(int group);
void ho_set_group_object(const std::string& object, int group);
// A hint flight under way ends at once. Any thread.
void ho_cancel_hint();
// Group 0 again (the overlay closed).
void ho_set_current_group(int group);
// The list is rebuilt at the next frame. Any thread.
void ho_request_rebuild();
// Rebuilds the list if asked. Main thread (gameplay_update).
void ho_rebuild_if_requested();
