#include "game/rotation.h"

#include "game/board_contact.h"
#include "game/playfield.h"

namespace {

// Turns about the centre cell (2, 2), which every piece covers. The bar and
// the square are not centred on it, so they shift as they turn. That is
// deliberate: one mapping serves every kind, with no per-kind offset table,
// and the single push in RotatePiece keeps the shifted piece in the well.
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

}  // namespace

bool RotatePiece(int32_t clockwise) {
  const PieceGrid turned = Turned(current.piece, clockwise != 0);
  const BoardContact first = TouchBoard(turned, current.pieceCol, current.pieceRow);
  int32_t col = current.pieceCol;
  int32_t row = current.pieceRow;
  if (AnyContact(first)) {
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
    if (AnyContact(TouchBoard(turned, col, row))) {
      return false;
    }
  }
  current.piece = turned;
  current.pieceCol = col;
  current.pieceRow = row;
  return true;
}
