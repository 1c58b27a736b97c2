// Gameplay: the modal state over a location, click and hover routing,
// location changes through black, the close-up overlay, the misclick freeze
// and the difficulty's timing.
#include "game/play/gameplay.h"

#include "core/check.h"
#include "core/requests.h"
#include "core/thread_list.h"
#include "game/game.h"
#include "game/play/clickable_spots.h"
#include "game/play/dialogs.h"
#include "game/play/diary_window.h"
#include "game/play/hidden_objects.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "game/play/widgets.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world/script.h"
#include "world/script_api.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
// The close-up window, strict on all sides.
constexpr float OVERLAY_LEFT = 212, OVERLAY_RIGHT = 812, OVERLAY_BOTTOM = 159, OVERLAY_TOP = 609;
constexpr int MISCLICK_ALLOWANCE_MAX = 7;
constexpr float FADE_IN_SECONDS = 0.4f;  // to black before a location change
constexpr float FADE_OUT_SECONDS = 0.8f; // from black after it
constexpr int MISCLICK_PERIOD_MS = 1000; // one click back per period

// The destination's pictures, decoded on worker threads while the screen
// fades to black, so the load at the end of the fade mostly only uploads.
struct DecodedPicture {
    std::string path;          // the picture, as the location file names it
    std::vector<uint8_t> rgba; // its pixels; written by the one thread that took it
    int width = 0, height = 0;
    bool ok = false; // decoded
};
struct Predecode {
    std::vector<DecodedPicture> pictures; // fixed before the workers start
    std::atomic<size_t> next{0};          // the next picture to take; any taker
    std::atomic<bool> cancelled{false};   // release: workers take no more
    std::mutex lock;                      // guards finished; pairs with done
    std::condition_variable done;         // a picture was finished
    size_t finished = 0;                  // pictures decoded or given up
};

struct Gameplay {
    std::unique_ptr<Location> main;    // the screen-filling location; the main thread loads it
    std::unique_ptr<Location> overlay; // the close-up; script threads load it, any thread clears it
    Relaxed<int> state{GP_PLAY};       // the modal state; guarded for changes by state_lock
    std::mutex state_lock;             // one state change at a time (script threads and clicks)
    Relaxed<int> overlay_open{0};      // the close-up is shown
    Relaxed<int> frozen{0};            // the pointer is frozen (cursor 9)
    Relaxed<int> misclick_allowance{MISCLICK_ALLOWANCE_MAX}; // clicks left before a freeze
    Relaxed<int> take_main{0}, take_overlay{0};              // a take effect is flying
    Relaxed<int> overlay_auto_close{0};                      // a finished group closes the overlay
    Relaxed<int> refresh_hover{0};                           // the main thread re-runs the hover
    Relaxed<int> suspended{0}; // Preferences or the loading screen is over the gameplay; main thread

    // A location change runs from gameplay_go_to until gameplay_update takes
    // its name for the load; further calls meanwhile fade again but keep the
    // first name, so the player arrives where the profile says.
    std::mutex change_lock;               // guards changing, change_name, faded
    bool changing = false;                // a change is under way
    std::string change_name;              // where it goes
    bool faded = false;                   // the fade reached black: the next gameplay_update loads
    std::shared_ptr<Predecode> predecode; // the change's pictures being decoded, or none
    ThreadList predecode_threads;         // their workers; joined by release

    // Opening and closing the overlay. Script threads serialise on open_lock,
    // held across the load (which waits for the main thread's uploads, so the
    // main thread never takes it). overlay_lock orders a close against the
    // load: a close while the load runs leaves the objects to the opener
    // (clearing them would free what the loader still fills in), and the
    // opener, seeing overlay_closes moved, clears them instead of opening.
    // Lock order: Scene::draw_lock, then overlay_lock.
    // The main thread only tries open_lock: a close-up it cannot open at once
    // (a script thread is loading one) waits in deferred_overlay for a later frame.
    std::mutex open_lock;
    std::mutex overlay_lock;             // guards overlay_loading, deferred_overlay and the close's changes
    bool overlay_loading = false;        // an opener is loading the overlay location
    Relaxed<unsigned> overlay_closes{0}; // closes so far; changed under overlay_lock
    std::string deferred_overlay;        // a close-up the main thread opens at a later frame, or ""

