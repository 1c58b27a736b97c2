// The modal screens over a location: the character dialog (sides, a second
// dialog, the click that runs its callback once, texts and portraits made
// through the main thread), the confirm box's synchronous "yes",
// congratulations only for catalogue items during gameplay and cancelled by a
// location change, help and instructions closed by any click, and the ten
// instruction captions. Headless, over the whole start-up; script-side calls
// run on threads of their own while the test serves the main loop's requests.
#include "game/play/dialogs.h"

#include "core/requests.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play/gameplay.h"
#include "render/animation.h"
#include "render/player_aids.h"
#include "render/quad.h"
#include "render/text.h"
#include "render/text_layout.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/inventory.h"
#include "world/script.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const TextFont SCREEN_FONT{FONT_CAPTIONS, 18};

class Dialogs : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        cache = textures_cache();
    }

    // Starts work on a thread of its own, as a script would; the flag is set when it returns.
    static std::thread start_script(const std::function<void()>& work, std::atomic<bool>& finished) {
        finished = false;
        return std::thread([work, &finished] {
            work();
            finished = true;
        });
    }
    // Serves requests and uploads until the flag is set.
    static void serve_until(const std::atomic<bool>& flag) {
        while (!flag) {
            requests_serve();
            textures_serve_uploads();
            std::this_thread::sleep_for(5ms);
        }
    }
    // Serves requests and uploads for a while.
    static void serve_for(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            requests_serve();
            textures_serve_uploads();
            std::this_thread::sleep_for(5ms);
        }
    }
    // Waits, without serving anything, until the condition holds (at most 2 s).
    static bool wait_for(const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // A script-side call on its own thread while the main loop serves it.
    static void script_side(const std::function<void()>& work) {
        std::atomic<bool> finished{false};
        std::thread thread = start_script(work, finished);
        serve_until(finished);
        thread.join();
    }
    static int lua_global(const char* name) {
        int value = 0;
        script_with_state([&](lua_State* L) {
            lua_getglobal(L, name);
            value = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        });
        return value;
    }
    static void wait_for_handlers() {
        ASSERT_TRUE(wait_for([] { return script_handlers_running() == 0; }));
    }
    static bool shown(const Quad* quad) { return !quad_is_hidden(quad); }
    static bool shown(const Caption& caption) { return shown(caption.shadow) && shown(caption.front); }
    static void click(const Quad* quad) { gameplay_treat_click(quad->x, quad->y); }
    Texture* text(const char* s, const TextFont& font = SCREEN_FONT, int align = TEXT_CENTRED) {
        return textures_gizmo_get_text(cache, s, align, font);
    }
    static void expect_caption_at(const Caption& caption, float shadow_x, float shadow_y) {
        EXPECT_FLOAT_EQ(caption.shadow->x, shadow_x);
        EXPECT_FLOAT_EQ(caption.shadow->y, shadow_y);
        EXPECT_FLOAT_EQ(caption.front->x, shadow_x - 2);
        EXPECT_FLOAT_EQ(caption.front->y, shadow_y + 2);
    }
    static const DialogQuads& q() { return dialogs_quads(); }

    TextureCache* cache = nullptr;
};

// A portrait of the test's own under characters/, removed at the end.
struct TestPortrait {
    TestPortrait() {
        fs::create_directories("share/frostwick/characters");
        fs::copy_file("share/frostwick/gui/white.png", path(), fs::copy_options::overwrite_existing);
    }
    ~TestPortrait() {
        std::error_code ignored;
        fs::remove(path(), ignored);
    }
    std::string path() const { return "share/frostwick/characters/" + name + ".png"; }
    std::string name = "dialog-test-" + std::to_string(::getpid());
};
} // namespace

