// What the wait between frames costs, and how even the frames come.
//
// Each measurement runs in a child process of its own, because the pacing is
// chosen once, when the platform starts (SKORVEL_UNPACED). A child plays one
// scene, the title or the heaviest play frame, paced or not, with no audio
// device (a music synthesizer would add CPU by the second, not by the frame,
// and so charge the paced run for its longer wall time), each pass after a
// pump as in the game's loop (the pacing waits there), and reports the
// process's CPU time per frame and the time between the ends of successive
// PresentFrame calls. The parent prints each round of both scenes and the
// ratio of paced to unpaced CPU per frame, then how late the sleep that the
// pacing waits with wakes and what one such sleep costs in CPU.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "bench/bench_support.h"
#include "bench/scenes.h"
#include "platform/platform.h"
#include "platform/sdl/pacing.h"

namespace {

// Past the first frames, in which the pacing judges the display.
constexpr int kWarmUpFrames = 90;

// The process's or the thread's CPU time.
int64_t CpuNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct PacingFigures {
  double cpuMsPerFrame = 0.0;
  double p50Ms = 0.0;
  double p99Ms = 0.0;
  double maxMs = 0.0;
  int over25 = 0;
};

bool ParseFigures(const std::string& text, PacingFigures& out) {
  return std::sscanf(text.c_str(), "%lf %lf %lf %lf %d", &out.cpuMsPerFrame, &out.p50Ms, &out.p99Ms,
                     &out.maxMs, &out.over25) == 5;
}

bool Measure(const char* scene, bool paced, int frames, PacingFigures& out) {
  const std::string framesText = std::to_string(frames);
  std::string output;
  if (!SpawnSelf({kPacingChildFlag, scene, paced ? "paced" : "unpaced", framesText.c_str()},
                 output) ||
      !ParseFigures(output, out)) {
    std::fprintf(stderr, "pacing run (%s, %s) failed\n", scene, paced ? "paced" : "unpaced");
    return false;
  }
  return true;
}

// How late the pacer's sleep wakes, and what the sleep itself costs in CPU:
// 300 sleeps to deadlines a frame apart.
void ReportWakeUpError() {
  constexpr int kSleeps = 300;
  std::vector<double> lateUs;
  const int64_t cpuStart = CpuNs(CLOCK_THREAD_CPUTIME_ID);
  int64_t deadline = MonotonicNs() + kFrameNs;
  for (int i = 0; i < kSleeps; ++i, deadline += kFrameNs) {
    SleepUntilNs(deadline);
    lateUs.push_back(static_cast<double>(MonotonicNs() - deadline) / 1e3);
  }
  const double cpuUs = static_cast<double>(CpuNs(CLOCK_THREAD_CPUTIME_ID) - cpuStart) / 1e3;
  std::sort(lateUs.begin(), lateUs.end());
  std::printf(
      "wake-up error of the frame sleep (clock_nanosleep to an absolute time), %d sleeps: "
      "median %.0f us, p99 %.0f us, max %.0f us late; CPU %.0f us a sleep\n",
      kSleeps, lateUs[kSleeps / 2], lateUs[kSleeps * 99 / 100], lateUs.back(), cpuUs / kSleeps);
}

}  // namespace

int RunPacingChild(const char* scene, const char* pacing, int frames) {
  const bool paced = std::strcmp(pacing, "paced") == 0;
  const bool play = std::strcmp(scene, "play") == 0;
  // Forced, unlike the other benchmarks: an audio device would add the
  // synthesizer's CPU to every second of the paced run.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Headless(!paced);
  if (frames < 2 || StartGame() != 0) {
    return 1;
  }
  int32_t frame = 100000;
  auto pass = [&] {
    WaitForFrame();
    if (PumpWindowEvents() != 0) {
      return false;
    }
    if (play) {
      ArrangeWorstPlay();
    } else {
      ArrangeTitle(frame++);
    }
    return RunFramePass();
  };
  for (int i = 0; i < kWarmUpFrames; ++i) {
    if (!pass()) {
      return 1;
    }
  }
  std::vector<int64_t> ends;
  ends.reserve(static_cast<size_t>(frames) + 1);
  ends.push_back(MonotonicNs());
  const int64_t cpuStart = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
  for (int i = 0; i < frames; ++i) {
    if (!pass()) {
      return 1;
    }
    ends.push_back(MonotonicNs());
  }
  const int64_t cpuNs = CpuNs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
  std::vector<double> gaps;
  for (size_t i = 1; i < ends.size(); ++i) {
    gaps.push_back(static_cast<double>(ends[i] - ends[i - 1]) / 1e6);
  }
  const int over25 =
      static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 25.0; }));
  std::sort(gaps.begin(), gaps.end());
  const auto at = [&](double share) {
    return gaps[std::min(gaps.size() - 1, static_cast<size_t>(share * gaps.size()))];
  };
  std::printf("%.4f %.3f %.3f %.3f %d\n", static_cast<double>(cpuNs) / 1e6 / frames, at(0.5),
              at(0.99), gaps.back(), over25);
  PlatformEnd();
  return 0;
}

int RunPacing(int frames) {
  // Paced and unpaced alternate, three times, so that a change in the
  // machine's other load falls on both; the medians are the figures.
  constexpr int kRounds = 3;
  const char* scenes[] = {"title", "play"};
  std::printf("%-6s %-24s %-24s %-6s %s\n", "scene", "CPU a frame, paced", "CPU a frame, unpaced",
              "ratio", "paced, present to present");
  for (const char* scene : scenes) {
    std::vector<double> pacedCpu;
    std::vector<double> unpacedCpu;
    for (int round = 0; round < kRounds; ++round) {
      PacingFigures paced;
      PacingFigures unpaced;
      if (!Measure(scene, true, frames, paced) || !Measure(scene, false, frames, unpaced)) {
        return 1;
      }
      pacedCpu.push_back(paced.cpuMsPerFrame);
      unpacedCpu.push_back(unpaced.cpuMsPerFrame);
      char intervals[128];
      std::snprintf(intervals, sizeof intervals,
                    "median %.2f ms, p99 %.2f ms, max %.2f ms, %d of %d over 25 ms", paced.p50Ms,
                    paced.p99Ms, paced.maxMs, paced.over25, frames);
      std::printf("%-6s %-24.3f %-24.3f %-6.2f %s\n", scene, paced.cpuMsPerFrame,
                  unpaced.cpuMsPerFrame, paced.cpuMsPerFrame / unpaced.cpuMsPerFrame, intervals);
    }
    std::sort(pacedCpu.begin(), pacedCpu.end());
    std::sort(unpacedCpu.begin(), unpacedCpu.end());
    const double pacedMedian = pacedCpu[kRounds / 2];
    const double unpacedMedian = unpacedCpu[kRounds / 2];
    std::printf("%-6s %-24.3f %-24.3f %-6.2f (medians)\n", scene, pacedMedian, unpacedMedian,
                pacedMedian / unpacedMedian);
  }
  ReportWakeUpError();
  return 0;
}