    Quad* low_backdrop = nullptr;  // behind dialogs, confirm, congratulations and the overlay (4.0)
    Quad* high_backdrop = nullptr; // behind help, instructions and the diary (8.0)
    Quad* overlay_frame = nullptr; // the close-up's frame
    Quad* fade = nullptr;          // black, faded in and out around location changes
    Quad* frost[3] = {};           // the freeze's frost
    Quad* cross = nullptr;         // closes the overlay
    Quad* cross_hovered = nullptr;

    ThreadList threads;                          // the misclick thread
    std::mutex wake_lock;                        // pairs with wake
    std::condition_variable wake;                // ends the misclick thread's sleep (release, new period)
    bool stopping = false;                       // guarded by wake_lock
    int misclick_period_ms = MISCLICK_PERIOD_MS; // guarded by wake_lock; tests change it
    bool period_changed = false;                 // guarded by wake_lock
} g;

// An open under way on this thread (the close-up's location_init runs inside
// it), and a close-up that location_init asked for: it opens when the first
// one is done, since waiting for the open lock here would wait for itself.
thread_local bool t_opening = false;
thread_local std::string t_next_overlay;

Scene* scene() {
    return scene_get();
}

// ---------------------------------------------------------------------------
// The misclick allowance: one click back per second, and the pointer thaws
// when more than two are left.

void misclick_thread() {
    std::unique_lock<std::mutex> hold(g.wake_lock);
    for (;;) {
        const auto period = std::chrono::milliseconds(g.misclick_period_ms);
        if (g.wake.wait_for(hold, period, [] { return g.stopping || g.period_changed; })) {
            if (g.stopping) return;
            g.period_changed = false; // a new period starts now
            continue;
        }
        hold.unlock();
        gameplay_misclick_tick();
        hold.lock();
    }
}

// ---------------------------------------------------------------------------
// The modal states: each hides its elements on leaving and shows them on entering.

Quad* backdrop_of(int state) {
    switch (state) {
    case GP_DIALOG:
    case GP_CONGRATULATIONS:
    case GP_CONFIRM: return g.low_backdrop;
    case GP_HELP:
    case GP_INSTRUCTIONS:
    case GP_DIARY: return g.high_backdrop;
    default: return nullptr;
    }
}

void leave_state(int state) {
    if (Quad* backdrop = backdrop_of(state)) quad_hide(backdrop);
    if (state == GP_DIARY)
        diary_window_leave();
    else if (state != GP_PLAY)
        dialogs_leave_state(state);
}

void enter_state(int state) {
    if (Quad* backdrop = backdrop_of(state)) quad_show(backdrop);
    if (state == GP_DIARY) {
        diary_window_enter();
    } else if (state != GP_PLAY) {
        dialogs_enter_state(state);
    }
    if (state == GP_DIALOG || state == GP_CONFIRM) scene_set_cursor(scene(), 0);
}

// ---------------------------------------------------------------------------
// Location changes

// Decodes pictures of the job until none is left to take. Workers and the main thread.
void decode_pictures(Predecode& job) {
    for (size_t i = job.next++; i < job.pictures.size() && !job.cancelled; i = job.next++) {
        DecodedPicture& picture = job.pictures[i];
        picture.ok = textures_decode(picture.path, picture.rgba, picture.width, picture.height);
        {
            std::lock_guard<std::mutex> hold(job.lock);
            ++job.finished;
        }
        job.done.notify_all();
    }
}

// Lets the main thread come first: its frames keep their pace while the
// workers decode (Linux gives each thread its own nice value).
void lower_this_threads_priority() {
    const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(nice + 5, 19));
}

// Starts decoding the pictures of the location a change goes to that are not
// cached yet, unless the change is over already. Any thread.
void start_predecode(const std::string& name) {
    auto job = std::make_shared<Predecode>();
    TextureCache* cache = textures_cache();
    for (std::string& path : location_picture_paths(name))
        if (!textures_find(cache, path)) job->pictures.emplace_back().path = std::move(path);
    if (job->pictures.empty()) return;
    {
        std::lock_guard<std::mutex> hold(g.change_lock);
        if (!g.changing || g.change_name != name || g.predecode) return;
        g.predecode = job;
    }
    const size_t workers =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), job->pictures.size());
    for (size_t i = 0; i < workers; ++i)
        g.predecode_threads.start([job] {
            lower_this_threads_priority();
            decode_pictures(*job);
        });
}

