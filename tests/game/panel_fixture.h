// The whole game set up and put in the gameplay state, with the panel's
// clock driven by the test (no real waits for charges or notices) and the
// script functions the panel runs recorded instead of run.
#pragma once

#include "game/game_fixture.h"
#include "game/play/gameplay.h"
#include "game/play/hints.h"
#include "game/play/panel.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class PanelFixture : public GameFixture {
protected:
    // With false the panel's clock is the real one.
    virtual bool manual_clock() const { return true; }

    void SetUp() override {
        hints_use_manual_clock(manual_clock());
        hints_set_script_runner(record_script);
        {
            std::lock_guard<std::mutex> hold(script_lock());
            scripts().clear();
        }
        GameFixture::SetUp();
        game_set_state(STATE_GAMEPLAY);
    }
    void TearDown() override {
        GameFixture::TearDown();
        hints_set_script_runner(nullptr);
        hints_use_manual_clock(false);
    }

    // Script functions the panel asked to run, in order.
    static std::mutex& script_lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& scripts() {
        static std::vector<std::string> names;
        return names;
    }
    static void record_script(const std::string& function, int) {
        std::lock_guard<std::mutex> hold(script_lock());
        scripts().push_back(function);
    }
    static int script_runs(const std::string& function) {
        std::lock_guard<std::mutex> hold(script_lock());
        return static_cast<int>(std::count(scripts().begin(), scripts().end(), function));
    }

    // Moves the panel's clock on; the module's threads have settled when it returns.
    static void advance(int64_t us) { ASSERT_TRUE(hints_clock_advance(us)); }

    // Draws frames of 30 ms for about the given time, so animations run and end.
    static void frames(float seconds) {
        Scene* scene = scene_get();
        for (float t = 0; t < seconds; t += 0.03f) {
            scene->last_ticks = SDL_GetTicks() - 30;
            scene_draw(scene);
        }
    }

    static bool shown(const Quad* quad) { return !quad_is_hidden(quad); }
    static Texture* text(const std::string& s) {
        return textures_gizmo_get_text(textures_cache(), s.c_str(), TEXT_CENTRED,
                                       TextFont{FONT_CAPTIONS, 18});
    }
    static const PanelQuads& q() { return gui_quads(); }
    static const PanelNoticeQuads& notices() { return gui_notice_quads(); }
};