TEST_F(Dialogs, TheSideChoosesTheHalfAndASecondDialogReplacesTheFirst) {
    TestPortrait portrait;
    std::atomic<bool> finished{false};
    std::thread script = start_script([&] { dialog_show(portrait.name, 0, "Hello there", ""); }, finished);
    // The line is made by the main thread and the portrait uploaded by it.
    EXPECT_TRUE(wait_for([] { return requests_pending() > 0; }));
    requests_serve();
    EXPECT_TRUE(wait_for([] { return textures_pending_uploads() > 0; }));
    serve_until(finished);
    script.join();

    EXPECT_EQ(gameplay_get_state(), GP_DIALOG);
    EXPECT_FALSE(dialog_closing());
    EXPECT_TRUE(shown(gameplay_low_backdrop()));
    EXPECT_TRUE(shown(q().portrait));
    EXPECT_TRUE(shown(q().dialog_panel));
    EXPECT_TRUE(shown(q().dialog_line));
    EXPECT_EQ(q().portrait->texture.get(), textures_get(cache, portrait.path()));
    Texture* line = text("Hello there");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(q().dialog_line.front->texture.get(), line);
    EXPECT_FLOAT_EQ(q().dialog_line.front->width, line->width);
    EXPECT_FLOAT_EQ(q().dialog_panel->x, 312);
    EXPECT_FLOAT_EQ(q().dialog_panel->y, 384);
    expect_caption_at(q().dialog_line, 314, 382);
    for (const Quad* quad : {q().portrait, q().dialog_panel, q().dialog_line.shadow, q().dialog_line.front})
        EXPECT_EQ(quad->anim, QUAD_ANIM_FADE_IN);

    // The second dialog goes right, with no portrait for an empty name.
    script_side([] { dialog_show("", 1, "Goodbye", ""); });
    EXPECT_EQ(gameplay_get_state(), GP_DIALOG);
    EXPECT_FLOAT_EQ(q().dialog_panel->x, 712);
    expect_caption_at(q().dialog_line, 714, 382);
    EXPECT_EQ(q().portrait->texture.get(), nullptr);
    EXPECT_EQ(q().dialog_line.front->texture.get(), text("Goodbye"));

    // An empty line shows no text and ends nothing.
    script_side([] { dialog_show("", 0, "", ""); });
    EXPECT_EQ(gameplay_get_state(), GP_DIALOG);
    EXPECT_EQ(q().dialog_line.front->texture.get(), nullptr);
}

// Large text makes a dialog's line bigger inside the same box: a line that
// fits on one line at the normal size is wrapped at the large one.
TEST_F(Dialogs, LargeTextLaysTheLineOutLargerInTheSameBox) {
    const std::string text = "The old mill wheel has not turned since the spring flood.";
    script_side([&] { dialog_show("", 0, text, ""); });
    const float normal_width = q().dialog_line.front->width, normal_height = q().dialog_line.front->height;
    aids_set_text_scale(1.25f);
    script_side([&] { dialog_show("", 0, text, ""); });
    aids_set_text_scale(1.0f);
    TextLayout large;
    Texture* made = textures_gizmo_get_text_in_box(cache, text.c_str(), TEXT_CENTRED, {FONT_CAPTIONS, 23},
                                                   {520, 380}, &large);
    EXPECT_EQ(q().dialog_line.front->texture.get(), made);
    EXPECT_EQ(large.font.size, 23u);
    EXPECT_TRUE(large.fits);
    EXPECT_LE(q().dialog_line.front->width, 520);
    EXPECT_GT(q().dialog_line.front->height, normal_height);
    EXPECT_LT(normal_width, 520); // one line at the normal size
    EXPECT_GT(large.lines, 1);
}

TEST_F(Dialogs, AClickClosesTheLineOnceAndRunsItsCallbackOnItsOwnThread) {
    game_set_state(STATE_GAMEPLAY); // the callback is a handler of the game in play
    ASSERT_TRUE(script_run_string("lines = 0 function after_line() lines = lines + 1 end"));
    script_side([] { dialog_show("", 1, "One line", "after_line"); });
    gameplay_treat_click(512, 400);
    gameplay_treat_click(512, 400); // during the fade-out: nothing
    wait_for_handlers();
    EXPECT_EQ(lua_global("lines"), 1);
    EXPECT_TRUE(dialog_closing());
    EXPECT_EQ(gameplay_get_state(), GP_DIALOG); // until the script ends it
    for (const Quad* quad : {q().portrait, q().dialog_panel, q().dialog_line.shadow, q().dialog_line.front})
        EXPECT_EQ(quad->anim, QUAD_ANIM_FADE_OUT);
    dialog_end();
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().dialog_panel));
    EXPECT_FALSE(shown(q().dialog_line.front));
    EXPECT_FALSE(shown(gameplay_low_backdrop()));

    // Without a callback nothing would ever end the dialog: the click does.
    script_side([] { dialog_show("", 0, "Alone", ""); });
    gameplay_treat_click(512, 400);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().portrait));
}

