// The game's identity file for glimmer-check, when the game has one: read
// with the engine's reader (its damaged lines are ERROR lines), then each name
// it gives or leaves at its default held against the
// tree: the start and the menu's locations and the logo must exist (the game
// stops or shows nothing without them), a missing intro video or an icon the
// file names itself is a WARNING.
#pragma once

class PictureCheck;

void check_identity(PictureCheck& pictures);
