#include "state/frame.h"

Screen screen = kTitle;
int32_t frameCount = 0;
int32_t quitRequested = 0;

void ResetFrameState() {
  screen = kTitle;
  frameCount = 0;
  quitRequested = 0;
}
