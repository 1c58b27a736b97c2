// Text textures rendered with SDL_ttf.
#include "render/text.h"

#include "core/check.h"
#include "core/requests.h"
#include "core/startup_clock.h"
#include "render/textures.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {
// Open fonts by file and size. Each holds a reference on the TrueType
// library, so the texture cache may stop and start it meanwhile.
struct Fonts {
    std::mutex lock;                                            // guards open
    std::map<std::pair<std::string, unsigned>, TTF_Font*> open; // (path, size) → font, or none if it failed
} g_fonts;

// The font at that size, opened on first use; none when the file cannot be read.
TTF_Font* font_for(const TextFont& font) {
    const unsigned size = font.size % 256;
    std::lock_guard<std::mutex> hold(g_fonts.lock);
    auto found = g_fonts.open.find({font.path, size});
    if (found != g_fonts.open.end()) return found->second;
    const StartupTimer timer(StartupPhase::TEXT);
    TTF_Font* opened = nullptr;
    if (TTF_Init() == 0) {
        opened = TTF_OpenFont(font.path.c_str(), static_cast<int>(size));
        if (!opened) TTF_Quit();
    }
    // A font that cannot be opened is remembered too, so it is not tried every frame.
    g_fonts.open[{font.path, size}] = opened;
    return opened;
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

// Glyphs that a font file maps but draws nothing for (a blank "ß" in a
// handwriting font), found once per file and character.
struct InkCache {
    std::mutex lock;                                          // guards has_ink
    std::map<std::pair<std::string, uint32_t>, bool> has_ink; // (font path, character) → draws something
} g_ink;

bool draws_ink(TTF_Font* ttf, const std::string& path, uint32_t character) {
    {
        std::lock_guard<std::mutex> hold(g_ink.lock);
        if (auto found = g_ink.has_ink.find({path, character}); found != g_ink.has_ink.end())
            return found->second;
    }
    bool ink = false;
    if (TTF_GlyphIsProvided32(ttf, character)) {
        if (SDL_Surface* glyph = TTF_RenderGlyph32_Blended(ttf, character, {255, 255, 255, 255})) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(glyph);
            if (rgba) {
                SDL_LockSurface(rgba);
                for (int y = 0; y < rgba->h && !ink; ++y) {
                    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
                    for (int x = 0; x < rgba->w && !ink; ++x)
                        ink = row[x * 4 + 3] != 0;
                }
                SDL_UnlockSurface(rgba);
                SDL_FreeSurface(rgba);
            }
        }
    }
    std::lock_guard<std::mutex> hold(g_ink.lock);
    g_ink.has_ink[{path, character}] = ink;
    return ink;
}

// The next character of a UTF-8 text, moving p past it; 0 for a broken
// sequence, which is no letter a font could be asked for.
uint32_t next_character(const unsigned char*& p) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    const int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    uint32_t character = lead & (0x3f >> more);
    for (int i = 0; i < more; ++i) {
        if ((*p & 0xc0) != 0x80) return 0;
        character = character << 6 | (*p++ & 0x3f);
    }
    return more ? character : 0;
}

struct RenderedLine {
    SDL_Surface* surface = nullptr; // none for an empty line, which still takes its line skip,
                                    // so a blank line between paragraphs shows as one
    int width = 0;
};
} // namespace

std::string text_key(const char* text, const TextFont& font) {
    return ":text:" + font.path + ":" + std::to_string(font.size % 256) + ":" + text;
}

namespace {
// The text's RGBA bytes and size; empty when the font cannot be opened or
// there is nothing to draw.
std::vector<uint8_t> render_text(const std::string& text, int align, const TextFont& font, int& width,
                                 int& height) {
    TTF_Font* ttf = font_for(font);
    if (!ttf) return {};
    std::vector<RenderedLine> lines;
    const int line_skip = TTF_FontLineSkip(ttf);
    for (const std::string& line : split_lines(text.c_str())) {
        RenderedLine rendered;
        if (!line.empty()) rendered.surface = TTF_RenderUTF8_Blended(ttf, line.c_str(), {255, 255, 255, 255});
        if (rendered.surface) rendered.width = rendered.surface->w;
        lines.push_back(rendered);
    }

    width = 0;
    for (const RenderedLine& line : lines)
        width = std::max(width, line.width);
    height = static_cast<int>(lines.size()) * line_skip;
    if (width < 1 || height < 1) {
        for (RenderedLine& line : lines)
            SDL_FreeSurface(line.surface);
        return {};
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
    return rgba;
}
} // namespace

Texture* textures_gizmo_get_text(TextureCache* cache, const char* text, int align, const TextFont& font) {
    ENGINE_CHECK(cache != nullptr, "textures_gizmo_get_text", "textures");
    ENGINE_CHECK(text != nullptr, "textures_gizmo_get_text", "textures");

    const std::string key = text_key(text, font);
    if (Texture* cached = textures_find(cache, key)) return cached;
    const StartupTimer timer(StartupPhase::TEXT);
    int width = 0, height = 0;
    std::vector<uint8_t> rgba = render_text(text, align, font, width, height);
    if (rgba.empty()) return nullptr;
    // A lost GL context has the text rendered again rather than its bytes kept.
    auto remake = [text = std::string(text), align, font] {
        int w = 0, h = 0;
        return render_text(text, align, font, w, h);
    };
    return textures_add_generated(cache, key, std::move(rgba), width, height, 0, remake);
}

void main_request_text(Texture** destination, const char* text, const TextFont& font, int align) {
    if (!destination || !text) return;
    // A job that did not run by the time the request gives up never runs, so
    // the destination is written only while its owner still waits.
    main_request_run([destination, copy = std::string(text), font, align] {
        *destination = textures_gizmo_get_text(textures_cache(), copy.c_str(), align, font);
    });
}

TextFont text_font_that_draws(const TextFont& font, const char* text) {
    TTF_Font* ttf = text ? font_for(font) : nullptr;
    if (!ttf) return font;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const uint32_t character = next_character(p);
        if (character > ' ' && !draws_ink(ttf, font.path, character)) return {FONT_CAPTIONS, font.size};
    }
    return font;
}

TTF_Font* text_open_font(const TextFont& font) {
    return font_for(font);
}

void text_close_fonts() {
    std::lock_guard<std::mutex> hold(g_fonts.lock);
    for (auto& [key, font] : g_fonts.open) {
        if (!font) continue;
        TTF_CloseFont(font);
        TTF_Quit();
    }
    g_fonts.open.clear();
}
