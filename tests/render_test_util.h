// Reading the fake's recorded triangles and lines back as cubes and cells.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "render/decoration.h"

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

// One roll of the decoration's generator: its range and the value wanted.
struct Roll {
  int32_t range;
  int32_t value;
};

// Puts the decoration's generator where its next rolls come out as these
// values, found by trying states in turn, so that a test can choose the
// colours a frame flickers to. Values past a range stand for its top.
inline void ScriptDecoration(std::initializer_list<Roll> rolls) {
  for (uint32_t state = 1;; ++state) {
    decorationRandom.state = state;
    bool all = true;
    for (const Roll& roll : rolls) {
      const int32_t want = roll.value < roll.range ? roll.value : roll.range;
      if (DecorationUpTo(roll.range) != want) {
        all = false;
        break;
      }
    }
    if (all) {
      decorationRandom.state = state;
      return;
    }
  }
}

// The next rolls of the decoration's generator in these ranges, leaving it
// where it stands.
inline std::vector<int32_t> NextRolls(std::initializer_list<int32_t> ranges) {
  const DecorationRandom saved = decorationRandom;
  std::vector<int32_t> values;
  for (int32_t range : ranges) values.push_back(DecorationUpTo(range));
  decorationRandom = saved;
  return values;
}

// How many rolls the decoration's generator has made since it stood at
// `from`; -1 for more than 64.
inline int32_t RollsSince(DecorationRandom from) {
  const DecorationRandom now = decorationRandom;
  decorationRandom = from;
  int32_t rolls = -1;
  for (int32_t k = 0; k <= 64; ++k) {
    if (decorationRandom.state == now.state) {
      rolls = k;
      break;
    }
    DecorationUpTo(0);
  }
  decorationRandom = now;
  return rolls;
}
