// The loading screen: the registered folders, the queue of pictures, the
// frame steps with the bar, the state it returns to and "on_load".
#include "game/play/preloader.h"

#include "core/pauses.h"
#include "core/relaxed.h"
#include "core/requests.h"
#include "core/thread_list.h"
#include "game/game.h"
#include "game/play/hidden_objects.h"
#include "game/play/widgets.h"
#include "media/media.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unordered_set>

namespace {
constexpr int START_DELAY_STEPS = 25; // the empty bar shows for about 13 frames first
constexpr int STEPS_PER_FRAME = 2;
constexpr auto HIDE_DELAY = std::chrono::milliseconds(500);
constexpr float BAR_LEFT = 384, BAR_WIDTH = 256;

struct Preloader {
    std::mutex lock;                  // guards the fields down to start_delay
    std::vector<std::string> folders; // registered folders; script threads add and release
    std::vector<std::string> pending; // picture paths queued since the last begin
    size_t cursor = 0;                // next picture to load; end resets it, the main thread advances it
    int loaded = 0;                   // pictures loaded in this run
    int saved_state = STATE_NONE;     // the game state the run returns to
    int start_delay = 0;              // steps to wait before the first picture
    Relaxed<int> running{0};          // from preloader_end to the run's finish; any thread
    Relaxed<unsigned> runs{0};        // runs started: an older run's hide leaves a newer screen alone
    PreloaderQuads quads;             // built by init on the main thread, owned by the Scene
    ThreadList threads;               // hide-later threads; joined by free
    std::mutex wake_lock;             // pairs with wake
    std::condition_variable wake;     // ends the hide-later sleeps at free
    bool stopping = false;            // guarded by wake_lock
} g;

bool same_folder(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A picture of the loading screen: the part of its name from the first dot on is ".png", in any case.
bool is_png_name(const std::string& name) {
    const size_t dot = name.find('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".png") == 0;
}

// The ".png" files of a folder in the order it lists them; none when it cannot be read.
std::vector<std::string> png_files(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        // A folder named like a picture would fail to load and end the game.
        if (it->is_directory(error)) continue;
        const std::string name = it->path().filename().string();
        if (is_png_name(name)) paths.push_back((std::filesystem::path(folder) / name).string());
    }
    return paths;
}

void show_screen() {
    g.quads.fill->scale_x = 0.0f;
    g.quads.fill->x = BAR_LEFT;
    for (Quad* quad : {g.quads.background, g.quads.bottom, g.quads.fill, g.quads.top})
        quad_show(quad);
}

void hide_screen() {
    for (Quad* quad : {g.quads.background, g.quads.bottom, g.quads.fill, g.quads.top})
        quad_hide(quad);
}

// The fill shows the share of the run done so far, growing from the bar's left edge.
void set_bar(float done) {
    g.quads.fill->scale_x = done;
    g.quads.fill->x = BAR_LEFT + BAR_WIDTH / 2 * done;
}

// The end of a run: the state it came from returns, then "on_load" runs. Main thread.
void finish(int saved_state) {
    g.running = 0;
    media_resume_sound();
    game_set_state(saved_state);
    preloader_hide_later();
    script_call("on_load");
}

// One step of a run; true when it finished the run. Main thread.
bool step() {
    std::string picture;
    float done = 0;
    int saved_state = STATE_NONE;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        if (g.cursor >= g.pending.size()) {
            saved_state = g.saved_state;
            picture.clear();
        } else if (g.start_delay > 0) {
            --g.start_delay;
            return false;
        } else {
            picture = g.pending[g.cursor];
            done = static_cast<float>(g.loaded) / static_cast<float>(g.pending.size());
            ++g.cursor;
            ++g.loaded;
        }
    }
    if (picture.empty()) {
        finish(saved_state);
        return true;
    }
    textures_get(textures_cache(), picture); // no lock held: a missing picture ends the game here
    set_bar(done);
    return false;
}

// The frames a location's sequences cycle through: they are on no quad between plays.
void add_sequence_frames(Location* location, std::unordered_set<const Texture*>* used) {
    if (!location) return;
    std::lock_guard<std::mutex> hold(location->lock);
    for (auto& object : location->objects) {
        if (object->kind != OBJECT_FRAMESEQ) continue;
        std::lock_guard<std::mutex> frames(object->frames_lock);
        used->insert(object->frames.begin(), object->frames.end());
    }
}

// The pictures the inventory's items and the diary's entries keep for the
// whole game: the slots and the diary page show them again at any time.
void add_catalogue_pictures(std::unordered_set<const Texture*>* used) {
    inventory_for_each([&](InventoryItem& item) { used->insert(item.picture); });
    diary_for_each([&](DiaryEntry& entry) { used->insert(entry.texture); });
}

// Frees a folder's pictures except those still drawn or kept. Main thread (GL work).
void release_unused(const std::string& folder) {
    std::unordered_set<const Texture*> used = scene_used_textures(scene_get());
    add_sequence_frames(location_main(), &used);
    add_sequence_frames(location_overlay(), &used);
    add_catalogue_pictures(&used);
    // The hint's rings, say, are on no node until a hint flies.
    for (const Texture* picture : ho_effect_pictures())
        used.insert(picture);
    textures_release_prefix_except(textures_cache(), folder, used);
}
} // namespace

