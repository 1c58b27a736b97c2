// The main loop and the game-state machine.
#include "game/game.h"

#include "core/requests.h"
#include "core/startup_clock.h"
#include "game/author_start.h"
#include "game/drivers/author_tools.h"
#include "game/drivers/autopilot.h"
#include "game/drivers/monkey.h"
#include "game/drivers/screenshots.h"
#include "game/front/accessibility_panel.h"
#include "game/front/languages.h"
#include "game/front/menu.h"
#include "game/front/profile_screen.h"
#include "game/front/settings_dialog.h"
#include "game/identity.h"
#include "game/play/clickable_spots.h"
#include "game/play/film_captions.h"
#include "game/play/gameplay.h"
#include "game/play/hidden_objects.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "game/play/preloader.h"
#include "game/play/script_functions.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/cursor.h"
#include "render/display.h"
#include "render/grain.h"
#include "render/picture_prefetch.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/filesystem.h"
#include "save/profiles.h"
#include "save/save_writer.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/tags.h"
#include "world/variables.h"

#include <SDL.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {
struct Game {
    Relaxed<int> state{STATE_NONE}; // the current GameState; main thread and script threads
    Relaxed<float> state_timer{0};  // seconds in a timed state; reset on entering them
    Relaxed<int> quit_requested{0}; // ends the loop after this frame
    bool first_frame_drawn = false; // start-up is over; main thread
    uint32_t loop_start_ms = 0;     // SDL ticks when the loop began (autopilot clock)
    std::mutex queued_lock;         // guards queued_states
    std::deque<int> queued_states;  // state changes asked for on script threads; the loop applies them
} g;

bool alt_held(unsigned mod) {
    return mod & (KMOD_LALT | KMOD_RALT);
}
bool ctrl_held(unsigned mod) {
    return mod & (KMOD_LCTRL | KMOD_RCTRL);
}

// Preferences and the loading screen come back to the gameplay: it waits
// behind them as it was, and its game goes on.
bool returns_to_gameplay(int state) {
    return state == STATE_SETTINGS || state == STATE_LOADING;
}

// The game in play ends (its handlers stop at their next engine call, without
// the main thread waiting for them) before the gameplay is taken down.
void end_gameplay() {
    script_end_game();
    gameplay_leave();
}

void leave_state(int state, int next) {
    MenuQuads& menu = menu_quads();
    switch (state) {
    case STATE_LOGO: quad_hide(menu.logo); break;
    case STATE_INTRO:
        media_stop_video();
        quad_hide(menu.intro);
        break;
    case STATE_MENU: menu_leave(); break;
    case STATE_CREDITS:
        settings_backdrop_hide();
        quad_hide(menu.credits);
        break;
    case STATE_SETTINGS: settings_close(); break;
    case STATE_DIFFICULTY:
        difficulty_hide();
        settings_backdrop_hide();
        break;
    case STATE_PROFILES:
        settings_backdrop_hide();
        profiles_screen_hide();
        break;
    case STATE_GAMEPLAY:
        if (returns_to_gameplay(next))
            gameplay_suspend();
        else
            end_gameplay();
        profiles_save_in_background();
        break;
    case STATE_LOADING: preloader_hide_later(); break;
    default: break;
    }
}

// The film grain shows over the menus and the game, never over the logo, the
// intro video or the loading screen.
void grain_for_state(int state) {
    switch (state) {
    case STATE_LOGO:
    case STATE_INTRO:
    case STATE_LOADING: grain_forbid(); break;
    case STATE_MENU:
    case STATE_CREDITS:
    case STATE_SETTINGS:
    case STATE_DIFFICULTY:
    case STATE_PROFILES:
    case STATE_GAMEPLAY: grain_allow(); break;
    default: break;
    }
}

