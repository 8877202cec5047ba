#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "render/play_view.h"
#include "render/scene.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/render_test_util.h"

namespace {

constexpr float kFront = 80.0f;
constexpr float kBack = 104.0f;

// Board cell (c, r) of the game's well has its corner at (200 + 24c, 430 - 24r).
float CellX(int32_t c) { return 200.0f + 24.0f * c; }
float CellY(int32_t r) { return 430.0f - 24.0f * r; }

// A tee (kind 7) placed with its grid at (col, row): cells (2,1) (1,2) (2,2) (3,2).
PieceGrid Tee() {
  PieceGrid grid{};
  grid.cells[2][1] = grid.cells[1][2] = grid.cells[2][2] = grid.cells[3][2] = 7;
  return grid;
}

// An upright bar (kind 1) in grid column 2, rows 0..3.
PieceGrid UprightBar() {
  PieceGrid grid{};
  for (int r = 0; r < 4; ++r) {
    grid.cells[2][r] = 1;
  }
  return grid;
}

// A bar turned half round (kind 1): grid row 2, columns 0..3.
PieceGrid LyingBar() {
  PieceGrid grid{};
  for (int c = 0; c < 4; ++c) {
    grid.cells[c][2] = 1;
  }
  return grid;
}

void FreshWell(int32_t gridVisible) {
  ResetGame();
  frameCount = 1;
  settings.gridVisible = gridVisible;
}

std::vector<FakeCall> DrawGameWell() {
  Fake().calls.clear();
  DrawWell(200.0f, 430.0f, 80.0f);
  return Fake().calls;
}

int32_t Count(const std::vector<Piece3>& groups, Piece3 which) {
  return static_cast<int32_t>(std::count(groups.begin(), groups.end(), which));
}

TEST(DrawWell, BackPlaneThenSidesThenTopsAndBottomsThenFronts) {
  for (int32_t grid : {0, 1}) {
    FreshWell(grid);
    game.board[0][19] = 4;
    game.board[9][19] = 2;
    current.piece = Tee();
    current.pieceCol = 3;
    current.pieceRow = 5;
    current.ghost = Tee();
    current.ghostCol = 3;
    current.ghostRow = 16;
    const std::vector<Piece3> groups = ClassifyDraws(DrawGameWell(), kFront);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end())) << "grid " << grid;
    // Six cubes: 4 side triangles, 4 + 4 top/bottom triangles and edges,
    // 2 + 4 front triangles and outline lines each.
    EXPECT_EQ(Count(groups, Piece3::Side), 6 * 4);
    EXPECT_EQ(Count(groups, Piece3::TopBottom), 6 * 8);
    EXPECT_EQ(Count(groups, Piece3::Front), 6 * 6);
    // Four ghost cells (2 triangles and 4 lines); the grid's 200 outlines or
    // the panel's 2 triangles and 4 lines.
    EXPECT_EQ(Count(groups, Piece3::BackPlane), 4 * 6 + (grid == 1 ? 200 * 4 : 6)) << grid;
  }
}

TEST(DrawWell, GridOutlinesEveryCellAndNoPanel) {
  FreshWell(1);
  game.board[4][10] = 3;
  const std::vector<FakeCall> calls = DrawGameWell();
  std::vector<FakeCall> outlines;
  for (const FakeCall& call : calls) {
    if (call.op == FakeOp::DrawLine && call.p[0].z == kBack) {
      outlines.push_back(call);
    }
  }
  ASSERT_EQ(outlines.size(), 800u) << "filled cells keep their outline";
  for (const FakeCall& line : outlines) {
    EXPECT_EQ(RgbOf(line.colour), (Rgb{100, 100, 100}));
  }
  // Visited top row first, left to right: the first square is cell (0, 0),
  // the second cell (1, 0), the last cell (9, 19).
  EXPECT_EQ(outlines[0].p[0].x, CellX(0));
  EXPECT_EQ(outlines[0].p[0].y, CellY(0));
  EXPECT_EQ(outlines[4].p[0].x, CellX(1));
  EXPECT_EQ(outlines[796].p[0].x, CellX(9));
  EXPECT_EQ(outlines[796].p[0].y, CellY(19));
  for (const FakeCall& call : calls) {
    EXPECT_FALSE(call.op == FakeOp::DrawTriangle && call.p[0].z == kBack && call.p[1].z == kBack &&
                 call.p[2].z == kBack)
        << "no panel";
  }
}

