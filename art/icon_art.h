// The game's icon: a tee piece of four shaded cubes, 32 x 32 in 16 colours.
// The window icon is made from it, and the asset generator scales it up for
// the desktop's icon theme, so the two never drift apart. Plain C++ without
// SDL, so the generator can share it.
#pragma once

#include <cstdint>

namespace icon_art {

constexpr int kSize = 32;

struct Colour {
  uint8_t r, g, b, a;
};

// Index 0 is transparent.
constexpr Colour kPalette[16] = {
    {0, 0, 0, 0},        {16, 8, 24, 255},     {250, 220, 255, 255}, {220, 150, 240, 255},
    {180, 90, 210, 255}, {150, 60, 180, 255},  {110, 35, 140, 255},  {75, 20, 100, 255},
    {50, 10, 70, 255},   {255, 255, 255, 255}, {200, 200, 210, 255}, {140, 140, 150, 255},
    {90, 90, 100, 255},  {60, 60, 70, 255},    {40, 40, 45, 255},    {20, 20, 25, 255},
};

constexpr int kCell = 10;

// One cube seen from the front: a light top and left bevel, a dark right and
// bottom bevel, a face shaded from its top-left corner, a black rim.
constexpr uint8_t CubePixel(int u, int v) {
  if (u == 0 || v == 0 || u == kCell - 1 || v == kCell - 1) {
    return 1;
  }
  if (v == 1 && u < kCell - 2) {
    return 2;
  }
  if (u == 1 && v < kCell - 2) {
    return 3;
  }
  if (u == kCell - 2 || v == kCell - 2) {
    return 7;
  }
  if (u == 2 && v == 2) {
    return 9;  // highlight
  }
  return (u + v) < kCell ? 4 : 5;
}

// Palette indices, row by row.
struct Pixels {
  uint8_t at[kSize][kSize];  // [y][x]
};

// Three cubes across the top, one under the middle, centred with a shadow one
// pixel down and right.
constexpr Pixels Paint() {
  Pixels icon{};
  constexpr int kLeft = 1;
  constexpr int kTop = 5;
  constexpr int kCells[4][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
  for (const auto& cell : kCells) {
    for (int v = 0; v < kCell + 1; ++v) {
      for (int u = 0; u < kCell + 1; ++u) {
        const int x = kLeft + cell[0] * kCell + u;
        const int y = kTop + cell[1] * kCell + v;
        if (x >= kSize || y >= kSize) {
          continue;
        }
        uint8_t& pixel = icon.at[y][x];
        if (u < kCell && v < kCell) {
          pixel = CubePixel(u, v);
        } else if (pixel == 0) {
          pixel = 14;  // shadow
        }
      }
    }
  }
  return icon;
}

}  // namespace icon_art