void enter_state(int state, int previous) {
    MenuQuads& menu = menu_quads();
    grain_for_state(state);
    switch (state) {
    case STATE_LOGO:
        g.state_timer = 0.0f;
        quad_show(menu.logo);
        menu.logo->scale_x = 1.0f;
        menu.logo->scale_y = 1.0f;
        quad_anim_logo(menu.logo, 5.0f);
        break;
    case STATE_INTRO:
        media_play_video(identity_data_path(identity_get().intro));
        g.state_timer = 0.0f;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        quad_show(menu.intro);
        break;
    case STATE_MENU: menu_enter(); break;
    case STATE_CREDITS:
        g.state_timer = 0.0f;
        settings_backdrop_show();
        menu_start_credits();
        break;
    case STATE_SETTINGS: settings_open(previous); break;
    case STATE_DIFFICULTY:
        difficulty_show();
        settings_backdrop_show();
        break;
    case STATE_PROFILES:
        script_end_game(); // a profile switch ends the game it left, whatever screen it came from
        settings_backdrop_show();
        profiles_screen_show();
        break;
    case STATE_GAMEPLAY:
        if (gameplay_suspended()) {
            gameplay_resume();
        } else {
            script_begin_game();
            gameplay_enter();
        }
        break;
    default: break;
    }
}

// Any key or click skips the logo, the intro and the credits.
bool skip_timed_state() {
    switch (g.state) {
    case STATE_LOGO: game_set_state(STATE_INTRO); return true;
    case STATE_INTRO: game_set_state(STATE_MENU); return true;
    case STATE_CREDITS: game_set_state(STATE_MENU); return true;
    default: return false;
    }
}

// Where a mouse event happened, in virtual units: every event is mapped with
// its own coordinates. False for a move on the bars beside the picture and a
// press there in a resized window. The autopilot's and the monkey's events
// carry no position: theirs is the pointer they hold. Without a window (tools,
// tests) the virtual screen is the window.
bool event_position(int mx, int my, bool press, float* x, float* y) {
    if (autopilot_pointer(x, y) || monkey_pointer(x, y)) return true;
    Display* d = display_get();
    if (!d) {
        *x = static_cast<float>(mx);
        *y = static_cast<float>(VIRTUAL_HEIGHT - my);
        return true;
    }
    const bool custom_cursor = scene_get()->custom_cursor != 0;
    if (press) return display_map_press(*d, custom_cursor, mx, my, x, y);
    return display_map_mouse(*d, custom_cursor, mx, my, x, y);
}

void on_mouse_event(const SDL_Event& event) {
    Scene* scene = scene_get();
    const bool press = event.type == SDL_MOUSEBUTTONDOWN;
    const int mx = press ? event.button.x : event.motion.x, my = press ? event.button.y : event.motion.y;
    float x = 0, y = 0;
    if (!event_position(mx, my, press, &x, &y)) return;
    scene->mouse_x = x;
    scene->mouse_y = y;
    if (press) on_mouse_down(x, y);
    on_mouse_move(x, y);
    if (press) scene->button_held = 1;
}

void on_focus_change(bool gained) {
    if (!gained) {
        media_suspend_sound();
        clickable_spots_key_up(); // its release goes to another window
        if (g.state == STATE_GAMEPLAY) gui_open_menu();
    } else if (g.state != STATE_LOADING) {
        media_resume_sound();
    }
}

bool window_has_mouse() {
    Display* d = display_get();
    return d && d->window && (SDL_GetWindowFlags(d->window) & SDL_WINDOW_MOUSE_FOCUS);
}

// Over the bars beside the picture the player's own pointer shows and the
// game draws none; back over the picture the system pointer hides again when
// the game draws its own.
void set_pointer_on_bars(bool on_bars) {
    Scene* scene = scene_get();
    if ((scene->pointer_on_bars != 0) == on_bars) return;
    scene->pointer_on_bars = on_bars ? 1 : 0;
    SDL_ShowCursor(on_bars || !scene->custom_cursor ? SDL_ENABLE : SDL_DISABLE);
}

