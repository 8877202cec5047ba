/*
 * Exercises sideways moves, falling, the ghost and the hard drop on the shared `game` and
 * `current` records, mostly with pieces and blocks put in place by hand. Expected positions are
 * written out as grid origins, so they can be negative or differ between shapes that look alike on
 * the board. A refused move is checked by comparing records saved before and after it. Cases that
 * lock a piece or need an untouched start run the fixture's SetUp again, because locked cells stay
 * on the board.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/movement.h"
#include "game/playfield.h"
#include "screens/play.h"
#include "state/assets.h"
#include "tests/rules_fixture.h"

namespace {

const PieceGrid kUprightBar = GridOf(1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}});
// The same bar one grid row lower: its bottom is in grid row 4 instead of 3, so on the floor (row
// 19) its origin is row 15 instead of 16.
const PieceGrid kLowUprightBar = GridOf(1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}});

bool Unchanged(const PlayRecords& before) { return SamePlay(before, SavePlay()); }

}  // namespace

TEST_F(RulesTest, SidewaysMovesStopAtTheWallsWhateverTheGridMargin) {
  struct Case {
    const char* name;
    PieceGrid grid;
    int32_t leftmost;
    int32_t rightmost;
  };
  // The limits put the outermost filled column on the wall, not the edge of the grid. The lying
  // bar fills grid columns 1..4, so it stops at -1 (-1 + 1 = 0) and at 5 (5 + 4 = 9).
  const Case cases[] = {
      {"lying bar", SpawnShape(1), -1, 5},
      {"upright bar", kUprightBar, -2, 7},
      {"square", SpawnShape(2), -2, 6},
      {"tee", SpawnShape(7), -1, 6},
  };
  for (const Case& c : cases) {
    SetPiece(c.grid, 2, 8);
    while (MoveLeft()) {
    }
    EXPECT_EQ(current.pieceCol, c.leftmost) << c.name;
    PlayRecords before = SavePlay();
    EXPECT_FALSE(MoveLeft()) << c.name;
    EXPECT_TRUE(Unchanged(before)) << c.name;

    while (MoveRight()) {
    }
    EXPECT_EQ(current.pieceCol, c.rightmost) << c.name;
    before = SavePlay();
    EXPECT_FALSE(MoveRight()) << c.name;
    EXPECT_TRUE(Unchanged(before)) << c.name;
  }
}

TEST_F(RulesTest, ARestingPieceStaysAndItsGhostAndHardDropLandOnIt) {
  struct Case {
    const char* name;
    PieceGrid grid;
    int32_t restingRow;
  };
  const Case cases[] = {
      {"tee", SpawnShape(7), 17},               // grid rows 1..2
      {"upright bar", kUprightBar, 16},         // grid rows 0..3
      {"low upright bar", kLowUprightBar, 15},  // grid rows 1..4
  };
  for (const Case& c : cases) {
    // The hard drop of the case before left its cells in column 3 and beyond, and the next piece
    // would come to rest on them.
    RulesTest::SetUp();
    SetPiece(c.grid, 3, -1);
    while (MoveDown()) {
    }
    EXPECT_EQ(current.pieceRow, c.restingRow) << c.name;
    const PlayRecords before = SavePlay();
    EXPECT_FALSE(MoveDown()) << c.name;
    EXPECT_TRUE(Unchanged(before)) << c.name;

    UpdateGhost();
    EXPECT_EQ(current.ghostRow, c.restingRow) << c.name;
    EXPECT_EQ(current.ghostCol, 3) << c.name;
    EXPECT_TRUE(SameGrid(current.ghost, c.grid)) << c.name;

    HardDropActivePiece();
    for (const GridCell& cell : Occupied(c.grid)) {
      // The centre cell is filled in all three shapes, so it supplies the number that every locked
      // cell must hold.
      EXPECT_EQ(game.board[3 + cell.col][c.restingRow + cell.row], c.grid.cells[2][2]) << c.name;
    }
  }
}

TEST_F(RulesTest, OnlyTheTargetCellsOfAMoveAreTested) {
  // The tee at (2, 8) covers (4,9) (3,10) (4,10) (5,10).
  struct Case {
    GridCell block;
    bool down;
    bool left;
    bool right;
  };
  // Each block sits beside, below or above the tee. A block at (3, 9) stops only the move left,
  // because the tee's top cell at (4, 9) would enter it; one at (4, 8) lies above and stops
  // nothing.
  const Case cases[] = {
      {{4, 11}, false, true, true}, {{3, 11}, false, true, true}, {{2, 10}, true, false, true},
      {{3, 9}, true, false, true},  {{6, 10}, true, true, false}, {{5, 9}, true, true, false},
      {{4, 8}, true, true, true},
  };
  for (const Case& c : cases) {
    const auto where = ::testing::PrintToString(c.block);
    struct Move {
      bool (*op)();
      bool expected;
      int32_t dCol;
      int32_t dRow;
    };
    const Move moves[] = {
        {MoveDown, c.down, 0, 1}, {MoveLeft, c.left, -1, 0}, {MoveRight, c.right, 1, 0}};
    for (const Move& move : moves) {
      // A move that succeeds shifts the piece, so each direction starts again from (2, 8).
      RulesTest::SetUp();
      game.board[c.block.col][c.block.row] = 3;
      SetPiece(SpawnShape(7), 2, 8);
      EXPECT_EQ(move.op(), move.expected) << "block " << where;
      EXPECT_EQ(current.pieceCol, 2 + (move.expected ? move.dCol : 0)) << "block " << where;
      EXPECT_EQ(current.pieceRow, 8 + (move.expected ? move.dRow : 0)) << "block " << where;
    }
  }
}

TEST_F(RulesTest, APieceOverBlocksOrAboveTheWellStillMovesWhereItsTargetsAreFree) {
  // Entered over blocks: the tee at (2, -1) covers (4,0) (3,1) (4,1) (5,1).
  game.board[4][0] = 5;
  // Both blocks lie under cells the tee already covers. Moving down needs (4,1), (3,2), (4,2) and
  // (5,2), which are free, so the overlap must not hold it back.
  game.board[3][1] = 5;
  SetPiece(SpawnShape(7), 2, -1);
  EXPECT_TRUE(MoveDown());
  EXPECT_EQ(current.pieceRow, 0);

  // Upright at the spawn row, the bar's top cell is above the well.
  for (bool (*move)() : {MoveDown, MoveLeft, MoveRight}) {
    RulesTest::SetUp();
    SetPiece(kUprightBar, 3, -1);
    EXPECT_TRUE(move());
  }
}

TEST_F(RulesTest, HardDropFromTheSpawnRowLocksOnTheFloorAndBringsTheNextPiece) {
  // A drawn value is one less than the kind: 6 gives the tee and 3 gives kind 4. Three spawns only
  // fill the queue and the fourth brings in the tee; the fifth value is for the spawn that follows
  // the lock.
  Fake().randomQueue = {6, 3, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    SpawnPiece();
  }
  Fake().calls.clear();
  HardDropActivePiece();
  EXPECT_EQ(BoardRow(18), "....7.....");
  EXPECT_EQ(BoardRow(19), "...777....");
  EXPECT_EQ(SoundsPlayed(), (std::vector<SoundPlay>{{assets.sounds.bachi, 0}}));
  EXPECT_TRUE(SameGrid(current.piece, SpawnShape(4)));
  EXPECT_EQ(current.pieceCol, 2);
  EXPECT_EQ(current.pieceRow, -1);
}

TEST_F(RulesTest, GhostAndHardDropFallUntilBlockedHoweverFar) {
  // Only the upward push of turns lifts a piece above the spawn row; from -4
  // up the landing row is more than twenty rows down.
  for (int32_t startRow : {-10, -5, -22}) {
    RulesTest::SetUp();
    SetPiece(kUprightBar, 3, startRow);
    UpdateGhost();
    EXPECT_EQ(current.ghostRow, 16) << "from " << startRow;
    EXPECT_EQ(current.pieceRow, startRow);
    HardDropActivePiece();
    for (int32_t row = 0; row < kBoardRows; ++row) {
      // The bar is in grid column 2, so from column 3 it falls down board column 5 and fills rows
      // 16..19.
      EXPECT_EQ(game.board[5][row], row >= 16 ? 1 : 0) << "from " << startRow << " row " << row;
    }
  }

  // Beside a stack that reaches row 1, a bar pushed up to row -5 falls down
  // the open column to the floor.
  RulesTest::SetUp();
  for (int32_t row = 1; row < kBoardRows; ++row) {
    game.board[4][row] = 2;
  }
  SetPiece(kUprightBar, 3, -5);
  UpdateGhost();
  EXPECT_EQ(current.ghostRow, 16);
  HardDropActivePiece();
  EXPECT_EQ(game.board[5][19], 1);
  EXPECT_EQ(game.board[5][0], 0) << "nothing locked in mid-air";
}

TEST_F(RulesTest, TheGhostLandsOnTheStackBelowThePiece) {
  LayOutBoardRows({
      "....3.....",
      "..33333...",
  });
  SetPiece(SpawnShape(7), 2, -1);  // its centre comes to rest on the block at (4, 18)
  UpdateGhost();
  EXPECT_EQ(current.ghostCol, 2);
  // At row 15 the tee's centre is at (4, 17), directly above the block; row 16 would put it into
  // that block.
  EXPECT_EQ(current.ghostRow, 15);
  EXPECT_TRUE(SameGrid(current.ghost, SpawnShape(7)));
  EXPECT_EQ(current.pieceRow, -1);
}