// Caches what the workers decoded (the main thread uploads it) after helping
// with what is left. A picture that did not decode is left to the loader,
// which reports it. Main thread.
void cache_predecoded(Predecode& job) {
    decode_pictures(job);
    {
        std::unique_lock<std::mutex> hold(job.lock);
        job.done.wait(hold, [&] { return job.finished == job.pictures.size(); });
    }
    for (DecodedPicture& picture : job.pictures)
        if (picture.ok)
            textures_insert_decoded(textures_cache(), picture.path, std::move(picture.rgba), picture.width,
                                    picture.height, false);
}

// Starts a change to name unless one is under way; true when this call started it.
bool begin_change(const std::string& name) {
    std::lock_guard<std::mutex> hold(g.change_lock);
    if (g.changing) return false;
    g.changing = true;
    g.change_name = name;
    g.faded = false;
    return true;
}

// Leaving the gameplay while a location change fades (Save and Exit during
// the fade) ends the change: the main location is the menu's live background
// from now on, and the profile already names where the player was going.
void cancel_change() {
    {
        std::lock_guard<std::mutex> hold(g.change_lock);
        if (!g.changing) return;
        g.changing = false;
        g.faded = false;
        g.change_name.clear();
        g.predecode.reset();
    }
    quad_set_callback(g.fade, {});
    quad_anim_stop(g.fade);
    quad_hide(g.fade);
}

// The fade's end action: the change's location is loaded at the next frame.
void fade_reached_black() {
    std::lock_guard<std::mutex> hold(g.change_lock);
    if (g.changing) g.faded = true;
}

// Takes the name of a change whose fade reached black. The change ends here,
// before the load, so a location_init that changes location again starts a
// change of its own.
bool take_faded_change(std::string* name, std::shared_ptr<Predecode>* predecode) {
    std::lock_guard<std::mutex> hold(g.change_lock);
    if (!g.changing || !g.faded) return false;
    *name = std::move(g.change_name);
    *predecode = std::move(g.predecode);
    g.predecode.reset();
    g.change_name.clear();
    g.changing = false;
    g.faded = false;
    return true;
}

void load_pending_location(const std::string& name) {
    ho_clear();
    location_load(g.main.get(), name, false, false);
    gui_lower_inventory();
    quad_show(g.fade);
    quad_anim_fade_out(g.fade, FADE_OUT_SECONDS);
    // The time spent loading does not count as one long frame.
    scene()->last_ticks = SDL_GetTicks();
}

// ---------------------------------------------------------------------------
// Routing

bool overlay_loading() {
    std::lock_guard<std::mutex> hold(g.overlay_lock);
    return g.overlay_loading;
}

int click_in_play(float x, float y) {
    // The close-up's backdrop already dims the location while it loads: a click there does nothing.
    if (!g.overlay_open && overlay_loading()) return 1;
    if (!g.overlay_open) return location_treat_click(g.main.get(), x, y);
    // Hit tests ignore visibility: the plain cross is the target whichever copy shows.
    if (quad_hit(g.cross, x, y) || !gameplay_in_overlay_window(x, y)) {
        gameplay_close_overlay();
        return 1;
    }
    return location_treat_click(g.overlay.get(), x, y);
}

void over_in_play(float x, float y) {
    if (!g.overlay_open && overlay_loading()) {
        scene_set_cursor(scene(), 0);
        return;
    }
    if (!g.overlay_open) {
        location_treat_over(g.main.get(), x, y);
        return;
    }
    if (quad_hit(g.cross, x, y)) {
        quad_show(g.cross_hovered);
        quad_hide(g.cross);
        scene_set_cursor(scene(), 0);
        return;
    }
    quad_show(g.cross);
    quad_hide(g.cross_hovered);
    if (!gameplay_in_overlay_window(x, y))
        scene_set_cursor(scene(), 6); // backward: a click here closes the close-up
    else
        location_treat_over(g.overlay.get(), x, y);
}