void read_pointer() {
    Scene* scene = scene_get();
    float x = 0, y = 0;
    bool mapped = autopilot_pointer(&x, &y) || monkey_pointer(&x, &y);
    if (!mapped) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        if (Display* d = display_get()) {
            mapped = display_map_mouse(*d, scene->custom_cursor, mx, my, &x, &y);
            set_pointer_on_bars(!mapped && window_has_mouse());
        }
    }
    if (!mapped) return;
    scene->mouse_x = x;
    scene->mouse_y = y;
    on_mouse_move(x, y);
}

// A new profile, casual, plays the start location: no logo, intro or menu.
void begin_throwaway_game() {
    if (!profiles_fs_create_profile(AUTHOR_PROFILE)) return;
    game_choose_difficulty(1);
}

} // namespace

const std::string& game_start_location() {
    return profiles_start_location();
}
void game_set_start_location(const std::string& name) {
    profiles_set_start_location(name);
}

void game_set_state(int state) {
    // Leave and enter actions do scene and GL work, which belongs to the main
    // thread: a change asked for on a script thread (game_over, the loading
    // screen's end) waits for the start of the next frame.
    if (!on_main_thread()) {
        std::lock_guard<std::mutex> hold(g.queued_lock);
        g.queued_states.push_back(state);
        return;
    }
    if (state == g.state) return;
    const int previous = g.state;
    leave_state(previous, state);
    g.state = state;
    // Left behind Preferences or the loading screen for a third screen (the
    // end of the game, a quit to the menu): the gameplay ends now.
    if (gameplay_suspended() && state != STATE_GAMEPLAY && !returns_to_gameplay(state)) end_gameplay();
    enter_state(state, previous);
}

void game_apply_queued_states() {
    for (;;) {
        int state = STATE_NONE;
        {
            std::lock_guard<std::mutex> hold(g.queued_lock);
            if (g.queued_states.empty()) return;
            state = g.queued_states.front();
            g.queued_states.pop_front();
        }
        game_set_state(state);
    }
}

int game_get_state() {
    return g.state;
}
void game_begin_play() {
    game_set_state(STATE_GAMEPLAY);
    ho_clear();
    location_load(gameplay_main_location(), profiles_current_location(), false, false);
}

void game_choose_difficulty(int difficulty) {
    profiles_set_current_difficulty(difficulty);
    gameplay_set_difficulty(difficulty);
    game_set_state(STATE_GAMEPLAY);
    gameplay_go_to(profiles_current_location());
}

void game_request_quit() {
    g.quit_requested = 1;
}
bool game_quit_requested() {
    return g.quit_requested != 0;
}
float game_state_timer() {
    return g.state_timer;
}

void game_setup() {
    // The video sink converts no frame while the window changes mode.
    display_set_mode_change_hooks(media_suspend_video_output, media_resume_video_output);
    TextureCache* textures = textures_new();
    SDL_ShowCursor(SDL_DISABLE);
    filesystem_init();
    save_writer_start();
    tags_init("share/frostwick/common/tags.txt");
    languages_choose_at_start();
    scene_new(textures, 1);
    preloader_init();
    menu_build();
    requests_init();
    script_functions_register();
    script_init();
    script_end_game(); // no game is in play until the player's Play
    media_set_handler_runner(script_run_handler);
    variables_init("share/frostwick/common/variables");
    inventory_init("share/frostwick/common/inventory");
    // What the lower layers ask of the game: portals change location, a load
    // ends a hint flight, a loaded profile applies its difficulty and empties
    // the charges.
    location_set_hooks({gameplay_go_to, ho_cancel_hint});
    ProfileHooks hooks;
    hooks.apply_difficulty = gameplay_set_difficulty;
    hooks.reset_charges = hints_reset_charges;
    profiles_set_hooks(hooks);
    gameplay_init();
    grain_init();
    settings_set_state_hook(game_set_state);
    settings_build();
    accessibility_panel_build();
    clickable_spots_build();
    ho_init();
    auto bind = [&](const char* picture) { texture_use(textures_get(textures, picture)); };
    bind("share/frostwick/gui/b1.png");
    bind("share/frostwick/gui/b2.png");
    diary_init("share/frostwick/common/diary.txt");
    bind("share/frostwick/gui/b3.png");
    bind("share/frostwick/gui/b4.png");
    profiles_screen_set_accept_action([] { game_set_state(STATE_MENU); });
    profiles_screen_init();
    author_tools_init();
    screenshots_init();
    film_captions_build();

    g.state = STATE_NONE;
    game_set_state(STATE_LOGO);
    g.state_timer = 0.0f;
    requests_record_main_thread();
    scene_get()->last_ticks = SDL_GetTicks();
    g.quit_requested = 0;
    g.first_frame_drawn = false;
}