TEST(DrawWell, PanelWithAFrameRolledOnEveryCall) {
  FreshWell(0);
  struct Roll {
    int32_t red, green, blue;
    Rgb frame;
  };
  // The last is the brightest frame.
  for (const Roll& roll : {Roll{0, 32, 10, {64, 96, 74}}, Roll{5, 6, 7, {69, 70, 71}},
                           Roll{32, 32, 32, {96, 96, 96}}}) {
    ScriptDecoration({{32, roll.red}, {32, roll.green}, {32, roll.blue}});
    const DecorationRandom before = decorationRandom;
    const std::vector<FakeCall> calls = DrawGameWell();
    ASSERT_EQ(calls.size(), 6u) << "an empty well is just its panel";
    EXPECT_EQ(RollsSince(before), 3);
    const float top = 454.0f, bottom = -26.0f, left = 200.0f, right = 440.0f;
    const Point3 expected[6][2] = {
        {{left, top, kBack}, {right, top, kBack}},
        {{right, bottom, kBack}, {right, top, kBack}},
        {{left, top, kBack}, {right, top, kBack}},
        {{left, top, kBack}, {left, bottom, kBack}},
        {{right, top, kBack}, {right, bottom, kBack}},
        {{left, bottom, kBack}, {right, bottom, kBack}},
    };
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(calls[i].op, i < 2 ? FakeOp::DrawTriangle : FakeOp::DrawLine) << i;
      for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(calls[i].p[k].x == expected[i][k].x && calls[i].p[k].y == expected[i][k].y &&
                    calls[i].p[k].z == expected[i][k].z)
            << "call " << i << " point " << k;
      }
      EXPECT_EQ(RgbOf(calls[i].colour), (i < 2 ? Rgb{32, 32, 32} : roll.frame)) << i;
      if (i < 2) {
        EXPECT_EQ(calls[i].filled, 1) << "filled";
      }
    }
    EXPECT_EQ(calls[0].p[2].x, left);
    EXPECT_EQ(calls[0].p[2].y, bottom);
    EXPECT_EQ(calls[1].p[2].x, left);
    EXPECT_EQ(calls[1].p[2].y, bottom);
  }
}

TEST(DrawWell, LockedBlockWinsOverThePieceOnItsCell) {
  FreshWell(0);
  current.piece = Tee();
  current.pieceCol = 3;
  current.pieceRow = 8;  // cells (5,9) (4,10) (5,10) (6,10)
  game.board[5][10] = 4;
  const std::vector<FakeCall> calls = DrawGameWell();
  const std::vector<FrontFace> fronts = FrontFaces(calls, kFront);
  const Rgb tee{240, 100, 240};
  const Rgb red{240, 100, 100};
  const std::vector<FrontFace> expected = {
      {CellX(5), CellY(9), tee},
      {CellX(4), CellY(10), tee},
      {CellX(5), CellY(10), red},
      {CellX(6), CellY(10), tee},
  };
  EXPECT_EQ(fronts, expected);
  EXPECT_EQ(FakeCallsOf(FakeOp::DrawTriangle).size(), 2u + 4u * (4 + 4 + 2)) << "one cube a cell";
}

TEST(DrawWell, GhostOnlyOnEmptyCellsAndUnderThePiece) {
  FreshWell(0);
  current.ghost = Tee();
  current.ghostCol = 3;
  current.ghostRow = 17;  // cells (5,18) (4,19) (5,19) (6,19)
  game.board[4][19] = 2;
  current.piece = Tee();  // coincides with the ghost
  current.pieceCol = 3;
  current.pieceRow = 17;
  const std::vector<FakeCall> calls = DrawGameWell();
  std::vector<std::pair<float, float>> ghostCells;
  size_t lastGhost = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == FakeOp::DrawTriangle && calls[i].p[0].z == kBack &&
        RgbOf(calls[i].colour) == (Rgb{128, 128, 128})) {
      lastGhost = i;
      if (calls[i].p[1].x == calls[i].p[0].x) {  // the first triangle of a cell
        ghostCells.push_back({calls[i].p[0].x, calls[i].p[0].y});
      }
    }
  }
  const std::vector<std::pair<float, float>> expected = {
      {CellX(5), CellY(18)}, {CellX(5), CellY(19)}, {CellX(6), CellY(19)}};
  EXPECT_EQ(ghostCells, expected) << "none on the filled cell (4, 19)";
  size_t firstCube = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == FakeOp::DrawTriangle && calls[i].p[0].z != kBack) {
      firstCube = i;
      break;
    }
  }
  EXPECT_LT(lastGhost, firstCube) << "the piece covers the ghost";
}

