// Drawing one line of text, rasterised (the renderer's queue flushed), with
// the text cache cold (the line is rendered by FreeType and uploaded as two
// textures first) and warm (two tinted copies of cached textures).

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_support.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"
#include "state/assets.h"

namespace {

enum class Cache { Cold, Warm };

enum class Size { Medium, Large };

int32_t FontOf(Size size) {
  return size == Size::Large ? assets.fonts.largeFont : assets.fonts.mediumFont;
}

// The flush makes the queued drawing run before the caller reads the clock; without it a timed
// call could end with the work still waiting in the queue.
void DrawOnce(const char* utf8, int32_t font) {
  DrawTextWithFont(100, 100, utf8, MakeColour(200, 150, 250), font, 0, 0);
  ProbeFlushRenderer();
}

void BM_Text(benchmark::State& state, Cache cache, Size size, const char* utf8) {
  const int32_t font = FontOf(size);
  // Drawn once outside the timed loop, so that the first warm iteration already finds its line in
  // the cache.
  DrawOnce(utf8, font);
  double total = 0.0;
  for (auto _ : state) {
    if (cache == Cache::Cold) {
      // Emptied on every pass, since the draw before it cached this same line, and before the
      // clock starts, so the emptying is not charged to the draw.
      ProbeFlushTextCache();
    }
    const auto start = std::chrono::steady_clock::now();
    DrawOnce(utf8, font);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    // Counts only because each registration below asks for UseManualTime; otherwise the library
    // would go by its own clock, which includes the cache flush.
    state.SetIterationTime(seconds);
    total += seconds;
  }
  ReportBudgetShare(state, total);
}

}  // namespace

// Each cold case has a warm twin with the same string and size, so the two differ only by the
// cache.
BENCHMARK_CAPTURE(BM_Text, cold_latin_24px, Cache::Cold, Size::Medium, "SCORE 1234567")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Text, warm_latin_24px, Cache::Warm, Size::Medium, "SCORE 1234567")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Text, cold_japanese_24px, Cache::Cold, Size::Medium,
                  "効果音 Drossalゲーム事業部")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Text, warm_japanese_24px, Cache::Warm, Size::Medium,
                  "効果音 Drossalゲーム事業部")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Text, cold_latin_64px, Cache::Cold, Size::Large, "Skorvel")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Text, warm_latin_64px, Cache::Warm, Size::Large, "Skorvel")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
