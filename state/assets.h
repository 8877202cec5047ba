// The fonts, pictures and sounds of the game and their loading.
#pragma once

#include <cstdint>

// Handles, negative when the file could not be loaded (then it draws or plays
// nothing). Run lifetime; fonts and images are replaced after every
// window-mode change, sounds are loaded once.
struct AssetTable {
  struct {
    int32_t smallFont;   // 20 px
    int32_t mediumFont;  // 24 px
    int32_t largeFont;   // 64 px
  } fonts;
  struct {
    int32_t bg00;  // ending background
    int32_t bg01;  // play, setup, pause and game-over background
    int32_t bg02;  // title background
    int32_t bg03;  // loaded, never drawn
    int32_t bg04;  // controls background
    int32_t cursor;
    int32_t pieceT;
    int32_t controller;
    int32_t keyBoard;
    int32_t cameraIcon;
  } images;
  struct {
    int32_t cursor;
    int32_t decide;
    int32_t cancel;
    int32_t start;
    int32_t po2;
    int32_t gasa;
    int32_t bachi;
    int32_t chu1;
    int32_t pikoon;
    int32_t GameOver;  // loaded, never played
  } sounds;
};

// A handle that draws or plays nothing.
constexpr int32_t kNoHandle = -1;

// Every handle invalid: the table before startup loads it.
constexpr AssetTable kNoAssets{
    {kNoHandle, kNoHandle, kNoHandle},
    {kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle,
     kNoHandle, kNoHandle},
    {kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle, kNoHandle,
     kNoHandle, kNoHandle},
};

extern AssetTable assets;

// Selects the back buffer (restoring the default view), then creates the
// three fonts and loads the ten pictures. At startup and after every
// window-mode change.
void LoadImagesAndFonts();
// Loads the ten sound effects, three play buffers each. Once, at startup.
void LoadSounds();