// The close-up's script redefined functions in the shared interpreter: the
// main location's script defines them again (its location_init is not called).
void reload_main_script() {
    const std::string main_name = location_name(g.main.get());
    if (!main_name.empty()) script_load_if_present("share/frostwick/" + main_name + ".lua");
}

// A click nobody took drops what the player holds: the item or the dragged object.
void release_held() {
    inventory_hold("");
    scene()->cursor_override = nullptr;
    drag_end();
}

// A location change is refused before it begins when the destination has no
// file: the player stays, and the profile keeps naming where the player is.
bool location_file_exists(const std::string& name) {
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file("share/frostwick/" + name, error);
}

void forget_deferred_overlay() {
    std::lock_guard<std::mutex> hold(g.overlay_lock);
    g.deferred_overlay.clear();
}

// Loads a close-up and shows its window; the caller holds open_lock.
void open_overlay_now(const std::string& name) {
    script_api_stop_sparkles();
    unsigned closes_before = 0;
    {
        std::lock_guard<std::mutex> hold(g.overlay_lock);
        closes_before = g.overlay_closes;
        g.overlay_loading = true;
        g.overlay_auto_close = 0;
        quad_show(g.low_backdrop);
    }
    // The load keeps every object of the close-up off screen until it ends,
    // so no lock is held while its pictures wait for the main thread's
    // uploads, and its location_init runs with no engine lock held.
    location_load(g.overlay.get(), name, true, true);
    bool overtaken = false;
    {
        Scene* s = scene();
        std::lock_guard<std::mutex> frame(s->draw_lock);
        std::lock_guard<std::mutex> hold(g.overlay_lock);
        g.overlay_loading = false;
        overtaken = g.overlay_closes != closes_before;
        if (overtaken) {
            // Closed while it loaded (a location change, leaving the game):
            // the close left these objects to us.
            location_clear(g.overlay.get());
        } else {
            location_reveal(g.overlay.get());
            quad_show(g.overlay_frame);
            quad_show(g.cross);
            scene_sort(s);
            g.overlay_open = 1;
        }
    }
    // The close-up's script, loaded after the close, redefined the main location's functions.
    if (overtaken) reload_main_script();
}

// Opens close-ups on this thread, one after the other when a close-up's own
// location_init asks for the next; the caller holds open_lock.
void open_overlays_locked(const std::string& name) {
    t_opening = true;
    std::string next = name;
    while (!next.empty()) {
        open_overlay_now(next);
        next = std::exchange(t_next_overlay, std::string());
    }
    t_opening = false;
}

// A close-up the main thread could not open at once, now that no script
// thread is loading one. Main thread, once per frame.
void open_deferred_overlay() {
    std::string name;
    {
        std::lock_guard<std::mutex> hold(g.overlay_lock);
        if (g.deferred_overlay.empty()) return;
        name = g.deferred_overlay;
    }
    std::unique_lock<std::mutex> opening(g.open_lock, std::try_to_lock);
    if (!opening.owns_lock()) return;
    {
        std::lock_guard<std::mutex> hold(g.overlay_lock);
        if (g.deferred_overlay != name) return; // dropped meanwhile
        g.deferred_overlay.clear();
    }
    open_overlays_locked(name);
}
} // namespace

bool gameplay_in_overlay_window(float x, float y) {
    return x > OVERLAY_LEFT && x < OVERLAY_RIGHT && y > OVERLAY_BOTTOM && y < OVERLAY_TOP;
}

