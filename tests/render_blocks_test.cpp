#include <gtest/gtest.h>

#include <vector>

#include "app/frame_loop.h"
#include "render/blocks.h"
#include "tests/harness.h"
#include "tests/render_test_util.h"

namespace {

struct KindCase {
  int32_t kind;
  Rgb face;
  Rgb line;
};

// The bright component a is 240 on ordinary frames.
const KindCase kKinds[] = {
    {0, {100, 100, 100}, {100, 100, 100}}, {1, {100, 240, 240}, {50, 150, 150}},
    {2, {240, 240, 100}, {150, 150, 50}},  {3, {100, 240, 100}, {50, 150, 50}},
    {4, {240, 100, 100}, {150, 50, 50}},   {5, {100, 100, 240}, {50, 50, 150}},
    {6, {240, 150, 50}, {150, 50, 50}},    {7, {240, 100, 240}, {150, 50, 150}},
};

TEST(KindColours, EachKindHasItsPairAndNoRollOnOrdinaryFrames) {
  ResetGame();
  for (int32_t frame : {1, 15, 17, -1}) {
    frameCount = frame;
    for (const KindCase& c : kKinds) {
      Fake().randomQueue = {7};
      const KindColourPair pair = KindColours(c.kind);
      EXPECT_EQ(RgbOf(pair.faceColour), c.face) << "kind " << c.kind << " frame " << frame;
      EXPECT_EQ(RgbOf(pair.lineColour), c.line) << "kind " << c.kind << " frame " << frame;
      EXPECT_EQ(Fake().randomQueue.size(), 1u) << "nothing rolled on frame " << frame;
    }
  }
}

TEST(KindColours, FlashFramesRollEveryCallEvenForTheGrey) {
  ResetGame();
  for (int32_t frame : {16, 32, 0, -16}) {
    frameCount = frame;
    Fake().randomQueue = {0, 32, 5};
    EXPECT_EQ(RgbOf(KindColours(0).faceColour), (Rgb{100, 100, 100}));
    EXPECT_EQ(Fake().randomQueue.size(), 2u) << "kind 0 still takes a roll, frame " << frame;
    EXPECT_EQ(RgbOf(KindColours(1).faceColour), (Rgb{100, 252, 252}));
    const KindColourPair six = KindColours(6);
    EXPECT_EQ(RgbOf(six.faceColour), (Rgb{225, 150, 50}));
    EXPECT_EQ(RgbOf(six.lineColour), (Rgb{150, 50, 50})) << "lines never flash";
  }
  // The fake clamps a roll to its bound, so this is the brightest flash.
  frameCount = 16;
  Fake().randomQueue = {1000};
  EXPECT_EQ(RgbOf(KindColours(2).faceColour), (Rgb{252, 252, 100}));
}

struct Prim {
  FakeOp op;
  std::vector<Point3> points;
};

std::vector<Prim> Recorded() {
  std::vector<Prim> out;
  for (const FakeCall& call : Fake().calls) {
    if (call.op == FakeOp::DrawTriangle) {
      out.push_back({call.op, {call.p[0], call.p[1], call.p[2]}});
    } else if (call.op == FakeOp::DrawLine) {
      out.push_back({call.op, {call.p[0], call.p[1]}});
    }
  }
  return out;
}

void ExpectPrims(const std::vector<Prim>& expected, const char* what) {
  const std::vector<Prim> got = Recorded();
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].op, expected[i].op) << what << " call " << i;
    for (size_t k = 0; k < got[i].points.size(); ++k) {
      const Point3 g = got[i].points[k];
      const Point3 e = expected[i].points[k];
      EXPECT_TRUE(g.x == e.x && g.y == e.y && g.z == e.z)
          << what << " call " << i << " point " << k << ": got (" << g.x << ", " << g.y << ", "
          << g.z << ") want (" << e.x << ", " << e.y << ", " << e.z << ")";
    }
  }
}

constexpr FakeOp T = FakeOp::DrawTriangle;
constexpr FakeOp L = FakeOp::DrawLine;