void game_shutdown() {
    g.state = STATE_NONE;
    {
        std::lock_guard<std::mutex> hold(g.queued_lock);
        g.queued_states.clear();
    }
    // The game ends: its handlers stop at their next engine call, and their
    // waits wake. Threads waiting for the main loop give up at once: the loop is over.
    media_set_handler_runner(nullptr);
    script_end_game();
    requests_free();
    textures_stop_uploads();
    screenshots_free();
    film_captions_free();
    clickable_spots_clear();
    author_tools_free();
    // Handlers ask for the diary, items and variables: they end (and the saves
    // they started finish) before the profile is saved and anything is taken apart.
    script_close();
    profiles_wait_saves();
    profiles_fs_save_current_profile();
    settings_save();
    profiles_fs_save_current_name();
    save_writer_stop();
    diary_release();
    ho_release();
    settings_release();
    accessibility_panel_release();
    gameplay_release();
    inventory_cleanup();
    variables_cleanup();
    tags_cleanup();
    gameplay_free_locations();
    preloader_free();
    profiles_screen_free();
    profiles_free();
    grain_free();
    scene_free(scene_get());
    text_close_fonts();
    textures_free(textures_cache());
    filesystem_free();
}

void game_advance_timers(float dt) {
    switch (g.state) {
    case STATE_LOGO:
        g.state_timer = g.state_timer + dt;
        if (g.state_timer > 5.0f) game_set_state(STATE_INTRO);
        break;
    case STATE_INTRO:
        g.state_timer = g.state_timer + dt;
        if (g.state_timer > 7.0f) game_set_state(STATE_MENU);
        break;
    case STATE_CREDITS:
        g.state_timer = g.state_timer + dt;
        if (g.state_timer > 52.0f) game_set_state(STATE_MENU);
        break;
    case STATE_LOADING: preloader_frame(); break;
    default: break;
    }
}

void game_dispatch_event(const SDL_Event& event) {
    Scene* scene = scene_get();
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) on_focus_change(false);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) on_focus_change(true);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) display_window_resized(display_get());
        break;
    case SDL_KEYDOWN:
        if (!event.key.repeat) on_key_down(event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_KEYUP:
        // Holding Space shows the clickable spots until it is let go.
        if (event.key.keysym.sym == SDLK_SPACE) clickable_spots_key_up();
        break;
    case SDL_MOUSEMOTION: on_mouse_event(event); break;
    case SDL_MOUSEBUTTONDOWN:
        // Every press counts, in order, where it was made.
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
            on_mouse_event(event);
        break;
    case SDL_MOUSEBUTTONUP:
        scene->button_held = 0;
        if (g.state == STATE_SETTINGS) settings_on_release();
        break;
    case SDL_QUIT: g.quit_requested = 1; break;
    default: break;
    }
}

