// What the benchmark files share.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// One frame's share at 60 Hz.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// Adds the counter "budget": the mean time of one iteration as a fraction of
// the frame budget (0.10 is a tenth of a frame).
inline void ReportBudgetShare(benchmark::State& state, double totalSeconds) {
  if (state.iterations() == 0) {
    return;
  }
  state.counters["budget"] =
      totalSeconds / static_cast<double>(state.iterations()) / kFrameBudgetSeconds;
}

// VmRSS or VmHWM of this process in kB, from /proc/self/status; -1 if unread.
int64_t ReadStatusKb(const char* field);
