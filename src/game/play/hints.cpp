// Hint and skip charging, the two buttons' requests, the idea and new-task
// notices and the diary glow. Owns the hint and skip threads, the notice and
// glow threads, and the clock all of them sleep on; the quads they animate
// belong to the panel (game/panel.h).
#include "game/play/hints.h"

#include "core/requests.h"
#include "core/thread_list.h"
#include "game/game.h"
#include "game/play/gameplay.h"
#include "game/play/panel.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/text_layout.h"
#include "render/textures.h"
#include "world/script.h"
#include "world/tags.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

namespace {
constexpr int HINT_FULL = 9;
constexpr int SKIP_FULL = 6;
constexpr int64_t DEFAULT_STEP_US = 500000;     // before a difficulty is chosen
constexpr int64_t READING_US_PER_CHAR = 120000; // a notice stays 120 ms per character
constexpr int64_t FADE_US = 1000000;            // then fades for a second
// A player who asked for large text or for calm reads at leisure: each of the
// two makes a notice stay half as long again.
constexpr double LEISURE_FACTOR = 1.5;
constexpr int64_t SPARKLE_FADE_STEP_US = 40000; // the owl's sparkle dims in 89 steps of 40 ms
constexpr int SPARKLE_FADE_STEPS = 89;
constexpr int64_t GLOW_US = 2000000;
constexpr auto SETTLE_LIMIT = std::chrono::seconds(5);   // a manual advance gives up after this
constexpr auto SHUTDOWN_SERVE = std::chrono::seconds(3); // hints_free serves text requests this long at most

const TextFont NOTICE_FONT{FONT_CAPTIONS, 18};
// An idea fits between the idea box's ornaments (in minigames, between Help
// and Skip) in two lines; a new task's line runs from its margin to the
// screen's edge.
constexpr TextBox IDEA_BOX{700, 0, 0, 2};
constexpr TextBox TASK_LINE_BOX{960, 0, 0, 1};
const char* const NEW_TASK_TAG = "#TEXT_NEW_TASK";
const char* const NEW_TASK_PREFIX = "New Task: "; // for a game whose tags lack NEW_TASK_TAG

// The clock every sleep of the module waits on. In real time a sleep is a
// condition-variable wait that hints_free ends. With the manual clock a
// sleep waits until hints_clock_advance moves the time past its end; the
// module's own threads count themselves awake or asleep, so an advance can
// wait for them to settle before it moves on.
struct Sleeper {
    int64_t deadline = 0; // manual time at which it ends
    bool module = false;  // slept by one of the module's threads
    bool woken = false;   // the advance has ended it
};

// A notice waiting for the screen over the location to close.
struct ScreenWaiter {
    unsigned games_ended = 0; // the count when the notice came: a later end drops it
    bool woken = false;       // it may go on; counted awake already
};

struct Clock {
    std::mutex lock;                 // guards every field below
    std::condition_variable wake;    // sleeps end: stop, or a manual advance
    std::condition_variable settled; // a module thread fell asleep or ended
    bool stopping = false;           // hints_free: every sleep ends at once
    bool manual = false;             // tests drive the time
    int64_t now = 0;                 // manual time, microseconds
    std::list<Sleeper*> sleepers;    // manual sleeps under way
    int awake = 0;                   // module threads running and not asleep
    unsigned games_ended = 0;        // games the script host ended; notices of an ended game are dropped
    std::list<ScreenWaiter*> screen_waiters; // notices waiting for the screen to close
};

thread_local bool t_module_thread = false; // the calling thread is one of the module's

struct Hints {
    std::atomic<int> hint_charge{0}; // 0..9; hint thread, finds, the hint button, profile loads
    std::atomic<int> skip_charge{0}; // 0..6; skip thread, the Skip caption, leaving mode 3
    Relaxed<int> skip_used{0};       // the skip was used in this minigame
    Relaxed<int> hint_blocked{0};    // a finished hidden-object group is closing
    Relaxed<int64_t> hint_step{DEFAULT_STEP_US};
    Relaxed<int64_t> skip_step{DEFAULT_STEP_US};
    Relaxed<int> sparks_on{1};                  // "on_spark" at every hint step
    Relaxed<int> running{0};                    // between hints_init and hints_free
    Relaxed<int> idea_shown{0};                 // the idea box is up
    Relaxed<int> task_shown{0};                 // the task line is up
    Relaxed<int> idea_count{0};                 // ideas still to expire
    Relaxed<int> task_count{0};                 // tasks still to expire
    Relaxed<int> glow_busy{0};                  // the diary glow runs
    Relaxed<HintsScriptRunner> runner{nullptr}; // none: script_run_handler

