// The controls screen: the keyboard or the pad picture.
#pragma once

#include <cstdint>

#include "screens/menu_list.h"

// Run lifetime. The cursor goes back to KEY BOARD on every way out; the
// picture choice is kept.
extern int32_t controlsCursor;
extern int8_t showPad;

extern MenuLabels controlsMenu;

void UpdateControls();
