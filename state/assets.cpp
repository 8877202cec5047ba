#include "state/assets.h"

#include "platform/platform.h"

AssetTable assets = kNoAssets;

namespace {

int32_t CreateFont(int32_t size) {
  return CreateFontToHandle(nullptr, size, -1, 3, -1, -1, 0, -1, -1);
}

int32_t LoadSound(const char* path) { return LoadSoundEffect(path, 3, -1); }

}  // namespace

void LoadImagesAndFonts() {
  SelectBackBuffer(-2);
  assets.fonts.smallFont = CreateFont(20);
  assets.fonts.mediumFont = CreateFont(24);
  assets.fonts.largeFont = CreateFont(64);
  assets.images.bg00 = LoadImageFile("Data/Graphic/bg00.jpg", 0);
  assets.images.bg01 = LoadImageFile("Data/Graphic/bg01.jpg", 0);
  assets.images.bg02 = LoadImageFile("Data/Graphic/bg02.jpg", 0);
  assets.images.bg03 = LoadImageFile("Data/Graphic/bg03.jpg", 0);
  assets.images.bg04 = LoadImageFile("Data/Graphic/bg04.jpg", 0);
  assets.images.cursor = LoadImageFile("Data/Graphic/cursor.png", 0);
  assets.images.pieceT = LoadImageFile("Data/Graphic/pieceT.png", 0);
  assets.images.controller = LoadImageFile("Data/Graphic/controller.png", 0);
  assets.images.keyBoard = LoadImageFile("Data/Graphic/keyBoard.png", 0);
  assets.images.cameraIcon = LoadImageFile("Data/Graphic/cameraIcon.jpg", 0);
}

void LoadSounds() {
  assets.sounds.cursor = LoadSound("Data/Sound/cursor.wav");
  assets.sounds.decide = LoadSound("Data/Sound/decide.wav");
  assets.sounds.cancel = LoadSound("Data/Sound/cancel.wav");
  assets.sounds.start = LoadSound("Data/Sound/start.wav");
  assets.sounds.po2 = LoadSound("Data/Sound/po2.wav");
  assets.sounds.gasa = LoadSound("Data/Sound/gasa.wav");
  assets.sounds.bachi = LoadSound("Data/Sound/bachi.wav");
  assets.sounds.chu1 = LoadSound("Data/Sound/chu1.wav");
  assets.sounds.pikoon = LoadSound("Data/Sound/pikoon.wav");
  assets.sounds.GameOver = LoadSound("Data/Sound/GameOver.wav");
}
