#include "game/rotation.h"

#include "game/playfield.h"

namespace {

// Turns about the centre cell (2, 2), which every piece covers. The bar and
// the square are not centred on it, so they shift as they turn; that is how
// they have always turned, with no per-kind table.
PieceGrid Turned(const PieceGrid& grid, bool clockwise) {
  PieceGrid turned{};
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      turned.cells[c][r] =
          clockwise ? grid.cells[r][kGridSize - 1 - c] : grid.cells[kGridSize - 1 - r][c];
    }
  }
  return turned;
}

struct Contact {
  bool outLeft = false;
  bool outRight = false;
  bool blocked = false;  // below the floor or on a block

  bool Any() const { return outLeft || outRight || blocked; }
};

// What the grid placed at (col, row) runs into. Cells above the well meet
// nothing; cells past a wall or the floor are never looked up in the board.
Contact Touch(const PieceGrid& grid, int32_t col, int32_t row) {
  Contact contact;
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      if (grid.cells[c][r] == 0) {
        continue;
      }
      const int32_t x = col + c;
      const int32_t y = row + r;
      const bool inColumns = x >= 0 && x < kBoardColumns;
      contact.outLeft |= x < 0;
      contact.outRight |= x >= kBoardColumns;
      contact.blocked |= y >= kBoardRows;
      if (inColumns && y >= 0 && y < kBoardRows && playfield.board[x][y] != 0) {
        contact.blocked = true;
      }
    }
  }
  return contact;
}

}  // namespace

bool RotatePiece(int32_t clockwise) {
  const PieceGrid turned = Turned(playfield.piece, clockwise != 0);
  const Contact first = Touch(turned, playfield.pieceCol, playfield.pieceRow);
  int32_t col = playfield.pieceCol;
  int32_t row = playfield.pieceRow;
  if (first.Any()) {
    // One pushed place only, every push at once: away from the wall that was
    // crossed and one row up if anything was hit.
    if (first.outLeft) {
      ++col;
    }
    if (first.outRight) {
      --col;
    }
    if (first.blocked) {
      --row;
    }
    if (Touch(turned, col, row).Any()) {
      return false;
    }
  }
  playfield.piece = turned;
  playfield.pieceCol = col;
  playfield.pieceRow = row;
  return true;
}
