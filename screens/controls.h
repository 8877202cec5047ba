// The controls screen: the keyboard or the pad picture.
#pragma once

#include <cstdint>

// Run lifetime. The cursor goes back to KEY BOARD on every way out; the
// picture choice is kept.
extern int32_t controlsCursor;
extern int8_t showPad;

// Back to program start: cursor on KEY BOARD, the keyboard picture.
void ResetControlsScreen();

void UpdateControls();
