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
