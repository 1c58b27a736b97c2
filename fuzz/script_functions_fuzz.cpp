// The text a script hands the engine: the whole game is set up once on the
// headless backend over the demo tree (the folder the target starts in must
// hold share/frostwick/), with a save folder of its own and the small location
// "fuzz/room", loaded once, as the game's current location. Each input is a
// list of calls of the registered engine functions, every argument nil, a
// word of the game (object, item, variable, tag, handler, location, picture,
// folder), raw bytes, an integer, any float (NaN, infinities, huge values) or
// a boolean. The calls run on the main thread as a script's would; then the
// game runs a frame, and more while a handler, effect, notice or location
// change is under way.
//
// The harness drives the clock: every timed pause of the engine (wait, the
// dialogs' pauses, the congratulations' wait, the effects' steps) ends at
// once, and each frame moves the game's clock on by longer than any fade, so
// an input costs no real time. Each input starts with a new game's
// variables, items, diary and hidden-object table, no drag and no modal
// screen or close-up, through the engine's own reset paths; the room is
// loaded again only when an input left it (a location change, the end of the
// game; the menu it leads to floats over the small "fuzz/other"). Sound
// effects play for real in one input in sixteen (starting a player costs
// milliseconds); the others reach the player's mute. The room's objects keep
// what earlier inputs did to them, and what the game offers no way to reset
// carries over (folders registered for loading, the hints' clock), so a
// finding may need the inputs before it: replay the run's corpus with
// GLIMMER_FUZZ_TRACE=1.
//
// The harness keeps away from what is documented as endless or fatal: a wait
// longer than any game lasts (it ends only with the game), a find at a full
// hint charge (it blocks its caller until the hints' clock moves, which only
// a handler's thread may wait for: each input starts with empty charges and
// strikes fewer objects than fill one), and a portrait or instruction picture
// that is not in the data tree (a missing picture ends the game, which the
// location target covers).
#include "fuzz_support.h"

#include "core/fatal.h"
#include "core/pauses.h"
#include "game/game.h"
#include "game/identity.h"
#include "game/play/dialogs.h"
#include "game/play/gameplay.h"
#include "game/play/hidden_objects.h"
#include "game/play/hints.h"
#include "game/play/preloader.h"
#include "media/media.h"
#include "render/gl_backend.h"
#include "render/scene.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/diary.h"
#include "world/inventory.h"
#include "world/location.h"
#include "world/script.h"
#include "world/script_api.h"
#include "world/variables.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr size_t MOST_CALLS = 24;       // calls per input
constexpr size_t MOST_ARGS = 12;        // arguments per call (instructions_load takes 2 + 5 n)
constexpr size_t MOST_BYTES = 64;       // bytes of a raw string argument
constexpr double LONGEST_WAIT = 1e6;    // seconds; a wait beyond a year lasts until the game ends
constexpr int CHANGE_FRAMES = 3;        // frames of a location change: a fade, a load, a fade back
constexpr int MOST_FRAMES = 60;         // frames an input may take to settle
constexpr int MOST_STRIKES = 8;         // finds per input: the ninth fills the hint charge
constexpr size_t SOUND_EVERY = 16;      // inputs of these many lengths: one plays its sounds
constexpr uint32_t FRAME_STEP_MS = 900; // game time per settling frame: longer than either fade

const char* const ROOM = "fuzz/room";
const char* const OTHER_ROOM = "fuzz/other"; // the room's portal leads here
const char* const ROOM_FILE = "STATIC lamp BEGIN POSITION 300 300 SIZE 100 100 Z 2 TEXTURE fuzz/p.png "
                              "CURSOR HAND ON_CLICK use_lamp INSPECT fuzz/q.png END\n"
                              "FRAMESEQ glow BEGIN TEXTURE fuzz/p.png TEXTURE fuzz/q.png INTERVAL 0.05 "
                              "CYCLES 1 END\n"
                              "STATIC door BEGIN POSITION 600 300 SIZE 80 160 Z 1 TEXTURE fuzz/q.png "
                              "ANIMATION SINEALPHA 0.5 1 2 FRAMESEQ glow END\n"
                              "PORTAL exit BEGIN POSITION 900 400 SIZE 50 50 DESTINATION fuzz/other "
                              "DIRECTION RIGHT END\n"
                              "ITEM coin BEGIN POSITION 100 600 SIZE 32 32 TEXTURE fuzz/p.png "
                              "DESCRIPTION fuzz/q.png END\n"
                              "PARTICLES snow BEGIN POSITION 512 700 SIZE 1024 10 TEXTURE fuzz/p.png "
                              "EMISSION_INTERVAL 0.2 0.3 PARTICLES_LIFETIME 1 2 END\n";
