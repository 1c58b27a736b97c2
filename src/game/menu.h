// The screens before play: the distributor logo, the intro video and the
// scrolling credits. Their quads are built once at start-up, added to the
// Scene hidden (the logo excepted) and shown by the game states.
#pragma once

struct Quad;

struct MenuQuads {
    Quad* logo = nullptr;    // the distributor logo, full screen
    Quad* intro = nullptr;   // the intro video, full screen
    Quad* credits = nullptr; // the tall credits picture that scrolls
};

// Builds the quads. Main thread, at start-up.
void menu_build();
MenuQuads& menu_quads();
// Starts the credits' scroll: top edge at the top, bottom edge at the bottom after 52 s.
void menu_start_credits();
