#include "screens/title.h"

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "platform/platform.h"

int32_t titlePhase = PressZ;
int32_t titleCursor = 0;
int32_t titleRgb[3] = {0, 0, 0};

MenuLabels titleMenu = {{"MAIN GAME", "OPTION", "EXIT", nullptr, nullptr, nullptr}};
MenuLabels optionMenu = {{"WINDOW MODE", "CONTROLL", "BACK", nullptr, nullptr, nullptr}};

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

void PlaySound(int32_t sound, int32_t mode) { PlaySoundEffect(sound, mode, 1); }

void DrawName() {
  const Colour copy = MakeColour(titleRgb[0], titleRgb[1], titleRgb[2]);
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
    PlaySound(assets.sounds.cursor, kSoundBackground);
    titleCursor = StepRound(titleCursor, 1, 0, kMenuItems - 1);
  }
  if (actions.up == 1) {
    PlaySound(assets.sounds.cursor, kSoundBackground);
    titleCursor = StepRound(titleCursor, -1, 0, kMenuItems - 1);
  }
}

void HandleMainMenu() {
  if (actions.confirm == 1) {
    PlaySound(assets.sounds.decide, kSoundBackground);
    switch (titleCursor) {
      case 0:  // MAIN GAME
        screen = Setup;
        SelectMusic();
        break;
      case 1:  // OPTION
        titlePhase = OptionMenu;
        titleCursor = 0;
        break;
      case 2:  // EXIT: this frame is still presented
        quitRequested = 1;
        break;
      default:
        break;
    }
  }
  MoveCursor();
}

void HandleOptionMenu() {
  if (actions.confirm == 1) {
    PlaySound(assets.sounds.decide, kSoundBackground);
    switch (titleCursor) {
      case 0:  // WINDOW MODE: the rest of this frame draws with the new handles
        ToggleWindowMode();
        break;
      case 1:  // CONTROLL
        screen = Controls;
        titleCursor = 0;
        break;
      case 2:  // BACK
        titlePhase = MainMenu;
        titleCursor = 0;
        break;
      default:
        break;
    }
  }
  if (actions.cancel == 1) {
    PlaySound(assets.sounds.cancel, kSoundBackground);
    titlePhase = MainMenu;
    titleCursor = 0;
  }
  MoveCursor();
}

}  // namespace

void UpdateTitle() {
  DrawImage(0, 0, assets.images.bg02, 0);
  // The name's colour flickers only while the prompt waits; after the first
  // confirm it keeps the last roll for the rest of the run.
  if (frameCount % 2 == 0 && titlePhase == PressZ) {
    for (int32_t& component : titleRgb) {
      component = RandomUpTo(96) + 64;
    }
  }
  DrawName();
  DrawImage(420, 40, assets.images.pieceT, 1);
  DrawTextWithFont(160, 440, "(C) 2026 Skorvel Blimet team", MakeColour(200, 200, 200),
                   assets.fonts.smallFont, 0, 0);

  // The frame finishes in the phase it began in, so a menu change shows on
  // the next frame.
  const int32_t phase = titlePhase;
  switch (phase) {
    case PressZ:
      if (actions.confirm == 1) {
        // Waits for the chime: the whole game stands still meanwhile.
        PlaySound(assets.sounds.pikoon, kSoundWait);
        titlePhase = MainMenu;
      }
      if (frameCount % 24 < 16) {
        const int32_t font = assets.fonts.mediumFont;
        DrawTextWithFont(208, 278, "PUSH Z BUTTON !", MakeColour(200, 200, 200), font, 0, 0);
        DrawTextWithFont(210, 280, "PUSH Z BUTTON !", MakeColour(100, 100, 100), font, 0, 0);
      }
      break;
    case MainMenu:
      HandleMainMenu();
      DrawMenuList(titleCursor, titleMenu, kMenuX, kMenuY);
      break;
    case OptionMenu:
      HandleOptionMenu();
      DrawMenuList(titleCursor, optionMenu, kMenuX, kMenuY);
      break;
    default:
      break;
  }
}
