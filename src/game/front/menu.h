// The screens before and around play: the distributor logo, the intro video,
// the main menu (five items over a live background location, with a welcome
// line for the current player), the scrolling credits and the difficulty
// choice that precedes a new game. Their quads are built once at start-up,
// added to the Scene hidden (the logo excepted) and then only shown, hidden
// and recoloured by the game states' enter and leave actions and the pointer
// handlers below.
//
// Threads: everything here runs on the main thread (building makes text and
// loads pictures; the enter actions and handlers change the game state).
#pragma once

#include "game/play/widgets.h"

struct Quad;

// The menu's items in the order their hot spots are tested: the left column
// from the top, then Profiles on the right.
enum MenuItem : int { MENU_PLAY, MENU_PREFERENCES, MENU_CREDITS, MENU_EXIT, MENU_PROFILES, MENU_ITEMS };

// Every quad below is owned by the Scene and lives for the whole run.
struct MenuQuads {
    Quad* logo = nullptr;               // the distributor logo, full screen
    Quad* intro = nullptr;              // the intro video, full screen
    Quad* glows[MENU_ITEMS] = {};       // each item's hot spot; pulsing, shown while hovered
    Caption welcome;                    // "Welcome, <name>!", rebuilt on every entry to the menu
    Caption captions[MENU_ITEMS];       // the items' names
    Quad* backgrounds[MENU_ITEMS] = {}; // the plates behind the names
    Quad* credits = nullptr;            // the tall credits picture that scrolls
    Quad* difficulty_frames = nullptr;  // the two framed pictures of the difficulty screen
    Caption difficulty_title;           // "choose the difficulty level"
    Caption easy;                       // casual caption; its shadow is a hot spot too
    Caption hard;                       // expert caption; its shadow is a hot spot too
    Caption easy_about;                 // under the casual caption: what casual play is like
    Caption hard_about;                 // under the expert caption: what expert play is like
    Quad* casual_highlight = nullptr;   // pulsing frame over the casual picture, shown while hovered
    Quad* expert_highlight = nullptr;   // pulsing frame over the expert picture, shown while hovered
};

// Builds every quad in draw-list order: logo, intro, glows, welcome line,
// captions, item backgrounds, credits, difficulty screen. Main thread, at start-up.
void menu_build();
MenuQuads& menu_quads();

// The menu's enter action but for the grain: music, the background location,
// the items, then the welcome line, or the profile screen when nobody plays yet.
// Main thread.
void menu_enter();
// The menu's leave action: hides glows, items, captions and the welcome line. Main thread.
void menu_leave();
// Pointer over the menu: glows follow it, then the background location sees it. Main thread.
void menu_treat_over(float x, float y);
// A click in the menu: each item's hot spot is tested on its own, in MenuItem order. Main thread.
void menu_treat_click(float x, float y);

// Starts the credits' scroll: top edge at the top, bottom edge at the bottom after 52 s.
void menu_start_credits();

// Shows the difficulty screen's frames, title and captions (the highlights wait for the pointer).
void difficulty_show();
// What a difficulty changes, as the difficulty screen says it under its
// caption, in the language in use: the hint's and the skip's recharge times
// and whether sparkles show the way (1 casual, 2 expert). Any thread.
std::string difficulty_description(int difficulty);
// Hides every quad of the difficulty screen.
void difficulty_hide();
// Pointer over the difficulty screen: a choice's highlight shows and its caption turns blue.
void difficulty_treat_over(float x, float y);
// A click on a choice stores the difficulty and starts the game; elsewhere returns to the menu.
void difficulty_treat_click(float x, float y);
