// Shared set-up for the tests of the game rules: a clean game with known
// sound handles, and small builders for boards and piece grids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/playfield.h"
#include "state/assets.h"
#include "tests/harness.h"

struct GridCell {
  int32_t col;
  int32_t row;
  auto operator<=>(const GridCell&) const = default;
};

inline void PrintTo(const GridCell& cell, std::ostream* os) {
  *os << "(" << cell.col << "," << cell.row << ")";
}

// Occupied cells of a grid, in column-major order.
inline std::vector<GridCell> Occupied(const PieceGrid& grid) {
  std::vector<GridCell> cells;
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      if (grid.cells[c][r] != 0) {
        cells.push_back({c, r});
      }
    }
  }
  return cells;
}

inline PieceGrid GridOf(int32_t kind, std::initializer_list<GridCell> cells) {
  PieceGrid grid{};
  for (const GridCell& cell : cells) {
    grid.cells[cell.col][cell.row] = kind;
  }
  return grid;
}

inline bool SameGrid(const PieceGrid& a, const PieceGrid& b) {
  return std::memcmp(&a, &b, sizeof(PieceGrid)) == 0;
}

inline void SetPiece(const PieceGrid& grid, int32_t col, int32_t row) {
  current.piece = grid;
  current.pieceCol = col;
  current.pieceRow = row;
}

// Lays out the bottom of the board as pictured: the last text is row 19, the
// one before it row 18, and so on. '.' is empty, a digit is that kind.
inline void LayOutBoardRows(std::initializer_list<const char*> rows) {
  int32_t row = kBoardRows - static_cast<int32_t>(rows.size());
  for (const char* text : rows) {
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      game.board[col][row] = text[col] == '.' ? 0 : text[col] - '0';
    }
    ++row;
  }
}

// One board row as a picture in the same form.
inline std::string BoardRow(int32_t row) {
  std::string text;
  for (int32_t col = 0; col < kBoardColumns; ++col) {
    const int32_t cell = game.board[col][row];
    text += cell == 0 ? '.' : static_cast<char>('0' + cell);
  }
  return text;
}

// A clean game with every sound on its own handle, so a test can tell which
// sound was played.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    assets.sounds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  }
};