void preloader_init() {
    const std::string gui = "share/frostwick/gui/";
    g.quads.background = widget_picture(gui + "black.png", 512, 384, 1024, 768, 9.7f);
    g.quads.bottom = widget_picture(gui + "loading_bottom.png", 512, 384, 256, 64, 9.8f);
    g.quads.fill = widget_picture(gui + "white.png", 512, 384, 256, 64, 9.9f);
    if (Texture* white = g.quads.fill->texture) white->wrap = 1;
    g.quads.top = widget_picture(gui + "loading_top.png", 512, 384, 256, 64, 10.0f);
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = false;
    }
    g.threads.open();
}

void preloader_free() {
    {
        std::lock_guard<std::mutex> hold(g.wake_lock);
        g.stopping = true;
    }
    g.wake.notify_all();
    g.threads.close();
    std::lock_guard<std::mutex> hold(g.lock);
    g.folders.clear();
    g.pending.clear();
    g.cursor = 0;
    g.loaded = 0;
    g.start_delay = 0;
    g.running = 0;
    g.quads = PreloaderQuads{};
}

void preloader_begin() {
    std::lock_guard<std::mutex> hold(g.lock);
    g.pending.clear();
}

void preloader_add(const std::string& folder) {
    {
        std::lock_guard<std::mutex> hold(g.lock);
        auto known = [&](const std::string& f) { return same_folder(f, folder); };
        if (std::any_of(g.folders.begin(), g.folders.end(), known)) return;
        // A folder that cannot be read adds nothing but stays registered.
        g.folders.push_back(folder);
    }
    std::vector<std::string> pictures = png_files(folder);
    std::lock_guard<std::mutex> hold(g.lock);
    g.pending.insert(g.pending.end(), pictures.begin(), pictures.end());
}

void preloader_release(const std::string& folder) {
    {
        std::lock_guard<std::mutex> hold(g.lock);
        auto it = std::find_if(g.folders.begin(), g.folders.end(),
                               [&](const std::string& f) { return same_folder(f, folder); });
        if (it == g.folders.end()) return;
        g.folders.erase(it);
    }
    // Freeing GL textures is the main thread's work; a stalled loop keeps the pictures.
    main_request_run([folder] { release_unused(folder); });
}

void preloader_end() {
    // A second end while a run goes on (or is finishing) would make the
    // loading state the one to return to, and the game would never leave it.
    if (game_get_state() == STATE_LOADING || g.running.exchange(1)) return;
    bool nothing_queued = false;
    {
        std::lock_guard<std::mutex> hold(g.lock);
        g.cursor = 0;
        g.loaded = 0;
        nothing_queued = g.pending.empty();
        if (!nothing_queued) {
            g.saved_state = game_get_state();
            g.start_delay = START_DELAY_STEPS;
        }
    }
    if (nothing_queued) {
        g.running = 0;
        script_call("on_load");
        return;
    }
    g.runs.add(1);
    media_suspend_sound();
    // Leaving the gameplay saves the profile; off the main thread the change waits for the next frame.
    game_set_state(STATE_LOADING);
    show_screen();
}

void preloader_frame() {
    if (!g.running) return;
    for (int i = 0; i < STEPS_PER_FRAME; ++i)
        if (step()) return;
}

void preloader_hide_later() {
    // Left before its end (the game was left meanwhile): the run is over.
    if (g.running.exchange(0)) media_resume_sound();
    const unsigned run = g.runs;
    g.threads.start([run] {
        {
            std::unique_lock<std::mutex> hold(g.wake_lock);
            if (g.wake.wait_for(hold, pause_length(HIDE_DELAY), [] { return g.stopping; })) return;
        }
        // A newer run shows the screen now: it hides it itself.
        if (g.runs == run && !g.running) hide_screen();
    });
}

bool preloader_running() {
    return g.running != 0;
}

PreloaderQuads preloader_quads() {
    return g.quads;
}

std::vector<std::string> preloader_pending_pictures() {
    std::lock_guard<std::mutex> hold(g.lock);
    return g.pending;
}
