// The benchmark program. With no option of its own it runs the Google
// Benchmark suite over the real SDL layer, headless. Its own options:
//
//   --startup[=N]   spawns this program N times (default 10) in the child mode
//                   below and reports the time from spawning to the first
//                   presented frame: exec, loading the libraries, starting
//                   SDL, loading every font, picture and sound, asking for the
//                   title tune, and one whole title frame. Beside it, the same
//                   for a bare SDL2 program that starts the same libraries
//                   and presents one empty frame; then, for the game, when
//                   the title tune starts sounding, and the resident memory
//                   of each a second later. Once with each soundfont
//                   installed of TimGM6mb and FluidR3, and once without any.
//   --tune-changes  with each soundfont, every tune started twice on the
//                   title screen, paced: the longest the synthesizer took in
//                   one audio callback at a tune's first and at its later
//                   starts, against the callback's period.
//   --memory        plays a few thousand frames of every screen and reports
//                   the resident memory after each lap, to show it stays flat.
//   --pacing[=N]    CPU per frame paced and unpaced, on the title and in play,
//                   and the time between presents, over N frames (default
//                   600); see pacing_bench.cpp.
//
// Headless: the dummy video and audio drivers unless the environment names
// others. The working directory becomes the source tree, where Data/ is.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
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
#include "platform/sdl/sdl_probe.h"

namespace {

constexpr const char* kChildFlag = "--startup-child";
constexpr const char* kBareChildFlag = "--startup-bare-child";
constexpr const char* kTuneChildFlag = "--tune-changes-child";

constexpr const char* kSoundFonts[][2] = {
    {"no soundfont", "/nonexistent.sf2"},
    {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2"},
    {"FluidR3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"},
};

bool Installed(const char* path) {
  return access(path, R_OK) == 0 || std::strcmp(path, kSoundFonts[0][1]) == 0;
}

// One pass as the game's loop runs it: the frame's wait, the pump, then the
// pass.
bool PacedPass() { return WaitForFrame() == 0 && PumpWindowEvents() == 0 && RunFramePass(); }

// Resident memory a second after `from`, running paced frames when `game`.
int64_t SettledRssKb(bool game) {
  const int64_t until = MonotonicNs() + 1000000000;
  while (MonotonicNs() < until) {
    if (game) {
      PacedPass();
    } else {
      SDL_Delay(10);
    }
  }
  return ReadStatusKb("VmRSS");
}

// Paced like the real game, where the first pass begins at once and
// presents as soon as it is drawn. Prints the first present, when the title
// tune began to sound (0 if it did not within 3 s) and the resident memory a
// second later.
int RunStartupChild() {
  Headless(false);
  if (StartGame() != 0 || !PacedPass()) {
    return 1;
  }
  const int64_t presented = MonotonicNs();
  int64_t sounding = 0;
  while (MonotonicNs() - presented < 3000000000 && PacedPass()) {
    if (ProbeSoundFont()[0] != '\0' && ProbeMusicWaiting() == 0 && ProbeMusicPlaying() == 1) {
      sounding = MonotonicNs();
      break;
    }
  }
  const int64_t rss = SettledRssKb(true);
  std::printf("%lld %lld %lld\n", static_cast<long long>(presented),
              static_cast<long long>(sounding), static_cast<long long>(rss));
  std::fflush(stdout);
  PlatformEnd();
  return 0;
}

// The least a program with these libraries does before its first picture.
int RunBareChild() {
  Headless(false);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) return 1;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  TTF_Init();
  Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kScreenWidth, kScreenHeight, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) return 1;
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const int64_t presented = MonotonicNs();
  const int64_t rss = SettledRssKb(false);
  std::printf("%lld 0 %lld\n", static_cast<long long>(presented), static_cast<long long>(rss));
  std::fflush(stdout);
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}

struct StartupRun {
  double presentMs = 0;
  double soundingMs = 0;  // after the first present
  double rssMb = 0;
};