const char* const ROOM_SCRIPT = "function location_init() set_mode(1) end\n"
                                "function use_lamp() end\nfunction h() end\nfunction on_load() end\n"
                                "function on_complete() end\nfunction on_spark() end\nfunction hint() end\n"
                                "function skip() end\nfunction on_help() end\n";

// Words of the game: every kind of name a script passes.
const char* const WORDS[] = {"",
                             "#",
                             "lamp",
                             "door",
                             "exit",
                             "coin",
                             "snow",
                             "glow",
                             "fuzz/room",
                             "fuzz/other",
                             "brass_key",
                             "lantern",
                             "map_piece",
                             "intro_seen",
                             "ho_bedroom_found",
                             "lantern_oil",
                             "#TEXT_PLAY",
                             "#ITEM_LANTERN",
                             "#DIARY_TASK_LAMP",
                             "h",
                             "use_lamp",
                             "on_load",
                             "fuzz/p.png",
                             "fuzz",
                             "gui",
                             "inventory",
                             "effects/magic.ogg",
                             "effects/none.ogg",
                             "videos/none.ogv",
                             "fuzz/q.png",
                             "plain text",
                             "a\nb",
                             "../..",
                             "/",
                             "%s%n",
                             "=  tick"};

enum ArgKind : uint8_t { ARG_NIL, ARG_WORD, ARG_BYTES, ARG_INTEGER, ARG_NUMBER, ARG_BOOLEAN, ARG_KINDS };

struct Arg {
    ArgKind kind = ARG_NIL;
    std::string text;  // ARG_WORD, ARG_BYTES
    double number = 0; // ARG_INTEGER, ARG_NUMBER
    bool boolean = false;
};

struct Call {
    std::string function;
    std::vector<Arg> args;
};

struct Harness {
    std::vector<std::string> functions; // the registry, in registration order
} h;

// Reads the input front to back; zeros once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string text(size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

Arg read_arg(Bytes& in) {
    Arg arg;
    arg.kind = static_cast<ArgKind>(in.byte() % ARG_KINDS);
    switch (arg.kind) {
    case ARG_WORD: arg.text = WORDS[in.byte() % std::size(WORDS)]; break;
    case ARG_BYTES: arg.text = in.text(in.byte() % (MOST_BYTES + 1)); break;
    case ARG_INTEGER: arg.number = static_cast<int8_t>(in.byte()); break;
    case ARG_NUMBER: {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(in.byte()) << (8 * i);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        arg.number = f;
        break;
    }
    case ARG_BOOLEAN: arg.boolean = in.byte() & 1; break;
    default: break;
    }
    return arg;
}

std::vector<Call> read_calls(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    std::vector<Call> calls;
    while (!in.empty() && calls.size() < MOST_CALLS) {
        Call call;
        call.function = h.functions[in.byte() % h.functions.size()];
        const size_t count = in.byte() % (MOST_ARGS + 1);
        for (size_t i = 0; i < count; ++i)
            call.args.push_back(read_arg(in));
        calls.push_back(std::move(call));
    }
    return calls;
}

// What Lua would make of an argument where a string is read (numbers become text).
std::string as_text(const std::vector<Arg>& args, size_t i) {
    if (i >= args.size()) return {};
    const Arg& a = args[i];
    if (a.kind == ARG_WORD || a.kind == ARG_BYTES) return a.text;
    if (a.kind == ARG_INTEGER || a.kind == ARG_NUMBER) {
        char text[64];
        std::snprintf(text, sizeof text, "%.14g", a.number);
        return text;
    }
    return {};
}

bool picture_exists(const std::string& path) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    return std::strlen(path.c_str()) == path.size() && textures_decode(path, rgba, width, height);
}