    std::mutex notice_lock;   // orders the notices' texture changes and their fades
    unsigned idea_serial = 0; // under notice_lock: ideas started
    unsigned idea_drawn = 0;  // under notice_lock: the newest idea whose text is on screen
    unsigned task_serial = 0; // under notice_lock
    unsigned task_drawn = 0;  // under notice_lock
    ThreadList chargers;      // the hint and skip threads
    ThreadList notices;       // idea, task and glow threads
    Clock clock;
} g;

// ---------------------------------------------------------------------------
// The clock

// A sleep ends early when the module stops, and when the caller is a
// handler whose game has ended (a find's full charge blocks its handler).
bool cut_short_locked() {
    return g.clock.stopping || (!t_module_thread && script_game_ended());
}

// Sleeps us microseconds; false when it was cut short (at once then).
bool clock_sleep(int64_t us) {
    Clock& c = g.clock;
    std::unique_lock<std::mutex> hold(c.lock);
    if (cut_short_locked()) return false;
    if (!c.manual) return !c.wake.wait_for(hold, std::chrono::microseconds(us), cut_short_locked);
    Sleeper self;
    self.deadline = c.now + std::max<int64_t>(us, 0);
    self.module = t_module_thread;
    c.sleepers.push_back(&self);
    if (self.module) {
        --c.awake;
        c.settled.notify_all();
    }
    c.wake.wait(hold, [&] { return cut_short_locked() || self.woken; });
    if (!self.woken) {
        c.sleepers.remove(&self);
        if (self.module) ++c.awake;
    }
    return !cut_short_locked();
}

// The player can read a notice: the gameplay shows, with no modal screen over
// it, or the main menu does (the engine's own notices, such as a damaged
// profile's, are shown there; a game's notices never reach it, since leaving
// the gameplay ends their game first).
bool readable() {
    const int state = game_get_state();
    return state == STATE_MENU || (state == STATE_GAMEPLAY && gameplay_get_state() == GP_PLAY);
}

// Wakes the notices that may go on now (the screen closed, or their game
// ended and they are dropped), counting them awake before they run, as a
// manual advance does. Clock lock held.
void wake_screen_waiters_locked() {
    Clock& c = g.clock;
    const bool can_read = readable();
    for (auto it = c.screen_waiters.begin(); it != c.screen_waiters.end();) {
        ScreenWaiter* waiter = *it;
        if (!can_read && waiter->games_ended == c.games_ended) {
            ++it;
            continue;
        }
        waiter->woken = true;
        ++c.awake;
        it = c.screen_waiters.erase(it);
    }
}

// The script host ended a game: its handlers' sleeps end, and notices it
// started that still wait for the screen are dropped.
void on_game_end() {
    {
        std::lock_guard<std::mutex> hold(g.clock.lock);
        ++g.clock.games_ended;
        wake_screen_waiters_locked();
    }
    g.clock.wake.notify_all();
}

// A notice that comes while a screen covers the location (the first task
// under How to play, an idea during a dialog, anything behind Preferences)
// waits until it closes, so its reading time starts when the player can read
// it. False when the module stops or the game the notice came in has ended.
// A module thread.
bool wait_until_readable(unsigned games_ended) {
    Clock& c = g.clock;
    std::unique_lock<std::mutex> hold(c.lock);
    auto over = [&] { return c.stopping || c.games_ended != games_ended; };
    if (!over() && !readable()) {
        ScreenWaiter self;
        self.games_ended = games_ended;
        c.screen_waiters.push_back(&self);
        --c.awake; // asleep for the manual clock's advances
        c.settled.notify_all();
        c.wake.wait(hold, [&] { return self.woken || c.stopping; });
        if (!self.woken) {
            c.screen_waiters.remove(&self);
            ++c.awake;
        }
    }
    return !over();
}

unsigned games_ended_now() {
    std::lock_guard<std::mutex> hold(g.clock.lock);
    return g.clock.games_ended;
}

// A module thread is counted awake from before it starts until it ends.
void thread_counted() {
    std::lock_guard<std::mutex> hold(g.clock.lock);
    ++g.clock.awake;
}

void thread_ended() {
    std::lock_guard<std::mutex> hold(g.clock.lock);
    --g.clock.awake;
    g.clock.settled.notify_all();
}

bool start_counted(ThreadList& list, std::function<void()> body) {
    thread_counted();
    const bool started = list.start([body = std::move(body)] {
        t_module_thread = true;
        body();
        thread_ended();
    });
    if (!started) thread_ended();
    return started;
}

// Waits until every module thread sleeps or has ended, serving text requests
// meanwhile when called on the main thread (a notice waits for its text).
bool clock_settle() {
    const auto give_up = std::chrono::steady_clock::now() + SETTLE_LIMIT;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(g.clock.lock);
            if (g.clock.awake <= 0) return true;
            g.clock.settled.wait_for(hold, std::chrono::milliseconds(1));
            if (g.clock.awake <= 0) return true;
        }
        if (on_main_thread()) requests_serve();
        if (std::chrono::steady_clock::now() > give_up) return false;
    }
}

