#include "game/playfield.h"

#include "app/settings.h"
#include "platform/platform.h"

Playfield playfield{};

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
  playfield.piece = playfield.nextQueue[0];
  playfield.nextQueue[0] = playfield.nextQueue[1];
  playfield.nextQueue[1] = playfield.nextQueue[2];
  // Each draw is independent: no bag, no guard against repeats.
  playfield.nextQueue[2] = SpawnShape(RandomUpTo(kKinds - 1) + 1);
  playfield.pieceCol = kSpawnCol;
  playfield.pieceRow = kSpawnRow;
  playfield.holdUsed = 0;
}

bool HoldPiece() {
  if (playfield.holdUsed != 0) {
    return false;
  }
  const PieceGrid taken = playfield.piece;
  playfield.piece = playfield.holdGrid;
  playfield.holdGrid = taken;
  // The returned piece keeps the orientation it was held in and is not tested
  // against the board.
  playfield.pieceCol = kHoldReturnCol;
  playfield.pieceRow = kSpawnRow;
  // Every piece covers the centre cell, so an empty centre means the slot was
  // empty and the queue supplies the piece instead.
  if (playfield.piece.cells[2][2] == 0) {
    SpawnPiece();
  }
  playfield.holdUsed = 1;
  return true;
}

void ResetPlayfield() {
  // best, the piece and ghost positions, holdUsed and lockTimer survive.
  for (auto& column : playfield.board) {
    for (int32_t& cell : column) {
      cell = 0;
    }
  }
  playfield.piece = PieceGrid{};
  playfield.holdGrid = PieceGrid{};
  for (PieceGrid& grid : playfield.nextQueue) {
    grid = PieceGrid{};
  }
  settings.level = 1;
  playfield.lines = 0;
  playfield.score = 0;
  playfield.chain = 0;
}
