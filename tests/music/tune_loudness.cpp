// skorvel-tune-loudness-<backend> TUNE.mid [SECONDS]: the loudness of a tune
// as the mixer puts it out through SDL's disk audio driver, integrated over
// its first SECONDS (default 45) by ITU-R BS.1770 (libebur128). Built once
// per music backend, so that the two can be held against each other.
// Prints "integrated <LUFS> LUFS, peak <dBFS> dBFS, <soundfont>"; exits 1
// when the tune does not play.
// Only SDL and the standard library, so that it builds for Windows as well;
// main stays this program's own.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"
#include "tests/sdl/disk_audio.h"

namespace {

constexpr int kRate = 44100;

std::string TempFolder() {
  for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
    const char* folder = SDL_getenv(name);
    if (folder != nullptr && folder[0] != '\0') return folder;
  }
  return "/tmp";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TUNE.mid [SECONDS]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 45.0;
  const std::string recording =
      TempFolder() + "/skorvel-loudness-" + std::to_string(SDL_GetPerformanceCounter()) + ".raw";
  RecordAudioTo(recording.c_str());
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_setenv("SKORVEL_UNPACED", "1", 0);
  ChangeWindowMode(1);
  if (PlatformInit() != 0 || !ProbeAudioOpen()) {
    std::fprintf(stderr, "no audio through the disk driver\n");
    return 1;
  }
  const int played = PlayMusicFile(argv[1], kMusicLoop);
  // The synthesizer loads its soundfont on a thread of its own while the disk
  // driver, many times faster than real time, goes on writing silence: on a
  // busy machine that silence outlasted the whole span measured. The span
  // starts where the tune does, once its instruments are in.
  const Uint32 asked = SDL_GetTicks();
  while (played == 0 && ProbeMusicWaiting() != 0 && SDL_GetTicks() - asked < 120000) {
    SDL_Delay(1);
  }
  const int64_t start = RecordedFrames(recording.c_str());
  const int64_t end = start + static_cast<int64_t>(seconds * kRate);
  const bool loaded = played == 0 && ProbeMusicWaiting() == 0;
  if (loaded) {
    WaitUntilRecorded(recording.c_str(), end, 120000);
  }
  // Named once the tune has played: the synthesizer loads it off the
  // audio thread, after the tune has been asked for.
  const std::string soundFont = ProbeSoundFont();
  StopMusicFile();
  PlatformEnd();

  const std::vector<int16_t> samples = ReadRecorded(recording.c_str(), start, end);
  std::remove(recording.c_str());
  if (!loaded || samples.size() != static_cast<size_t>(end - start) * 2) {
    std::fprintf(stderr, "%s did not play\n", argv[1]);
    return 1;
  }
  const Loudness loudness = MeterLoudness(samples, kRate);
  if (!std::isfinite(loudness.integrated) || !std::isfinite(loudness.samplePeak)) {
    std::fprintf(stderr, "%s: silent, or the meter failed\n", argv[1]);
    return 1;
  }
  std::printf("integrated %.2f LUFS, peak %.2f dBFS, %s\n", loudness.integrated,
              loudness.samplePeak, soundFont.c_str());
  return 0;
}
