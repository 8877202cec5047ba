// The title screen: the game's name, the press-Z prompt, main and option menus.
#pragma once

#include <cstdint>

enum TitlePhase : int32_t {
  kPressZ = 0,
  kMainMenu = 1,
  kOptionMenu = 2,
};

// Run lifetime, survive every visit; nothing in the game sets the phase back
// to kPressZ.
extern int32_t titlePhase;   // a TitlePhase
extern int32_t titleCursor;  // one cursor serves both menus
extern int32_t titleRgb[3];  // the name's random colour, rolled during kPressZ

// Back to program start: the prompt, the cursor on the first item, the
// name's copy in black.
void ResetTitleScreen();

void UpdateTitle();
