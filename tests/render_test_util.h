// Reading the fake's recorded triangles and lines back as cubes and cells.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fake/fake_platform.h"

struct Rgb {
  int32_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The fake keeps colours as 0xRRGGBB.
inline Rgb RgbOf(Colour colour) {
  return Rgb{static_cast<int32_t>((colour >> 16) & 0xff),
             static_cast<int32_t>((colour >> 8) & 0xff), static_cast<int32_t>(colour & 0xff)};
}

// What a recorded call drew, told apart by its geometry alone.
enum class Piece3 {
  BackPlane,  // every point on one plane z behind the cell fronts (grid, ghost, panel)
  Side,       // triangle on a plane x = const
  TopBottom,  // triangle on a plane y = const, or a depth edge
  Front,      // every point on the front plane
};

// Sorts the calls of one DrawWell or preview into their face groups, given the
// z of the front plane. Calls that are not triangles or lines are skipped.
inline std::vector<Piece3> ClassifyDraws(const std::vector<FakeCall>& calls, float frontZ) {
  std::vector<Piece3> out;
  for (const FakeCall& call : calls) {
    const int points = call.op == FakeOp::DrawTriangle ? 3 : call.op == FakeOp::DrawLine ? 2 : 0;
    if (points == 0) {
      continue;
    }
    bool sameX = true, sameY = true, sameZ = true;
    for (int i = 1; i < points; ++i) {
      sameX = sameX && call.p[i].x == call.p[0].x;
      sameY = sameY && call.p[i].y == call.p[0].y;
      sameZ = sameZ && call.p[i].z == call.p[0].z;
    }
    if (sameZ) {
      out.push_back(call.p[0].z == frontZ ? Piece3::Front : Piece3::BackPlane);
    } else if (points == 3 && sameX) {
      out.push_back(Piece3::Side);
    } else {
      out.push_back(Piece3::TopBottom);
    }
  }
  return out;
}

struct FrontFace {
  float x, y;
  Rgb face;
  bool operator==(const FrontFace&) const = default;
};

// The cubes whose front face was drawn, in drawing order: the first triangle
// of a front face runs from its corner (x, y) along +x.
inline std::vector<FrontFace> FrontFaces(const std::vector<FakeCall>& calls, float frontZ) {
  std::vector<FrontFace> out;
  for (const FakeCall& call : calls) {
    if (call.op == FakeOp::DrawTriangle && call.p[0].z == frontZ && call.p[1].z == frontZ &&
        call.p[2].z == frontZ && call.p[1].x == call.p[0].x + 24.0f && call.p[1].y == call.p[0].y) {
      out.push_back(FrontFace{call.p[0].x, call.p[0].y, RgbOf(call.colour)});
    }
  }
  return out;
}
