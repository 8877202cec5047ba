// Colours and pictures.
//
// A picture keeps its decoded surface beside its texture so that it can be
// uploaded again if the render device is lost (SDL_RENDER_DEVICE_RESET).

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

struct Picture {
  SDL_Surface* surface;  // null once released
  SDL_Texture* texture;
  int32_t generation;
};

// Image handles index `pictures`; released entries stay so that handles are
// never reused. Lives from PlatformInit to PlatformEnd.
std::vector<Picture> pictures;

}  // namespace

int32_t LoadImageFile(const char* path, int32_t /*flags*/) {
  if (!sdlRun.started || path == nullptr) {
    return -1;
  }
  SDL_Surface* surface = IMG_Load(path);
  if (surface == nullptr) {
    return -1;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(sdlRun.renderer, surface);
  if (texture == nullptr) {
    SDL_FreeSurface(surface);
    return -1;
  }
  ++sdlRun.texturesCreated;
  pictures.push_back(Picture{surface, texture, sdlRun.generation});
  return static_cast<int32_t>(pictures.size() - 1);
}

int32_t DrawImage(int32_t x, int32_t y, int32_t image, int32_t transparent) {
  if (!sdlRun.started || image < 0 || image >= static_cast<int32_t>(pictures.size())) {
    return -1;
  }
  const Picture& picture = pictures[static_cast<size_t>(image)];
  if (picture.generation != sdlRun.generation || picture.texture == nullptr) {
    return -1;
  }
  SDL_SetTextureBlendMode(picture.texture,
                          transparent != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  const SDL_Rect place{x, y, picture.surface->w, picture.surface->h};
  CountCopy(sdlRun.drawn);
  return SDL_RenderCopy(sdlRun.renderer, picture.texture, nullptr, &place) == 0 ? 0 : -1;
}

void ReleaseImages() {
  for (Picture& picture : pictures) {
    if (picture.texture != nullptr) {
      SDL_DestroyTexture(picture.texture);
      picture.texture = nullptr;
    }
    if (picture.surface != nullptr) {
      SDL_FreeSurface(picture.surface);
      picture.surface = nullptr;
    }
  }
}

void EndImages() {
  ReleaseImages();
  pictures.clear();
}

void ReuploadImages() {
  for (Picture& picture : pictures) {
    if (picture.surface != nullptr) {
      if (picture.texture != nullptr) {
        SDL_DestroyTexture(picture.texture);
      }
      picture.texture = SDL_CreateTextureFromSurface(sdlRun.renderer, picture.surface);
      ++sdlRun.texturesCreated;
    }
  }
}

int32_t LiveImageTextureCount() {
  int32_t count = 0;
  for (const Picture& picture : pictures) {
    count += picture.texture != nullptr ? 1 : 0;
  }
  return count;
}