TEST(DrawWell, OnlyThePartInsideTheWellIsDrawn) {
  struct Case {
    const char* what;
    PieceGrid (*shape)();
    int32_t col, row;
    std::vector<std::pair<int32_t, int32_t>> cells;  // board cells drawn
  };
  const Case cases[] = {
      {"one cell above the top row", UprightBar, 2, -1, {{4, 0}, {4, 1}, {4, 2}}},
      {"three cells above the top row", UprightBar, 2, -3, {{4, 0}}},
      {"beyond the left wall", UprightBar, -3, 4, {}},
      {"beyond the right wall", UprightBar, 8, 4, {}},
      {"at the left wall", UprightBar, -2, 4, {{0, 4}, {0, 5}, {0, 6}, {0, 7}}},
      {"grid column 0 at the left wall", LyingBar, 0, 3, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
  };
  for (const Case& c : cases) {
    for (bool asGhost : {false, true}) {
      FreshWell(0);
      PieceGrid& grid = asGhost ? current.ghost : current.piece;
      int32_t& col = asGhost ? current.ghostCol : current.pieceCol;
      int32_t& row = asGhost ? current.ghostRow : current.pieceRow;
      grid = c.shape();
      col = c.col;
      row = c.row;
      const std::vector<FakeCall> calls = DrawGameWell();
      std::vector<std::pair<float, float>> drawn;
      for (const FakeCall& call : calls) {
        const bool cellStart = call.op == FakeOp::DrawTriangle && call.p[1].z == call.p[0].z &&
                               call.p[2].z == call.p[0].z &&
                               call.p[0].z == (asGhost ? kBack : kFront) &&
                               RgbOf(call.colour) != (Rgb{32, 32, 32});
        // The first triangle of a ghost cell goes up from its corner, that of
        // a front face to the right.
        if (cellStart && (asGhost ? call.p[1].x == call.p[0].x : call.p[1].y == call.p[0].y)) {
          drawn.push_back({call.p[0].x, call.p[0].y});
        }
      }
      std::vector<std::pair<float, float>> expected;
      for (auto [bc, br] : c.cells) {
        expected.push_back({CellX(bc), CellY(br)});
      }
      EXPECT_EQ(drawn, expected) << c.what << (asGhost ? " (ghost)" : " (piece)");
    }
  }
}

TEST(DrawWell, EveryFaceGroupFlashesOnItsOwnRoll) {
  FreshWell(0);
  frameCount = 48;
  game.board[0][0] = 1;
  // The panel's frame takes three rolls, then each face group one.
  const std::vector<int32_t> rolls = NextRolls({32, 32, 32, 32, 32, 32});
  const DecorationRandom before = decorationRandom;
  const std::vector<FakeCall> calls = DrawGameWell();
  const std::vector<FakeCall> triangles = FakeCallsOf(FakeOp::DrawTriangle);
  ASSERT_EQ(triangles.size(), 2u + 10u);
  EXPECT_EQ(RgbOf(triangles[2].colour), (Rgb{100, 220 + rolls[3], 220 + rolls[3]})) << "sides";
  EXPECT_EQ(RgbOf(triangles[6].colour), (Rgb{100, 220 + rolls[4], 220 + rolls[4]}))
      << "top and bottom";
  EXPECT_EQ(RgbOf(triangles[10].colour), (Rgb{100, 220 + rolls[5], 220 + rolls[5]})) << "front";
  EXPECT_EQ(RollsSince(before), 6);
}

// The tests above draw the well at the game's origin by hand; the play view
// must use that same origin.
TEST(DrawWell, ThePlayViewDrawsTheWellAtItsOrigin) {
  FreshWell(0);
  game.holdGrid = PieceGrid{};
  for (PieceGrid& entry : game.nextQueue) {
    entry = PieceGrid{};
  }
  game.board[0][0] = 3;
  game.board[9][19] = 3;
  Fake().calls.clear();
  DrawPlayView();
  const Rgb green{100, 240, 100};
  const std::vector<FrontFace> expected = {{CellX(0), CellY(0), green},
                                           {CellX(9), CellY(19), green}};
  EXPECT_EQ(FrontFaces(Fake().calls, kFront), expected);
}

}  // namespace
