#include "game/movement.h"

#include <cstdint>

#include "game/board_contact.h"
#include "game/locking.h"
#include "game/playfield.h"

namespace {

// The walls, the floor and the locked blocks, all in one test: a grid that
// reaches past the well collides as surely as one that meets a block.
bool Collides(const PieceGrid& grid, int32_t col, int32_t row) {
  return AnyContact(TouchBoard(grid, col, row));
}

// Lowers `row` until one row lower is blocked or the floor is reached, however
// far that is: turns beside a high stack can push a piece well above the well,
// and a capped fall would leave it locking in mid-air.
// An empty grid collides with nothing; the floor row still ends its fall.
void Fall(const PieceGrid& grid, int32_t col, int32_t& row) {
  while (row < kBoardRows && !Collides(grid, col, row + 1)) {
    ++row;
  }
}

}  // namespace

bool MoveDown() {
  if (Collides(current.piece, current.pieceCol, current.pieceRow + 1)) {
    return false;
  }
  ++current.pieceRow;
  return true;
}

bool MoveLeft() {
  if (Collides(current.piece, current.pieceCol - 1, current.pieceRow)) {
    return false;
  }
  --current.pieceCol;
  return true;
}

bool MoveRight() {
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
