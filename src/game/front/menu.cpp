// The logo, intro, main menu, credits and difficulty screens: their layout,
// and what hovering and clicking them does.
#include "game/front/menu.h"

#include "game/game.h"
#include "game/identity.h"
#include "game/play/gameplay.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/textures.h"
#include "save/profiles.h"
#include "world/location.h"
#include "world/location_runtime.h"
#include "world/tags.h"

#include <string>

namespace {
constexpr float SCREEN_WIDTH = 1024;
constexpr const char* MENU_MUSIC = "share/frostwick/music/background.ogg";
constexpr const char* CLICK_SOUND = "effects/menu.ogg";

// Depths: plates under the captions' shadows, fronts above them, glows on top.
constexpr float DEPTH_BACKGROUND = 9.5f;
constexpr float DEPTH_SHADOW = 9.6f;
constexpr float DEPTH_FRONT = 9.7f;
constexpr float DEPTH_GLOW = 9.8f;

// One menu item: its caption's tag and the centres of its three parts.
struct ItemLayout {
    const char* tag;
    float glow_x, glow_y;             // also the hot spot
    float background_x, background_y; // the plate
    float caption_x, caption_y;       // the caption's shadow; the front is 2 left and 2 up
    bool mirrored;                    // the right-hand item's glow and plate face the other way
};
constexpr ItemLayout ITEMS[MENU_ITEMS] = {
    {"#TEXT_PLAY", 112, 707, 137.5f, 705, 96, 703, false},
    {"#TEXT_PREFERENCES", 112, 617, 137.5f, 615, 96, 613, false},
    {"#TEXT_CREDITS", 112, 527, 137.5f, 525, 96, 523, false},
    {"#TEXT_EXIT", 112, 437, 137.5f, 435, 96, 433, false},
    {"#TEXT_PROFILES", 912, 665, 886.5f, 667, 932, 665, true},
};

const TextFont CAPTION_FONT{FONT_CAPTIONS, 24};
const TextFont WELCOME_FONT{FONT_CAPTIONS, 16};
// The captions keep inside their plates and frames; the welcome line to the right half.
// An item's caption is centred left of its plate's middle (the plate ends in
// an arrow): the box keeps it clear of the frame's left edge.
constexpr TextBox ITEM_BOX{140, 0, 0, 1};
constexpr TextBox TITLE_BOX{900, 0, 0, 1};
constexpr TextBox CHOICE_BOX{300, 0, 0, 1};
constexpr TextBox WELCOME_BOX{480, 0, 0, 1};
// What each difficulty changes, under its caption on the snow.
const TextFont ABOUT_FONT{FONT_CAPTIONS, 18};
constexpr TextBox ABOUT_BOX{400, 0, 0, 4};
constexpr float ABOUT_Y = 104;

// The welcome line ends this far from the right edge; its shadow's baseline.
constexpr float WELCOME_MARGIN = 16;
constexpr float WELCOME_SHADOW_Y = 723;

MenuQuads g; // quads owned by the Scene; the main thread builds, shows and hides them

void mirror_both_ways(Quad* quad) {
    quad_set_texcoords(quad, 1, 1, 0, 0);
}

// A glow or highlight: pulsing between low and full alpha, hidden until hovered.
Quad* pulsing_picture(const char* path, float x, float y, float w, float h, float depth, float low) {
    Quad* quad = widget_picture(path, x, y, w, h, depth);
    quad_anim_pulse(quad, low, 1.0f, 1.3f);
    return quad;
}

void build_logo_and_intro() {
    g.logo = widget_picture(identity_data_path(identity_get().logo), 512, 384, 1024, 768, 0);
    quad_show(g.logo);
    // The intro quad shows the video frame.
    g.intro = widget_quad(512, 384, 1024, 768, 0);
    quad_set_texture(g.intro, media_texture());
}

void build_menu_items() {
    for (int i = 0; i < MENU_ITEMS; ++i) {
        const ItemLayout& item = ITEMS[i];
        g.glows[i] = pulsing_picture("share/frostwick/gui/menu/menu-item-glow.png", item.glow_x, item.glow_y,
                                     224, 90, DEPTH_GLOW, 0.75f);
        if (item.mirrored) mirror_both_ways(g.glows[i]);
    }
    // Its text waits for a player; the place follows the text's width.
    g.welcome = widget_caption_empty(0, WELCOME_SHADOW_Y, DEPTH_SHADOW, DEPTH_FRONT);
    for (int i = 0; i < MENU_ITEMS; ++i)
        g.captions[i] = widget_caption(ITEMS[i].tag, CAPTION_FONT, ITEMS[i].caption_x, ITEMS[i].caption_y,
                                       DEPTH_SHADOW, DEPTH_FRONT, TEXT_CENTRED, ITEM_BOX);
    for (int i = 0; i < MENU_ITEMS; ++i) {
        const ItemLayout& item = ITEMS[i];
        g.backgrounds[i] = widget_picture("share/frostwick/gui/menu/menu-item.png", item.background_x,
                                          item.background_y, 275, 146, DEPTH_BACKGROUND);
        if (item.mirrored) mirror_both_ways(g.backgrounds[i]);
    }
}

void build_difficulty() {
    g.difficulty_frames = widget_picture("share/frostwick/gui/level_frames.png", 512, 400, 0, 0, 9.0f);
    g.difficulty_title = widget_caption("#TEXT_CHOOSE_DIFFICULTY_LEVEL", CAPTION_FONT, 513, 719, DEPTH_SHADOW,
                                        DEPTH_FRONT, TEXT_CENTRED, TITLE_BOX);
    caption_set_shadow_colour(g.difficulty_title, 0.03f, 0.15f, 0.4f);
    g.easy = widget_caption("#TEXT_EASY", CAPTION_FONT, 300, 184, DEPTH_SHADOW, DEPTH_FRONT, TEXT_CENTRED,
                            CHOICE_BOX);
    g.hard = widget_caption("#TEXT_HARD", CAPTION_FONT, 726, 184, DEPTH_SHADOW, DEPTH_FRONT, TEXT_CENTRED,
                            CHOICE_BOX);
    g.casual_highlight =
        pulsing_picture("share/frostwick/gui/level_casual_over.png", 296.5f, 434, 0, 0, DEPTH_FRONT, 0.7f);
    g.expert_highlight =
        pulsing_picture("share/frostwick/gui/level_expert_over.png", 722, 431, 0, 0, DEPTH_FRONT, 0.7f);
    g.easy_about = widget_caption_empty(300, ABOUT_Y, DEPTH_SHADOW, DEPTH_FRONT);
    g.hard_about = widget_caption_empty(726, ABOUT_Y, DEPTH_SHADOW, DEPTH_FRONT);
}

// The tag's text with its "%d" replaced by the number (a text without one is left as it is).
std::string with_number(const char* tag, long number) {
    std::string text = tags_get(std::string(tag));
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// Shows or hides a quad only when that changes it (showing also resets the alpha).
void set_shown(Quad* quad, bool shown) {
    if (shown == !quad_is_hidden(quad)) return;
    if (shown)
        quad_show(quad);
    else
        quad_hide(quad);
}

// Makes the welcome line for a stored profile name and shows it, right-aligned to the screen.
void show_welcome(const std::string& name) {
    const std::string shown_name = profiles_display_name(name);
    profiles_load_profile(name);
    // The name takes the place of "%s", never used as a format: a profile name is typed text.
    std::string text = tags_get(std::string("#TEXT_WELCOME"));
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, shown_name);
    Texture* line = widget_text(text, WELCOME_FONT, WELCOME_BOX, TEXT_LEFT);
    caption_set_texture(g.welcome, line);
    const float width = line ? static_cast<float>(line->width) : 0.0f;
    const float front_x = SCREEN_WIDTH - width / 2 - WELCOME_MARGIN;
    caption_place(g.welcome, front_x + 2, WELCOME_SHADOW_Y);
    caption_show(g.welcome);
}

// A choice on the difficulty screen is hovered or clicked over its highlight
// or its caption's shadow, whether or not the highlight is shown.
bool over_choice(const Quad* highlight, const Caption& caption, float x, float y) {
    return quad_hit(highlight, x, y) || quad_hit(caption.shadow, x, y);
}

void treat_over_choice(Quad* highlight, const Caption& caption, float x, float y) {
    const bool over = over_choice(highlight, caption, x, y);
    set_shown(highlight, over);
    if (over)
        caption_set_shadow_colour(caption, 0, 0, 1);
    else
        caption_set_shadow_colour(caption, 0, 0, 0);
}
} // namespace

