// The program's shell: startup, the frame loop and the window-mode switch.
#pragma once

#include <cstdint>

// Which handler the frame loop calls. No screen has the value 1; a value
// without a handler shows a black frame.
enum Screen : int32_t {
  Title = 0,
  Controls = 2,
  Setup = 3,
  Play = 4,
  Pause = 5,
  Ending = 6,
  GameOver = 7,
};

// Run lifetime: set once at program start, never reset.
extern Screen screen;          // starts at Title; written by the handlers
extern int32_t frameCount;     // loop passes so far; the first frame is frame 1
extern int32_t quitRequested;  // set by EXIT; the loop ends before the next pass

// Startup, in order: platform configuration, PlatformInit, assets, title tune.
// -1 when the platform refused to start (nothing loaded, nothing to end).
int32_t StartGame();
// One pass of the frame loop, from the Escape test to PresentFrame. false when
// the loop must end (Escape held or quitRequested): that pass draws nothing.
bool RunFramePass();
// The whole program: StartGame, passes while the window is open, PlatformEnd.
// 0 after a normal end, -1 when the platform failed to start.
int32_t RunGame();
// Flips `windowed`, asks the platform for that mode and reloads the fonts and
// pictures that its rebuild invalidated. Called by the loop on Tab and by the
// title's WINDOW MODE item.
void ToggleWindowMode();
