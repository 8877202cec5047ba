// The 3D scene: where things stand, the camera's home and target, and the well
// with its grid or back panel.
#pragma once

#include "platform/platform.h"

// Where the game places the well, the hold preview and the next previews.
constexpr Point3 kWellOrigin{200.0f, 430.0f, 80.0f};
constexpr Point3 kHoldOrigin{60.0f, 420.0f, 80.0f};
constexpr Point3 kNextOrigin{460.0f, 430.0f, 80.0f};
// The camera's home and the fixed point it always looks at.
constexpr Point3 kCameraHome{320.0f, 300.0f, -420.0f};
constexpr Point3 kCameraTarget{320.0f, 240.0f, 1.0f};

// Draws the back panel (grid hidden) or grid, the ghost, the locked blocks and
// the active piece, with (X, Y, Z) the corner of board cell (0, 0). Reads the
// game and the active piece, and shows the grid when `gridVisible` is 1;
// changes nothing.
void DrawWell(float X, float Y, float Z);