// ---------------------------------------------------------------------------
// Charges

bool in_gameplay() {
    return game_get_state() == STATE_GAMEPLAY;
}

bool built() {
    return gui_notice_quads().owl_sparkle != nullptr;
}

// Adds one to a charge below full (the hint thread and a find may add at
// once); the new charge, or -1 when it was full.
int charge_up(std::atomic<int>& charge, int full) {
    int old = charge.load(std::memory_order_relaxed);
    do {
        if (old >= full) return -1;
    } while (!charge.compare_exchange_weak(old, old + 1, std::memory_order_relaxed));
    return old + 1;
}

// A charged button's lights glow up and down; with reduced motion they glow steadily.
void pulse(Quad* quad, float low, float high, float period, float progress) {
    if (aids_reduced_motion()) {
        quad_anim_stop(quad);
        quad->alpha = high;
        return;
    }
    quad_anim_pulse(quad, low, high, period);
    quad->progress = progress;
}

void hint_thread() {
    const PanelNoticeQuads& q = gui_notice_quads();
    for (int i = 1; i <= HINT_FULL; ++i)
        pulse(q.hint_segments[i], 0.5f, 1.0f, 1.5f, 0.1f * static_cast<float>(i));
    for (;;) {
        if (g.sparks_on && in_gameplay() && gameplay_get_state() == GP_PLAY) hints_run_script("on_spark");
        if (in_gameplay() && g.hint_charge < HINT_FULL) {
            if (!clock_sleep(g.hint_step)) return;
            if (!in_gameplay()) continue; // the player left the game during the step
            const int charge = charge_up(g.hint_charge, HINT_FULL);
            if (charge >= 0) gui_show_hint_charge(charge);
        } else if (!clock_sleep(g.hint_step)) {
            return;
        }
    }
}

bool skip_charging() {
    return in_gameplay() && g.skip_charge < SKIP_FULL && gameplay_get_mode() == MODE_MINIGAME && !g.skip_used;
}

void skip_thread() {
    const PanelNoticeQuads& q = gui_notice_quads();
    for (int i = 0; i < SKIP_FULL; ++i)
        pulse(q.skip_lights[i], 0.3f, 0.6f, 1.5f, 0.1f * static_cast<float>(i));
    for (;;) {
        const bool charging = skip_charging();
        if (!clock_sleep(g.skip_step)) return;
        // The minigame may have been left (and the skip re-armed) during the step.
        if (!charging || !skip_charging()) continue;
        const int charge = charge_up(g.skip_charge, SKIP_FULL);
        if (charge >= 0) gui_show_skip_charge(charge);
    }
}

// ---------------------------------------------------------------------------
// Notices

// Sets a notice's text on a caption pair, unless a newer notice's text is already there.
bool draw_newer(unsigned serial, unsigned* drawn, Texture* texture, Quad* shadow, Quad* face) {
    if (serial < *drawn || !texture) return false;
    *drawn = serial;
    for (Quad* quad : {shadow, face}) {
        quad_set_texture(quad, texture);
        quad_set_size(quad, texture->width, texture->height);
    }
    return true;
}

