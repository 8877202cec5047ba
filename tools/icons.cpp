// The desktop icons: the window icon's art, scaled up by whole pixels so
// every size shows the very same picture, crisp.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

#include "art/icon_art.h"
#include "tools/assetgen.h"

namespace assetgen {

namespace {

// Each size must be a whole multiple of icon_art::kSize, since the scale is an integer division
// and a remainder would index past the art.
constexpr int kIconSizes[] = {32, 64, 128, 256};

bool WriteIcon(int size, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    std::fprintf(stderr, "skorvel-assetgen: %s\n", SDL_GetError());
    return false;
  }
  // Painted once at compile time and shared by all sizes.
  static constexpr icon_art::Pixels kArt = icon_art::Paint();
  const int scale = size / icon_art::kSize;
  for (int y = 0; y < size; ++y) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < size; ++x) {
      // Integer division repeats each art pixel as a block: at scale 4, columns 0 to 3 all read
      // art column 0.
      const icon_art::Colour& c = icon_art::kPalette[kArt.at[y / scale][x / scale]];
      row[4 * x + 0] = c.r;
      row[4 * x + 1] = c.g;
      row[4 * x + 2] = c.b;
      row[4 * x + 3] = c.a;
    }
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "skorvel-assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
  }
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

// Writes paths such as 32x32/apps/skorvel-blimet.png under iconDir. The first failure stops the
// run and leaves the icons already written in place.
bool WriteIcons(const std::string& iconDir) {
  if (!MakeDir(iconDir)) return false;
  for (const int size : kIconSizes) {
    const std::string sizeDir = iconDir + "/" + std::to_string(size) + "x" + std::to_string(size);
    // Parents are made before children, so each directory has somewhere to go.
    if (!MakeDir(sizeDir) || !MakeDir(sizeDir + "/apps")) return false;
    if (!WriteIcon(size, sizeDir + "/apps/skorvel-blimet.png")) return false;
  }
  return true;
}

}  // namespace assetgen
