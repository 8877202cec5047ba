// skorvel-raw-loudness FILE RATE: the loudness of interleaved 16-bit stereo
// samples at RATE, as the browser test captured them from the page, measured
// as the Linux build's tunes are (ITU-R BS.1770 through libebur128).
// Prints "integrated <LUFS> LUFS, peak <dBFS> dBFS"; exits 1 when silent.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/sdl/disk_audio.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE RATE\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  std::vector<int16_t> samples;
  int16_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, sizeof chunk[0], 4096, file)) > 0) {
    samples.insert(samples.end(), chunk, chunk + got);
  }
  std::fclose(file);
  samples.resize(samples.size() & ~size_t{1});
  const Loudness loudness = MeterLoudness(samples, std::strtoul(argv[2], nullptr, 10));
  if (!std::isfinite(loudness.integrated)) {
    std::fprintf(stderr, "%s: silent, or the meter failed\n", argv[1]);
    return 1;
  }
  std::printf("integrated %.2f LUFS, peak %.2f dBFS\n", loudness.integrated, loudness.samplePeak);
  return 0;
}