void idea_notice(const std::string& text, unsigned serial, unsigned games_ended) {
    if (!wait_until_readable(games_ended)) return;
    Texture* texture = nullptr;
    main_request_text_in_box(&texture, text.c_str(), aids_reading_font(NOTICE_FONT), IDEA_BOX);
    const PanelNoticeQuads& q = gui_notice_quads();
    {
        std::lock_guard<std::mutex> hold(g.notice_lock);
        draw_newer(serial, &g.idea_drawn, texture, q.idea_shadow, q.idea_face);
        gui_place_idea_for_mode();
        quad_set_callback(q.idea_box, {});
        for (Quad* quad : {q.idea_box, q.idea_shadow, q.idea_face}) {
            quad_anim_stop(quad);
            quad_show(quad);
        }
        g.idea_shown = 1;
        g.idea_count.add(1);
    }
    if (!clock_sleep(hints_notice_reading_us(text))) return;
    {
        std::lock_guard<std::mutex> hold(g.notice_lock);
        if (g.idea_count.add(-1) - 1 >= 1) return; // a newer idea keeps the box up
        for (Quad* quad : {q.idea_box, q.idea_shadow, q.idea_face})
            quad_anim_fade_out(quad, FADE_US / 1e6f);
        // The box's end hides the three, unless an idea came up during the fade.
        quad_set_callback(q.idea_box, [] {
            const PanelNoticeQuads& quads = gui_notice_quads();
            if (g.idea_count < 1)
                for (Quad* quad : {quads.idea_box, quads.idea_shadow, quads.idea_face})
                    quad_hide(quad);
        });
    }
    if (!clock_sleep(FADE_US)) return;
    std::lock_guard<std::mutex> hold(g.notice_lock);
    if (g.idea_count < 1) g.idea_shown = 0;
}

void task_notice(const std::string& text, unsigned serial, unsigned games_ended) {
    if (!wait_until_readable(games_ended)) return;
    const std::string prefix = tags_get(NEW_TASK_TAG);
    const std::string line = (prefix == NEW_TASK_TAG ? NEW_TASK_PREFIX : prefix) + text;
    Texture* texture = nullptr;
    main_request_text_in_box(&texture, line.c_str(), aids_reading_font(NOTICE_FONT), TASK_LINE_BOX);
    const PanelNoticeQuads& q = gui_notice_quads();
    {
        std::lock_guard<std::mutex> hold(g.notice_lock);
        if (draw_newer(serial, &g.task_drawn, texture, q.task_shadow, q.task_face)) {
            // The line starts at x = 32 whatever its length.
            const float half = texture->width / 2.0f;
            quad_set_position(q.task_face, 32 + half, 162);
            quad_set_position(q.task_shadow, 34 + half, 160);
        }
        for (Quad* quad : {q.task_shadow, q.task_face}) {
            quad_anim_stop(quad);
            quad_show(quad);
        }
        g.task_shown = 1;
        g.task_count.add(1);
    }
    if (!clock_sleep(hints_notice_reading_us(text))) return;
    {
        std::lock_guard<std::mutex> hold(g.notice_lock);
        if (g.task_count.add(-1) - 1 >= 1) return;
        // The line stays shown at alpha 0.
        for (Quad* quad : {q.task_shadow, q.task_face})
            quad_anim_fade_out(quad, FADE_US / 1e6f);
    }
    if (!clock_sleep(FADE_US)) return;
    std::lock_guard<std::mutex> hold(g.notice_lock);
    if (g.task_count < 1) g.task_shown = 0;
}

void glow_notice() {
    Quad* glow = gui_notice_quads().diary_glow;
    quad_show(glow);
    quad_anim_fade_in_out(glow);
    glow->progress = 0;
    clock_sleep(GLOW_US);
    quad_hide(glow);
    g.glow_busy = 0;
}
} // namespace

void hints_init() {
    {
        std::lock_guard<std::mutex> hold(g.clock.lock);
        g.clock.stopping = false;
    }
    g.hint_charge = 0;
    g.skip_charge = 0;
    g.skip_used = 0;
    g.hint_blocked = 0;
    g.idea_shown = 0;
    g.task_shown = 0;
    g.idea_count = 0;
    g.task_count = 0;
    g.glow_busy = 0;
    g.chargers.open();
    g.notices.open();
    script_add_game_end_waker(on_game_end);
    g.running = 1;
    gui_show_hint_charge(0);
    gui_show_skip_charge(0);
    start_counted(g.chargers, hint_thread);
    start_counted(g.chargers, skip_thread);
}

