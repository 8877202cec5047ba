/*
 * Places a piece with SetPiece, turns it with RotatePiece and compares the play state left behind
 * with the expected one. The first test covers turns with nothing in the way, the second covers
 * turns that meet a wall, the floor or a block. Both work on the globals current and game, so a
 * case has to set the state up before it turns and must not inherit anything from the case before
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/playfield.h"
#include "game/rotation.h"
#include "tests/rules_fixture.h"

namespace {

// The two bars stand in grid column 2, one row apart, and that row decides how far a turn reaches
// sideways. Turned clockwise, the first fills grid columns 1 to 4 and the second 0 to 3;
// counter-clockwise it is the other way round.
const PieceGrid kUprightBar = GridOf(1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}});
const PieceGrid kLowUprightBar = GridOf(1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}});

// The grid as the plain mapping turns it, with nothing in the way.
PieceGrid TurnedInAnEmptyWell(const PieceGrid& grid, int32_t clockwise) {
  const PlayRecords saved = SavePlay();
  ClearPlay();
  SetPiece(grid, 3, 8);
  // A non-fatal check, because gtest's fatal ones cannot be used in a function that returns a
  // value. It also lets the function go on to RestorePlay, so the caller's blocks come back.
  EXPECT_TRUE(RotatePiece(clockwise));
  const PieceGrid turned = current.piece;
  RestorePlay(saved);
  return turned;
}

}  // namespace

TEST_F(RulesTest, TurnsAtTheSpawnPlaceFollowTheOneCellMappingForEveryKind) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t clockwise;
    int32_t times;
    std::vector<GridCell> cells;
  };
  const Case cases[] = {
      {"tee counter-clockwise", 7, 0, 1, {{1, 2}, {2, 1}, {2, 2}, {2, 3}}},
      {"tee clockwise", 7, 1, 1, {{2, 1}, {2, 2}, {2, 3}, {3, 2}}},
      {"square counter-clockwise", 2, 0, 1, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"square clockwise", 2, 1, 1, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
      {"bar counter-clockwise", 1, 0, 1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {"bar clockwise", 1, 1, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {"bar twice clockwise", 1, 1, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
      {"bar twice counter-clockwise", 1, 0, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
      {"hook counter-clockwise", 5, 0, 1, {{1, 3}, {2, 1}, {2, 2}, {2, 3}}},
      {"step clockwise", 3, 1, 1, {{2, 1}, {2, 2}, {3, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    // At row -1 a cell in grid row 0 lies on board row -1, outside the board. The
    // counter-clockwise bar has such a cell and must still turn without being pushed.
    SetPiece(SpawnShape(c.kind), 2, -1);
    for (int32_t turn = 0; turn < c.times; ++turn) {
      ASSERT_TRUE(RotatePiece(c.clockwise)) << c.name;
    }
    EXPECT_EQ(Occupied(current.piece), c.cells) << c.name;
    EXPECT_EQ(current.piece.cells[2][2], c.kind) << c.name;
    EXPECT_EQ(current.pieceCol, 2) << c.name;
    EXPECT_EQ(current.pieceRow, -1) << c.name;
  }

  for (int32_t kind = 1; kind <= 7; ++kind) {
    for (int32_t clockwise : {0, 1}) {
      SetPiece(SpawnShape(kind), 3, 8);
      for (int32_t turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(RotatePiece(clockwise)) << "kind " << kind;
      }
      EXPECT_TRUE(SameGrid(current.piece, SpawnShape(kind))) << "kind " << kind;
      // Four quarter turns have brought the spawn shape back, so one more turn and its opposite
      // must end there too.
      ASSERT_TRUE(RotatePiece(clockwise));
      ASSERT_TRUE(RotatePiece(1 - clockwise));
      EXPECT_TRUE(SameGrid(current.piece, SpawnShape(kind))) << "kind " << kind;
    }
  }
}

TEST_F(RulesTest, ABlockedTurnIsTriedOnceAtTheOnePushedPlace) {
  struct Case {
    const char* name;
    PieceGrid grid;
    int32_t col;
    int32_t row;
    std::vector<GridCell> blocks;
    int32_t clockwise;
    bool turns;
    int32_t endCol;
    int32_t endRow;
  };
  const Case cases[] = {
      {"resting on the floor, lifted a row", SpawnShape(7), 3, 17, {}, 1, true, 3, 16},
      {"into a neighbouring block, lifted a row", SpawnShape(7), 3, 10, {{5, 13}}, 1, true, 3, 9},
      {"lifted place blocked too", SpawnShape(7), 3, 17, {{6, 18}}, 1, false, 3, 17},
      {"square at the left wall", SpawnShape(2), -2, 8, {}, 0, true, -1, 8},
      {"bar one column past the right wall", kUprightBar, 7, 8, {}, 0, true, 6, 8},
      {"bar two columns past the right wall", kUprightBar, 7, 8, {}, 1, false, 7, 8},
      {"bar two columns past the left wall", kLowUprightBar, -2, 8, {}, 1, false, -2, 8},
      {"bar one column past the left wall", kLowUprightBar, -2, 8, {}, 0, true, -1, 8},
      // Past the wall and on a block: one column right and one row up in one
      // step; either push alone would still fail.
      {"wall and block pushed together", kUprightBar, -2, 10, {{1, 12}}, 1, true, -1, 9},
      {"right wall and block pushed together", kUprightBar, 7, 10, {{8, 12}}, 0, true, 6, 9},
  };
  for (const Case& c : cases) {
    // gtest runs SetUp once per test, not once per loop pass, so it is called again here before
    // each case places its blocks.
    RulesTest::SetUp();
    for (const GridCell& block : c.blocks) {
      game.board[block.col][block.row] = 4;
    }
    SetPiece(c.grid, c.col, c.row);
    // The whole play state is expected to stay as it was except for the place and, on success, the
    // grid. A refused turn must therefore leave everything untouched.
    PlayRecords expected = SavePlay();
    expected.current.pieceCol = c.endCol;
    expected.current.pieceRow = c.endRow;
    if (c.turns) {
      expected.current.piece = TurnedInAnEmptyWell(c.grid, c.clockwise);
    }
    EXPECT_EQ(RotatePiece(c.clockwise), c.turns) << c.name;
    EXPECT_EQ(current.pieceCol, c.endCol) << c.name;
    EXPECT_EQ(current.pieceRow, c.endRow) << c.name;
    EXPECT_TRUE(SamePlay(expected, SavePlay())) << c.name;
  }
}
