// Drives the game through the fake platform one whole frame at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/fake/fake_platform.h"

// Every record of the game and the fake back to program start.
void ResetGame();
// ResetGame, then the program's startup (platform, assets, title tune).
// Returns what startup returned.
int32_t StartFreshGame();
// One pass of the frame loop as the real loop runs it: the pass, then the
// event pump. The recorded calls are cleared first, so afterwards they hold
// exactly this frame's. false when the loop would have ended.
bool StepFrame();
// Holds exactly these keys (scan codes) for the next frames.
void HoldKeys(std::initializer_list<int32_t> codes);
void ReleaseAllKeys();
// Holds `codes` for one frame, then releases everything and runs one more
// frame with nothing held. Returns false if the loop ended.
bool TapKeys(std::initializer_list<int32_t> codes);
// Counts recorded calls of one kind in this frame.
int32_t CountCalls(FakeOp op);
// The texts drawn this frame, in order.
std::vector<std::string> DrawnTexts();
