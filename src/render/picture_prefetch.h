// Picture prefetch: at start-up, worker threads decode the pictures the game
// is known to load first (its interface folder), while the main thread opens
// the window and the media system and builds the screens. A load of a listed
// picture takes the decoded bytes instead of decoding again, waiting if a
// worker is decoding it right now; a listed picture no worker has reached yet
// is decoded by the one who asks, and the workers skip it.
//
// Threads: start and finish on the main thread; take from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every picture file (.png, .jpg) in the folder and, when deep, its subfolders;
// none when the folder cannot be read.
std::vector<std::string> picture_prefetch_list(const std::string& folder, bool deep);
// Starts up to `workers` threads decoding the pictures in order. A prefetch
// already running is finished first.
void picture_prefetch_start(std::vector<std::string> paths, int workers);
// The decoded bytes of a listed picture: true with the bytes moved out, or
// false when the path is not listed, not reached yet or did not decode (the
// caller then decodes it itself, and reports what it must). Any thread.
bool picture_prefetch_take(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
// Stops the workers after the picture each is decoding, joins them and frees
// what was decoded and never taken. Safe when nothing was started.
void picture_prefetch_finish();
