// The texts of the game held against the boxes the game draws them in: each
// text laid out with the engine's own layout, in every language the game
// ships, and a WARNING where it does not fit even at the box's floor size
// (the game then cuts it short with an ellipsis). Also the tags that a
// language file lacks.
//
// Threads: the main thread only (layout measures with the fonts).
#pragma once

#include "render/text_layout.h"

#include <functional>
#include <string>

// The tag's text (or plain text) laid out in one kind of box as the game lays
// it out; called with the language in question in use.
using TextLayoutOf = std::function<TextLayout(const std::string& text)>;

// Warns at the file and line when the text, in any language the game ships,
// does not fit its box even at the floor size. what names the text ("idea"),
// box the box ("the idea box, 700 wide and 2 lines").
void check_text_fits(const std::string& file, int line, const char* what, const std::string& tag,
                     const char* box, const TextLayoutOf& lay_out);
// Warns at each tag of common/tags.txt (on its line there) that a language
// file beside it lacks: that language's players read the tag in tags.txt's.
void check_language_files();
