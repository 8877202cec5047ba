// Colours and pictures.
//
// A picture keeps its decoded surface beside its texture so that it can be
// uploaded again if the render device is lost (SDL_RENDER_DEVICE_RESET).
// One whose file is still on its way (arrivals.cpp) gets its handle at once
// and draws nothing until the file has come; it is decoded at its first draw
// after that, so that the files coming while the game plays cost the frames
// nothing until a screen shows them.

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

struct Picture {
  SDL_Surface* surface;  // null once released, or while its file is awaited
  SDL_Texture* texture;
  int32_t generation;
  std::string awaited;        // the file on its way, empty once it has come
  uint32_t arrivalsSeen = 0;  // FileArrivals() when it was last looked for
};

// Image handles index `pictures`; released entries stay so that handles are
// never reused. Lives from PlatformInit to PlatformEnd.
std::vector<Picture> pictures;

// Decodes and uploads the file at `path` into `picture`; false, with the
// picture left empty, when either fails.
bool Take(Picture& picture, const char* path) {
  SDL_Surface* surface = IMG_Load(path);
  if (surface == nullptr) {
    return false;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(sdlRun.renderer, surface);
  if (texture == nullptr) {
    SDL_FreeSurface(surface);
    return false;
  }
  ++sdlRun.texturesCreated;
  picture.surface = surface;
  picture.texture = texture;
  return true;
}

// One try once its file has come (or will not come): a broken file then
// leaves the picture empty, as it would have at its load.
void TakeIfArrived(Picture& picture) {
  const uint32_t arrivals = FileArrivals();
  if (arrivals == picture.arrivalsSeen) {
    return;
  }
  picture.arrivalsSeen = arrivals;
  if (FileOnItsWay(picture.awaited.c_str())) {
    return;
  }
  Take(picture, picture.awaited.c_str());
  picture.awaited.clear();
}

}  // namespace

int32_t LoadImageFile(const char* path, int32_t /*flags*/) {
  if (!sdlRun.started || path == nullptr) {
    return -1;
  }
  Picture picture{nullptr, nullptr, sdlRun.generation, {}, 0};
  if (!Take(picture, path)) {
    if (!FileOnItsWay(path)) {
      return -1;
    }
    picture.awaited = path;
    picture.arrivalsSeen = FileArrivals();
  }
  pictures.push_back(picture);
  return static_cast<int32_t>(pictures.size() - 1);
}

int32_t DrawImage(int32_t x, int32_t y, int32_t image, int32_t transparent) {
  if (!sdlRun.started || image < 0 || image >= static_cast<int32_t>(pictures.size())) {
    return -1;
  }
  Picture& picture = pictures[static_cast<size_t>(image)];
  if (picture.generation != sdlRun.generation) {
    return -1;
  }
  if (!picture.awaited.empty()) {
    TakeIfArrived(picture);
  }
  if (picture.texture == nullptr) {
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
    picture.awaited.clear();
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