void gameplay_init() {
    Scene* s = scene();
    g.main = location_new(s, textures_cache());
    g.overlay = location_new(s, textures_cache());
    location_set_main(g.main.get());
    location_set_overlay(g.overlay.get());
    g.state = GP_PLAY;
    g.overlay_open = 0;
    g.frozen = 0;
    g.misclick_allowance = MISCLICK_ALLOWANCE_MAX;
    g.take_main = 0;
    g.take_overlay = 0;
    g.overlay_auto_close = 0;
    g.refresh_hover = 0;
    g.suspended = 0;
    {
        std::lock_guard<std::mutex> hold(g.change_lock);
        g.changing = false;
        g.faded = false;
        g.change_name.clear();
        g.predecode.reset();
    }
    g.predecode_threads.open();
    {
        std::lock_guard<std::mutex> hold(g.overlay_lock);
        g.overlay_loading = false;
        g.deferred_overlay.clear();
    }

    dialogs_build_confirm_and_instructions();
    const char* backdrop = "share/frostwick/gui/settings_background.png";
    g.low_backdrop = widget_picture(backdrop, 512, 384, 1024, 768, 4.0f);
    g.high_backdrop = widget_picture(backdrop, 512, 384, 1024, 768, 8.0f);
    g.overlay_frame = widget_picture("share/frostwick/gui/gameplay/frame.png", 535, 384, 718, 524, 8.0f);
    ho_build_halo();
    g.fade = widget_picture("share/frostwick/gui/fade.png", 512, 384, 1024, 768, 8.9f);
    ho_build_emitters();
    for (int i = 0; i < 3; ++i)
        g.frost[i] = widget_picture("share/frostwick/gui/gameplay/frost_" + std::to_string(i) + ".png", 512,
                                    384, 1024, 768, 8.9f);
    gui_init();
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = false;
        g.period_changed = false;
        g.misclick_period_ms = MISCLICK_PERIOD_MS;
    }
    g.threads.open();
    g.threads.start(misclick_thread);
    dialogs_build_portrait_and_panel();
    g.cross_hovered = widget_picture("share/frostwick/gui/cross_over.png", 825, 526, 128, 64, 8.1f);
    g.cross = widget_picture("share/frostwick/gui/cross.png", 825, 526, 128, 64, 8.1f);
    dialogs_build_help_and_congratulations();
    dialogs_build_dialog_text();
    diary_window_build();
}

void gameplay_release() {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = true;
    }
    g.wake.notify_all();
    g.threads.close();
    {
        std::lock_guard<std::mutex> hold(g.change_lock);
        if (g.predecode) g.predecode->cancelled = true;
        g.predecode.reset();
    }
    g.predecode_threads.close();
    gui_free();
    dialogs_free();
}

void gameplay_free_locations() {
    location_set_main(nullptr);
    location_set_overlay(nullptr);
    for (std::unique_ptr<Location>* location : {&g.overlay, &g.main}) {
        if (!*location) continue;
        location_clear(location->get());
        location_free(std::move(*location));
    }
}

void gameplay_enter() {
    g.suspended = 0;
    gameplay_gui_show();
    gui_refresh_inventory();
    gameplay_set_mode(gameplay_get_mode());
}

void gameplay_leave() {
    g.suspended = 0;
    cancel_change();
    congratulations_cancel();
    forget_deferred_overlay();
    diary_window_hide_items();
    gameplay_close_overlay();
    gui_hide_all();
    // The screen that was open belongs to the game that ended: none shows over the menu.
    gameplay_set_state(GP_PLAY);
}

void gameplay_suspend() {
    g.suspended = 1;
    gui_hide_all();
}

void gameplay_resume() {
    g.suspended = 0;
    gui_show_mode();
    gui_refresh_inventory();
    hints_screen_changed(); // notices held back while the gameplay was away show now
    gameplay_refresh_hover_later();
}

bool gameplay_suspended() {
    return g.suspended != 0;
}

int gameplay_update() {
    ho_rebuild_if_requested();
    // The misclick thread thawed the pointer: the cursor follows what lies under it.
    if (g.refresh_hover.exchange(0) && game_get_state() == STATE_GAMEPLAY)
        gameplay_treat_over(scene()->mouse_x, scene()->mouse_y);
    open_deferred_overlay();
    std::string name;
    std::shared_ptr<Predecode> predecode;
    if (!take_faded_change(&name, &predecode)) return 0;
    if (predecode) cache_predecoded(*predecode);
    load_pending_location(name);
    return 1;
}

