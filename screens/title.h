// The title screen: the game's name, the press-Z prompt, main and option menus.
#pragma once

#include <cstdint>

enum TitlePhase : int32_t {
  kPressZ = 0,
  kMainMenu = 1,
  kOptionMenu = 2,
};

// Run lifetime, survives every visit; nothing in the game sets the phase back
// to kPressZ.
struct TitleScreen {
  int32_t titlePhase;   // a TitlePhase
  int32_t titleCursor;  // one cursor serves both menus
  int32_t titleRgb[3];  // the name's random colour, rolled during kPressZ
  int32_t shownPhase;   // the phase this frame began in, which it draws
};

// The prompt, the cursor on the first item, the name's copy in black.
constexpr TitleScreen kInitialTitleScreen{kPressZ, 0, {0, 0, 0}, kPressZ};

extern TitleScreen titleScreen;

// The prompt's confirm and the menus' keys.
void UpdateTitle();
// The name, the prompt or the menu of the phase the frame began in.
void DrawTitle();