bool SpawnStartup(const char* flag, StartupRun& run) {
  const int64_t start = MonotonicNs();
  std::string output;
  if (!SpawnSelf({flag}, output)) {
    return false;
  }
  long long presented = 0, sounding = 0, rss = 0;
  if (std::sscanf(output.c_str(), "%lld %lld %lld", &presented, &sounding, &rss) != 3) {
    return false;
  }
  run.presentMs = static_cast<double>(presented - start) / 1e6;
  run.soundingMs = sounding > 0 ? static_cast<double>(sounding - presented) / 1e6 : -1.0;
  run.rssMb = static_cast<double>(rss) / 1024.0;
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int RunStartup(int runs) {
  for (const auto& [name, path] : kSoundFonts) {
    if (!Installed(path)) {
      std::printf("%s: not installed\n", name);
      continue;
    }
    setenv("SDL_SOUNDFONTS", path, 1);
    std::vector<double> game, bare, sounding, gameRss, bareRss;
    // Alternating, so that a change in the machine's load weighs on both.
    for (int i = 0; i < runs; ++i) {
      StartupRun g, b;
      if (!SpawnStartup(kChildFlag, g) || !SpawnStartup(kBareChildFlag, b)) {
        std::fprintf(stderr, "start-up run %d failed\n", i + 1);
        return 1;
      }
      game.push_back(g.presentMs);
      sounding.push_back(g.soundingMs);
      gameRss.push_back(g.rssMb);
      bare.push_back(b.presentMs);
      bareRss.push_back(b.rssMb);
    }
    const double worstSounding = *std::max_element(sounding.begin(), sounding.end());
    const bool allSounded = *std::min_element(sounding.begin(), sounding.end()) >= 0;
    std::printf(
        "%s, %d runs each: first present median %.1f ms (min %.1f, max %.1f), bare SDL2 "
        "program median %.1f ms (min %.1f, max %.1f): %.2f x\n",
        name, runs, Median(game), *std::min_element(game.begin(), game.end()),
        *std::max_element(game.begin(), game.end()), Median(bare),
        *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()),
        Median(game) / Median(bare));
    if (allSounded) {
      std::printf("  title tune sounding after the first present: median %.0f ms, worst %.0f ms\n",
                  Median(sounding), worstSounding);
    } else {
      std::printf("  title tune sounding after the first present: not within 3 s in some runs\n");
    }
    std::printf("  resident memory a second later: game median %.1f MB, bare median %.1f MB\n",
                Median(gameRss), Median(bareRss));
  }
  unsetenv("SDL_SOUNDFONTS");
  return 0;
}

// Every tune twice, half a second each, on the paced title screen. Prints
// the longest render at first starts and at later ones, in microseconds.
int RunTuneChild() {
  Headless(false);
  if (StartGame() != 0) return 1;
  const int64_t begun = MonotonicNs();
  while (ProbeSoundFont()[0] == '\0' && MonotonicNs() - begun < 5000000000) PacedPass();
  if (ProbeSoundFont()[0] == '\0') return 1;
  const char* const tunes[] = {"Data/Sound/fantasy01.mid", "Data/Sound/fantasy04.mid",
                               "Data/Sound/up01.mid",      "Data/Sound/A.mid",
                               "Data/Sound/A'.mid",        "Data/Sound/orc02.mid"};
  uint64_t longest[2] = {0, 0};
  for (int round = 0; round < 2; ++round) {
    for (const char* tune : tunes) {
      ProbeLongestMusicRenderNs();
      PlayMusicFile(tune, kMusicLoop);
      const int64_t from = MonotonicNs();
      while (MonotonicNs() - from < 500000000) PacedPass();
      longest[round] = std::max(longest[round], ProbeLongestMusicRenderNs());
    }
  }
  std::printf("%llu %llu\n", static_cast<unsigned long long>(longest[0] / 1000),
              static_cast<unsigned long long>(longest[1] / 1000));
  std::fflush(stdout);
  PlatformEnd();
  return 0;
}

int RunTuneChanges() {
  // The mixer's buffer: 1024 frames at 44.1 kHz.
  const double periodMs = 1024.0 / 44.1;
  for (const auto& [name, path] : kSoundFonts) {
    if (!Installed(path) || path == kSoundFonts[0][1]) continue;
    setenv("SDL_SOUNDFONTS", path, 1);
    std::string output;
    unsigned long long first = 0, again = 0;
    if (!SpawnSelf({kTuneChildFlag}, output) ||
        std::sscanf(output.c_str(), "%llu %llu", &first, &again) != 2) {
      std::fprintf(stderr, "%s: the tune changes did not run\n", name);
      return 1;
    }
    std::printf(
        "%s: longest music render in one audio callback: %.2f ms at a tune's first start, "
        "%.2f ms at later starts (the callback's period %.1f ms, half of it %.1f ms)\n",
        name, static_cast<double>(first) / 1000.0, static_cast<double>(again) / 1000.0, periodMs,
        periodMs / 2);
  }
  unsetenv("SDL_SOUNDFONTS");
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
    if (std::strcmp(argv[i], kBareChildFlag) == 0) {
      return RunBareChild();
    }
    if (std::strcmp(argv[i], kTuneChildFlag) == 0) {
      return RunTuneChild();
    }
    if (std::strcmp(argv[i], "--tune-changes") == 0) {
      return RunTuneChanges();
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
