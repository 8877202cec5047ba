// The title screen: the game's name, the press-Z prompt, main and option menus.
#pragma once

#include <cstdint>

#include "screens/menu_list.h"

enum TitlePhase : int32_t {
  PressZ = 0,
  MainMenu = 1,
  OptionMenu = 2,
};

// Run lifetime, survive every visit; nothing sets the phase back to PressZ.
extern int32_t titlePhase;
extern int32_t titleCursor;  // one cursor serves both menus
extern int32_t titleRgb[3];  // the name's random colour, rolled during PressZ

extern MenuLabels titleMenu;
extern MenuLabels optionMenu;

void UpdateTitle();
