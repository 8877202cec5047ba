// The benchmark program. With no option of its own it runs the Google
// Benchmark suite over the real SDL layer, headless. Its own options:
//
//   --startup[=N]   spawns this program N times (default 10) in the child mode
//                   below and reports the time from spawning to the first
//                   presented frame: exec, loading the libraries, starting
//                   SDL, loading every font, picture and sound, starting the
//                   title tune, and one whole title frame.
//   --memory        plays a few thousand frames of every screen and reports
//                   the resident memory after each lap, to show it stays flat.
//   --pacing[=N]    CPU per frame paced and unpaced, on the title and in play,
//                   and the time between presents, over N frames (default
//                   600); see pacing_bench.cpp.
//
// Headless: the dummy video and audio drivers unless the environment names
// others. The working directory becomes the source tree, where Data/ is.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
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

constexpr const char* kChildFlag = "--startup-child";

// Paced like the real game: the first present is held to 16.7 ms after the
// platform started only if loading took less than that.
int RunStartupChild() {
  Headless(false);
  if (StartGame() != 0 || !RunFramePass()) {
    return 1;
  }
  const int64_t presented = MonotonicNs();
  std::printf("%lld\n", static_cast<long long>(presented));
  std::fflush(stdout);
  PlatformEnd();
  return 0;
}

// Nanoseconds from just before fork to the child's first present, or -1.
int64_t SpawnOnce() {
  const int64_t start = MonotonicNs();
  std::string output;
  if (!SpawnSelf({kChildFlag}, output)) {
    return -1;
  }
  return std::strtoll(output.c_str(), nullptr, 10) - start;
}

int RunStartup(int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const int64_t ns = SpawnOnce();
    if (ns < 0) {
      std::fprintf(stderr, "start-up run %d failed\n", i + 1);
      return 1;
    }
    ms.push_back(static_cast<double>(ns) / 1e6);
  }
  const double first = ms.front();
  std::sort(ms.begin(), ms.end());
  std::printf(
      "start-up to first presented frame, %d runs: first %.1f ms, min %.1f ms, "
      "median %.1f ms, max %.1f ms\n",
      runs, first, ms.front(), ms[ms.size() / 2], ms.back());
  return 0;
}

// Laps of every screen; resident memory after each. Unpaced, so a lap of
// 2400 frames (40 s of play) takes a second or two.
int RunMemory() {
  Headless(true);
  if (StartGame() != 0) {
    return 1;
  }
  std::printf("after start-up: VmRSS %lld kB\n", static_cast<long long>(ReadStatusKb("VmRSS")));
  constexpr int kLaps = 5;
  constexpr int kFramesPerScreen = 600;
  int32_t frame = 100000;
  for (int lap = 1; lap <= kLaps; ++lap) {
    for (int i = 0; i < kFramesPerScreen; ++i) {
      ArrangeTitle(frame++);
      RunFramePass();
    }
    for (int i = 0; i < kFramesPerScreen; ++i) {
      ArrangeSetup(frame++);
      RunFramePass();
    }
    for (int i = 0; i < kFramesPerScreen; ++i) {
      ArrangeWorstPlay(frame++);
      RunFramePass();
    }
    for (int i = 0; i < kFramesPerScreen; ++i) {
      ArrangeEnding(frame++);
      RunFramePass();
    }
    std::printf("lap %d (%d frames): VmRSS %lld kB, VmHWM %lld kB\n", lap,
                lap * 4 * kFramesPerScreen, static_cast<long long>(ReadStatusKb("VmRSS")),
                static_cast<long long>(ReadStatusKb("VmHWM")));
  }
  PlatformEnd();
  return 0;
}

}  // namespace

void Headless(bool unpaced) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (unpaced) {
    setenv("SKORVEL_UNPACED", "1", 1);
  } else {
    unsetenv("SKORVEL_UNPACED");
  }
  if (chdir(SKORVEL_SOURCE_DIR) != 0) {
    std::fprintf(stderr, "cannot enter %s: %s\n", SKORVEL_SOURCE_DIR, std::strerror(errno));
  }
}

bool SpawnSelf(const std::vector<const char*>& args, std::string& output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return false;
  }
  // Built before the fork: the child only execs.
  std::vector<char*> argv;
  char self[] = "/proc/self/exe";
  argv.push_back(self);
  for (const char* arg : args) {
    argv.push_back(const_cast<char*>(arg));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execv(self, argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return false;
  }
  output.clear();
  char buffer[256];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    output.append(buffer, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !output.empty();
}

int64_t ReadStatusKb(const char* field) {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) {
    return -1;
  }
  char line[256];
  const size_t length = std::strlen(field);
  int64_t value = -1;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      value = std::strtoll(line + length + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(file);
  return value;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kChildFlag) == 0) {
      return RunStartupChild();
    }
    if (std::strncmp(argv[i], "--startup", 9) == 0) {
      const int runs = argv[i][9] == '=' ? std::atoi(argv[i] + 10) : 10;
      return RunStartup(runs > 0 ? runs : 10);
    }
    if (std::strcmp(argv[i], "--memory") == 0) {
      return RunMemory();
    }
    if (std::strcmp(argv[i], kPacingChildFlag) == 0 && i + 3 < argc) {
      return RunPacingChild(argv[i + 1], argv[i + 2], std::atoi(argv[i + 3]));
    }
    if (std::strncmp(argv[i], "--pacing", 8) == 0) {
      const int frames = argv[i][8] == '=' ? std::atoi(argv[i] + 9) : 600;
      return RunPacing(frames > 1 ? frames : 600);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  Headless(true);
  if (StartGame() != 0) {
    std::fprintf(stderr, "the platform did not start\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PlatformEnd();
  return 0;
}
