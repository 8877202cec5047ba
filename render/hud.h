// The texts around the well and the hold and next previews.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Back to the chain colours of program start (black, unset); the first frame
// that shows a chain sets them. Nothing in the game calls it: a later chain
// starts in the colour last rolled.
void ResetHudColours();

// Score, best, lines and level, and the chain while one runs.
void DrawHud();
// "HOLD" and the held piece, with (X, Y, Z) the corner of its grid cell (0, 0).
void DrawHoldPreview(float X, float Y, float Z);
// "NEXT" and the three queued pieces, entry 0 at the top, 120 units apart.
void DrawNextPreviews(float X, float Y, float Z);
