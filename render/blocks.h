// Cubes coloured by piece kind, drawn in three face groups, and the flat
// back-plane cells of the well (grid outline and ghost).
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr float kCellSize = 24.0f;

struct KindColourPair {
  Colour faceColour;  // the filled faces
  Colour lineColour;  // the edges
};

// The colour pair of a kind (0 is the grid's grey). On frames that are a
// multiple of 16 the bright component flickers, rolled anew on every call.
KindColourPair KindColours(int32_t kind);

// The three face groups of a cube whose corner is (x, y, z). A set of cubes is
// drawn group by group (all sides, then all tops and bottoms, then all fronts)
// so that front faces come last.
void DrawCubeSides(int32_t kind, float x, float y, float z);
void DrawCubeTopBottom(int32_t kind, float x, float y, float z);
void DrawCubeFront(int32_t kind, float x, float y, float z);

// The face groups in the order a set of cubes is drawn.
using FaceGroup = void (*)(int32_t kind, float x, float y, float z);
constexpr FaceGroup kFaceGroups[3] = {DrawCubeSides, DrawCubeTopBottom, DrawCubeFront};
// One grey square outline on the cell's back plane (z + 24).
void DrawCellOutline(float x, float y, float z);
// One grey filled square with its outline on the cell's back plane.
void DrawGhostCell(float x, float y, float z);
