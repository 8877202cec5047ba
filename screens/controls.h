// The controls screen: the keyboard or the pad picture.
#pragma once

#include <cstdint>

// Run lifetime. The cursor goes back to KEY BOARD on every way out; the
// picture choice is kept.
struct ControlsScreen {
  int32_t controlsCursor;
  int8_t showPad;
};

// The cursor on KEY BOARD, the keyboard picture.
constexpr ControlsScreen kInitialControlsScreen{0, 0};

extern ControlsScreen controlsScreen;

// The menu's keys: the picture to show, or back to the title.
void UpdateControls();
// The background, the chosen picture and the menu.
void DrawControls();
