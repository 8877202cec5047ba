// What the frame loop shares with every handler: the frame counter, the
// current screen and the quit request.
#pragma once

#include <cstdint>

// Which handler the frame loop calls. No screen has the value 1; a value
// without a handler shows a black frame.
enum Screen : int32_t {
  kTitle = 0,
  kControls = 2,
  kSetup = 3,
  kPlay = 4,
  kPause = 5,
  kEnding = 6,
  kGameOver = 7,
};

// Run lifetime: given their first values by ResetFrameState when the program
// starts, never reset while the game runs.
extern Screen screen;          // written by the handlers
extern int32_t frameCount;     // loop passes so far; the first frame is frame 1
extern int32_t quitRequested;  // set by EXIT; the loop ends before the next pass

// The window switches of the frame that runs: how many, and a bit for each
// that the platform refused (bit 0 the first). A refused switch changes no
// rule, as `windowed` flips all the same; recordings keep what happened.
struct WindowSwitches {
  int32_t count;
  int32_t refused;
};
extern WindowSwitches windowSwitches;  // cleared as each frame begins

// The first values: the title, no frame run, no quit, no switch.
void ResetFrameState();
