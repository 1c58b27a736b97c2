// Hint, skip and notices: the two charged buttons of the panel and the timed
// texts. The hint thread fills the nine segments of the hint button at the
// pace of the difficulty and calls the script's "on_spark" at each step when
// the difficulty allows it; the skip thread lights the six skip lights in
// minigames; a full button runs the script's "hint" or "skip", an empty one
// answers with a notice. Ideas and new tasks are notices too, and the diary
// book glows when an entry is revealed.
//
// Threads: the hint and skip threads run from hints_init to hints_free; each
// notice and glow runs on a tracked thread of its own. Every sleep here is a
// wait that hints_free ends at once. Charges and flags are atomics.
#pragma once

#include <cstdint>
#include <string>

// Starts the hint and skip threads (inside gui_init, after the panel's quads exist).
void hints_init();
// Stops and joins the hint, skip, notice and glow threads. Main thread, at exit.
void hints_free();

// Microseconds per hint step and per skip step, and whether "on_spark" is run
// (gameplay_set_difficulty). Any thread.
void hints_set_timing(int64_t hint_step_us, int64_t skip_step_us, bool sparks_on);
// Both charges back to 0 (a profile was loaded). Any thread.
void hints_reset_charges();
int hints_hint_charge();
int hints_skip_charge();
// A find adds a hint step at once (blocks the caller at a full charge). Script threads.
void hints_add_hint_step();
// Leaving the minigame mode re-arms the skip: charge 0, not used, lights dark.
void hints_minigame_left();

void gui_show_hint_charge(int n);
void gui_show_skip_charge(int n);
// The hint corner and the minigame's Skip caption. Main thread; never block.
void gui_request_hint();
void gui_request_skip();
// Notices with an already localised text, each on a thread of its own. Any thread.
void gui_show_idea(const std::string& text);
void gui_show_task(const std::string& text);
// The diary book glows for 2 s (modes 1 and 3 only). Any thread.
void gui_diary_glow();
void gui_set_hint_blocked(bool blocked);
