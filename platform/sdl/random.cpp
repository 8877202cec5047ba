// RandomUpTo: a 32-bit Mersenne Twister scaled to 0..n by multiplying and
// shifting, floor(u * (n + 1) / 2^32). No value is ever skipped, but unless
// n + 1 is a power of two some values come up once more in 2^32 draws than
// others: far too little for a player to notice.

#include <chrono>
#include <cstdint>

#include "platform/common/backend_common.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

SeededGenerator generator;

}  // namespace

void SeedRandomFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  SeedRandom(
      static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

void SeedRandom(uint32_t seed) { StartGenerator(generator, seed); }

uint32_t RandomSeed() { return generator.seed; }

uint32_t RandomDraws() { return generator.draws; }

int32_t RandomUpTo(int32_t n) { return DrawFromGenerator(generator, n); }