void hints_free() {
    if (!g.running) return;
    g.running = 0;
    {
        std::lock_guard<std::mutex> hold(g.clock.lock);
        g.clock.stopping = true;
    }
    g.clock.wake.notify_all();
    // A notice may be waiting for its text from the main loop, which is here:
    // serve it, so that it goes on to its (ended) sleep instead of waiting out its request.
    const auto give_up = std::chrono::steady_clock::now() + SHUTDOWN_SERVE;
    while (hints_threads_running() > 0 && std::chrono::steady_clock::now() < give_up) {
        if (on_main_thread()) requests_serve();
        std::unique_lock<std::mutex> hold(g.clock.lock);
        g.clock.settled.wait_for(hold, std::chrono::milliseconds(1));
    }
    g.chargers.close();
    g.notices.close();
    g.hint_step = DEFAULT_STEP_US;
    g.skip_step = DEFAULT_STEP_US;
    g.sparks_on = 1;
}

void hints_set_timing(int64_t hint_step_us, int64_t skip_step_us, bool sparks_on) {
    g.hint_step = hint_step_us;
    g.skip_step = skip_step_us;
    g.sparks_on = sparks_on ? 1 : 0;
}

void hints_reset_charges() {
    g.hint_charge = 0;
    g.skip_charge = 0;
    gui_show_hint_charge(0);
    gui_show_skip_charge(0);
}

int hints_hint_charge() {
    return g.hint_charge;
}

int hints_skip_charge() {
    return g.skip_charge;
}

bool hints_skip_used() {
    return g.skip_used != 0;
}

void hints_add_hint_step() {
    const int charge = charge_up(g.hint_charge, HINT_FULL);
    if (charge >= 0) gui_show_hint_charge(charge);
}

void hints_minigame_left() {
    g.skip_used = 0;
    g.skip_charge = 0;
    gui_show_skip_charge(0);
}

void gui_show_hint_charge(int n) {
    if (!built()) return;
    n = std::clamp(n, 0, HINT_FULL);
    const PanelNoticeQuads& q = gui_notice_quads();
    for (int i = 1; i <= HINT_FULL; ++i) {
        const float c = i <= n ? 1.0f : 0.0f;
        quad_set_colour(q.hint_segments[i], c, c, c);
    }
    ParticleSystem* sparkle = q.owl_sparkle;
    if (n < HINT_FULL) {
        particle_system_pause(sparkle);
        return;
    }
    sparkle->alpha_start = 1.0f;
    sparkle->interval_min = 0.001f;
    sparkle->interval_max = 0.001f;
    // The sparkle emits only where the owl is shown; entering such a mode starts it.
    const int mode = gameplay_get_mode();
    // With reduced motion the nine lit segments alone say the hint is ready: no sparkle flickers.
    if (in_gameplay() && mode >= MODE_INVENTORY && mode <= MODE_MINIGAME && !aids_reduced_motion())
        particle_system_resume(sparkle);
    if (!clock_sleep(g.hint_step)) return;
    sparkle->interval_min = 0.004f;
    sparkle->interval_max = 0.004f;
    for (int i = 1; i <= HINT_FULL; ++i)
        pulse(q.hint_segments[i], 0.5f, 1.0f, 1.0f, 0.1f * static_cast<float>(i));
    for (int step = 0; step < SPARKLE_FADE_STEPS; ++step) {
        sparkle->alpha_start = sparkle->alpha_start - 0.01f;
        if (!clock_sleep(SPARKLE_FADE_STEP_US)) return;
    }
}

void gui_show_skip_charge(int n) {
    if (!built()) return;
    n = std::clamp(n, 0, SKIP_FULL);
    const PanelNoticeQuads& q = gui_notice_quads();
    for (int i = 0; i < SKIP_FULL; ++i) {
        const float c = i < n ? 1.0f : 0.0f;
        quad_set_colour(q.skip_lights[i], c, c, c);
    }
    if (n == SKIP_FULL) {
        if (!clock_sleep(g.skip_step)) return;
        for (int i = 0; i < SKIP_FULL; ++i)
            pulse(q.skip_lights[i], 0.6f, 1.0f, 0.5f, 1.0f - 0.1f * static_cast<float>(i));
    } else if (n == 0) {
        for (int i = 0; i < SKIP_FULL; ++i)
            pulse(q.skip_lights[i], 0.3f, 0.6f, 1.5f, 1.0f - 0.1f * static_cast<float>(i));
    }
}

void gui_request_hint() {
    if (g.hint_charge <= HINT_FULL - 1 || g.hint_blocked) {
        gui_show_idea(tags_get_or("#TEXT_HINT_NOT_READY", "Hint isn't ready."));
        return;
    }
    hints_run_script("hint");
    g.hint_charge = 0;
    gui_show_hint_charge(0);
}

