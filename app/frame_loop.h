// The program's shell: startup and the frame loop.
#pragma once

#include <cstdint>

#include "app/input.h"
#include "app/recording.h"
#include "state/frame.h"

// Every record with run lifetime back to its first value, from each owner's
// kInitial... constant or reset. Program start begins with it.
void ResetRunState();
// Startup, in order: ResetRunState, platform configuration, PlatformInit,
// assets, title tune. -1 when the platform refused to start (nothing loaded,
// nothing to end).
int32_t StartGame();
// The rules of one pass, from the Escape test to the screen's update: false,
// changing nothing, when the loop must end (Escape held or quitRequested).
// Depends on the records and `input` alone, never on what is drawn, so a
// recording of the inputs plays the same game again with or without a window.
bool UpdateFrame(const FrameInput& input);
// The picture of the pass whose rules just ran: the back buffer cleared, then
// the screen `shown` drawn whole, back to front. `shown` is the screen the
// pass began on: a screen that hands over to another draws its own last frame.
void DrawFrame(Screen shown);
// The part of a pass that follows WaitForFrame and PumpWindowEvents, as
// RunGame runs it outside a recording: input read, rules, picture, present.
// false when the loop must end: that pass draws nothing.
bool RunFramePass();
// Where a run's frames come from and where they go.
struct RunOptions {
  // Each frame goes into the recording that OpenRecording opened.
  bool record;
  // The frames come from the replay that OpenReplay opened, this its
  // header, and the run ends with them; only Escape and the window are live.
  const RecordingInfo* replay;
};
// The whole program: StartGame, passes while the window is open, PlatformEnd.
// Each pass waits for its frame's time, takes the window's events, reads the
// keys, runs the rules, draws and presents, in that order. 0 after a normal
// end, -1 when the platform failed to start.
int32_t RunGame(const RunOptions& options = {});
