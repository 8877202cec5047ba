#include "platform/common/backend_common.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

Colour MakeColour(int32_t red, int32_t green, int32_t blue) {
  return (static_cast<Colour>(red & 0xFF) << 16) | (static_cast<Colour>(green & 0xFF) << 8) |
         static_cast<Colour>(blue & 0xFF);
}

// Half of the 60-degree vertical field of view.
float DefaultEyeDistance() { return 240.0f / std::tan(kPi / 3.0f / 2.0f); }

Point3 DefaultViewEye() { return Point3{320.0f, 240.0f, -DefaultEyeDistance()}; }

Point3 DefaultViewTarget() { return Point3{320.0f, 240.0f, 1.0f - DefaultEyeDistance()}; }

int32_t ScaleToRange(uint32_t u, int32_t n) {
  if (n <= 0) {
    return 0;
  }
  return static_cast<int32_t>((static_cast<uint64_t>(u) * (static_cast<uint64_t>(n) + 1u)) >> 32);
}
