#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/settings.h"
#include "game/playfield.h"
#include "game/rotation.h"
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
  playfield.holdUsed = 1;
  for (int32_t call = 1; call <= 3; ++call) {
    SpawnPiece();
    EXPECT_TRUE(Occupied(playfield.piece).empty()) << "after call " << call;
  }
  SpawnPiece();
  EXPECT_TRUE(SameGrid(playfield.piece, SpawnShape(7)));
  EXPECT_EQ(playfield.pieceCol, 2);
  EXPECT_EQ(playfield.pieceRow, -1);
  EXPECT_EQ(playfield.holdUsed, 0);
  EXPECT_TRUE(SameGrid(playfield.nextQueue[0], SpawnShape(1)));
  EXPECT_TRUE(SameGrid(playfield.nextQueue[1], SpawnShape(4)));
  EXPECT_TRUE(SameGrid(playfield.nextQueue[2], SpawnShape(2)));
}

TEST_F(RulesTest, HoldLatchesUntilTheNextSpawnAndReturnsThePieceTurnedAtColumnThree) {
  Fake().randomQueue = {0, 6, 2, 1, 4, 5};
  for (int i = 0; i < 4; ++i) {
    SpawnPiece();
  }
  ASSERT_TRUE(SameGrid(playfield.piece, SpawnShape(1)));
  playfield.pieceCol = 4;
  playfield.pieceRow = 6;
  ASSERT_TRUE(RotatePiece(0));
  const PieceGrid uprightBar = playfield.piece;

  // First hold of a game: the slot was empty, so the queue supplies the piece.
  ASSERT_TRUE(HoldPiece());
  EXPECT_TRUE(SameGrid(playfield.holdGrid, uprightBar));
  EXPECT_TRUE(SameGrid(playfield.piece, SpawnShape(7)));
  EXPECT_EQ(playfield.pieceCol, 2);
  EXPECT_EQ(playfield.pieceRow, -1);
  EXPECT_TRUE(SameGrid(playfield.nextQueue[2], SpawnShape(5)));
  EXPECT_EQ(playfield.holdUsed, 1);

  const Playfield before = playfield;
  EXPECT_FALSE(HoldPiece());
  EXPECT_EQ(std::memcmp(&before, &playfield, sizeof(Playfield)), 0);

  SpawnPiece();
  ASSERT_TRUE(SameGrid(playfield.piece, SpawnShape(3)));
  playfield.pieceCol = 0;  // moved since it came in
  playfield.pieceRow = 9;
  ASSERT_TRUE(HoldPiece());
  EXPECT_TRUE(SameGrid(playfield.piece, uprightBar));
  EXPECT_TRUE(SameGrid(playfield.holdGrid, SpawnShape(3)));
  EXPECT_EQ(playfield.pieceCol, 3);
  EXPECT_EQ(playfield.pieceRow, -1);
  EXPECT_EQ(playfield.holdUsed, 1);
  // Only the spawn draws from the queue: nothing new was drawn for this swap.
  EXPECT_TRUE(SameGrid(playfield.nextQueue[2], SpawnShape(6)));
  // Upright in grid rows 0..3, so at row -1 its top cell is above the well.
  EXPECT_EQ(Occupied(playfield.piece).front(), (GridCell{2, 0}));

  // A held piece with nothing below the centre row is taken back all the same.
  SpawnPiece();
  playfield.holdGrid = SpawnShape(7);
  ASSERT_TRUE(HoldPiece());
  EXPECT_TRUE(SameGrid(playfield.piece, SpawnShape(7)));
}

TEST_F(RulesTest, ResetClearsTheGameButKeepsBestAndThePiecePlace) {
  for (int32_t col = 0; col < kBoardColumns; ++col) {
    for (int32_t row = 0; row < kBoardRows; ++row) {
      playfield.board[col][row] = 1 + (col + row) % 7;
    }
  }
  SetPiece(SpawnShape(2), 4, 9);
  playfield.ghost = SpawnShape(2);
  playfield.ghostCol = 4;
  playfield.ghostRow = 15;
  for (PieceGrid& grid : playfield.nextQueue) {
    grid = SpawnShape(3);
  }
  playfield.holdGrid = SpawnShape(6);
  playfield.holdUsed = 1;
  playfield.score = 5000;
  playfield.best = 7000;
  playfield.lines = 33;
  playfield.chain = 2;
  playfield.lockTimer = 17;
  settings.level = 8;

  Playfield expected = playfield;
  for (auto& column : expected.board) {
    for (int32_t& cell : column) {
      cell = 0;
    }
  }
  expected.piece = PieceGrid{};
  expected.holdGrid = PieceGrid{};
  for (PieceGrid& grid : expected.nextQueue) {
    grid = PieceGrid{};
  }
  expected.score = 0;
  expected.lines = 0;
  expected.chain = 0;

  ResetPlayfield();
  EXPECT_EQ(std::memcmp(&expected, &playfield, sizeof(Playfield)), 0);
  EXPECT_EQ(playfield.best, 7000);
  EXPECT_EQ(settings.level, 1);
}