// A cube at (10, 20, 30): its far corner is (34, 44, 54).
TEST(CubeFaces, EachGroupDrawsItsFacesAndEdgesInOrder) {
  ResetGame();
  frameCount = 1;

  Fake().calls.clear();
  DrawCubeSides(3, 10, 20, 30);
  ExpectPrims({{T, {{10, 20, 30}, {10, 44, 30}, {10, 20, 54}}},
               {T, {{10, 44, 54}, {10, 44, 30}, {10, 20, 54}}},
               {T, {{34, 20, 30}, {34, 44, 30}, {34, 20, 54}}},
               {T, {{34, 44, 54}, {34, 44, 30}, {34, 20, 54}}}},
              "sides");

  Fake().calls.clear();
  DrawCubeTopBottom(3, 10, 20, 30);
  ExpectPrims({{T, {{10, 20, 30}, {34, 20, 30}, {10, 20, 54}}},
               {T, {{34, 20, 54}, {34, 20, 30}, {10, 20, 54}}},
               {T, {{10, 44, 30}, {34, 44, 30}, {10, 44, 54}}},
               {T, {{34, 44, 54}, {34, 44, 30}, {10, 44, 54}}},
               {L, {{10, 20, 30}, {10, 20, 54}}},
               {L, {{34, 20, 30}, {34, 20, 54}}},
               {L, {{34, 44, 30}, {34, 44, 54}}},
               {L, {{10, 44, 30}, {10, 44, 54}}}},
              "top and bottom");

  Fake().calls.clear();
  DrawCubeFront(3, 10, 20, 30);
  ExpectPrims({{T, {{10, 20, 30}, {34, 20, 30}, {10, 44, 30}}},
               {T, {{34, 44, 30}, {34, 20, 30}, {10, 44, 30}}},
               {L, {{10, 20, 30}, {34, 20, 30}}},
               {L, {{34, 20, 30}, {34, 44, 30}}},
               {L, {{34, 44, 30}, {10, 44, 30}}},
               {L, {{10, 44, 30}, {10, 20, 30}}}},
              "front");

  Fake().calls.clear();
  DrawGhostCell(10, 20, 30);
  ExpectPrims({{T, {{10, 20, 54}, {10, 44, 54}, {34, 20, 54}}},
               {T, {{34, 20, 54}, {10, 44, 54}, {34, 44, 54}}},
               {L, {{10, 20, 54}, {34, 20, 54}}},
               {L, {{34, 20, 54}, {34, 44, 54}}},
               {L, {{34, 44, 54}, {10, 44, 54}}},
               {L, {{10, 44, 54}, {10, 20, 54}}}},
              "ghost cell with its outline on the back plane");
}

TEST(CubeFaces, FacesTakeTheFaceColourAndEdgesTheLineColour) {
  ResetGame();
  frameCount = 1;
  DrawCubeSides(5, 0, 0, 0);
  DrawCubeTopBottom(5, 0, 0, 0);
  DrawCubeFront(5, 0, 0, 0);
  DrawGhostCell(0, 0, 0);
  DrawCellOutline(0, 0, 0);
  const std::vector<FakeCall> triangles = FakeCallsOf(FakeOp::DrawTriangle);
  const std::vector<FakeCall> lines = FakeCallsOf(FakeOp::DrawLine);
  ASSERT_EQ(triangles.size(), 12u);
  ASSERT_EQ(lines.size(), 16u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(RgbOf(triangles[i].colour), (Rgb{100, 100, 240})) << "face " << i;
    EXPECT_EQ(triangles[i].filled, 1) << "filled";
  }
  EXPECT_EQ(RgbOf(triangles[10].colour), (Rgb{128, 128, 128})) << "ghost grey";
  EXPECT_EQ(RgbOf(triangles[11].colour), (Rgb{128, 128, 128})) << "ghost grey";
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(RgbOf(lines[i].colour), (Rgb{50, 50, 150})) << "edge " << i;
  }
  for (size_t i = 8; i < 16; ++i) {
    EXPECT_EQ(RgbOf(lines[i].colour), (Rgb{100, 100, 100})) << "grid grey " << i;
  }
}

}  // namespace
