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
// wait on the module's clock that hints_free ends at once; tests may drive
// that clock by hand. Charges and flags are atomics.
#pragma once

#include "render/text_layout.h"

#include <cstdint>
#include <string>

// Starts the hint and skip threads (inside gui_init, after the panel's quads exist).
void hints_init();
// Stops and joins the hint, skip, notice and glow threads; a thread waiting
// for a text from the main thread is served, so none waits out its request.
// Main thread, at exit; a second call does nothing.
void hints_free();

// Microseconds per hint step and per skip step, and whether "on_spark" is run
// (gameplay_set_difficulty). Any thread.
void hints_set_timing(int64_t hint_step_us, int64_t skip_step_us, bool sparks_on);
// Both charges back to 0 and drawn so (a profile was loaded). Any thread.
void hints_reset_charges();
int hints_hint_charge();
int hints_skip_charge();
bool hints_skip_used();
// A find adds a hint step at once (blocks the caller at a full charge). Script threads.
void hints_add_hint_step();
// Leaving the minigame mode re-arms the skip: charge 0, not used, lights dark.
void hints_minigame_left();

// Redraw the segments or lights for a charge. At a full charge they block the
// caller (the owl's sparkle fades for a hint step and about 3.6 s; the lights
// wait a skip step), so never on the main thread.
void gui_show_hint_charge(int n);
void gui_show_skip_charge(int n);
// The hint corner and the minigame's Skip caption. Main thread; never block.
void gui_request_hint();
void gui_request_skip();
// Notices with an already localised text, each on a thread of its own. A
// notice that comes while a screen covers the location (a modal screen, or
// Preferences over the gameplay) waits until it closes; one that was still
// waiting when its game ended is dropped. Any thread.
void gui_show_idea(const std::string& text);
void gui_show_task(const std::string& text);
// An idea's text laid out in the idea box as the game draws it (its cut is
// set when it does not fit even at the floor size). Main thread (it measures
// with the fonts).
TextLayout hints_idea_layout(const std::string& text);
// The gameplay's screen changed (a modal screen opened or closed, the
// gameplay came back): waiting notices look again. Any thread.
void hints_screen_changed();
// The diary book glows for 2 s (modes 1 and 3 only). Any thread.
void gui_diary_glow();
void gui_set_hint_blocked(bool blocked);

// Notices on screen and still to expire (tests).
bool hints_idea_shown();
bool hints_task_shown();
bool hints_glow_busy();
// Threads of the module still running: hint, skip, notices and glows.
int hints_threads_running();
// Number of UTF-8 characters of a text (a notice stays 120 ms for each).
int hints_utf8_length(const std::string& text);
// How long a notice of the text stays before it fades: 120 ms a character,
// half as long again with large text, and again with reduced motion. Any thread.
int64_t hints_notice_reading_us(const std::string& text);

// Runs a script function on a thread of its own, without arguments ("on_spark",
// "hint", "skip", and the panel's "on_help"). Any thread.
void hints_run_script(const std::string& function);
// How hints_run_script runs them; none restores script_run_handler. Tests count the calls with it.
using HintsScriptRunner = void (*)(const std::string& function, int holding);
void hints_set_script_runner(HintsScriptRunner runner);

// The module's clock. With the manual clock every sleep of the module waits
// for hints_clock_advance instead of real time, so tests step through a
// 45-second charge at once. Switch it before hints_init.
void hints_use_manual_clock(bool manual);
// Moves the manual clock on by us microseconds, waking every sleep that ends
// on the way in order; between wakes it waits until the module's own threads
// sleep again or end (serving text requests when called on the main thread).
// False when they did not settle within a few real seconds.
bool hints_clock_advance(int64_t us);
// Microseconds since the manual clock started.
int64_t hints_clock_now();
// Sleeps under way on the clock (any thread's).
int hints_clock_sleepers();
