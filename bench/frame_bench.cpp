// Whole frames through the real frame loop and the real SDL layer: the time of
// one RunFramePass, from sampling input to the present, and that time as a
// share of the 16.7 ms a frame has at 60 Hz.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/frame_loop.h"
#include "bench/bench_support.h"
#include "bench/scenes.h"

namespace {

// Arranging is not timed: only the pass is, by hand.
template <typename Arrange>
void TimeFrames(benchmark::State& state, Arrange arrange) {
  double total = 0.0;
  for (auto _ : state) {
    arrange();
    const auto start = std::chrono::steady_clock::now();
    const bool ran = RunFramePass();
    const auto end = std::chrono::steady_clock::now();
    if (!ran) {
      state.SkipWithError("the frame loop asked to stop");
      return;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  ReportBudgetShare(state, total);
}

void BM_PlayFrameWorstCase(benchmark::State& state) {
  TimeFrames(state, [] { ArrangeWorstPlay(); });
}

void BM_TitleFrame(benchmark::State& state) {
  TimeFrames(state, [] { ArrangeTitle(); });
}

void BM_SetupFrame(benchmark::State& state) {
  TimeFrames(state, [] { ArrangeSetup(); });
}

void BM_EndingFrame(benchmark::State& state) {
  TimeFrames(state, [] { ArrangeEnding(); });
}

}  // namespace

BENCHMARK(BM_PlayFrameWorstCase)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndingFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
