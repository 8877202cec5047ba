// The real program, headless, played by a random player for a long time while
// its resident memory and live textures are watched.
//
//   skorvel-soak [FRAMES] [--unpaced]
//
// FRAMES defaults to 36000 (ten minutes at 60 frames a second, paced by the
// platform as in play). --unpaced switches pacing off so that a short run takes
// seconds. SKORVEL_LONG=1 overrides both: the full ten minutes, paced.
//
// Passes (exit 0) when resident memory grows by less than 1 MB from the first
// minute (or the first sixth of a shorter run, and never before the first
// switch to full screen) to the end, when the live textures stay bounded, in
// particular right after window-mode changes, and when the player really
// played games. Run from the repository root, where Data/ is; the dummy video
// and audio drivers are used unless others are set.

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"
#include "screens/common.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/soak/random_player.h"

namespace {

constexpr int32_t kMinuteFrames = 60 * kFramesPerSecond;
constexpr int32_t kFullFrames = 10 * kMinuteFrames;
constexpr int64_t kAllowedGrowthKb = 1024;
// The platform caches at most 512 texts of two textures each; ten pictures
// are alive at a time.
constexpr int32_t kTextureBound = 512 * 2 + 10;
// Just after a mode change only the new pictures and this frame's texts can
// be alive; anything beyond this would be handles surviving the rebuild.
constexpr int32_t kTexturesAfterSwitchBound = 10 + 2 * 64;

// The address sanitizer's allocator holds freed blocks back to catch late
// uses, so resident memory grows there whatever the program does: the
// memory figure is reported but not judged in such a build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryJudged = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryJudged = false;
#else
constexpr bool kMemoryJudged = true;
#endif
#else
constexpr bool kMemoryJudged = true;
#endif

int64_t ResidentKb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) {
    return -1;
  }
  char line[256];
  int64_t kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) {
      kb = std::strtoll(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kb;
}

bool EnvIs(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set != nullptr && std::strcmp(set, value) == 0;
}

struct SoakCounts {
  int32_t frames = 0;
  int32_t games = 0;
  int32_t gameOvers = 0;
  int32_t endings = 0;
  int32_t windowSwitches = 0;
  int32_t maxTextures = 0;
  int32_t maxTexturesAfterSwitch = 0;
  int64_t rssStart = 0;
  int64_t rssMark = 0;
  int32_t markFrame = 0;
  int64_t rssMax = 0;
  int64_t rssEnd = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int32_t frames = kFullFrames;
  bool unpaced = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unpaced") == 0) {
      unpaced = true;
    } else {
      frames = static_cast<int32_t>(std::strtol(argv[i], nullptr, 10));
    }
  }
  if (EnvIs("SKORVEL_LONG", "1")) {
    frames = kFullFrames;
    unpaced = false;
  }
  if (frames < kFramesPerSecond) {
    std::fprintf(stderr, "soak: at least %d frames, got %d\n", kFramesPerSecond, frames);
    return 2;
  }
  if (unpaced) {
    setenv("SKORVEL_UNPACED", "1", 1);
  } else {
    unsetenv("SKORVEL_UNPACED");
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int32_t mark = frames >= 6 * kMinuteFrames ? kMinuteFrames : frames / 6;

  // Fixed thresholds, so that big scratch buffers (the software renderer's,
  // scaling a picture to a full screen) go back to the system when freed:
  // glibc otherwise raises them after the first such buffer and keeps the
  // next ones in its heap, and resident memory then shows that high-water
  // mark rather than what is held.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  char keys[256] = {};
  int32_t pad = 0;
  ProbeOverrideInput(keys, pad);
  if (StartGame() != 0) {
    std::fprintf(stderr, "soak: the platform did not start\n");
    return 1;
  }
  const uint32_t seed = 20260202u;
  SeedRandom(seed);
  // Escape would end the program; EXIT is never chosen for the same reason.
  // Tab comes often so that many mode changes happen.
  RandomPlayer player(seed, PlayerOptions{0, false, 0.5});

  SoakCounts counts;
  counts.rssStart = ResidentKb();
  const auto started = std::chrono::steady_clock::now();
  int32_t windowed = settings.windowed;
  bool failed = false;
  bool fullScreenSeen = false;

  while (counts.frames < frames) {
    WaitForFrame();
    if (PumpWindowEvents() != 0) {
      std::fprintf(stderr, "soak: the window closed at frame %d\n", counts.frames);
      failed = true;
      break;
    }
    player.NextFrame(keys, &pad);
    ProbeOverrideInput(keys, pad);
    const Screen before = screen;
    const int32_t gamesBefore = counts.games;
    if (!RunFramePass()) {
      std::fprintf(stderr, "soak: the loop ended at frame %d\n", counts.frames);
      failed = true;
      break;
    }
    counts.frames += 1;
    const int32_t textures = ProbeLiveTextureCount();
    counts.maxTextures = textures > counts.maxTextures ? textures : counts.maxTextures;
    if (settings.windowed != windowed) {
      windowed = settings.windowed;
      counts.windowSwitches += 1;
      if (textures > counts.maxTexturesAfterSwitch) {
        counts.maxTexturesAfterSwitch = textures;
      }
    }
    if (screen != before) {
      if (before == kSetup && screen == kPlay) {
        counts.games += 1;
      } else if (before == kPlay && screen == kGameOver) {
        counts.gameOvers += 1;
      } else if (before == kPlay && screen == kEnding) {
        counts.endings += 1;
      }
    }
    // The ending needs a score random play never makes: lift the second game.
    if (counts.games != gamesBefore && counts.games == 2) {
      game.score = 150000;
      run.best = run.best > game.score ? run.best : game.score;
    }

    // The window's own buffer is larger in full screen: the memory figures
    // that are compared are read in a window, the mode the run starts in.
    // The first switch to full screen keeps about 2 MB for good, so the
    // reading that the end is compared with waits for it.
    fullScreenSeen = fullScreenSeen || settings.windowed == 0;
    const bool markDue = counts.frames >= mark && counts.rssMark == 0 && fullScreenSeen;
    if (counts.frames % 600 == 0 || markDue) {
      const int64_t rss = ResidentKb();
      counts.rssMax = rss > counts.rssMax ? rss : counts.rssMax;
      if (markDue && settings.windowed == 1) {
        counts.rssMark = rss;
        counts.markFrame = counts.frames;
      }
      if (counts.frames % kMinuteFrames == 0) {
        std::printf("soak: frame %d, resident %lld kB, live textures %d\n", counts.frames,
                    static_cast<long long>(rss), textures);
        std::fflush(stdout);
      }
    }
  }
  if (!failed && settings.windowed != 1) {
    ToggleWindowMode();
    ProbeOverrideInput(nullptr, 0);
    RunFramePass();
  }
  counts.rssEnd = ResidentKb();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ProbeClearInputOverride();
  PlatformEnd();

  const int64_t growth = counts.rssEnd - counts.rssMark;
  std::printf(
      "soak: %d frames in %.1f s (%s); %d games, %d game overs, %d endings, %d window switches, "
      "%d pad unplugs\n",
      counts.frames, seconds, unpaced ? "unpaced" : "paced", counts.games, counts.gameOvers,
      counts.endings, counts.windowSwitches, player.unplugs);
  std::printf(
      "soak: resident memory %lld kB at start, %lld kB at frame %d, %lld kB at the end "
      "(growth %lld kB, max %lld kB)\n",
      static_cast<long long>(counts.rssStart), static_cast<long long>(counts.rssMark),
      counts.markFrame, static_cast<long long>(counts.rssEnd), static_cast<long long>(growth),
      static_cast<long long>(counts.rssMax));
  std::printf("soak: live textures at most %d, at most %d right after a window switch\n",
              counts.maxTextures, counts.maxTexturesAfterSwitch);

  auto check = [&failed](bool ok, const std::string& what) {
    if (!ok) {
      std::printf("soak: FAILED: %s\n", what.c_str());
      failed = true;
    }
  };
  check(counts.rssMark > 0 && counts.rssEnd > 0,
        "no resident memory reading in a window after the mark");
  if (kMemoryJudged) {
    check(growth < kAllowedGrowthKb,
          "resident memory grew by " + std::to_string(growth) + " kB after the first minute");
  } else {
    std::printf("soak: resident memory not judged under the address sanitizer\n");
  }
  check(counts.maxTextures <= kTextureBound,
        "live textures reached " + std::to_string(counts.maxTextures));
  check(counts.maxTexturesAfterSwitch <= kTexturesAfterSwitchBound,
        "live textures right after a window switch reached " +
            std::to_string(counts.maxTexturesAfterSwitch));
  check(counts.windowSwitches >= 2, "fewer than two window switches");
  check(counts.games >= 1 && counts.gameOvers + counts.endings >= 1,
        "no game was played to its end");
  std::printf("soak: %s\n", failed ? "FAILED" : "passed");
  return failed ? 1 : 0;
}
