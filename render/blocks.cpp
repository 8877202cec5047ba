/*
 * Turns a kind number and a cell corner into flat-coloured world triangles and lines for cubes,
 * grid cells and the ghost. A cell reaches kCellSize from its corner along +x, +y and +z, so the
 * front face lies on z and the back plane on z + kCellSize. The draw functions take their kind
 * colours from KindColours, which advances the shared decoration generator on frames divisible by
 * 16; on those frames the number and order of calls decide the shades that follow.
 */
#include "render/blocks.h"

#include "platform/platform.h"
#include "render/decoration.h"
#include "state/frame.h"

namespace {

constexpr int32_t kSteadyLevel = 240;
// Every 16th frame the faces shimmer between these two bounds.
constexpr int32_t kFlashBase = 220;
// DecorationUpTo includes its bound, so the flash level runs 220..252, on both sides of the steady
// 240.
constexpr int32_t kFlashSpread = 32;
constexpr int32_t kGhostGrey = 128;

void Triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
              float z3, Colour colour) {
  DrawTriangleInWorld(Point3{x1, y1, z1}, Point3{x2, y2, z2}, Point3{x3, y3, z3}, colour, 1);
}

void Line(float x1, float y1, float z1, float x2, float y2, float z2, Colour colour) {
  DrawLineInWorld(Point3{x1, y1, z1}, Point3{x2, y2, z2}, colour);
}

// A square outline on the plane z, corners taken round from the bottom left.
void SquareOutline(float x, float y, float z, Colour colour) {
  const float s = kCellSize;
  Line(x, y, z, x + s, y, z, colour);
  Line(x + s, y, z, x + s, y + s, z, colour);
  Line(x + s, y + s, z, x, y + s, z, colour);
  Line(x, y + s, z, x, y, z, colour);
}

}  // namespace

KindColourPair KindColours(int32_t kind) {
  // The roll happens before the kind is looked at, so even the grid's grey
  // consumes a random number on a flash frame.
  int32_t a = kSteadyLevel;
  if (frameCount % 16 == 0) {
    // A roll of 10 makes a 230: kind 2 then gets the face (230, 230, 100) while its edge stays
    // (150, 150, 50).
    a = kFlashBase + DecorationUpTo(kFlashSpread);
  }
  switch (kind) {
    case 1:
      return {MakeColour(100, a, a), MakeColour(50, 150, 150)};
    case 2:
      return {MakeColour(a, a, 100), MakeColour(150, 150, 50)};
    case 3:
      return {MakeColour(100, a, 100), MakeColour(50, 150, 50)};
    case 4:
      return {MakeColour(a, 100, 100), MakeColour(150, 50, 50)};
    case 5:
      return {MakeColour(100, 100, a), MakeColour(50, 50, 150)};
    case 6:
      // Shares kind 4's edge colour on purpose.
      return {MakeColour(a, 150, 50), MakeColour(150, 50, 50)};
    case 7:
      return {MakeColour(a, 100, a), MakeColour(150, 50, 150)};
    default:
      return {MakeColour(100, 100, 100), MakeColour(100, 100, 100)};
  }
}

void DrawCubeSides(int32_t kind, float x, float y, float z) {
  // On a flash frame this roll is separate from those of the cube's other two face groups, so the
  // groups can differ in shade.
  const Colour face = KindColours(kind).faceColour;
  const float s = kCellSize;
  Triangle(x, y, z, x, y + s, z, x, y, z + s, face);
  Triangle(x, y + s, z + s, x, y + s, z, x, y, z + s, face);
  Triangle(x + s, y, z, x + s, y + s, z, x + s, y, z + s, face);
  Triangle(x + s, y + s, z + s, x + s, y + s, z, x + s, y, z + s, face);
}

void DrawCubeTopBottom(int32_t kind, float x, float y, float z) {
  // Asked once and kept, since a second call on a flash frame would take another random number.
  const KindColourPair colours = KindColours(kind);
  const Colour face = colours.faceColour;
  const Colour line = colours.lineColour;
  const float s = kCellSize;
  Triangle(x, y, z, x + s, y, z, x, y, z + s, face);
  Triangle(x + s, y, z + s, x + s, y, z, x, y, z + s, face);
  Triangle(x, y + s, z, x + s, y + s, z, x, y + s, z + s, face);
  Triangle(x + s, y + s, z + s, x + s, y + s, z, x, y + s, z + s, face);
  // The four edges that run along the depth; DrawCubeFront adds the front square, and the back
  // square is left out.
  Line(x, y, z, x, y, z + s, line);
  Line(x + s, y, z, x + s, y, z + s, line);
  Line(x + s, y + s, z, x + s, y + s, z + s, line);
  Line(x, y + s, z, x, y + s, z + s, line);
}

void DrawCubeFront(int32_t kind, float x, float y, float z) {
  const KindColourPair colours = KindColours(kind);
  const float s = kCellSize;
  Triangle(x, y, z, x + s, y, z, x, y + s, z, colours.faceColour);
  Triangle(x + s, y + s, z, x + s, y, z, x, y + s, z, colours.faceColour);
  // Comes after the fill, which would otherwise paint over the edges, as nothing is depth-tested.
  SquareOutline(x, y, z, colours.lineColour);
}

void DrawCellOutline(float x, float y, float z) {
  SquareOutline(x, y, z + kCellSize, KindColours(0).lineColour);
}

void DrawGhostCell(float x, float y, float z) {
  const Colour grey = MakeColour(kGhostGrey, kGhostGrey, kGhostGrey);
  const float s = kCellSize;
  const float back = z + s;
  Triangle(x, y, back, x, y + s, back, x + s, y, back, grey);
  Triangle(x + s, y, back, x, y + s, back, x + s, y + s, back, grey);
  // Takes z rather than back because DrawCellOutline adds kCellSize itself: for z = 80, fill and
  // outline both land on 104.
  DrawCellOutline(x, y, z);
}
