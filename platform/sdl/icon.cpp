// The window icon, drawn in code from the game's icon art so the game ships
// no icon file.

#include <SDL.h>

#include <cstring>

#include "art/icon_art.h"
#include "platform/sdl/sdl_internal.h"

namespace {

constexpr int32_t kGameIconId = 101;

}  // namespace

// The caller owns the returned surface; null means an id other than 101 or a surface SDL could not
// create.
SDL_Surface* MakeWindowIcon(int32_t iconId) {
  if (iconId != kGameIconId) {
    return nullptr;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, icon_art::kSize, icon_art::kSize, 8,
                                                     SDL_PIXELFORMAT_INDEX8);
  if (icon == nullptr) {
    return nullptr;
  }
  SDL_Color palette[16];
  for (int i = 0; i < 16; ++i) {
    const icon_art::Colour& c = icon_art::kPalette[i];
    palette[i] = {c.r, c.g, c.b, c.a};
  }
  // Sets 16 of the surface's 256 entries, so the art's pixel values must stay within 0..15.
  SDL_SetPaletteColors(icon->format->palette, palette, 0, 16);
  // On an indexed surface the key is a palette index: pixels of value 0 are transparent.
  SDL_SetColorKey(icon, SDL_TRUE, 0);
  static constexpr icon_art::Pixels kArt = icon_art::Paint();
  auto* pixels = static_cast<Uint8*>(icon->pixels);
  for (int y = 0; y < icon_art::kSize; ++y) {
    // Copied row by row, since SDL may pad rows and make pitch larger than kSize.
    std::memcpy(pixels + y * icon->pitch, kArt.at[y], icon_art::kSize);
  }
  return icon;
}
