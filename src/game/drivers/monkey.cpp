// The monkey: random inputs on every screen, planned a few at a time from a
// seeded generator and fed in as window events, and the screens they reach
// counted frame by frame.
#include "game/drivers/monkey.h"

#include "game/drivers/autopilot.h"
#include "game/front/menu.h"
#include "game/front/profile_screen.h"
#include "game/game.h"
#include "game/play/dialogs.h"
#include "game/play/diary_window.h"
#include "game/play/gameplay.h"
#include "game/play/panel.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/location.h"
#include "world/location_runtime.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace {
constexpr float SCREEN_W = 1024, SCREEN_H = 768;
constexpr float LARGEST_HOT_SPOT = 0.5f * SCREEN_W * SCREEN_H; // bigger quads are backdrops
constexpr uint32_t STATS_PERIOD_MS = 5000;
constexpr uint32_t REPORT_PERIOD_MS = 60000;
// Of the presses that would hit the menu's Exit, one in this many is sent:
// the program ends now and then, not every time the menu shows.
constexpr int EXIT_ONE_IN = 20;
// Inventory strip: the pointer at the bottom edge raises it; its slots lie here once raised.
constexpr float STRIP_EDGE_Y = 8, SLOT_Y = 64, SLOT_X0 = 192, SLOT_STEP = 128;
constexpr uint32_t STRIP_RISE_MS = 1200;

enum InputKind : int { INPUT_MOVE, INPUT_CLICK, INPUT_DOWN, INPUT_UP, INPUT_KEY };

// One planned input; moves inside a drag or an item's use are not counted alone.
struct Input {
    uint32_t due_ms = 0; // loop time when it is sent
    InputKind kind = INPUT_MOVE;
    float x = 0, y = 0; // virtual units, for pointer inputs
    MonkeyKey key;      // for INPUT_KEY
    bool counted = true;
};

// A rectangle by centre and size, virtual units.
struct Area {
    float x = 0, y = 0, w = 0, h = 0;
};

// What the monkey does next; the weights of each depend on the screen.
enum Action : int {
    ACT_OBJECT,   // click an interactive object of the location or close-up
    ACT_HOT_SPOT, // click a control of the screen
    ACT_RANDOM,   // click anywhere
    ACT_MOVE,     // move the pointer (the bottom edge raises the inventory strip)
    ACT_ITEM,     // raise the strip, take an item from a slot, click an object with it
    ACT_KEY,      // press a key
    ACT_DRAG,     // press, move with the button down, release
    ACT_PAUSE,    // leave the game alone a while (fades, dialogs, timed events)
    ACT_COUNT
};

// The monkey's state: made by monkey_init, ended by monkey_free, touched by the main thread alone.
struct Monkey {
    bool active = false;                 // GLIMMER_MONKEY was given; set by monkey_init
    uint32_t seed = 0;                   // the generator's seed, printed at start
    std::mt19937 rng;                    // every choice the monkey makes
    uint32_t end_ms = 0;                 // loop time when the window is closed; 0 never
    bool no_exit = false;                // never press the menu's Exit
    std::string stats_path;              // where the counts go; "" nowhere
    std::deque<Input> planned;           // inputs not yet sent, in time order
    uint32_t next_plan_ms = 0;           // no new action before this loop time (pauses)
    uint32_t now_ms = 0;                 // loop time of the current frame
    float x = 512, y = 384;              // the pointer the monkey holds
    bool quit_sent = false;              // the window was closed at end_ms
    int last_state = 0;                  // the game state seen last frame
    int from_state = 0;                  // the game state before that one changed
    MonkeyCounts counts;                 // what was sent and seen
    std::map<std::string, long> screens; // frames spent on each screen
    std::map<std::string, long> states;  // frames spent on each screen and place
    uint32_t next_stats_ms = 0;          // the stats file is written again at this time
    uint32_t next_report_ms = 0;         // the minute's line is printed at this time
} g;

// ---------------------------------------------------------------------------
// Names

const char* game_state_word(int state) {
    switch (state) {
    case STATE_LOGO: return "logo";
    case STATE_INTRO: return "intro";
    case STATE_MENU: return "menu";
    case STATE_CREDITS: return "credits";
    case STATE_SETTINGS: return "settings";
    case STATE_DIFFICULTY: return "difficulty";
    case STATE_PROFILES: return "profiles";
    case STATE_GAMEPLAY: return "gameplay";
    case STATE_LOADING: return "loading";
    default: return "none";
    }
}

