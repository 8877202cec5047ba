// Hooks for the SDL platform's tests and benchmarks (sdl_probe.h): reading
// back the frame and counting textures. The game never calls them.

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

// Returns the colour as 0xRRGGBB. A failed read, or a platform not started, gives 0xFFFFFFFF,
// which no pixel can equal because the top byte of a good result is cleared.
uint32_t ProbeReadPixel(int32_t x, int32_t y) {
  if (!sdlRun.started) {
    return 0xFFFFFFFFu;
  }
  // Logical pixels to output pixels: the viewport is given in logical units.
  SDL_Rect viewport;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetViewport(sdlRun.renderer, &viewport);
  SDL_RenderGetScale(sdlRun.renderer, &scaleX, &scaleY);
  // Adding half a pixel aims at the middle of the scaled block: at scale 2 with the viewport at 0,
  // x = 3 gives 3.5 * 2 = 7, inside output columns 6 and 7.
  SDL_Rect rect{static_cast<int>((viewport.x + x + 0.5f) * scaleX),
                static_cast<int>((viewport.y + y + 0.5f) * scaleY), 1, 1};
  Uint32 pixel = 0;
  if (SDL_RenderReadPixels(sdlRun.renderer, &rect, SDL_PIXELFORMAT_RGB888, &pixel, sizeof pixel) !=
      0) {
    return 0xFFFFFFFFu;
  }
  return pixel & 0xFFFFFFu;
}

// `pixels` must hold width * height values, filled row by row from the top.
bool ProbeReadBackBuffer(uint32_t* pixels) {
  if (!sdlRun.started) {
    return false;
  }
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(sdlRun.renderer, &scaleX, &scaleY);
  const int w = sdlConfig.width;
  const int h = sdlConfig.height;
  // Unscaled, logical and output pixels coincide, so one read fetches the whole picture; otherwise
  // each logical pixel is sampled by its own, slower read.
  if (scaleX == 1.0f && scaleY == 1.0f) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(sdlRun.renderer, &viewport);
    const SDL_Rect rect{viewport.x, viewport.y, w, h};
    if (SDL_RenderReadPixels(sdlRun.renderer, &rect, SDL_PIXELFORMAT_RGB888, pixels,
                             w * static_cast<int>(sizeof *pixels)) != 0) {
      return false;
    }
    for (int i = 0; i < w * h; ++i) {
      pixels[i] &= 0xFFFFFFu;
    }
    return true;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[y * w + x] = ProbeReadPixel(x, y);
    }
  }
  return true;
}

int32_t ProbeLiveTextureCount() { return LiveImageTextureCount() + LiveTextTextureCount(); }

int64_t ProbeTexturesCreated() { return sdlRun.texturesCreated; }
