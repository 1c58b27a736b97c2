// Identity: what a game calls itself and where it begins, read from its file
// "share/frostwick/common/game.txt". Each line is a key and its value in
// double quotes (the text runs to the last quote of the line, C escapes
// work), lines starting with '#' are comments:
//
//   TITLE "Glimmerhollow"      the window's title
//   MAKER "Korvo"              the save folder is <XDG data home>/<MAKER>/<GAME>
//   GAME "Mistlebrook"
//   START "locations/01_girls_bedroom/game_intro"   where a new game begins
//   ICON "gui/icon.png"        the window's icon, a picture
//   LOGO "gui/logos/distributor.png"                the logo screen's picture
//   INTRO "videos/intro.ogg"   the video after the logo
//   MENU_BACKGROUND "locations/00_menu_background/menu_background"
//                              the live location behind the main menu
//
// Paths are below share/frostwick/, as scripts write them. Every key is
// optional; the values above are the defaults. The engine reads these names
// nowhere else.
//
// Threads: read and set on the main thread at start-up; read anywhere after.
#pragma once

#include <string>

inline constexpr char IDENTITY_FILE[] = "share/frostwick/common/game.txt";

struct GameIdentity {
    std::string title = "Glimmerhollow";
    std::string maker = "Korvo";
    std::string game = "Mistlebrook";
    std::string start = "locations/01_girls_bedroom/game_intro";
    std::string icon = "gui/icon.png";
    std::string logo = "gui/logos/distributor.png";
    std::string intro = "videos/intro.ogg";
    std::string menu_background = "locations/00_menu_background/menu_background";
};

// Reads an identity file's text over the values identity holds. Every damaged
// line (an unknown or repeated key, a value not in quotes or empty, a folder
// name or path that would leave its folder) is reported with the file and its
// line ("ERROR: <file>:<line>: ..."), and changes nothing. False when any was.
bool identity_parse(const std::string& path, const std::string& text, GameIdentity& identity);
// Reads the file: a game without one keeps the defaults. False after an ERROR
// line when it cannot be read or a line is damaged.
bool identity_read(const std::string& path, GameIdentity& identity);

// The identity of the game in play; the defaults until identity_set.
const GameIdentity& identity_get();
void identity_set(const GameIdentity& identity);
// A path of the identity below share/frostwick/, as the engine opens it.
std::string identity_data_path(const std::string& path);