TEST_F(Dialogs, ConfirmRunsItsCallbackOnceBeforeTheBoxCloses) {
    // The callback opens another confirm, which the return to play closes at once.
    ASSERT_TRUE(script_run_string("yeses = 0 function on_yes() yeses = yeses + 1 confirm('Again?', '') end"));
    confirm_show("Really?", "on_yes");
    EXPECT_EQ(gameplay_get_state(), GP_CONFIRM);
    for (const Quad* quad : {q().confirm_box, q().confirm_yes, q().confirm_no, gameplay_low_backdrop()})
        EXPECT_TRUE(shown(quad));
    EXPECT_FALSE(shown(q().confirm_yes_over));
    EXPECT_FALSE(shown(q().confirm_no_over));
    EXPECT_TRUE(shown(q().question));
    EXPECT_EQ(q().question.front->texture.get(), text("Really?"));
    expect_caption_at(q().question, 513, 419);

    confirm_over(q().confirm_yes_over->x, q().confirm_yes_over->y);
    EXPECT_TRUE(shown(q().confirm_yes_over));
    EXPECT_FALSE(shown(q().confirm_no_over));
    confirm_over(0, 0);
    EXPECT_FALSE(shown(q().confirm_yes_over));

    gameplay_treat_click(512, 450); // the box, no button
    EXPECT_EQ(gameplay_get_state(), GP_CONFIRM);
    click(q().confirm_yes_over);
    EXPECT_EQ(lua_global("yeses"), 1);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().confirm_box));
    EXPECT_FALSE(shown(q().question));

    // A click on both answers runs the callback once.
    Quad* no = q().confirm_no_over;
    const float no_x = no->x, no_y = no->y;
    quad_set_position(no, q().confirm_yes_over->x, q().confirm_yes_over->y);
    confirm_show("Really?", "on_yes");
    click(q().confirm_yes_over);
    quad_set_position(no, no_x, no_y);
    EXPECT_EQ(lua_global("yeses"), 2);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);

    confirm_show("Really?", "on_yes");
    click(q().confirm_no_over);
    EXPECT_EQ(lua_global("yeses"), 2);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(gameplay_low_backdrop()));
}

TEST_F(Dialogs, CongratulationsShowOnlyForCatalogueItemsDuringGameplay) {
    const std::string village = "locations/07_village_square/village_square";
    congratulations_show("lantern", village);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY) << "not in gameplay";
    game_set_state(STATE_GAMEPLAY);
    congratulations_show("no-such-item", village);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY) << "not in the catalogue";

    congratulations_show("lantern", village);
    ASSERT_EQ(gameplay_get_state(), GP_CONGRATULATIONS);
    const InventoryItem* lantern = inventory_find("lantern");
    EXPECT_EQ(q().item_picture->texture.get(), lantern->picture);
    EXPECT_EQ(q().item_name.front->texture.get(), text(lantern->title.c_str()));
    for (const Quad* quad : {q().congratulations_panel, q().item_picture, gameplay_low_backdrop()})
        EXPECT_TRUE(shown(quad));
    for (const Caption* caption : {&q().ok, &q().item_name, &q().congratulations_caption})
        EXPECT_TRUE(shown(*caption));
    EXPECT_EQ(q().ok.front->texture.get(), text("OK", TextFont{FONT_CAPTIONS, 24}));
    EXPECT_EQ(congratulations_next_location(), village);

    congratulations_over(q().ok.shadow->x, q().ok.shadow->y);
    EXPECT_FLOAT_EQ(q().ok.shadow->g, 0.3f);
    congratulations_over(512, 384);
    EXPECT_FLOAT_EQ(q().ok.shadow->r, 0.0f);

    gameplay_treat_click(512, 384); // the panel, not OK
    EXPECT_EQ(gameplay_get_state(), GP_CONGRATULATIONS);
    click(q().ok.shadow);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().congratulations_panel));
    EXPECT_FALSE(shown(q().ok));
    EXPECT_EQ(profiles_current_location(), village); // OK went there
}

TEST_F(Dialogs, CongratulationsWaitThreeSecondsAndALocationChangeCancelsThem) {
    game_set_state(STATE_GAMEPLAY);
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> first_done{false}, second_done{false};
    std::thread first = start_script([] { congratulations_request("lantern", "cancelled"); }, first_done);
    ASSERT_TRUE(wait_for([] { return congratulations_waiting() == 1; }));
    gameplay_go_to("locations/05_garden/garden");
    // The second request starts while the first still waits, but well after it, so the
    // first's end is seen on its own even on a loaded machine.
    serve_for(1500ms);
    std::thread second = start_script([] { congratulations_request("matches", "shown"); }, second_done);
    serve_until(first_done);
    first.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2900ms);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY) << "the location change cancelled the first";
    serve_until(second_done);
    second.join();
    EXPECT_EQ(gameplay_get_state(), GP_CONGRATULATIONS);
    EXPECT_EQ(congratulations_next_location(), "shown");
    EXPECT_EQ(q().item_picture->texture.get(), inventory_find("matches")->picture);
}

TEST_F(Dialogs, ShutdownEndsTheCongratulationsWait) {
    game_set_state(STATE_GAMEPLAY);
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> finished{false};
    std::thread script = start_script([] { congratulations_request("lantern", "village"); }, finished);
    ASSERT_TRUE(wait_for([] { return congratulations_waiting() == 1; }));
    dialogs_free();
    script.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
}

