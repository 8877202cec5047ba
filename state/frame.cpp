#include "state/frame.h"

Screen screen;
int32_t frameCount;
int32_t quitRequested;

void ResetFrameState() {
  screen = kTitle;
  frameCount = 0;
  quitRequested = 0;
}