const char* gameplay_state_word(int state) {
    switch (state) {
    case GP_PLAY: return "play";
    case GP_DIALOG: return "dialog";
    case GP_CONGRATULATIONS: return "congratulations";
    case GP_HELP: return "help";
    case GP_INSTRUCTIONS: return "instructions";
    case GP_CONFIRM: return "confirm";
    case GP_DIARY: return "diary";
    default: return "unknown";
    }
}

const char* panel_mode_word(int mode) {
    switch (mode) {
    case MODE_NONE: return "no-panel";
    case MODE_INVENTORY: return "inventory";
    case MODE_HIDDEN_OBJECTS: return "hidden-objects";
    case MODE_MINIGAME: return "minigame";
    case MODE_VIDEO: return "video";
    default: return "unknown";
    }
}

const char* profile_dialog_word(int dialog) {
    switch (dialog) {
    case PROFILE_DIALOG_NONE: return "list";
    case PROFILE_DIALOG_DELETE: return "delete";
    case PROFILE_DIALOG_NEW: return "new";
    case PROFILE_DIALOG_TAKEN: return "taken";
    default: return "unknown";
    }
}

// The last part of a location's path: "locations/05_garden/shed" is "shed".
std::string short_name(const std::string& location) {
    const size_t slash = location.rfind('/');
    return slash == std::string::npos ? location : location.substr(slash + 1);
}

MonkeyView observe() {
    MonkeyView view;
    view.game_state = game_get_state();
    view.from_state = g.from_state;
    if (view.game_state == STATE_PROFILES) view.profile_dialog = profiles_screen_dialog();
    if (view.game_state == STATE_GAMEPLAY) {
        view.gameplay_state = gameplay_get_state();
        view.panel_mode = gameplay_get_mode();
        view.overlay_open = gameplay_overlay_open();
        view.menu_open = gui_menu_open();
        view.frozen = gameplay_frozen();
        view.location = location_name(gameplay_main_location());
        if (view.overlay_open) view.overlay = location_name(gameplay_overlay_location());
    }
    return view;
}

// ---------------------------------------------------------------------------
// Keys

// Keys a player types into a name (and ends it with).
constexpr int TYPING_KEYS[] = {
    SDLK_a,     SDLK_b,     SDLK_c,         SDLK_d,         SDLK_e,      SDLK_f,      SDLK_g,      SDLK_h,
    SDLK_i,     SDLK_j,     SDLK_k,         SDLK_l,         SDLK_m,      SDLK_n,      SDLK_o,      SDLK_p,
    SDLK_q,     SDLK_r,     SDLK_s,         SDLK_t,         SDLK_u,      SDLK_v,      SDLK_w,      SDLK_x,
    SDLK_y,     SDLK_z,     SDLK_0,         SDLK_1,         SDLK_5,      SDLK_9,      SDLK_KP_0,   SDLK_KP_7,
    SDLK_SPACE, SDLK_SPACE, SDLK_BACKSPACE, SDLK_BACKSPACE, SDLK_RETURN, SDLK_RETURN, SDLK_RETURN,
};

// Every other key the monkey presses: the game's global keys but Alt+F4, and
// keys no screen uses.
constexpr MonkeyKey OTHER_KEYS[] = {
    {SDLK_ESCAPE, 0},
    {SDLK_ESCAPE, 0},
    {SDLK_RETURN, 0},
    {SDLK_SPACE, 0},
    {SDLK_TAB, 0},
    {SDLK_BACKSPACE, 0},
    {SDLK_LSHIFT, 0},
    {SDLK_LCTRL, 0},
    {SDLK_UP, 0},
    {SDLK_DOWN, 0},
    {SDLK_LEFT, 0},
    {SDLK_RIGHT, 0},
    {SDLK_F1, 0},
    {SDLK_F3, 0},
    {SDLK_F4, 0},
    {SDLK_F6, 0},
    {SDLK_F10, 0},
    {SDLK_F11, 0},
    {SDLK_DELETE, 0},
    {SDLK_HOME, 0},
    {SDLK_PAGEUP, 0},
    {SDLK_a, KMOD_LSHIFT},
    {SDLK_g, KMOD_LALT},
    {SDLK_TAB, KMOD_LALT},
    {SDLK_ESCAPE, KMOD_LCTRL},
    {SDLK_RETURN, KMOD_LALT},
    {SDLK_F4, KMOD_LCTRL},
    {SDLK_F4, KMOD_LSHIFT},
};

