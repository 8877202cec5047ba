#include "render/decoration.h"

DecorationRandom decorationRandom = kInitialDecorationRandom;

void SeedDecoration(uint32_t seed) {
  // xorshift never leaves 0, and never reaches it from anything else.
  decorationRandom.state = seed != 0 ? seed : kInitialDecorationRandom.state;
}

int32_t DecorationUpTo(int32_t n) {
  // Marsaglia's xorshift32: a flicker needs no more, and it costs a few
  // instructions on every flash frame of every cube.
  uint32_t x = decorationRandom.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  decorationRandom.state = x;
  return static_cast<int32_t>((static_cast<uint64_t>(x) * (static_cast<uint64_t>(n) + 1u)) >> 32);
}
