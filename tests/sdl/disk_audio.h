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
