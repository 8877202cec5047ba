#include "render/scene.h"

#include "game/playfield.h"
#include "platform/platform.h"
#include "render/blocks.h"
#include "render/decoration.h"
#include "state/settings.h"

namespace {

// The value of a piece grid placed at (col, row) on board cell (c, r); 0 where
// the grid does not reach.
int32_t GridValueAt(const PieceGrid& grid, int32_t col, int32_t row, int32_t c, int32_t r) {
  const int32_t gc = c - col;
  const int32_t gr = r - row;
  if (gc < 0 || gc >= kGridSize || gr < 0 || gr >= kGridSize) {
    return 0;
  }
  return grid.cells[gc][gr];
}

void DrawBackPanel(float X, float Y, float Z) {
  const Colour panel = MakeColour(32, 32, 32);
  // Rolled one component at a time so the order of the draws is fixed.
  const int32_t red = 64 + DecorationUpTo(32);
  const int32_t green = 64 + DecorationUpTo(32);
  const int32_t blue = 64 + DecorationUpTo(32);
  const Colour frame = MakeColour(red, green, blue);
  const float z = Z + kCellSize;
  const float top = Y + kCellSize;
  const float bottom = Y - kCellSize * (kBoardRows - 1);
  const float left = X;
  const float right = X + kCellSize * kBoardColumns;
  DrawTriangleInWorld(Point3{left, top, z}, Point3{right, top, z}, Point3{left, bottom, z}, panel,
                      1);
  DrawTriangleInWorld(Point3{right, bottom, z}, Point3{right, top, z}, Point3{left, bottom, z},
                      panel, 1);
  DrawLineInWorld(Point3{left, top, z}, Point3{right, top, z}, frame);
  DrawLineInWorld(Point3{left, top, z}, Point3{left, bottom, z}, frame);
  DrawLineInWorld(Point3{right, top, z}, Point3{right, bottom, z}, frame);
  DrawLineInWorld(Point3{left, bottom, z}, Point3{right, bottom, z}, frame);
}

}  // namespace

void DrawWell(float X, float Y, float Z) {
  if (settings.gridVisible == 0) {
    DrawBackPanel(X, Y, Z);
  }
  // Nothing is depth-tested, so the pass order is the occlusion: the back
  // plane first, then side faces, tops and bottoms, and the fronts last.
  for (int32_t pass = 0; pass < 4; ++pass) {
    for (int32_t r = 0; r < kBoardRows; ++r) {
      for (int32_t c = 0; c < kBoardColumns; ++c) {
        const float x = X + kCellSize * c;
        const float y = Y - kCellSize * r;
        const int32_t b = game.board[c][r];
        if (pass == 0) {
          if (settings.gridVisible == 1) {
            DrawCellOutline(x, y, Z);
          }
          if (b == 0 && GridValueAt(current.ghost, current.ghostCol, current.ghostRow, c, r) != 0) {
            DrawGhostCell(x, y, Z);
          }
          continue;
        }
        // A locked block wins over the active piece on the same cell.
        const int32_t kind =
            b != 0 ? b : GridValueAt(current.piece, current.pieceCol, current.pieceRow, c, r);
        if (kind != 0) {
          kFaceGroups[pass - 1](kind, x, y, Z);
        }
      }
    }
  }
}