// Applies the harness's limits; false drops the call.
bool tame(Call& call, int& strikes) {
    const std::string& f = call.function;
    if (f == "wait" && !call.args.empty()) {
        Arg& a = call.args[0];
        double seconds = a.number;
        if (a.kind == ARG_WORD || a.kind == ARG_BYTES) seconds = std::strtod(a.text.c_str(), nullptr);
        if (a.kind != ARG_NIL && a.kind != ARG_BOOLEAN && seconds > LONGEST_WAIT) {
            a.kind = ARG_NUMBER;
            a.number = LONGEST_WAIT;
        }
    }
    if (f == "hidden_object_stroke" && ++strikes > MOST_STRIKES) return false;
    if (f == "dialog") {
        const std::string character = as_text(call.args, 0);
        if (!character.empty() && !picture_exists("share/frostwick/characters/" + character + ".png"))
            return false;
    }
    if (f == "instructions_load") {
        const std::string picture = as_text(call.args, 0);
        if (!picture.empty() && !picture_exists("share/frostwick/" + picture)) return false;
    }
    return true;
}

void push(lua_State* L, const Arg& a) {
    switch (a.kind) {
    case ARG_WORD:
    case ARG_BYTES: lua_pushlstring(L, a.text.data(), a.text.size()); break;
    case ARG_INTEGER:
    case ARG_NUMBER: lua_pushnumber(L, a.number); break;
    case ARG_BOOLEAN: lua_pushboolean(L, a.boolean ? 1 : 0); break;
    default: lua_pushnil(L); break;
    }
}

// GLIMMER_FUZZ_TRACE=1 prints every call before it runs (replaying a finding).
void trace(const Call& call) {
    static const bool on = std::getenv("GLIMMER_FUZZ_TRACE") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "call %s(", call.function.c_str());
    for (const Arg& a : call.args) {
        if (a.kind == ARG_WORD || a.kind == ARG_BYTES)
            std::fprintf(stderr, "\"%s\", ", printed(a.text).c_str());
        else if (a.kind == ARG_INTEGER || a.kind == ARG_NUMBER)
            std::fprintf(stderr, "%g, ", a.number);
        else
            std::fprintf(stderr, "%s, ", a.kind == ARG_NIL ? "nil" : a.boolean ? "true" : "false");
    }
    std::fprintf(stderr, ")\n");
}

void run_calls(const std::vector<Call>& calls) {
    script_with_state([&](lua_State* L) {
        for (const Call& call : calls) {
            trace(call);
            lua_getglobal(L, call.function.c_str());
            for (const Arg& a : call.args)
                push(L, a);
            // A Lua error (a string where a table is read, say) is the script's own.
            lua_pcall(L, static_cast<int>(call.args.size()), 0, 0);
            lua_settop(L, 0);
        }
    });
}

// Frames with the clock moved on, at least the given number, until nothing
// the calls started is left.
void settle(int least_frames) {
    media_stop_video();
    for (int frame = 0; frame < MOST_FRAMES; ++frame) {
        scene_get()->last_ticks = SDL_GetTicks() - FRAME_STEP_MS;
        game_frame();
        gl_backend_clear_recorded(); // the headless backend keeps every item drawn
        // The hints' clock moves only for notices on screen: charges stay where they are, which
        // keeps inputs apart, and a step of the clock waits for the module's threads.
        const bool notices = hints_idea_shown() || hints_task_shown() || hints_glow_busy();
        if (notices) hints_clock_advance(static_cast<int64_t>(FRAME_STEP_MS) * 1000);
        const bool quiet = script_handlers_running() == 0 && ho_effect_threads_running() == 0 &&
                           !preloader_running() && !notices && game_get_state() != STATE_LOADING;
        if (frame + 1 >= least_frames && quiet) return;
    }
}

// A call that changes location or ends the game needs the frames of a change.
bool changes_location(const std::vector<Call>& calls) {
    return std::any_of(calls.begin(), calls.end(),
                       [](const Call& c) { return c.function == "open" || c.function == "game_over"; });
}

bool in_room() {
    Location* main = location_main();
    return game_get_state() == STATE_GAMEPLAY && main && location_name(main) == ROOM;
}