void menu_build() {
    g = MenuQuads{};
    build_logo_and_intro();
    build_menu_items();
    g.credits = widget_picture("share/frostwick/gui/credits.png", 512, 384, 1024, 4096, 9.9f);
    build_difficulty();
}

MenuQuads& menu_quads() {
    return g;
}

void menu_enter() {
    media_play_music(MENU_MUSIC);
    // Loaded here and now, so the menu floats over a scene that is already alive.
    if (Location* background = location_main())
        location_load(background, identity_get().menu_background, false, false);
    scene_set_cursor(scene_get(), 0);
    for (int i = 0; i < MENU_ITEMS; ++i) {
        quad_show(g.backgrounds[i]);
        caption_show(g.captions[i]);
    }
    if (!profiles_has_current()) {
        // NOTE: the profile screen is entered from inside this enter action, so
        // the menu's leave action runs before this one returns and hides the
        // captions again; the profile screen's backdrop covers the menu anyway.
        game_set_state(STATE_PROFILES);
        return;
    }
    show_welcome(profiles_current_name());
}

void menu_leave() {
    for (int i = 0; i < MENU_ITEMS; ++i) {
        quad_hide(g.glows[i]);
        quad_hide(g.backgrounds[i]);
        caption_hide(g.captions[i]);
    }
    caption_hide(g.welcome);
}

