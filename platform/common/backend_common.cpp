#include "platform/common/backend_common.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

Colour MakeColour(int32_t red, int32_t green, int32_t blue) {
  return (static_cast<Colour>(red & 0xFF) << 16) | (static_cast<Colour>(green & 0xFF) << 8) |
         static_cast<Colour>(blue & 0xFF);
}

namespace {

// The middle of the screen, where the default view looks straight ahead.
constexpr float kMiddleX = kScreenWidth / 2.0f;
constexpr float kMiddleY = kScreenHeight / 2.0f;

}  // namespace

// The eye distance at which the screen's height fills the field of view.
float DefaultEyeDistance() { return kMiddleY / std::tan(kFieldOfViewY / 2.0f); }

Point3 DefaultViewEye() { return Point3{kMiddleX, kMiddleY, -DefaultEyeDistance()}; }

Point3 DefaultViewTarget() { return Point3{kMiddleX, kMiddleY, 1.0f - DefaultEyeDistance()}; }

int32_t ScaleToRange(uint32_t u, int32_t n) {
  if (n <= 0) {
    return 0;
  }
  return static_cast<int32_t>((static_cast<uint64_t>(u) * (static_cast<uint64_t>(n) + 1u)) >> 32);
}

// Formatting is the same on both backends; only the drawing differs.
int32_t DrawFormatWithFont(int32_t x, int32_t y, Colour colour, int32_t font, const char* format,
                           ...) {
  if (format == nullptr) {
    return 0;
  }
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return DrawTextWithFont(x, y, buffer, colour, font, 0, 0);
}

void StartGenerator(SeededGenerator& random, uint32_t seed) {
  random.generator.seed(seed);
  random.seed = seed;
  random.draws = 0;
}

int32_t DrawFromGenerator(SeededGenerator& random, int32_t n) {
  // Drawn even when n has no range, so that every call moves the generator on.
  ++random.draws;
  return ScaleToRange(static_cast<uint32_t>(random.generator()), n);
}