// Sound effects play for real in one input of SOUND_EVERY (by its length, so
// a replay hears what the run did): each start of a player costs a few
// milliseconds. In the others the calls that play one reach the player's mute.
void choose_sound(size_t size) {
    const bool muted = size % SOUND_EVERY != 0;
    if ((media_is_muted() != 0) != muted) media_toggle_mute();
}

// The same start for every input: a new game in the room, through the
// engine's own reset paths; the room is loaded again only when it was left.
void start_over() {
    if (game_get_state() != STATE_GAMEPLAY) game_set_state(STATE_GAMEPLAY);
    if (gameplay_get_state() != GP_PLAY) gameplay_set_state(GP_PLAY);
    if (gameplay_overlay_open()) gameplay_close_overlay();
    variables_reset();
    inventory_reset_counts();
    inventory_hold("");
    diary_reset();
    if (drag_in_progress()) drag_end();
    ho_clear();
    hints_reset_charges();
    if (!in_room()) {
        gameplay_go_to(ROOM);
        settle(CHANGE_FRAMES);
    }
}

[[noreturn]] void undocumented_exit(int status) {
    fuzz_fail("an exit the harness does not expect", "status " + std::to_string(status));
}

void make_data_tree(const fs::path& demo) {
    // The demo's folders, except those the room adds files to.
    for (const auto& entry : fs::directory_iterator(demo)) {
        const std::string name = entry.path().filename().string();
        if (name == "characters" || name == "fuzz") continue;
        fs::create_directory_symlink(entry.path(), fs::path("share/frostwick") / name);
    }
    fs::create_directories("share/frostwick/characters");
    if (fs::is_directory(demo / "characters"))
        for (const auto& entry : fs::directory_iterator(demo / "characters"))
            fs::create_symlink(entry.path(),
                               fs::path("share/frostwick/characters") / entry.path().filename());
    fuzz_write_picture("share/frostwick/characters/fuzz.png");
    fuzz_write_picture("share/frostwick/fuzz/p.png");
    fuzz_write_picture("share/frostwick/fuzz/q.png");
    fuzz_write(std::string("share/frostwick/") + ROOM, ROOM_FILE);
    fuzz_write(std::string("share/frostwick/") + ROOM + ".lua", ROOM_SCRIPT);
    fuzz_write(std::string("share/frostwick/") + OTHER_ROOM, "STATIC a BEGIN TEXTURE fuzz/p.png END\n");
    fuzz_write(std::string("share/frostwick/") + OTHER_ROOM + ".lua", "function location_init() end\n");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path demo = fs::absolute("share/frostwick");
    if (!fs::is_directory(demo / "gui")) {
        std::fprintf(stderr, "script_functions_fuzz: run it from a folder that holds the demo's share/\n");
        std::exit(1);
    }
    const fs::path folder = fuzz_setup("script_functions");
    fatal_set_handler(undocumented_exit);
    make_data_tree(demo);
    // A saved new game named "fuzz" is the current profile; a new game begins in the room.
    const fs::path saves = folder / "home/data/Korvo/Mistlebrook";
    fuzz_write(saves / "current", "fuzz");
    fuzz_write(saves / "fuzz.jsk", "0");
    profiles_set_start_location(ROOM);
    // The menu that game_over leads to floats over the small location too.
    GameIdentity identity = identity_get();
    identity.menu_background = OTHER_ROOM;
    identity_set(identity);
    hints_use_manual_clock(true);
    pauses_set_instant(true);
    MediaOptions options;
    options.audio_sink = "fakesink";
    media_init_with(0, nullptr, options);
    game_setup();
    // The game's threads must end before the program's statics go.
    std::atexit([] {
        game_shutdown();
        media_shutdown();
    });
    h.functions = script_api_names();
    game_set_state(STATE_MENU);
    game_choose_difficulty(1);
    settle(CHANGE_FRAMES);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Call> calls = read_calls(data, size);
    int strikes = 0;
    std::erase_if(calls, [&](Call& call) { return !tame(call, strikes); });
    choose_sound(size);
    start_over();
    run_calls(calls);
    settle(changes_location(calls) ? CHANGE_FRAMES : 1);
    return 0;
}
