// Text textures rendered with SDL_ttf.
#include "render/text.h"

#include "core/check.h"
#include "core/requests.h"
#include "render/textures.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// ":text:%d:%512s": the size and the text, padded on the left to 512 characters.
std::string text_key(unsigned size, const char* text) {
    std::string key = ":text:" + std::to_string(size) + ":";
    size_t length = std::strlen(text);
    if (length < 512) key.append(512 - length, ' ');
    key.append(text);
    return key;
}

std::vector<std::string> split_lines(const char* text) {
    std::vector<std::string> lines;
    if (!*text) return lines;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            lines.emplace_back(start, p);
            if (*p == '\0') break;
            start = p + 1;
        }
    }
    return lines;
}

struct RenderedLine {
    SDL_Surface* surface = nullptr; // none for an empty line, which still takes its line skip,
                                    // so a blank line between paragraphs shows as one
    int width = 0;
};
} // namespace

Texture* textures_gizmo_get_text(TextureCache* cache, const char* text, int align) {
    ENGINE_CHECK(cache != nullptr, "textures_gizmo_get_text", "textures");
    ENGINE_CHECK(text != nullptr, "textures_gizmo_get_text", "textures");

    std::string key;
    std::vector<RenderedLine> lines;
    int line_skip = 0;
    {
        std::lock_guard<std::mutex> hold(cache->font_lock);
        if (!cache->font) return nullptr;
        key = text_key(cache->font_size, text);
        if (Texture* cached = textures_find(cache, key)) return cached;
        line_skip = TTF_FontLineSkip(cache->font);
        for (const std::string& line : split_lines(text)) {
            RenderedLine rendered;
            if (!line.empty())
                rendered.surface = TTF_RenderUTF8_Blended(cache->font, line.c_str(), {255, 255, 255, 255});
            if (rendered.surface) rendered.width = rendered.surface->w;
            lines.push_back(rendered);
        }
    }

    int width = 0;
    for (const RenderedLine& line : lines)
        width = std::max(width, line.width);
    int height = static_cast<int>(lines.size()) * line_skip;
    if (width < 1 || height < 1) {
        for (RenderedLine& line : lines)
            SDL_FreeSurface(line.surface);
        return nullptr;
    }

    // White glyphs over transparent black: every byte of a pixel is its coverage.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* surface = lines[i].surface;
        if (!surface) continue;
        int x0 = align == TEXT_CENTRED ? width / 2 - surface->w / 2
                 : align == TEXT_RIGHT ? width - surface->w
                                       : 0;
        int y0 = static_cast<int>(i) * line_skip;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!argb) continue;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h && y0 + y < height; ++y) {
            const uint8_t* src = static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch;
            for (int x = 0; x < argb->w && x0 + x < width; ++x) {
                if (x0 + x < 0) continue;
                uint8_t coverage = src[x * 4 + 3];
                uint8_t* dst = &rgba[(static_cast<size_t>(y0 + y) * width + x0 + x) * 4];
                uint8_t value = std::max(dst[3], coverage);
                dst[0] = dst[1] = dst[2] = dst[3] = value;
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    }
    return textures_add_generated(cache, key, std::move(rgba), width, height, 0);
}

void main_request_text(Texture** destination, const char* text) {
    if (!destination || !text) return;
    // A job that did not run by the time the request gives up never runs, so
    // the destination is written only while its owner still waits.
    main_request_run([destination, copy = std::string(text)] {
        *destination = textures_gizmo_get_text(textures_cache(), copy.c_str(), TEXT_CENTRED);
    });
}
