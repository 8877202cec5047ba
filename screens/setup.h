// The setup screen: start level, music, camera and grid over the empty play
// view, and GAME START.
#pragma once

#include <cstdint>

// Run lifetime: every visit opens where the last one left the cursor.
struct SetupScreen {
  int32_t setupCursor;
};

// The cursor on GAME START.
constexpr SetupScreen kInitialSetupScreen{0};

extern SetupScreen setupScreen;

// The menu's keys: the settings, GAME START or back to the title.
void UpdateSetup();
// The empty play view and the menu with the settings as they now stand.
void DrawSetup();