void menu_treat_over(float x, float y) {
    for (Quad* glow : g.glows)
        set_shown(glow, quad_hit(glow, x, y));
    // The background is a live location: its objects react to hover as well.
    gameplay_treat_over(x, y);
}

void menu_treat_click(float x, float y) {
    // Each hot spot is tested on its own: a point inside two would run both.
    if (quad_hit(g.glows[MENU_PLAY], x, y)) {
        media_play_effect(CLICK_SOUND);
        if (profiles_current_difficulty() == 0)
            game_set_state(STATE_DIFFICULTY);
        else
            game_begin_play();
    }
    if (quad_hit(g.glows[MENU_PREFERENCES], x, y)) {
        media_play_effect(CLICK_SOUND);
        game_set_state(STATE_SETTINGS);
    }
    if (quad_hit(g.glows[MENU_CREDITS], x, y)) {
        media_play_effect(CLICK_SOUND);
        game_set_state(STATE_CREDITS);
    }
    if (quad_hit(g.glows[MENU_EXIT], x, y)) game_request_quit();
    if (quad_hit(g.glows[MENU_PROFILES], x, y)) {
        media_play_effect(CLICK_SOUND);
        game_set_state(STATE_PROFILES);
    }
}

void menu_start_credits() {
    Texture* picture = g.credits->texture;
    const int h = picture ? picture->height : 4096;
    quad_set_position(g.credits, 512, 768 - h / 2.0f);
    quad_show(g.credits);
    g.credits->loop = 0;
    // Whole units per second: the bottom edge reaches the bottom as the 52 s run out.
    quad_anim_move(g.credits, 90.0f, static_cast<float>((h - 768) / 52), 52.0f);
}

std::string difficulty_description(int difficulty) {
    // The numbers come from the timing the game plays with, so the screen never promises other ones.
    const DifficultyTiming timing = gameplay_difficulty_timing(difficulty);
    const long hint_seconds = static_cast<long>(timing.hint_step_us * HINT_STEPS / 1000000);
    const long skip_seconds = static_cast<long>(timing.skip_step_us * SKIP_STEPS / 1000000);
    return with_number("#TEXT_ABOUT_HINT", hint_seconds) + "\n" +
           with_number("#TEXT_ABOUT_SKIP", skip_seconds) + "\n" +
           tags_get(std::string(timing.sparks_on ? "#TEXT_ABOUT_SPARKLES" : "#TEXT_ABOUT_NO_SPARKLES"));
}

void difficulty_show() {
    quad_show(g.difficulty_frames);
    // Made on every showing: the language may have changed since the last.
    caption_set_texture(g.easy_about, widget_text(difficulty_description(1), ABOUT_FONT, ABOUT_BOX));
    caption_set_texture(g.hard_about, widget_text(difficulty_description(2), ABOUT_FONT, ABOUT_BOX));
    for (const Caption* caption : {&g.difficulty_title, &g.easy, &g.hard, &g.easy_about, &g.hard_about})
        caption_show(*caption);
}

void difficulty_hide() {
    for (Quad* quad : {g.difficulty_frames, g.casual_highlight, g.expert_highlight})
        quad_hide(quad);
    for (const Caption* caption : {&g.difficulty_title, &g.easy, &g.hard, &g.easy_about, &g.hard_about})
        caption_hide(*caption);
}

void difficulty_treat_over(float x, float y) {
    treat_over_choice(g.expert_highlight, g.hard, x, y);
    treat_over_choice(g.casual_highlight, g.easy, x, y);
}

void difficulty_treat_click(float x, float y) {
    int difficulty = 0;
    if (over_choice(g.expert_highlight, g.hard, x, y))
        difficulty = 2;
    else if (over_choice(g.casual_highlight, g.easy, x, y))
        difficulty = 1;
    if (difficulty == 0) {
        game_set_state(STATE_MENU);
        return;
    }
    game_choose_difficulty(difficulty);
}