void gui_request_skip() {
    if (g.skip_charge <= SKIP_FULL - 1 || g.skip_used) {
        gui_show_idea(tags_get_or("#TEXT_SKIP_NOT_READY", "Skip isn't ready."));
        return;
    }
    media_play_effect("effects/skip.ogg");
    hints_run_script("skip");
    g.skip_charge = 0;
    gui_show_skip_charge(0);
    g.skip_used = 1;
}

void gui_show_idea(const std::string& text) {
    if (!g.running || !built()) return;
    unsigned serial = 0;
    {
        std::lock_guard<std::mutex> hold(g.notice_lock);
        serial = ++g.idea_serial;
    }
    const unsigned games_ended = games_ended_now();
    start_counted(g.notices, [text, serial, games_ended] { idea_notice(text, serial, games_ended); });
}

void gui_show_task(const std::string& text) {
    if (!g.running || !built()) return;
    unsigned serial = 0;
    {
        std::lock_guard<std::mutex> hold(g.notice_lock);
        serial = ++g.task_serial;
    }
    const unsigned games_ended = games_ended_now();
    start_counted(g.notices, [text, serial, games_ended] { task_notice(text, serial, games_ended); });
}

void gui_diary_glow() {
    if (!g.running || !built()) return;
    const int mode = gameplay_get_mode();
    if (mode != MODE_INVENTORY && mode != MODE_MINIGAME) return;
    if (g.glow_busy.exchange(1)) return; // one glow at a time
    if (!start_counted(g.notices, glow_notice)) g.glow_busy = 0;
}

void hints_screen_changed() {
    {
        std::lock_guard<std::mutex> hold(g.clock.lock);
        wake_screen_waiters_locked();
    }
    g.clock.wake.notify_all();
}

void gui_set_hint_blocked(bool blocked) {
    g.hint_blocked = blocked ? 1 : 0;
}

bool hints_idea_shown() {
    return g.idea_shown != 0;
}

bool hints_task_shown() {
    return g.task_shown != 0;
}

bool hints_glow_busy() {
    return g.glow_busy != 0;
}

int hints_threads_running() {
    return g.chargers.running() + g.notices.running();
}

int64_t hints_notice_reading_us(const std::string& text) {
    double us = static_cast<double>(hints_utf8_length(text)) * READING_US_PER_CHAR;
    if (aids_text_scale() > 1.0f) us *= LEISURE_FACTOR;
    if (aids_reduced_motion()) us *= LEISURE_FACTOR;
    return static_cast<int64_t>(us);
}

int hints_utf8_length(const std::string& text) {
    int length = 0;
    for (unsigned char c : text)
        length += (c & 0xC0) != 0x80 ? 1 : 0;
    return length;
}

void hints_run_script(const std::string& function) {
    if (HintsScriptRunner runner = g.runner)
        runner(function, 0);
    else
        script_run_handler(function, 0);
}

void hints_set_script_runner(HintsScriptRunner runner) {
    g.runner = runner;
}

void hints_use_manual_clock(bool manual) {
    std::lock_guard<std::mutex> hold(g.clock.lock);
    g.clock.manual = manual;
}

bool hints_clock_advance(int64_t us) {
    int64_t target = 0;
    {
        std::lock_guard<std::mutex> hold(g.clock.lock);
        target = g.clock.now + us;
    }
    for (;;) {
        if (!clock_settle()) return false;
        std::lock_guard<std::mutex> hold(g.clock.lock);
        Clock& c = g.clock;
        int64_t next = target + 1;
        for (const Sleeper* s : c.sleepers)
            next = std::min(next, s->deadline);
        if (next > target) {
            c.now = target;
            break;
        }
        // Wake every sleep that ends now, and count the module's threads awake
        // before they run, so the next settle waits for them.
        c.now = next;
        for (auto it = c.sleepers.begin(); it != c.sleepers.end();) {
            Sleeper* s = *it;
            if (s->deadline > c.now) {
                ++it;
                continue;
            }
            s->woken = true;
            if (s->module) ++c.awake;
            it = c.sleepers.erase(it);
        }
        c.wake.notify_all();
    }
    return clock_settle();
}

int64_t hints_clock_now() {
    std::lock_guard<std::mutex> hold(g.clock.lock);
    return g.clock.now;
}

int hints_clock_sleepers() {
    std::lock_guard<std::mutex> hold(g.clock.lock);
    return static_cast<int>(g.clock.sleepers.size());
}

TextLayout hints_idea_layout(const std::string& text) {
    return text_layout(text.c_str(), NOTICE_FONT, IDEA_BOX);
}
