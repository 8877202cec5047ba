#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/playfield.h"
#include "game/rotation.h"
#include "state/settings.h"
#include "tests/rules_fixture.h"

namespace {

struct ShapeCase {
  int32_t kind;
  std::vector<GridCell> cells;
};

const ShapeCase kShapes[] = {
    {1, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},  // straight bar
    {2, {{2, 1}, {2, 2}, {3, 1}, {3, 2}}},  // square
    {3, {{1, 2}, {2, 1}, {2, 2}, {3, 1}}},  // step rising to the right
    {4, {{1, 1}, {2, 1}, {2, 2}, {3, 2}}},  // step descending to the right
    {5, {{1, 1}, {1, 2}, {2, 2}, {3, 2}}},  // hook, corner top left
    {6, {{1, 2}, {2, 2}, {3, 1}, {3, 2}}},  // hook, corner top right
    {7, {{1, 2}, {2, 1}, {2, 2}, {3, 2}}},  // tee
};

}  // namespace

TEST(SpawnShape, EachKindHasItsFourCellsHoldingItsNumber) {
  for (const ShapeCase& shape : kShapes) {
    const PieceGrid grid = SpawnShape(shape.kind);
    EXPECT_EQ(Occupied(grid), shape.cells) << "kind " << shape.kind;
    for (const GridCell& cell : shape.cells) {
      EXPECT_EQ(grid.cells[cell.col][cell.row], shape.kind) << "kind " << shape.kind;
    }
  }
  EXPECT_TRUE(Occupied(SpawnShape(0)).empty());
  EXPECT_TRUE(Occupied(SpawnShape(8)).empty());
}

TEST_F(RulesTest, FourSpawnsStartAGameWithThreeQueuedAndOneActive) {
  // 9 is clamped to the largest value asked for: kind 7 only if that is 6.
  Fake().randomQueue = {9, 0, 3, 1};
  current.holdUsed = 1;
  for (int32_t call = 1; call <= 3; ++call) {
    SpawnPiece();
    EXPECT_TRUE(Occupied(current.piece).empty()) << "after call " << call;
  }
  SpawnPiece();
  EXPECT_TRUE(SameGrid(current.piece, SpawnShape(7)));
  EXPECT_EQ(current.pieceCol, 2);
  EXPECT_EQ(current.pieceRow, -1);
  EXPECT_EQ(current.holdUsed, 0);
  EXPECT_TRUE(SameGrid(game.nextQueue[0], SpawnShape(1)));
  EXPECT_TRUE(SameGrid(game.nextQueue[1], SpawnShape(4)));
  EXPECT_TRUE(SameGrid(game.nextQueue[2], SpawnShape(2)));
}

TEST_F(RulesTest, HoldLatchesUntilTheNextSpawnAndReturnsThePieceTurnedAtColumnThree) {
  Fake().randomQueue = {0, 6, 2, 1, 4, 5};
  for (int i = 0; i < 4; ++i) {
    SpawnPiece();
  }
  ASSERT_TRUE(SameGrid(current.piece, SpawnShape(1)));
  current.pieceCol = 4;
  current.pieceRow = 6;
  ASSERT_TRUE(RotatePiece(0));
  const PieceGrid uprightBar = current.piece;

  // First hold of a game: the slot was empty, so the queue supplies the piece.
  ASSERT_TRUE(HoldPiece());
  EXPECT_TRUE(SameGrid(game.holdGrid, uprightBar));
  EXPECT_TRUE(SameGrid(current.piece, SpawnShape(7)));
  EXPECT_EQ(current.pieceCol, 2);
  EXPECT_EQ(current.pieceRow, -1);
  EXPECT_TRUE(SameGrid(game.nextQueue[2], SpawnShape(5)));
  EXPECT_EQ(current.holdUsed, 1);

  const PlayRecords before = SavePlay();
  EXPECT_FALSE(HoldPiece());
  EXPECT_TRUE(SamePlay(before, SavePlay()));

  SpawnPiece();
  ASSERT_TRUE(SameGrid(current.piece, SpawnShape(3)));
  current.pieceCol = 0;  // moved since it came in
  current.pieceRow = 9;
  ASSERT_TRUE(HoldPiece());
  EXPECT_TRUE(SameGrid(current.piece, uprightBar));
  EXPECT_TRUE(SameGrid(game.holdGrid, SpawnShape(3)));
  EXPECT_EQ(current.pieceCol, 3);
  EXPECT_EQ(current.pieceRow, -1);
  EXPECT_EQ(current.holdUsed, 1);
  // Only the spawn draws from the queue: nothing new was drawn for this swap.
  EXPECT_TRUE(SameGrid(game.nextQueue[2], SpawnShape(6)));
  // Upright in grid rows 0..3, so at row -1 its top cell is above the well.
  EXPECT_EQ(Occupied(current.piece).front(), (GridCell{2, 0}));

  // A held piece with nothing below the centre row is taken back all the same.
  SpawnPiece();
  game.holdGrid = SpawnShape(7);
  ASSERT_TRUE(HoldPiece());
  EXPECT_TRUE(SameGrid(current.piece, SpawnShape(7)));
}

TEST_F(RulesTest, ResetClearsTheGameButKeepsBestAndThePiecePlace) {
  for (int32_t col = 0; col < kBoardColumns; ++col) {
    for (int32_t row = 0; row < kBoardRows; ++row) {
      game.board[col][row] = 1 + (col + row) % 7;
    }
  }
  SetPiece(SpawnShape(2), 4, 9);
  current.ghost = SpawnShape(2);
  current.ghostCol = 4;
  current.ghostRow = 15;
  for (PieceGrid& grid : game.nextQueue) {
    grid = SpawnShape(3);
  }
  game.holdGrid = SpawnShape(6);
  current.holdUsed = 1;
  game.score = 5000;
  run.best = 7000;
  game.lines = 33;
  game.chain = 2;
  current.lockTimer = 17;
  game.level = 8;

  PlayRecords expected = SavePlay();
  for (auto& column : expected.game.board) {
    for (int32_t& cell : column) {
      cell = 0;
    }
  }
  expected.current.piece = PieceGrid{};
  expected.game.holdGrid = PieceGrid{};
  for (PieceGrid& grid : expected.game.nextQueue) {
    grid = PieceGrid{};
  }
  expected.game.score = 0;
  expected.game.lines = 0;
  expected.game.chain = 0;
  expected.game.level = 1;

  ResetGameRecord();
  EXPECT_TRUE(SamePlay(expected, SavePlay()));
  EXPECT_EQ(run.best, 7000);
  EXPECT_EQ(game.level, 1);
}
