// Recording what the mixer puts out through SDL's disk audio driver, and
// measuring it as a game's loudness is judged (ITU-R BS.1770, EBU R128).
// Only SDL and libebur128, so that it builds for Windows as well.
#pragma once

#include <SDL.h>
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Points SDL's audio at the disk driver, writing to `file`: set before the
// platform starts.
inline void RecordAudioTo(const char* file) {
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", file, 1);
  // The driver sleeps this many milliseconds per buffer of 1024 frames
  // (by default 23, as long as the buffer sounds): the mix runs several
  // times faster than real time, and silence does not race into gigabytes.
#ifndef _WIN32
  // Not on Windows: there SDL reads the file's name and then the delay
  // through one shared buffer, and would write to a file named "1". The
  // recording then runs in real time.
  SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);
#endif
}

// Stereo frames of 16-bit samples the driver has written to `file` so far.
inline int64_t RecordedFrames(const char* file) {
  SDL_RWops* rw = SDL_RWFromFile(file, "rb");
  if (rw == nullptr) return 0;
  const Sint64 size = SDL_RWsize(rw);
  SDL_RWclose(rw);
  return size > 0 ? size / 4 : 0;
}

// Waits until the driver has written `frame` frames to `file`, or for
// `limitMs` at most.
inline void WaitUntilRecorded(const char* file, int64_t frame, Uint32 limitMs) {
  const Uint32 begun = SDL_GetTicks();
  while (RecordedFrames(file) < frame && SDL_GetTicks() - begun < limitMs) SDL_Delay(1);
}

// Frames [from, to) of `file`, interleaved stereo; fewer where it ends sooner.
inline std::vector<int16_t> ReadRecorded(const char* file, int64_t from, int64_t to) {
  std::vector<int16_t> samples(static_cast<size_t>(to - from) * 2);
  size_t got = 0;
  if (SDL_RWops* rw = SDL_RWFromFile(file, "rb")) {
    if (SDL_RWseek(rw, from * 4, RW_SEEK_SET) >= 0) {
      got = SDL_RWread(rw, samples.data(), sizeof(int16_t), samples.size());
    }
    SDL_RWclose(rw);
  }
  samples.resize(got);
  return samples;
}

struct Loudness {
  double integrated = -HUGE_VAL;  // LUFS
  double truePeak = -HUGE_VAL;    // dBTP, the louder channel
  double samplePeak = -HUGE_VAL;  // dBFS, the louder channel
};

// Interleaved stereo samples at `rate`. What the meter cannot measure stays
// at minus infinity.
inline Loudness MeterLoudness(const std::vector<int16_t>& samples, unsigned long rate) {
  Loudness result;
  ebur128_state* meter =
      ebur128_init(2, rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK);
  if (meter == nullptr) return result;
  if (ebur128_add_frames_short(meter, samples.data(), samples.size() / 2) == EBUR128_SUCCESS) {
    ebur128_loudness_global(meter, &result.integrated);
    for (unsigned channel = 0; channel < 2; ++channel) {
      double peak = 0.0;
      if (ebur128_true_peak(meter, channel, &peak) == EBUR128_SUCCESS && peak > 0.0) {
        result.truePeak = std::max(result.truePeak, 20.0 * std::log10(peak));
      }
      if (ebur128_sample_peak(meter, channel, &peak) == EBUR128_SUCCESS && peak > 0.0) {
        result.samplePeak = std::max(result.samplePeak, 20.0 * std::log10(peak));
      }
    }
  }
  ebur128_destroy(&meter);
  return result;
}
