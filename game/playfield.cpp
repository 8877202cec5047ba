#include "game/playfield.h"

#include "platform/platform.h"

RunRecord run = kInitialRun;
GameRecord game = kInitialGame;
PieceRecord current = kInitialPiece;

namespace {

constexpr int32_t kKinds = 7;
constexpr int32_t kSpawnCol = 2;
// A piece taken back out of the hold enters one column right of a spawned one.
constexpr int32_t kHoldReturnCol = 3;
// Grid row 0 of every spawn shape is empty, so at this row a new piece lies
// wholly inside the well.
constexpr int32_t kSpawnRow = -1;

struct Cell {
  int32_t col;
  int32_t row;
};

// Spawn cells by kind (index kind - 1). All but the bar use grid rows 1 and 2;
// the bar and the square sit right of the centre, which is why they shift
// when turned.
constexpr Cell kSpawnCells[kKinds][4] = {
    {{1, 2}, {2, 2}, {3, 2}, {4, 2}},  // straight bar
    {{2, 1}, {3, 1}, {2, 2}, {3, 2}},  // square
    {{2, 1}, {3, 1}, {1, 2}, {2, 2}},  // step rising to the right
    {{1, 1}, {2, 1}, {2, 2}, {3, 2}},  // step descending to the right
    {{1, 1}, {1, 2}, {2, 2}, {3, 2}},  // hook, corner at the top left
    {{3, 1}, {1, 2}, {2, 2}, {3, 2}},  // hook, corner at the top right
    {{2, 1}, {1, 2}, {2, 2}, {3, 2}},  // tee
};

}  // namespace

PieceGrid SpawnShape(int32_t kind) {
  PieceGrid grid{};
  if (kind < 1 || kind > kKinds) {
    return grid;
  }
  for (const Cell& cell : kSpawnCells[kind - 1]) {
    grid.cells[cell.col][cell.row] = kind;
  }
  return grid;
}

void SpawnPiece() {
  current.piece = game.nextQueue[0];
  game.nextQueue[0] = game.nextQueue[1];
  game.nextQueue[1] = game.nextQueue[2];
  // Each draw is independent: no bag, no guard against repeats.
  game.nextQueue[2] = SpawnShape(RandomUpTo(kKinds - 1) + 1);
  current.pieceCol = kSpawnCol;
  current.pieceRow = kSpawnRow;
  current.holdUsed = 0;
}

bool HoldPiece() {
  if (current.holdUsed != 0) {
    return false;
  }
  const PieceGrid taken = current.piece;
  current.piece = game.holdGrid;
  game.holdGrid = taken;
  // The returned piece keeps the orientation it was held in and is not tested
  // against the board.
  current.pieceCol = kHoldReturnCol;
  current.pieceRow = kSpawnRow;
  // Every piece covers the centre cell, so an empty centre means the slot was
  // empty and the queue supplies the piece instead.
  if (current.piece.cells[2][2] == 0) {
    SpawnPiece();
  }
  current.holdUsed = 1;
  return true;
}

void ResetGameRecord() {
  game = kInitialGame;
  current.piece = PieceGrid{};
}