void gameplay_treat_click(float x, float y) {
    if (!g.main) return; // the screens are not built (tools, tests of other screens)
    if (gameplay_get_mode() == MODE_HIDDEN_OBJECTS && g.state == GP_PLAY) {
        // Every click in a hidden-object scene counts, hits included.
        if (g.misclick_allowance < 1)
            gameplay_freeze();
        else
            g.misclick_allowance.add(-1);
        if (g.frozen) return;
    }
    int taken = gui_handle_click(x, y) || clickable_spots_treat_click(x, y);
    if (!taken) {
        switch (g.state) {
        case GP_PLAY: taken = click_in_play(x, y); break;
        case GP_DIALOG: dialog_click(); break;
        case GP_CONGRATULATIONS: congratulations_click(x, y); break;
        case GP_HELP:
        case GP_INSTRUCTIONS: gameplay_set_state(GP_PLAY); break;
        case GP_CONFIRM: confirm_click(x, y); break;
        case GP_DIARY: diary_window_click(x, y); break;
        default: check_failed("gameplay_treat_click", "gameplay", "GameplayState in 0..6");
        }
    }
    if (!taken) release_held();
}

void gameplay_treat_over(float x, float y) {
    if (!g.main) return; // the screens are not built (tools, tests of other screens)
    if (g.frozen) {
        scene_set_cursor(scene(), 9);
        return;
    }
    const int over = gui_handle_over(x, y);
    switch (g.state) {
    case GP_PLAY:
        if (!over) over_in_play(x, y);
        break;
    case GP_DIALOG:
    case GP_HELP: scene_set_cursor(scene(), 0); break;
    case GP_CONGRATULATIONS:
        scene_set_cursor(scene(), 0);
        congratulations_over(x, y);
        break;
    case GP_INSTRUCTIONS: break;
    case GP_CONFIRM: confirm_over(x, y); break;
    case GP_DIARY:
        scene_set_cursor(scene(), 0);
        diary_window_over(x, y);
        break;
    default: check_failed("gameplay_treat_over", "gameplay", "GameplayState in 0..6");
    }
}

void gameplay_treat_key(int sym) {
    if (!g.main || gui_menu_open() || g.frozen) return;
    if (sym != SDLK_RETURN && sym != SDLK_KP_ENTER) return;
    // Return answers the line of a dialog and says yes to a confirm.
    if (g.state == GP_DIALOG) dialog_click();
    if (g.state == GP_CONFIRM) confirm_yes();
}

void gameplay_set_state(int state) {
    if (state < GP_PLAY || state > GP_DIARY) check_failed("gameplay_set_state", "gameplay", "state in 0..6");
    {
        std::lock_guard<std::mutex> hold(g.state_lock);
        leave_state(g.state);
        g.state = state;
        enter_state(state);
    }
    hints_screen_changed();
}

int gameplay_get_state() {
    return g.state;
}

void gameplay_go_to(const std::string& name) {
    if (!location_file_exists(name)) {
        std::fprintf(stderr, "ERROR: %s: location file not found.\n", name.c_str());
        return;
    }
    if (begin_change(name)) {
        // The name changes first, under the profile lock, and the save that
        // runs beside the fade then stores the location the player is going to.
        profiles_set_current_location(name);
        profiles_save_in_background();
        // The fade's 0.4 s of black are time to decode the new location's pictures in.
        start_predecode(name);
    }
    script_api_stop_sparkles();
    congratulations_cancel();
    forget_deferred_overlay();
    quad_show(g.fade);
    gameplay_set_mode(MODE_NONE);
    {
        // The end action is in place before the fade starts, and no frame is
        // drawn in between: a fade that ends at once still loads the location.
        std::lock_guard<std::mutex> frame(scene()->draw_lock);
        quad_set_callback(g.fade, [] {
            quad_set_callback(g.fade, {});
            g.fade->progress = 0;
            fade_reached_black();
        });
        quad_anim_fade_in(g.fade, FADE_IN_SECONDS);
    }
    gameplay_close_overlay();
    g.take_main = 0;
    g.take_overlay = 0;
}

void gameplay_open_overlay(const std::string& name) {
    if (t_opening) {
        t_next_overlay = name; // asked for by the close-up's location_init: next in turn
        return;
    }
    std::unique_lock<std::mutex> opening(g.open_lock, std::defer_lock);
    if (on_main_thread()) {
        // A script thread loading a close-up waits for this thread's uploads:
        // waiting for it here would freeze both. The next frames open it.
        if (!opening.try_lock()) {
            std::lock_guard<std::mutex> hold(g.overlay_lock);
            g.deferred_overlay = name;
            return;
        }
    } else {
        opening.lock();
    }
    open_overlays_locked(name);
}

