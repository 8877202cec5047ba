#include "game/movement.h"

#include <cstdint>

#include "game/board_contact.h"
#include "game/locking.h"
#include "game/playfield.h"

namespace {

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

// The extents have already kept the piece between the walls and above the
// floor; what is left to meet is a block. Should a grid that breaks the shape
// rules still reach past the well, that counts as a collision too.
bool Collides(const PieceGrid& grid, int32_t col, int32_t row) {
  return AnyContact(TouchBoard(grid, col, row));
}

// Lowers `row` until one row lower is blocked or the floor is reached, however
// far that is: turns beside a high stack can push a piece well above the well,
// and a capped fall would leave it locking in mid-air.
void Fall(const PieceGrid& grid, int32_t col, int32_t& row) {
  const int32_t bottom = BottomExtent(grid);
  while (row < kBoardRows - bottom && !Collides(grid, col, row + 1)) {
    ++row;
  }
}

}  // namespace

bool MoveDown() {
  if (current.pieceRow >= kBoardRows - BottomExtent(current.piece)) {
    return false;
  }
  if (Collides(current.piece, current.pieceCol, current.pieceRow + 1)) {
    return false;
  }
  ++current.pieceRow;
  return true;
}

bool MoveLeft() {
  if (current.pieceCol <= 1 - LeftExtent(current.piece)) {
    return false;
  }
  if (Collides(current.piece, current.pieceCol - 1, current.pieceRow)) {
    return false;
  }
  --current.pieceCol;
  return true;
}

bool MoveRight() {
  if (current.pieceCol >= kBoardColumns - RightExtent(current.piece)) {
    return false;
  }
  if (Collides(current.piece, current.pieceCol + 1, current.pieceRow)) {
    return false;
  }
  ++current.pieceCol;
  return true;
}

void UpdateGhost() {
  current.ghost = current.piece;
  current.ghostCol = current.pieceCol;
  current.ghostRow = current.pieceRow;
  Fall(current.ghost, current.ghostCol, current.ghostRow);
}

LockReport HardDrop() {
  // The landing row is found afresh rather than taken from the ghost, which
  // may be stale if the piece moved since it was last updated.
  Fall(current.piece, current.pieceCol, current.pieceRow);
  return LockPiece();
}
