// What the benchmark files share.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// One frame's share of a second at the game's pace.
constexpr double kFrameBudgetSeconds = static_cast<double>(kFrameNs) / 1e9;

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

// Sets the headless drivers (unless the environment names others), the
// pacing, and the working directory (the source tree, where Data/ is).
void Headless(bool unpaced);

// Runs this program again with `args` and collects what it prints; false
// unless it printed something and exited with 0.
bool SpawnSelf(const std::vector<const char*>& args, std::string& output);

// pacing_bench.cpp: the parent's table, and one measured run in a child.
constexpr const char* kPacingChildFlag = "--pacing-child";
int RunPacing(int frames);
int RunPacingChild(const char* scene, const char* pacing, int frames);
