// The program's shell: startup and the frame loop.
#pragma once

#include <cstdint>

#include "state/frame.h"

// Every record with run lifetime back to its first value, from each owner's
// kInitial... constant or reset. Program start begins with it.
void ResetRunState();
// Startup, in order: ResetRunState, platform configuration, PlatformInit,
// assets, title tune. -1 when the platform refused to start (nothing loaded,
// nothing to end).
int32_t StartGame();
// One pass of the frame loop, from the Escape test to PresentFrame. false when
// the loop must end (Escape held or quitRequested): that pass draws nothing.
bool RunFramePass();
// The whole program: StartGame, passes while the window is open, PlatformEnd.
// 0 after a normal end, -1 when the platform failed to start.
int32_t RunGame();
