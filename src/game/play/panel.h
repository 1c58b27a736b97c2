// The gameplay panel: the strip of controls over the bottom of a location and
// the widgets around it — the menu button with the diary book, the hint button
// with its nine charge segments and the owl, the inventory strip with six
// slots and scroll arrows, the hidden-object list background, the minigame
// strip with its six skip lights and its Skip and Help captions, the video
// frame with its Skip panel, the in-game menu, and the idea and new-task
// notices. Which are shown is the panel mode, chosen by the location's script.
// The panel gets every click and pointer move of the gameplay first, and only
// while the game is in the gameplay state (the main menu's live background
// passes its hover through the gameplay too).
//
// Threads: clicks and moves on the main thread; set_mode, the inventory
// refresh and the notices also from script threads; the hint and skip
// threads (game/hints.h) change the segments and lights. Mode changes, hover,
// clicks and the strip's state are serialised by the panel lock, which is
// never held across a call out of the panel or a wait for the main thread.
#pragma once

#include "game/play/widgets.h"

struct Quad;
struct ParticleSystem;
struct InventoryItem;

enum PanelMode : int {
    MODE_NONE = 0,
    MODE_INVENTORY = 1,
    MODE_HIDDEN_OBJECTS = 2,
    MODE_MINIGAME = 3,
    MODE_VIDEO = 4,
};

inline constexpr int PANEL_SLOTS = 6;
inline constexpr int PANEL_LIST_ENTRIES = 16;

// Builds every element (hidden, in the Scene, in the panel's order) and
// starts the hint and skip threads. Main thread, inside gameplay_init.
void gui_init();
// Stops and joins every panel thread (hint, skip, notices, glow); each wakes
// from its sleep at once. Later calls into the panel do nothing until the
// next gui_init. Main thread, at exit; a second call does nothing.
void gui_free();

// Leaves the current mode, stores the new one, returns the gameplay to
// GP_PLAY and enters the new mode. Modes outside 0..4 are ignored. Any thread.
void gameplay_set_mode(int mode);
int gameplay_get_mode();
// Entering the gameplay: the scroll back to the start and the mode's main elements.
void gameplay_gui_show();
// Shows the current mode's elements again without leaving it (the gameplay
// comes back from Preferences): the charges and the skip stay as they are.
void gui_show_mode();
// Leaving the gameplay: every element hidden, the menu closed, the owl's
// sparkle stopped, the diary book's frames reset.
void gui_hide_all();
// 1 when the panel took the click or the move; 0 outside the gameplay state.
// Over a modal screen (the gameplay state is not play) only the in-game menu
// and the menu button answer; every other click is left to the screen. Main thread.
int gui_handle_click(float x, float y);
int gui_handle_over(float x, float y);
// An item's title laid out in the box of the name that shows above its slot. Main thread.
TextLayout gui_item_name_layout(const std::string& title);
// The slot whose item's name shows above the strip (the pointer rests on it), or -1.
int gui_named_slot();

void gui_open_menu();
void gui_close_menu();
bool gui_menu_open();
// Redraws the six slots from the inventory (labels "×%d" and "%d/%d"). Any thread.
void gui_refresh_inventory();
// Puts the strip in its lowered place (after a location load). Main thread.
void gui_lower_inventory();

// The quads other gameplay modules fill: the hidden-object list (16 entries
// of shadow, face and stroke) and what the hints and notices animate.
struct PanelListEntry {
    Quad* shadow = nullptr;
    Quad* face = nullptr;
    Quad* stroke = nullptr;
};
PanelListEntry gui_list_entry(int index);
struct PanelNoticeQuads {
    Quad* hint_segments[10] = {}; // [0] the base "hint_0", [1..9] the segments
    Quad* skip_lights[6] = {};    // light i = 0..5 ("light-1" .. "light-6")
    ParticleSystem* owl_sparkle = nullptr;
    Quad* idea_box = nullptr;
    Quad* idea_shadow = nullptr;
    Quad* idea_face = nullptr;
    Quad* task_shadow = nullptr;
    Quad* task_face = nullptr;
    Quad* diary_glow = nullptr;
};
const PanelNoticeQuads& gui_notice_quads();
// The idea box's size; its text is written in its middle.
constexpr int GUI_IDEA_BOX_WIDTH = 1024, GUI_IDEA_BOX_HEIGHT = 128;

// Puts the idea box over the minigame strip in mode 3 and back under the
// panel in the other modes, before an idea is shown. Any thread.
void gui_place_idea_for_mode();

// Every element of the panel, owned by the Scene (tests, screenshots).
struct PanelSlot {
    Quad* backtile = nullptr;
    Quad* picture = nullptr; // the item's picture, none for an empty slot
    Caption label;           // "×%d" or "%d/%d"; no texture when there is nothing to count
};
struct PanelQuads {
    Quad* bottom = nullptr;          // the bottom background
    Quad* strip = nullptr;           // the inventory strip
    Quad* list_background = nullptr; // behind the hidden-object list
    Caption inventory_caption;
    Quad* menu_background = nullptr;
    Quad* hint_background = nullptr;
    Quad* menu_label = nullptr; // the blank plate of the menu button; menu_caption is written on it
    Quad* owl = nullptr;
    Quad* hint_label = nullptr;
    Quad* menu_highlight = nullptr;
    Quad* hint_highlight = nullptr;
    Quad* dimmer = nullptr;     // darkens the game under the in-game menu
    Quad* menu_panel = nullptr; // the in-game menu's plate
    Caption menu_captions[3];   // Continue, Preferences, Save and Exit
    Caption idea_text;
    Caption task_line;
    PanelSlot slots[PANEL_SLOTS];
    PanelListEntry list[PANEL_LIST_ENTRIES];
    Quad* video_frame = nullptr;
    Quad* skip_panel = nullptr;
    Caption video_skip;
    Quad* minigame_strip = nullptr;
    Quad* diary_frames[6] = {}; // frame i = 0..5 is "gui/diary_<i + 1>.png"; frame 0 is the closed book
    Caption minigame_skip;
    Caption help;
    Quad* left_arrow = nullptr;
    Quad* left_highlight = nullptr;
    Quad* right_arrow = nullptr; // mirrored left to right
    Quad* right_highlight = nullptr;
    Caption menu_caption; // "Menu" on the menu button's plate, shown with the buttons
    Caption hint_caption; // "Hint" on the hint button's plate
    Caption item_name;    // the name of the item whose slot the pointer rests on, above that slot
};
const PanelQuads& gui_quads();

// The strip's state (tests): raised, scroll offset (0 or negative), items the
// player has, and the item shown in a slot (none for an empty one).
bool gui_inventory_raised();
int gui_inventory_offset();
int gui_item_count();
const InventoryItem* gui_slot_item(int slot);
