// Random numbers for what is only drawn: the colours that flicker and flash.
// They have a generator of their own so that what a frame draws, or whether it
// is drawn at all, never changes which pieces come: a recorded game plays
// again the same with or without a window.
#pragma once

#include <cstdint>

// Run lifetime: the generator's state, never 0.
struct DecorationRandom {
  uint32_t state;
};

constexpr DecorationRandom kInitialDecorationRandom{0x9e3779b9u};

extern DecorationRandom decorationRandom;

// Starts the generator from `seed` (any value, 0 included).
void SeedDecoration(uint32_t seed);
// A uniform integer 0..n for n >= 0, as RandomUpTo scales its numbers.
int32_t DecorationUpTo(int32_t n);
