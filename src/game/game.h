// The main loop and the top-level game states: start-up order, the per-frame
// order, event dispatch, frame pacing, the state machine and the shutdown
// order. Everything here runs on the main thread, except game_set_state,
// which script functions may also call from their own threads.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

enum GameState : int {
    STATE_NONE = 0,
    STATE_LOGO = 1,
    STATE_INTRO = 2,
    STATE_MENU = 3,
    STATE_CREDITS = 4,
    STATE_SETTINGS = 5,
    STATE_DIFFICULTY = 6,
    STATE_PROFILES = 7,
    STATE_GAMEPLAY = 9,
    STATE_LOADING = 10,
};

constexpr uint32_t FRAME_MS = 30;

// Program entry after the window exists: set-up, loop, shutdown. Straight to
// the start, the logo, intro and menu are skipped: a new profile (the
// author's throw-away one) plays the start location at once.
void game_run(bool straight_to_start);
// The location a new game starts in.
const std::string& game_start_location();
void game_set_start_location(const std::string& name);

// Leaves the current state and enters the new one; the current one does
// nothing. On a thread other than the main one the change is queued and the
// main loop applies it at the start of the next frame. Any thread.
void game_set_state(int state);
// Applies the queued state changes in order. Main thread, at the start of a frame.
void game_apply_queued_states();
int game_get_state();
// Starts or goes on with the current profile's game: the gameplay state is
// entered and the profile's location loaded (Play in the menu with a
// difficulty chosen, or a choice on the difficulty screen). Main thread.
void game_begin_play();
// A choice on the difficulty screen: the profile takes the difficulty, the
// gameplay its timing, and the game starts with a location change into the
// profile's location. Main thread.
void game_choose_difficulty(int difficulty);
// The loop ends at the end of the current frame.
void game_request_quit();
bool game_quit_requested();
// Seconds spent in the current timed state.
float game_state_timer();

// Set-up and shutdown of every module, in start-up order (also used by tests
// that run the state machine without the loop).
void game_setup();
void game_shutdown();
// One frame of the loop (without the pacing sleep).
void game_frame();
// Advances the timed states by the frame time.
void game_advance_timers(float dt);
// Dispatches one window event. Mouse events are judged where they happened
// (their own coordinates through the letterbox), every press in order.
void game_dispatch_event(const SDL_Event& event);

// Input handlers in virtual units; key symbols and modifier masks of SDL.
void on_mouse_down(float x, float y);
void on_mouse_move(float x, float y);
void on_key_down(int sym, unsigned mod);
