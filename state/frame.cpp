/*
 * Defines the frame loop's shared variables and sets their starting values.
 */
#include "state/frame.h"

Screen screen;
int32_t frameCount;
int32_t quitRequested;
WindowSwitches windowSwitches;

void ResetFrameState() {
  screen = kTitle;
  frameCount = 0;
  quitRequested = 0;
  windowSwitches = {};
}
