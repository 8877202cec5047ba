// What a piece grid placed over the well runs into: the side walls, the floor
// and the locked blocks. Moves and turns share it so that both see the same
// well.
#pragma once

#include <cstdint>

#include "game/playfield.h"

struct BoardContact {
  bool outLeft = false;   // a cell left of column 0
  bool outRight = false;  // a cell right of column 9
  bool blocked = false;   // a cell below row 19 or on a block
};

inline bool AnyContact(const BoardContact& contact) {
  return contact.outLeft || contact.outRight || contact.blocked;
}

// The grid's occupied cells at (col + c, row + r). A cell above the well meets
// nothing, and a cell past a wall or the floor is never looked up in the
// board, so no call reads outside its 10 x 20 cells.
inline BoardContact TouchBoard(const PieceGrid& grid, int32_t col, int32_t row) {
  BoardContact contact;
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      if (grid.cells[c][r] == 0) {
        continue;
      }
      const int32_t x = col + c;
      const int32_t y = row + r;
      contact.outLeft |= x < 0;
      contact.outRight |= x >= kBoardColumns;
      contact.blocked |= y >= kBoardRows;
      if (x >= 0 && x < kBoardColumns && y >= 0 && y < kBoardRows && game.board[x][y] != 0) {
        contact.blocked = true;
      }
    }
  }
  return contact;
}