void on_key_down(int sym, unsigned mod) {
    // F2, F5 (authors) and F12 (a screenshot) belong to their tools on every screen.
    if (author_tools_treat_key(sym) || screenshots_treat_key(sym)) return;
    Display* display = display_get();
    const bool fullscreen = display && display->fullscreen;
    if (sym == SDLK_RETURN && alt_held(mod) && display) display_toggle(display);
    if (sym == SDLK_g && alt_held(mod)) grain_toggle();
    if (sym == SDLK_F4 && alt_held(mod)) g.quit_requested = 1;
    if (sym == SDLK_TAB && alt_held(mod) && fullscreen) display_set_windowed(display);
    if (sym == SDLK_ESCAPE && ctrl_held(mod) && fullscreen) display_set_windowed(display);
    if (skip_timed_state()) return;
    switch (g.state) {
    case STATE_SETTINGS: settings_sync(); break;
    case STATE_PROFILES: profiles_screen_treat_key(sym); break;
    case STATE_GAMEPLAY:
        if (sym == SDLK_ESCAPE)
            gui_open_menu();
        else if (sym == SDLK_SPACE)
            clickable_spots_key_down();
        else if (!alt_held(mod))
            gameplay_treat_key(sym);
        break;
    default: break;
    }
}

void on_mouse_down(float x, float y) {
    scene_get()->cursor_override = nullptr;
    if (skip_timed_state()) return;
    switch (g.state) {
    case STATE_MENU: menu_treat_click(x, y); break;
    case STATE_SETTINGS: settings_on_click(x, y); break;
    case STATE_DIFFICULTY: difficulty_treat_click(x, y); break;
    case STATE_PROFILES: profiles_screen_treat_click(x, y); break;
    case STATE_GAMEPLAY: gameplay_treat_click(x, y); break;
    default: break;
    }
}

void on_mouse_move(float x, float y) {
    switch (g.state) {
    case STATE_MENU: menu_treat_over(x, y); break;
    case STATE_GAMEPLAY: gameplay_treat_over(x, y); break;
    case STATE_SETTINGS: settings_on_move(x, y); break;
    case STATE_DIFFICULTY: difficulty_treat_over(x, y); break;
    case STATE_PROFILES: profiles_screen_treat_over(x, y); break;
    default: break;
    }
}

void game_frame() {
    Scene* scene = scene_get();
    game_apply_queued_states();
    requests_serve();
    textures_serve_uploads();
    scene->has_mouse_focus = window_has_mouse() ? 1 : 0;
    const bool loaded_location = gameplay_update() != 0;
    game_advance_timers(scene->frame_time);

    autopilot_update(SDL_GetTicks() - g.loop_start_ms);
    monkey_update(SDL_GetTicks() - g.loop_start_ms);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        game_dispatch_event(event);

    media_update_video_texture();
    film_captions_update();
    clickable_spots_update(SDL_GetTicks());
    scene_draw(scene);
    author_tools_draw();
    screenshots_capture_frame(); // the picture without the notice and the pointer
    screenshots_draw_notice();
    if (gameplay_frozen()) scene_set_cursor(scene, 9);
    read_pointer();
    cursor_draw(scene);
    if (Display* d = display_get()) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(d->window, &w, &h);
        autopilot_capture(w, h);
        display_swap(d);
    }
    if (!g.first_frame_drawn) {
        g.first_frame_drawn = true;
        startup_clock_close();     // what comes after the first frame is not start-up
        picture_prefetch_finish(); // what start-up did not take is never taken
    }
    autopilot_frame_end(loaded_location);
}

void game_run(bool straight_to_start) {
    autopilot_init();
    monkey_init();
    game_setup();
    if (straight_to_start) begin_throwaway_game();
    g.loop_start_ms = SDL_GetTicks();
    while (!g.quit_requested) {
        const uint32_t start = SDL_GetTicks();
        autopilot_frame_begin();
        game_frame();
        const uint32_t elapsed = SDL_GetTicks() - start;
        if (elapsed <= FRAME_MS - 1)
            std::this_thread::sleep_for(std::chrono::microseconds((FRAME_MS - elapsed) * 1000));
    }
    autopilot_free();
    monkey_free();
    game_shutdown();
}
