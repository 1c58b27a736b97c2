// Text layout costs: the check a text that already fits pays, wrapping a
// dialog line, the worst case (every size down to the floor, then the cut),
// a layout asked again, and a texture asked in a box against the same
// texture asked plainly, both already cached and made anew. Headless backend: the figures are the
// engine's own work, without the GL upload.
#include "render/gl_backend.h"
#include "render/text_layout.h"
#include "render/textures.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
const TextFont FONT{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 18};
const char* const CAPTION = "Continue";
const char* const DIALOG =
    "Only your grandmother's lantern can wake the great one again. It hangs in her room, "
    "but the attic key is lost somewhere in here.";
const char* const HELP =
    "Grandmother's music box. Click the winding key to pick it up, then click the glowing "
    "keyhole to put it in. Click the key three times to wind the spring. Stuck? When the "
    "six lights glow, Skip plays the tune.";

struct Cache {
    TextureCache* cache;
    Cache() {
        gl_backend_set_headless(true);
        cache = textures_new();
    }
    ~Cache() {
        text_close_fonts();
        textures_free(cache);
    }
};

// A number never used before, for texts that must be new to every cache, in every run.
std::string fresh_number() {
    static long next = 0;
    return " " + std::to_string(next++);
}

// Each text is new (a number follows it), so the layout is worked out and not found again.
void lay_out_new(benchmark::State& state, const char* text, TextBox box) {
    Cache c;
    for (auto _ : state) {
        const std::string fresh = text + fresh_number();
        benchmark::DoNotOptimize(text_layout(fresh.c_str(), FONT, box));
    }
}

void BM_LayoutTextThatFits(benchmark::State& state) {
    lay_out_new(state, CAPTION, {200, 40});
}
BENCHMARK(BM_LayoutTextThatFits)->Unit(benchmark::kMicrosecond);

void BM_LayoutWrapsADialogLine(benchmark::State& state) {
    lay_out_new(state, DIALOG, {480, 120});
}
BENCHMARK(BM_LayoutWrapsADialogLine)->Unit(benchmark::kMicrosecond);

void BM_LayoutShrinksToTheFloorAndCuts(benchmark::State& state) {
    lay_out_new(state, HELP, {200, 60});
}
BENCHMARK(BM_LayoutShrinksToTheFloorAndCuts)->Unit(benchmark::kMicrosecond);

// The same text in the same box again: the layout is found, not worked out.
void BM_LayoutAgain(benchmark::State& state) {
    Cache c;
    for (auto _ : state)
        benchmark::DoNotOptimize(text_layout(DIALOG, FONT, {480, 120}));
}
BENCHMARK(BM_LayoutAgain)->Unit(benchmark::kMicrosecond);

// A screen asking again for a text it showed before: layout plus the cache's answer.
void BM_TextureCachedPlain(benchmark::State& state) {
    Cache c;
    for (auto _ : state)
        benchmark::DoNotOptimize(textures_gizmo_get_text(c.cache, DIALOG, TEXT_CENTRED, FONT));
}
BENCHMARK(BM_TextureCachedPlain)->Unit(benchmark::kMicrosecond);

void BM_TextureCachedInBox(benchmark::State& state) {
    Cache c;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            textures_gizmo_get_text_in_box(c.cache, DIALOG, TEXT_CENTRED, FONT, {480, 120}));
}
BENCHMARK(BM_TextureCachedInBox)->Unit(benchmark::kMicrosecond);

// A text never shown before: rendering dominates.
void BM_TextureNewPlain(benchmark::State& state) {
    Cache c;
    for (auto _ : state) {
        const std::string text = DIALOG + fresh_number();
        benchmark::DoNotOptimize(textures_gizmo_get_text(c.cache, text.c_str(), TEXT_CENTRED, FONT));
    }
}
BENCHMARK(BM_TextureNewPlain)->Unit(benchmark::kMicrosecond);

void BM_TextureNewInBox(benchmark::State& state) {
    Cache c;
    for (auto _ : state) {
        const std::string text = DIALOG + fresh_number();
        benchmark::DoNotOptimize(
            textures_gizmo_get_text_in_box(c.cache, text.c_str(), TEXT_CENTRED, FONT, {480, 120}));
    }
}
BENCHMARK(BM_TextureNewInBox)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
