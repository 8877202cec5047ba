#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <tuple>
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
      const DecorationRandom before = decorationRandom;
      const KindColourPair pair = KindColours(c.kind);
      EXPECT_EQ(RgbOf(pair.faceColour), c.face) << "kind " << c.kind << " frame " << frame;
      EXPECT_EQ(RgbOf(pair.lineColour), c.line) << "kind " << c.kind << " frame " << frame;
      EXPECT_EQ(RollsSince(before), 0) << "nothing rolled on frame " << frame;
    }
  }
}

TEST(KindColours, FlashFramesRollEveryCallEvenForTheGrey) {
  ResetGame();
  for (int32_t frame : {16, 32, 0, -16}) {
    frameCount = frame;
    ScriptDecoration({{32, 0}, {32, 32}, {32, 5}});
    const DecorationRandom start = decorationRandom;
    EXPECT_EQ(RgbOf(KindColours(0).faceColour), (Rgb{100, 100, 100}));
    EXPECT_EQ(RollsSince(start), 1) << "kind 0 still takes a roll, frame " << frame;
    EXPECT_EQ(RgbOf(KindColours(1).faceColour), (Rgb{100, 252, 252}));
    const KindColourPair six = KindColours(6);
    EXPECT_EQ(RgbOf(six.faceColour), (Rgb{225, 150, 50}));
    EXPECT_EQ(RgbOf(six.lineColour), (Rgb{150, 50, 50})) << "lines never flash";
  }
  // The top of the range is the brightest flash.
  frameCount = 16;
  ScriptDecoration({{32, 32}});
  EXPECT_EQ(RgbOf(KindColours(2).faceColour), (Rgb{252, 252, 100}));
}

// A cube at (10, 20, 30): its far corner is (34, 44, 54). Nothing is depth
// tested or culled, so what matters of a face group is which faces it covers
// (the well draws the groups in order) and which edges it outlines, not the
// order of the corners; the pixel tests check the picture itself.
using Corner = std::array<float, 3>;
using Edge = std::set<Corner>;

Corner CornerOf(Point3 p) { return {p.x, p.y, p.z}; }

// One face of the cube: the axis it is flat on (0 x, 1 y, 2 z) and where.
struct Face {
  int axis;
  float at;
  bool operator<(const Face& o) const { return std::tie(axis, at) < std::tie(o.axis, o.at); }
};

struct GroupCase {
  const char* name;
  std::function<void()> draw;
  std::set<Face> faces;
  std::set<Edge> edges;
};

// The outline of the cube's square at depth z.
std::set<Edge> SquareEdges(float z) {
  const Corner a{10, 20, z}, b{34, 20, z}, c{34, 44, z}, d{10, 44, z};
  return {{a, b}, {b, c}, {c, d}, {d, a}};
}

// The four edges that run along z.
std::set<Edge> DepthEdges() {
  std::set<Edge> edges;
  for (float x : {10.0f, 34.0f}) {
    for (float y : {20.0f, 44.0f}) {
      edges.insert({Corner{x, y, 30}, Corner{x, y, 54}});
    }
  }
  return edges;
}

TEST(CubeFaces, EachGroupCoversItsFacesAndOutlinesItsEdges) {
  const GroupCase cases[] = {
      {"sides", [] { DrawCubeSides(3, 10, 20, 30); }, {{0, 10}, {0, 34}}, {}},
      {"top and bottom",
       [] { DrawCubeTopBottom(3, 10, 20, 30); },
       {{1, 20}, {1, 44}},
       DepthEdges()},
      {"front", [] { DrawCubeFront(3, 10, 20, 30); }, {{2, 30}}, SquareEdges(30)},
      {"ghost cell on the back plane",
       [] { DrawGhostCell(10, 20, 30); },
       {{2, 54}},
       SquareEdges(54)},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    frameCount = 1;
    c.draw();
    // Each face is two triangles on corners of the cube that leave out
    // opposite corners, so that together they fill its square.
    std::map<Face, std::vector<Corner>> missing;
    for (const FakeCall& t : FakeCallsOf(FakeOp::DrawTriangle)) {
      const Corner p[3] = {CornerOf(t.p[0]), CornerOf(t.p[1]), CornerOf(t.p[2])};
      int flat = -1;
      for (int axis = 0; axis < 3; ++axis) {
        if (p[0][axis] == p[1][axis] && p[1][axis] == p[2][axis]) flat = axis;
      }
      ASSERT_NE(flat, -1) << "a triangle off the cube's faces";
      const Face face{flat, p[0][flat]};
      ASSERT_TRUE(c.faces.count(face)) << "axis " << face.axis << " at " << face.at;
      std::set<Corner> square;
      for (float u : {0.0f, 24.0f}) {
        for (float v : {0.0f, 24.0f}) {
          Corner k{10 + u, 20 + v, 30};
          if (flat == 0) k = {face.at, 20 + u, 30 + v};
          if (flat == 1) k = {10 + u, face.at, 30 + v};
          if (flat == 2) k = {10 + u, 20 + v, face.at};
          square.insert(k);
        }
      }
      for (const Corner& k : p) {
        ASSERT_EQ(square.erase(k), 1u) << "a corner off the face, or twice";
      }
      missing[face].push_back(*square.begin());
    }
    ASSERT_EQ(missing.size(), c.faces.size()) << "a face left out";
    for (const auto& [face, left] : missing) {
      ASSERT_EQ(left.size(), 2u) << "axis " << face.axis;
      int differ = 0;
      for (int axis = 0; axis < 3; ++axis) differ += left[0][axis] != left[1][axis] ? 1 : 0;
      EXPECT_EQ(differ, 2) << "axis " << face.axis << ": the two halves overlap";
    }
    std::set<Edge> edges;
    for (const FakeCall& l : FakeCallsOf(FakeOp::DrawLine)) {
      edges.insert({CornerOf(l.p[0]), CornerOf(l.p[1])});
    }
    EXPECT_EQ(edges, c.edges);
    EXPECT_EQ(FakeCallsOf(FakeOp::DrawLine).size(), c.edges.size()) << "an edge drawn twice";
  }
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
