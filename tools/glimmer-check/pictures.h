// Pictures for glimmer-check: decodes the pictures the data names, many at
// once, and keeps them in the texture cache, so the engine's loaders find
// them there. A picture that cannot be decoded is one the game would stop
// at ("ERROR: <path> not found."); the checker remembers it and caches a
// one-pixel stand-in, so a load goes on past it and every missing picture of
// a file is found, not only the first.
//
// Threads: the main thread; decoding runs on worker threads it joins.
#pragma once

#include <set>
#include <string>
#include <vector>

struct TextureCache;

class PictureCheck {
public:
    explicit PictureCheck(TextureCache* cache) : cache_(cache) {}
    // Decodes those of the paths not seen before, in parallel.
    void prepare(const std::vector<std::string>& paths);
    // True when the picture can be decoded (decoding it now if it was not prepared).
    bool exists(const std::string& path);

private:
    TextureCache* cache_;
    std::set<std::string> missing_; // paths that cannot be decoded; a stand-in is cached
};
