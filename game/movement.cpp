#include "game/movement.h"

#include <cstdint>

#include "game/locking.h"
#include "game/playfield.h"

namespace {

// Neither the ghost nor a hard drop falls further than this in one call.
constexpr int32_t kMaxDropSteps = 20;

bool RowOccupied(const PieceGrid& grid, int32_t row) {
  for (int32_t col = 0; col < kGridSize; ++col) {
    if (grid.cells[col][row] != 0) {
      return true;
    }
  }
  return false;
}

bool ColumnOccupied(const PieceGrid& grid, int32_t col) {
  for (int32_t row = 0; row < kGridSize; ++row) {
    if (grid.cells[col][row] != 0) {
      return true;
    }
  }
  return false;
}

// The extents lean on every piece covering the centre and on its occupied
// rows and columns being unbroken runs: only the outer two rows or columns on
// one side need looking at. Each is the outermost occupied index plus one.
int32_t BottomExtent(const PieceGrid& grid) {
  return 3 + (RowOccupied(grid, 3) ? 1 : 0) + (RowOccupied(grid, 4) ? 1 : 0);
}

int32_t LeftExtent(const PieceGrid& grid) {
  return 3 - (ColumnOccupied(grid, 1) ? 1 : 0) - (ColumnOccupied(grid, 0) ? 1 : 0);
}

int32_t RightExtent(const PieceGrid& grid) {
  return 3 + (ColumnOccupied(grid, 3) ? 1 : 0) + (ColumnOccupied(grid, 4) ? 1 : 0);
}

// True when some occupied cell of `grid` placed at (col, row) lands on a
// block. The callers have already tested the walls and the floor through the
// extents; a cell above the well never collides. A cell that still falls
// outside the well (only a grid that breaks the shape rules could get there)
// counts as a collision rather than a look past the board.
bool Collides(const PieceGrid& grid, int32_t col, int32_t row) {
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      if (grid.cells[c][r] == 0) {
        continue;
      }
      const int32_t x = col + c;
      const int32_t y = row + r;
      if (y < 0) {
        continue;
      }
      if (x < 0 || x >= kBoardColumns || y >= kBoardRows || playfield.board[x][y] != 0) {
        return true;
      }
    }
  }
  return false;
}

// Lowers `row` while the grid can fall, at most kMaxDropSteps rows.
void Fall(const PieceGrid& grid, int32_t col, int32_t& row) {
  const int32_t bottom = BottomExtent(grid);
  for (int32_t steps = 0; steps < kMaxDropSteps; ++steps) {
    if (row >= kBoardRows - bottom || Collides(grid, col, row + 1)) {
      return;
    }
    ++row;
  }
}

}  // namespace

bool MoveDown() {
  if (playfield.pieceRow >= kBoardRows - BottomExtent(playfield.piece)) {
    return false;
  }
  if (Collides(playfield.piece, playfield.pieceCol, playfield.pieceRow + 1)) {
    return false;
  }
  ++playfield.pieceRow;
  return true;
}

bool MoveLeft() {
  if (playfield.pieceCol <= 1 - LeftExtent(playfield.piece)) {
    return false;
  }
  if (Collides(playfield.piece, playfield.pieceCol - 1, playfield.pieceRow)) {
    return false;
  }
  --playfield.pieceCol;
  return true;
}

bool MoveRight() {
  if (playfield.pieceCol >= kBoardColumns - RightExtent(playfield.piece)) {
    return false;
  }
  if (Collides(playfield.piece, playfield.pieceCol + 1, playfield.pieceRow)) {
    return false;
  }
  ++playfield.pieceCol;
  return true;
}

void UpdateGhost() {
  playfield.ghost = playfield.piece;
  playfield.ghostCol = playfield.pieceCol;
  playfield.ghostRow = playfield.pieceRow;
  Fall(playfield.ghost, playfield.ghostCol, playfield.ghostRow);
}

void HardDrop() {
  // The landing row is found afresh rather than taken from the ghost, which
  // may be stale if the piece moved since it was last updated.
  Fall(playfield.piece, playfield.pieceCol, playfield.pieceRow);
  LockPiece();
}
