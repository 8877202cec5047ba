// The texts around the well and the hold and next previews.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Run lifetime: the chain's colour, rolled on the even frames that show a
// chain. A later chain starts in the colour last rolled.
struct HudColours {
  Colour chainColour;
};

// Black, so a first chain shown first on an odd frame is black until the
// next frame rolls.
constexpr HudColours kInitialHudColours{0};

extern HudColours hudColours;

// Score, best, lines and level, and the chain while one runs.
void DrawHud();
// "HOLD" and the held piece, with (X, Y, Z) the corner of its grid cell (0, 0).
void DrawHoldPreview(float X, float Y, float Z);
// "NEXT" and the three queued pieces, entry 0 at the top, 120 units apart.
void DrawNextPreviews(float X, float Y, float Z);