template <typename T, size_t N> const T& pick(std::mt19937& rng, const T (&table)[N]) {
    return table[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

bool chance(float p) {
    return std::uniform_real_distribution<float>(0, 1)(g.rng) < p;
}
float uniform(float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(g.rng);
}
uint32_t uniform_ms(uint32_t a, uint32_t b) {
    return std::uniform_int_distribution<uint32_t>(a, b)(g.rng);
}

// ---------------------------------------------------------------------------
// Where to click

float clamp_x(float x) {
    return std::clamp(x, 1.0f, SCREEN_W - 1);
}
float clamp_y(float y) {
    return std::clamp(y, 1.0f, SCREEN_H - 1);
}

void random_point(float* x, float* y) {
    *x = uniform(1, SCREEN_W - 1);
    *y = uniform(1, SCREEN_H - 1);
}

// A point inside the area, away from its edges.
void point_in(const Area& area, float* x, float* y) {
    *x = clamp_x(area.x + uniform(-0.4f, 0.4f) * area.w);
    *y = clamp_y(area.y + uniform(-0.4f, 0.4f) * area.h);
}

void add_quad(std::vector<Area>* areas, const Quad* quad) {
    if (quad) areas->push_back({quad->x, quad->y, quad->width, quad->height});
}
void add_caption(std::vector<Area>* areas, const Caption& caption) {
    add_quad(areas, caption.shadow);
}

// The gameplay's hidden hot spots: the open modal screen's answers, or in
// plain play the in-game menu's bands while it is open, else the panel's
// buttons and the close-up's cross.
void add_gameplay_hot_spots(const MonkeyView& view, std::vector<Area>* areas) {
    const DialogQuads& dialogs = dialogs_quads();
    switch (view.gameplay_state) {
    case GP_CONFIRM:
        add_quad(areas, dialogs.confirm_yes_over);
        add_quad(areas, dialogs.confirm_no_over);
        return;
    case GP_CONGRATULATIONS: add_caption(areas, dialogs.ok); return;
    case GP_DIARY: {
        const DiaryWindowQuads& diary = diary_window_quads();
        for (Quad* quad : {diary.next_over, diary.prev_over, diary.close_over})
            add_quad(areas, quad);
        return;
    }
    case GP_PLAY: break;
    default: return; // a dialog, help or instructions: any click goes on
    }
    const PanelQuads& panel = gui_quads();
    if (view.menu_open) {
        for (const Caption& caption : panel.menu_captions)
            add_caption(areas, caption);
        return;
    }
    for (Quad* quad :
         {panel.menu_highlight, panel.hint_highlight, panel.left_highlight, panel.right_highlight})
        add_quad(areas, quad);
    if (view.overlay_open) add_quad(areas, gameplay_quads().cross);
}

// Hot spots that stay hidden until the pointer is over them.
void add_hidden_hot_spots(const MonkeyView& view, std::vector<Area>* areas) {
    switch (view.game_state) {
    case STATE_MENU:
        for (Quad* glow : menu_quads().glows)
            add_quad(areas, glow);
        // A player mostly plays: Play weighs as much as the other four.
        for (int i = 1; i < MENU_ITEMS - 1; ++i)
            add_quad(areas, menu_quads().glows[MENU_PLAY]);
        break;
    case STATE_DIFFICULTY:
        add_quad(areas, menu_quads().casual_highlight);
        add_quad(areas, menu_quads().expert_highlight);
        break;
    case STATE_PROFILES: {
        // The open dialog's buttons; on the list, its captions (accept leads back to the menu).
        const ProfileScreenQuads& quads = profiles_screen_quads();
        const ProfileDialogQuads* dialog = nullptr;
        switch (view.profile_dialog) {
        case PROFILE_DIALOG_DELETE: dialog = &quads.remove_dialog; break;
        case PROFILE_DIALOG_NEW: dialog = &quads.new_dialog; break;
        case PROFILE_DIALOG_TAKEN: dialog = &quads.taken_dialog; break;
        default:
            for (const Caption* caption : {&quads.accept, &quads.accept, &quads.create, &quads.remove})
                add_caption(areas, *caption);
            break;
        }
        if (dialog) {
            add_quad(areas, dialog->yes_over);
            add_quad(areas, dialog->no_over);
        }
        break;
    }
    case STATE_GAMEPLAY: add_gameplay_hot_spots(view, areas); break;
    default: break;
    }
}

// Every visible picture smaller than a backdrop: the screen's controls, and
// the pictures of the location under them.
std::vector<Area> visible_pictures() {
    std::vector<Area> areas;
    if (Scene* scene = scene_get()) {
        std::lock_guard<std::mutex> hold(scene->list_lock);
        for (const SceneNode& node : scene->nodes) {
            if (node.kind != NODE_QUAD || !node.quad) continue;
            const Quad& q = *node.quad;
            if (q.hidden || q.skipped || q.held || !q.texture || q.alpha < 0.1f) continue;
            const float w = q.width, h = q.height;
            if (w < 4 || h < 4 || w * h > LARGEST_HOT_SPOT) continue;
            if (q.x + w / 2 < 0 || q.x - w / 2 > SCREEN_W || q.y + h / 2 < 0 || q.y - h / 2 > SCREEN_H)
                continue;
            areas.push_back({q.x, q.y, w, h});
        }
    }
    return areas;
}

// A point on a control of the screen: half the time one of the hot spots that
// hide until hovered (the menu's items, the panel's buttons, the dialogs'
// answers), which the location's many pictures would otherwise drown.
void hot_spot_point(const MonkeyView& view, float* x, float* y) {
    std::vector<Area> areas;
    add_hidden_hot_spots(view, &areas);
    if (areas.empty() || chance(0.5f)) areas = visible_pictures();
    if (areas.empty())
        random_point(x, y);
    else
        point_in(areas[std::uniform_int_distribution<size_t>(0, areas.size() - 1)(g.rng)], x, y);
}

// A point that picks one of the location's interactive objects (tried at a
// few places: transparent pixels let clicks through), or that object's centre.
bool object_point(Location* location, float* x, float* y) {
    if (!location) return false;
    std::lock_guard<std::mutex> hold(location->lock);
    std::vector<LocationObject*> candidates;
    for (const auto& object : location->objects)
        if (object->enabled && object->interactive && object->width > 0 && object->height > 0)
            candidates.push_back(object.get());
    if (candidates.empty()) return false;
    LocationObject* chosen =
        candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(g.rng)];
    const Area area{chosen->x, chosen->y, chosen->width, chosen->height};
    for (int attempt = 0; attempt < 8; ++attempt) {
        point_in(area, x, y);
        if (location_pick_locked(location, *x, *y) == chosen) return true;
    }
    *x = clamp_x(area.x);
    *y = clamp_y(area.y);
    return true;
}

// Mostly the close-up's objects while one is open (a click outside it closes it).
bool gameplay_object_point(const MonkeyView& view, float* x, float* y) {
    if (view.overlay_open && chance(0.85f) && object_point(gameplay_overlay_location(), x, y)) return true;
    return object_point(gameplay_main_location(), x, y);
}

// ---------------------------------------------------------------------------
// Planning

void plan(uint32_t at, InputKind kind, float x = 0, float y = 0, bool counted = true) {
    Input input;
    input.due_ms = at;
    input.kind = kind;
    input.x = x;
    input.y = y;
    input.counted = counted;
    g.planned.push_back(input);
}

void plan_key(uint32_t at, MonkeyKey key) {
    Input input;
    input.due_ms = at;
    input.kind = INPUT_KEY;
    input.key = key;
    g.planned.push_back(input);
}

void plan_drag(uint32_t at, float x0, float y0, float x1, float y1) {
    plan(at, INPUT_DOWN, x0, y0);
    constexpr int STEPS = 6;
    for (int i = 1; i <= STEPS; ++i) {
        const float t = static_cast<float>(i) / STEPS;
        plan(at + 40 * i, INPUT_MOVE, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, false);
    }
    plan(at + 40 * (STEPS + 1), INPUT_UP, x1, y1, false);
}

// Raise the strip, take the item of a slot, and click an object with it.
void plan_item_use(uint32_t at, const MonkeyView& view) {
    const float edge_x = uniform(200, 820);
    plan(at, INPUT_MOVE, edge_x, STRIP_EDGE_Y);
    const int slot = std::uniform_int_distribution<int>(0, PANEL_SLOTS - 1)(g.rng);
    plan(at + STRIP_RISE_MS, INPUT_CLICK, SLOT_X0 + SLOT_STEP * slot, SLOT_Y);
    float x = 0, y = 0;
    if (!gameplay_object_point(view, &x, &y)) random_point(&x, &y);
    plan(at + STRIP_RISE_MS + 200, INPUT_MOVE, x, std::max(y, 300.0f), false);
    plan(at + STRIP_RISE_MS + 500, INPUT_CLICK, x, y);
}

void plan_typing(uint32_t at) {
    const int count = std::uniform_int_distribution<int>(1, 6)(g.rng);
    for (int i = 0; i < count; ++i)
        plan_key(at + 120 * i, monkey_pick_key(g.rng, true));
}

Action pick_action(const MonkeyView& view) {
    //                                     object hot  random move item key drag pause
    static const double PLAYING[ACT_COUNT] = {40, 22, 10, 8, 8, 6, 3, 3};
    static const double SCREENS[ACT_COUNT] = {0, 55, 18, 8, 0, 12, 4, 3};
    const bool playing = view.game_state == STATE_GAMEPLAY;
    const double* weights = playing ? PLAYING : SCREENS;
    std::discrete_distribution<int> draw(weights, weights + ACT_COUNT);
    Action action = static_cast<Action>(draw(g.rng));
    // Items are used only where the strip is; elsewhere that click goes to an object.
    if (action == ACT_ITEM && view.panel_mode != MODE_INVENTORY) action = ACT_OBJECT;
    return action;
}

void plan_next(const MonkeyView& view) {
    const uint32_t at = g.now_ms + uniform_ms(150, 700);
    if (view.game_state == STATE_PROFILES && view.profile_dialog == PROFILE_DIALOG_NEW && chance(0.5f)) {
        plan_typing(at);
        return;
    }
    float x = 0, y = 0;
    switch (pick_action(view)) {
    case ACT_OBJECT:
        if (!gameplay_object_point(view, &x, &y)) random_point(&x, &y);
        plan(at, INPUT_CLICK, x, y);
        break;
    case ACT_HOT_SPOT:
        hot_spot_point(view, &x, &y);
        plan(at, INPUT_CLICK, x, y);
        break;
    case ACT_RANDOM:
        random_point(&x, &y);
        plan(at, INPUT_CLICK, x, y);
        break;
    case ACT_MOVE:
        random_point(&x, &y);
        if (view.game_state == STATE_GAMEPLAY && chance(0.5f)) y = STRIP_EDGE_Y;
        plan(at, INPUT_MOVE, x, y);
        break;
    case ACT_ITEM: plan_item_use(at, view); break;
    case ACT_KEY: plan_key(at, monkey_pick_key(g.rng, false)); break;
    case ACT_DRAG: {
        hot_spot_point(view, &x, &y);
        plan_drag(at, x, y, clamp_x(x + uniform(-300, 300)), clamp_y(y + uniform(-200, 200)));
        break;
    }
    case ACT_PAUSE: g.next_plan_ms = at + uniform_ms(1500, 5000); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Sending

void place_pointer(float x, float y) {
    g.x = x;
    g.y = y;
    if (Scene* scene = scene_get()) {
        scene->mouse_x = x;
        scene->mouse_y = y;
    }
}

void push_key(MonkeyKey key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key.sym;
        event.key.keysym.mod = static_cast<Uint16>(key.mod);
        SDL_PushEvent(&event);
    }
}

// A press on the menu's Exit ends the program: only now and then, never with
// GLIMMER_MONKEY_NO_EXIT.
bool spare_exit(const Input& input) {
    if (game_get_state() != STATE_MENU || !quad_hit(menu_quads().glows[MENU_EXIT], input.x, input.y))
        return false;
    return g.no_exit || std::uniform_int_distribution<int>(0, EXIT_ONE_IN - 1)(g.rng) != 0;
}

// Sends one input; false when it was a press (the frame takes no other).
bool send(const Input& input) {
    switch (input.kind) {
    case INPUT_MOVE:
        place_pointer(input.x, input.y);
        if (input.counted) {
            ++g.counts.moves;
            ++g.counts.inputs;
        }
        return true;
    case INPUT_CLICK:
    case INPUT_DOWN:
        if (spare_exit(input)) {
            ++g.counts.exits_spared;
            // A drag that does not start does not end either.
            if (input.kind == INPUT_DOWN)
                while (!g.planned.empty() && !g.planned.front().counted)
                    g.planned.pop_front();
            return true;
        }
        place_pointer(input.x, input.y);
        autopilot_push_left_button(true);
        if (input.kind == INPUT_CLICK) {
            autopilot_push_left_button(false);
            ++g.counts.clicks;
        } else {
            ++g.counts.drags;
        }
        ++g.counts.inputs;
        return false;
    case INPUT_UP:
        place_pointer(input.x, input.y);
        autopilot_push_left_button(false);
        return true;
    case INPUT_KEY:
        if (!monkey_key_allowed(input.key.sym, input.key.mod)) return true;
        push_key(input.key);
        ++g.counts.keys;
        ++g.counts.inputs;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Counting

std::string stats_text() {
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "seed %u\nseconds %u\nframes %ld\ninputs %ld\nclicks %ld\ndrags %ld\nmoves %ld\nkeys %ld\n"
                  "exits_spared %ld\nresident_kb %ld\n",
                  g.seed, g.now_ms / 1000, g.counts.frames, g.counts.inputs, g.counts.clicks, g.counts.drags,
                  g.counts.moves, g.counts.keys, g.counts.exits_spared, autopilot_resident_kb());
    text += line;
    for (const auto& [name, frames] : g.screens)
        text += "screen " + name + " " + std::to_string(frames) + "\n";
    for (const auto& [name, frames] : g.states)
        text += "state " + name + " " + std::to_string(frames) + "\n";
    return text;
}

// Replaces the stats file whole, so a reader never sees half of it.
void write_stats() {
    if (g.stats_path.empty()) return;
    const std::string part = g.stats_path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << stats_text();
        if (!out) return;
    }
    std::rename(part.c_str(), g.stats_path.c_str());
}

void count_frame(const MonkeyView& view) {
    ++g.counts.frames;
    ++g.screens[monkey_screen_name(view)];
    ++g.states[monkey_state_name(view)];
}

// The pictures in the texture cache and the bytes their GL textures hold
// (four a pixel), so a soak tells a filling cache from a leak.
std::pair<size_t, long> texture_cache_size() {
    TextureCache* cache = textures_cache();
    if (!cache) return {0, 0};
    std::lock_guard<std::mutex> hold(cache->table_lock);
    long bytes = 0;
    for (const auto& [key, texture] : cache->textures)
        if (texture->loaded) bytes += 4L * texture->width * texture->height;
    return {cache->textures.size(), bytes};
}

void report_progress() {
    const auto [pictures, bytes] = texture_cache_size();
    std::fprintf(stderr,
                 "monkey: %u s: %ld inputs, %zu screens, %zu states, resident memory %ld kB, "
                 "texture cache %zu pictures %ld kB\n",
                 g.now_ms / 1000, g.counts.inputs, g.screens.size(), g.states.size(), autopilot_resident_kb(),
                 pictures, bytes / 1024);
}
} // namespace

std::string monkey_screen_name(const MonkeyView& view) {
    switch (view.game_state) {
    case STATE_SETTINGS: return std::string("settings/over-") + game_state_word(view.from_state);
    case STATE_PROFILES: return std::string("profiles/") + profile_dialog_word(view.profile_dialog);
    case STATE_GAMEPLAY: {
        std::string name = std::string("gameplay/") + gameplay_state_word(view.gameplay_state) + "/" +
                           panel_mode_word(view.panel_mode);
        if (view.overlay_open) name += "/close-up";
        if (view.menu_open) name += "/in-game-menu";
        if (view.frozen) name += "/frozen";
        return name;
    }
    default: return game_state_word(view.game_state);
    }
}

std::string monkey_state_name(const MonkeyView& view) {
    std::string name = monkey_screen_name(view);
    if (view.game_state != STATE_GAMEPLAY) return name;
    name += " @ " + short_name(view.location);
    if (view.overlay_open) name += "+" + short_name(view.overlay);
    return name;
}

bool monkey_key_allowed(int sym, unsigned mod) {
    if (sym == SDLK_F4 && (mod & (KMOD_LALT | KMOD_RALT))) return false; // ends the program
    return sym != SDLK_F2 && sym != SDLK_F5 && sym != SDLK_F12;          // authors' keys, screenshots
}

MonkeyKey monkey_pick_key(std::mt19937& rng, bool typing) {
    const bool type_one = std::uniform_int_distribution<int>(0, 99)(rng) < (typing ? 85 : 40);
    if (type_one) return {pick(rng, TYPING_KEYS), 0};
    return pick(rng, OTHER_KEYS);
}

void monkey_init() {
    g = Monkey{};
    const char* seed = std::getenv("GLIMMER_MONKEY");
    if (!seed || !*seed) return;
    char* end = nullptr;
    const unsigned long value = std::strtoul(seed, &end, 10);
    g.seed = *end == '\0' ? static_cast<uint32_t>(value) : static_cast<uint32_t>(std::time(nullptr));
    g.rng.seed(g.seed);
    g.active = true;
    if (const char* seconds = std::getenv("GLIMMER_MONKEY_SECONDS"))
        g.end_ms = static_cast<uint32_t>(std::max(0L, std::atol(seconds))) * 1000;
    if (const char* path = std::getenv("GLIMMER_MONKEY_STATS")) g.stats_path = path;
    const char* no_exit = std::getenv("GLIMMER_MONKEY_NO_EXIT");
    g.no_exit = no_exit && *no_exit && std::string(no_exit) != "0";
    g.next_stats_ms = STATS_PERIOD_MS;
    g.next_report_ms = REPORT_PERIOD_MS;
    std::fprintf(stderr, "monkey: seed %u (GLIMMER_MONKEY=%u plays the same inputs again)\n", g.seed, g.seed);
}

bool monkey_active() {
    return g.active;
}

void monkey_update(unsigned elapsed_ms) {
    if (!g.active) return;
    g.now_ms = elapsed_ms;
    const int state = game_get_state();
    if (state != g.last_state) {
        g.from_state = g.last_state;
        g.last_state = state;
    }
    const MonkeyView view = observe();
    count_frame(view);

    if (g.end_ms && g.now_ms >= g.end_ms) {
        if (!g.quit_sent) {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            g.quit_sent = true;
        }
        return;
    }
    while (!g.planned.empty() && g.planned.front().due_ms <= g.now_ms) {
        const Input input = g.planned.front();
        g.planned.pop_front();
        if (!send(input)) break; // one press a frame
    }
    if (g.planned.empty() && g.now_ms >= g.next_plan_ms) plan_next(view);

    if (g.now_ms >= g.next_stats_ms) {
        write_stats();
        g.next_stats_ms = g.now_ms + STATS_PERIOD_MS;
    }
    if (g.now_ms >= g.next_report_ms) {
        report_progress();
        g.next_report_ms += REPORT_PERIOD_MS;
    }
}

bool monkey_pointer(float* x, float* y) {
    if (!g.active) return false;
    *x = g.x;
    *y = g.y;
    return true;
}

void monkey_free() {
    if (!g.active) return;
    write_stats();
    std::string screens;
    for (const auto& entry : g.screens)
        screens += (screens.empty() ? "" : ", ") + entry.first;
    std::fprintf(stderr,
                 "monkey: seed %u: %ld inputs (%ld clicks, %ld drags, %ld moves, %ld keys) in %u s; "
                 "%zu screens and %zu states visited; resident memory %ld kB\n"
                 "monkey: screens: %s\n",
                 g.seed, g.counts.inputs, g.counts.clicks, g.counts.drags, g.counts.moves, g.counts.keys,
                 g.now_ms / 1000, g.screens.size(), g.states.size(), autopilot_resident_kb(),
                 screens.c_str());
    g.active = false;
}

MonkeyCounts monkey_counts() {
    return g.counts;
}
