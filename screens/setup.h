// The setup screen: start level, music, camera and grid over the empty play
// view, and GAME START.
#pragma once

#include <cstdint>

// Run lifetime: every visit opens where the last one left the cursor.
extern int32_t setupCursor;

// Back to program start: the cursor on GAME START, the labels unset.
void ResetSetupScreen();

void UpdateSetup();