TEST_F(Dialogs, HelpAndInstructionsCloseOnAnyClick) {
    help_show("Click the lamp.");
    EXPECT_EQ(gameplay_get_state(), GP_HELP);
    EXPECT_TRUE(shown(gameplay_high_backdrop()));
    EXPECT_TRUE(shown(q().help_text));
    EXPECT_EQ(q().help_text.front->texture.get(), text("Click the lamp."));
    expect_caption_at(q().help_text, 514, 382);
    gameplay_treat_click(900, 700);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().help_text));
    EXPECT_FALSE(shown(gameplay_high_backdrop()));

    help_show(""); // no text: the screen opens without one
    EXPECT_EQ(gameplay_get_state(), GP_HELP);
    EXPECT_EQ(q().help_text.front->texture.get(), nullptr);
    gameplay_treat_click(10, 10);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);

    instructions_show();
    EXPECT_EQ(gameplay_get_state(), GP_INSTRUCTIONS);
    EXPECT_TRUE(shown(q().instruction_picture));
    EXPECT_TRUE(shown(gameplay_high_backdrop()));
    gameplay_treat_click(512, 384);
    EXPECT_EQ(gameplay_get_state(), GP_PLAY);
    EXPECT_FALSE(shown(q().instruction_picture));
    EXPECT_FALSE(shown(q().instruction_captions[0]));
}

TEST_F(Dialogs, TwelveInstructionCaptionsFillTheTenSlotsAndFewerLeaveTheRestEmpty) {
    std::vector<InstructionCaption> captions;
    for (int i = 0; i < 12; ++i) {
        InstructionCaption c;
        c.x = 100.0f + 10 * i;
        c.y = 600.0f - 40 * i;
        c.align = i % 2;
        c.font_size = 14 + i;
        c.text = "Caption line " + std::to_string(i);
        captions.push_back(c);
    }
    const std::string picture = "share/frostwick/gui/skip_panel.png";
    std::atomic<bool> finished{false};
    std::thread script = start_script([&] { instructions_load("gui/skip_panel.png", captions); }, finished);
    // A script thread has the main thread make the texts.
    EXPECT_TRUE(wait_for([] { return requests_pending() > 0; }));
    serve_until(finished);
    script.join();

    for (int i = 0; i < INSTRUCTION_CAPTIONS; ++i) {
        SCOPED_TRACE(i);
        const Caption& slot = q().instruction_captions[i];
        const InstructionCaption& c = captions[i];
        Texture* made = text(c.text.c_str(), TextFont{FONT_CAPTIONS, static_cast<unsigned>(c.font_size)},
                             c.align == 0 ? TEXT_LEFT : TEXT_CENTRED);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(slot.front->texture.get(), made);
        EXPECT_EQ(slot.shadow->texture.get(), made);
        EXPECT_FLOAT_EQ(slot.front->height, made->height);
        // The face 1 left and 1 up of the point, the shadow 1 right and 1 down.
        EXPECT_FLOAT_EQ(slot.front->x, c.x - 1);
        EXPECT_FLOAT_EQ(slot.front->y, c.y + 1);
        EXPECT_FLOAT_EQ(slot.shadow->x, c.x + 1);
        EXPECT_FLOAT_EQ(slot.shadow->y, c.y - 1);
    }
    EXPECT_EQ(textures_find(cache, text_key("Caption line 10", TextFont{FONT_CAPTIONS, 24})), nullptr)
        << "captions after the tenth are dropped";
    EXPECT_EQ(q().instruction_picture->texture.get(), textures_find(cache, picture));
    EXPECT_NE(q().instruction_picture->texture.get(), nullptr);

    captions.resize(2);
    instructions_load("gui/skip_panel.png", captions);
    EXPECT_NE(q().instruction_captions[1].front->texture.get(), nullptr);
    for (int i = 2; i < INSTRUCTION_CAPTIONS; ++i)
        EXPECT_EQ(q().instruction_captions[i].front->texture.get(), nullptr) << i;
    instructions_load("", {}); // nothing: no picture, no captions, the game goes on
    EXPECT_EQ(q().instruction_picture->texture.get(), nullptr);
    EXPECT_EQ(q().instruction_captions[0].front->texture.get(), nullptr);
}

TEST_F(Dialogs, ACaptionCentredOffTheScreenOrAtNoNumberIsMadeWithoutAWidthLimit) {
    // A script's x may be any float; the width it allows must never be converted out of an int's range.
    const float xs[] = {-1.4e29f, 1e30f, -INFINITY, INFINITY, NAN, -5.0f};
    const TextFont font{FONT_CAPTIONS, 16};
    for (float x : xs) {
        SCOPED_TRACE(x);
        InstructionCaption c;
        c.x = x;
        c.y = 300;
        c.font_size = 16;
        c.text = "A caption far wider than the room a centre near the edge would leave it";
        instructions_load("", {c});
        EXPECT_EQ(q().instruction_captions[0].front->texture.get(), text(c.text.c_str(), font, TEXT_LEFT));
    }
}