void gameplay_close_overlay() {
    script_api_stop_sparkles();
    ho_cancel_hint();
    {
        std::lock_guard<std::mutex> hold(g.overlay_lock);
        g.overlay_closes.add(1);
        g.overlay_open = 0;
        // WARNING: a load still running fills these objects in; its opener clears them.
        if (!g.overlay_loading) location_clear(g.overlay.get());
        quad_hide(g.overlay_frame);
        quad_hide(g.low_backdrop);
        quad_hide(g.cross);
        quad_hide(g.cross_hovered);
    }
    reload_main_script();
    ho_set_current_group(0);
    g.take_overlay = 0;
    ho_request_rebuild();
}

bool gameplay_overlay_open() {
    return g.overlay_open != 0;
}

void gameplay_freeze() {
    if (g.frozen) return;
    scene_set_cursor(scene(), 9);
    g.frozen = 1;
    media_play_effect("effects/freeze.ogg");
    for (int i = 0; i < 3; ++i)
        quad_anim_fade_in(g.frost[i], 0.5f * static_cast<float>(i + 1));
}

void gameplay_unfreeze() {
    if (!g.frozen) return;
    scene_set_cursor(scene(), 0);
    g.frozen = 0;
    // The hover is refreshed by the main thread at the next frame: this may
    // run on the misclick thread.
    gameplay_refresh_hover_later();
    for (int i = 0; i < 3; ++i)
        quad_anim_fade_out(g.frost[i], static_cast<float>(3 - i));
}

bool gameplay_frozen() {
    return g.frozen != 0;
}

int gameplay_misclick_allowance() {
    return g.misclick_allowance;
}

void gameplay_add_misclick_allowance() {
    if (g.misclick_allowance < MISCLICK_ALLOWANCE_MAX) g.misclick_allowance.add(1);
}

DifficultyTiming gameplay_difficulty_timing(int difficulty) {
    switch (difficulty) {
    case 1: return {5000000, 10000000, true};   // casual
    case 2: return {11000000, 25000000, false}; // expert
    default: return {500000, 500000, true};
    }
}

void gameplay_set_difficulty(int difficulty) {
    const DifficultyTiming timing = gameplay_difficulty_timing(difficulty);
    hints_set_timing(timing.hint_step_us, timing.skip_step_us, timing.sparks_on);
}

void gameplay_misclick_tick() {
    if (g.misclick_allowance < MISCLICK_ALLOWANCE_MAX) g.misclick_allowance.add(1);
    if (g.misclick_allowance > MISCLICK_ALLOWANCE_MAX) g.misclick_allowance = MISCLICK_ALLOWANCE_MAX;
    if (g.misclick_allowance > 2) gameplay_unfreeze();
}

void gameplay_set_misclick_period_ms(int period_ms) {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.misclick_period_ms = period_ms > 0 ? period_ms : MISCLICK_PERIOD_MS;
        g.period_changed = true;
    }
    g.wake.notify_all();
}

void gameplay_set_take_in_progress(bool overlay, bool on) {
    (overlay ? g.take_overlay : g.take_main) = on ? 1 : 0;
}

bool gameplay_take_in_progress(bool overlay) {
    return (overlay ? g.take_overlay : g.take_main) != 0;
}

void gameplay_set_overlay_auto_close(bool on) {
    g.overlay_auto_close = on ? 1 : 0;
}

bool gameplay_overlay_auto_close() {
    return g.overlay_auto_close != 0;
}

Location* gameplay_main_location() {
    return g.main.get();
}

Location* gameplay_overlay_location() {
    return g.overlay.get();
}

Quad* gameplay_low_backdrop() {
    return g.low_backdrop;
}

Quad* gameplay_high_backdrop() {
    return g.high_backdrop;
}

GameplayQuads gameplay_quads() {
    GameplayQuads quads;
    quads.fade = g.fade;
    quads.overlay_frame = g.overlay_frame;
    quads.cross = g.cross;
    quads.cross_hovered = g.cross_hovered;
    for (int i = 0; i < 3; ++i)
        quads.frost[i] = g.frost[i];
    return quads;
}

void gameplay_refresh_hover_later() {
    g.refresh_hover = 1;
}
