#include "screens/title.h"

#include "platform/platform.h"
#include "render/decoration.h"
#include "screens/common.h"
#include "screens/menu_list.h"
#include "screens/music.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/frame.h"

TitleScreen titleScreen = kInitialTitleScreen;

namespace {

constexpr int32_t kMenuX = 250;
constexpr int32_t kMenuY = 220;
constexpr int32_t kMenuItems = 3;

// One word of the name: its copy in the random colour sits 3 pixels right of
// and below the word, which is then drawn one letter per call. The fonts are
// fixed-pitch, so each letter's leading blanks put it on its own place.
struct TitleWord {
  const char* whole;
  int32_t x;
  int32_t y;
  const char* letters[7];
};

constexpr TitleWord kWords[2] = {
    {"Skorvel", 160, 50, {"S", " k", "  o", "   r", "    v", "     e", "      l"}},
    {"Blimet", 210, 110, {"B", " l", "  i", "   m", "    e", "     t", nullptr}},
};

// By letter position, the same for both words.
constexpr int32_t kLetterRgb[7][3] = {
    {100, 150, 150}, {150, 100, 150}, {150, 150, 100}, {150, 100, 100},
    {100, 150, 100}, {100, 100, 150}, {100, 150, 150},
};

void DrawName() {
  const Colour copy =
      MakeColour(titleScreen.titleRgb[0], titleScreen.titleRgb[1], titleScreen.titleRgb[2]);
  const int32_t font = assets.fonts.largeFont;
  for (const TitleWord& word : kWords) {
    DrawTextWithFont(word.x + 3, word.y + 3, word.whole, copy, font, 0, 0);
    for (int32_t i = 0; i < 7 && word.letters[i] != nullptr; ++i) {
      const Colour colour = MakeColour(kLetterRgb[i][0], kLetterRgb[i][1], kLetterRgb[i][2]);
      DrawTextWithFont(word.x, word.y, word.letters[i], colour, font, 0, 0);
    }
  }
}

// down and up both act when pressed together, so the cursor ends where it was.
void MoveCursor() {
  if (actions.down == 1) {
    StepCursor(titleScreen.titleCursor, 1, kMenuItems);
  }
  if (actions.up == 1) {
    StepCursor(titleScreen.titleCursor, -1, kMenuItems);
  }
}

void BackToMainMenu() {
  titleScreen.titlePhase = kMainMenu;
  titleScreen.titleCursor = 0;
}

constexpr Menu kMainMenuItems = {{
    {"MAIN GAME",
     [] {
       screen = kSetup;
       SelectMusic();
     },
     nullptr},
    {"OPTION",
     [] {
       titleScreen.titlePhase = kOptionMenu;
       titleScreen.titleCursor = 0;
     },
     nullptr},
    // This frame is still presented.
    {"EXIT", [] { quitRequested = 1; }, nullptr},
}};

constexpr Menu kOptionMenuItems = {{
    // The rest of this frame draws with the new handles.
    {"WINDOW MODE", ToggleWindowMode, nullptr},
    {"CONTROLL",
     [] {
       screen = kControls;
       titleScreen.titleCursor = 0;
     },
     nullptr},
    {"BACK", BackToMainMenu, nullptr},
}};

void HandleMainMenu() {
  if (actions.confirm == 1) {
    PlayBackground(assets.sounds.decide);
    ConfirmItem(kMainMenuItems, titleScreen.titleCursor);
  }
  MoveCursor();
}

void HandleOptionMenu() {
  if (actions.confirm == 1) {
    PlayBackground(assets.sounds.decide);
    ConfirmItem(kOptionMenuItems, titleScreen.titleCursor);
  }
  if (actions.cancel == 1) {
    PlayBackground(assets.sounds.cancel);
    BackToMainMenu();
  }
  MoveCursor();
}

}  // namespace

void UpdateTitle() {
  // The frame shows the phase it began in, so a menu change shows on the
  // next frame.
  titleScreen.shownPhase = titleScreen.titlePhase;
  switch (titleScreen.titlePhase) {
    case kPressZ:
      if (actions.confirm == 1) {
        // Waits for the chime: the whole game stands still meanwhile.
        PlayWaiting(assets.sounds.pikoon);
        titleScreen.titlePhase = kMainMenu;
      }
      break;
    case kMainMenu:
      HandleMainMenu();
      break;
    case kOptionMenu:
      HandleOptionMenu();
      break;
    default:
      break;
  }
}

void DrawTitle() {
  DrawImage(0, 0, assets.images.bg02, 0);
  // The name's colour flickers only while the prompt waits; after the first
  // confirm it keeps the last roll for the rest of the run.
  if (frameCount % 2 == 0 && titleScreen.shownPhase == kPressZ) {
    for (int32_t& component : titleScreen.titleRgb) {
      component = DecorationUpTo(96) + 64;
    }
  }
  DrawName();
  DrawImage(420, 40, assets.images.pieceT, 1);
  DrawTextWithFont(160, 440, "(C) 2026 Skorvel Blimet team", MakeColour(200, 200, 200),
                   assets.fonts.smallFont, 0, 0);
  switch (titleScreen.shownPhase) {
    case kPressZ:
      if (frameCount % 24 < 16) {
        const int32_t font = assets.fonts.mediumFont;
        DrawTextWithFont(208, 278, "PUSH Z BUTTON !", MakeColour(200, 200, 200), font, 0, 0);
        DrawTextWithFont(210, 280, "PUSH Z BUTTON !", MakeColour(100, 100, 100), font, 0, 0);
      }
      break;
    case kMainMenu:
      DrawMenuList(titleScreen.titleCursor, kMainMenuItems, kMenuX, kMenuY);
      break;
    case kOptionMenu:
      DrawMenuList(titleScreen.titleCursor, kOptionMenuItems, kMenuX, kMenuY);
      break;
    default:
      break;
  }
}
