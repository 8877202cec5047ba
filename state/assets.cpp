/*
 * Fills the shared handle table through three small helpers that fix the options common to all
 * fonts, pictures and sounds. Fonts and pictures load together because both are replaced after a
 * window-mode change, while sounds load apart and keep their handles.
 */
#include "state/assets.h"

#include "platform/platform.h"

AssetTable assets = kNoAssets;

namespace {

// Only the size varies, so the three fonts share one face; the title's letter-by-letter name
// relies on it being fixed-pitch.
int32_t CreateFont(int32_t size) {
  return CreateFontToHandle(nullptr, size, -1, 3, -1, -1, 0, -1, -1);
}

int32_t LoadImage(const char* path) { return LoadImageFile(path, 0); }

int32_t LoadSound(const char* path) { return LoadSoundEffect(path, 3, -1); }

}  // namespace

void LoadImagesAndFonts() {
  SelectBackBuffer(-2);
  assets.fonts.smallFont = CreateFont(20);
  assets.fonts.mediumFont = CreateFont(24);
  assets.fonts.largeFont = CreateFont(64);
  // Paths are relative, so the working directory must already hold Data. No result is checked: a
  // failed load leaves a negative handle and the rest still load.
  assets.images.bg00 = LoadImage("Data/Graphic/bg00.jpg");
  assets.images.bg01 = LoadImage("Data/Graphic/bg01.jpg");
  assets.images.bg02 = LoadImage("Data/Graphic/bg02.jpg");
  assets.images.bg03 = LoadImage("Data/Graphic/bg03.jpg");
  assets.images.bg04 = LoadImage("Data/Graphic/bg04.jpg");
  assets.images.cursor = LoadImage("Data/Graphic/cursor.png");
  assets.images.pieceT = LoadImage("Data/Graphic/pieceT.png");
  assets.images.controller = LoadImage("Data/Graphic/controller.png");
  assets.images.keyBoard = LoadImage("Data/Graphic/keyBoard.png");
  assets.images.cameraIcon = LoadImage("Data/Graphic/cameraIcon.jpg");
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
