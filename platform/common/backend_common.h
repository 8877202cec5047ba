// What the SDL platform and the recording fake compute the same way. Both
// backends link it, so neither can drift from the other on these; the game
// never includes it (platform.h holds the contract).
#pragma once

#include <cstdint>
#include <numbers>
#include <random>

#include "platform/platform.h"

// The default view: the camera at (320, 240, -d) looking along +z, with d the
// distance at which a 60-degree view is 480 world units tall, so that a point
// (x, y, 0) is drawn at pixel (x, 480 - y).
float DefaultEyeDistance();
// The vertical field of view of every projection: 60 degrees.
constexpr float kFieldOfViewY = std::numbers::pi_v<float> / 3.0f;
Point3 DefaultViewEye();
Point3 DefaultViewTarget();

// RandomUpTo's generator and the seed it started from: the standard's
// MT19937, whose numbers for a seed are the same on every system and library.
struct SeededGenerator {
  std::mt19937 generator;
  uint32_t seed;
  uint32_t draws;  // since the seed, wrapping
};
void StartGenerator(SeededGenerator& random, uint32_t seed);
// The next number, scaled to 0..n as RandomUpTo's are.
int32_t DrawFromGenerator(SeededGenerator& random, int32_t n);

// RandomUpTo's scaling of a 32-bit generator output u to 0..n:
// floor(u * (n + 1) / 2^32). 0 for n <= 0, which has no range to draw from.
int32_t ScaleToRange(uint32_t u, int32_t n);
