#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "app/frame_loop.h"
#include "app/settings.h"
#include "game/locking.h"
#include "game/movement.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "tests/rules_fixture.h"

namespace {

using Board = int32_t[kBoardColumns][kBoardRows];

// Cell by cell, with the walls and the floor solid and nothing above the
// well: the plain statement of where a grid may stand, to hold the extents
// and the pushes of the game against.
bool Fits(const Board& board, const PieceGrid& grid, int32_t col, int32_t row) {
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      if (grid.cells[c][r] == 0) {
        continue;
      }
      const int32_t x = col + c;
      const int32_t y = row + r;
      if (x < 0 || x >= kBoardColumns || y >= kBoardRows || (y >= 0 && board[x][y] != 0)) {
        return false;
      }
    }
  }
  return true;
}

int32_t LandingRow(const PieceGrid& grid, int32_t col, int32_t row) {
  for (int32_t steps = 0; steps < 20 && Fits(playfield.board, grid, col, row + 1); ++steps) {
    ++row;
  }
  return row;
}

PieceGrid TurnedByHand(const PieceGrid& grid, int32_t clockwise) {
  PieceGrid turned{};
  for (const GridCell& cell : Occupied(grid)) {
    const GridCell to =
        clockwise ? GridCell{4 - cell.row, cell.col} : GridCell{cell.row, 4 - cell.col};
    turned.cells[to.col][to.row] = grid.cells[cell.col][cell.row];
  }
  return turned;
}

// The board after locking `grid` at (col, row): stored cells, then every
// full row taken out and the rest packed down. Returns the rows removed.
int32_t LockedByHand(Board& board, const PieceGrid& grid, int32_t col, int32_t row) {
  std::memcpy(board, playfield.board, sizeof(Board));
  for (const GridCell& cell : Occupied(grid)) {
    const int32_t y = row + cell.row;
    if (y >= 0) {
      board[col + cell.col][y] = grid.cells[cell.col][cell.row];
    }
  }
  int32_t removed = 0;
  int32_t to = kBoardRows - 1;
  for (int32_t from = kBoardRows - 1; from >= 0; --from) {
    int32_t filled = 0;
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      filled += board[col][from] != 0 ? 1 : 0;
    }
    if (filled == kBoardColumns) {
      ++removed;
      continue;
    }
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      board[col][to] = board[col][from];
    }
    --to;
  }
  for (; to >= 0; --to) {
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      board[col][to] = 0;
    }
  }
  return removed;
}

// A grid is empty, or four cells of one kind 1..7 around its centre.
std::string GridFault(const PieceGrid& grid) {
  const auto cells = Occupied(grid);
  if (cells.empty()) {
    return "";
  }
  const int32_t kind = grid.cells[2][2];
  if (cells.size() != 4 || kind < 1 || kind > 7) {
    return "not four cells around the centre";
  }
  for (const GridCell& cell : cells) {
    if (grid.cells[cell.col][cell.row] != kind) {
      return "mixed kinds";
    }
  }
  return "";
}

std::string PlayfieldFault() {
  int32_t topOfBand = kBoardRows;
  for (int32_t row = kBoardRows - 1; row >= 0; --row) {
    bool any = false;
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      const int32_t cell = playfield.board[col][row];
      if (cell < 0 || cell > 7) {
        return "board cell holds " + std::to_string(cell);
      }
      any = any || cell != 0;
    }
    if (any) {
      if (topOfBand != row + 1) {
        return "occupied row " + std::to_string(row) + " is not joined to the band";
      }
      topOfBand = row;
    }
  }
  for (const PieceGrid* grid : {&playfield.piece, &playfield.holdGrid, &playfield.nextQueue[0],
                                &playfield.nextQueue[1], &playfield.nextQueue[2]}) {
    const std::string fault = GridFault(*grid);
    if (!fault.empty()) {
      return fault;
    }
  }
  // Every place a piece can reach keeps its cells between the walls and above
  // the floor, which is what keeps every look-up inside the board.
  for (const GridCell& cell : Occupied(playfield.piece)) {
    const int32_t x = playfield.pieceCol + cell.col;
    if (x < 0 || x >= kBoardColumns || playfield.pieceRow + cell.row >= kBoardRows) {
      return "active piece outside the well";
    }
  }
  return "";
}

// Which parts of the playfield an operation may write; every other byte of
// the record must come through untouched.
struct Writes {
  bool board = false;
  bool piece = false;
  bool ghost = false;
  bool queueAndHold = false;
  bool counters = false;
};

std::string UntouchedFault(const Playfield& before, const Writes& writes) {
  auto same = [&](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
  if (!writes.board && !same(before.board, playfield.board)) return "board written";
  if (!writes.piece &&
      (!same(before.piece, playfield.piece) || before.pieceCol != playfield.pieceCol ||
       before.pieceRow != playfield.pieceRow)) {
    return "piece written";
  }
  if (!writes.ghost &&
      (!same(before.ghost, playfield.ghost) || before.ghostCol != playfield.ghostCol ||
       before.ghostRow != playfield.ghostRow)) {
    return "ghost written";
  }
  if (!writes.queueAndHold &&
      (!same(before.nextQueue, playfield.nextQueue) || !same(before.holdGrid, playfield.holdGrid) ||
       before.holdUsed != playfield.holdUsed)) {
    return "queue or hold written";
  }
  if (!writes.counters && (before.score != playfield.score || before.lines != playfield.lines ||
                           before.chain != playfield.chain || before.best != playfield.best)) {
    return "counters written";
  }
  if (before.lockTimer != playfield.lockTimer) return "lock timer written";
  return "";
}

// Random moves alone almost never fill a row, so most pieces follow a plan:
// the number of clockwise turns and the column that clear the most rows, or
// else land the piece deepest.
struct Plan {
  int32_t turns = 0;
  int32_t col = 0;
};

Plan MakePlan() {
  Plan best;
  int32_t bestValue = INT32_MIN;
  PieceGrid grid = playfield.piece;
  for (int32_t turns = 0; turns < 4; ++turns) {
    for (int32_t col = -2; col < kBoardColumns; ++col) {
      if (!Fits(playfield.board, grid, col, playfield.pieceRow)) {
        continue;
      }
      const int32_t row = LandingRow(grid, col, playfield.pieceRow);
      Board board;
      const int32_t removed = LockedByHand(board, grid, col, row);
      const int32_t value = removed * 100 + row + Occupied(grid).front().row;
      if (value > bestValue) {
        bestValue = value;
        best = Plan{turns, col};
      }
    }
    grid = TurnedByHand(grid, 1);
  }
  return best;
}

// What the setup screen does at GAME START, with a start level of its choice.
void BeginGame(std::mt19937& rng) {
  screen = Play;
  settings.level = 1 + static_cast<int32_t>(rng() % 9);
  for (int i = 0; i < 4; ++i) {
    SpawnPiece();
  }
}

}  // namespace

TEST_F(RulesTest, RandomPlayKeepsTheWellConsistentAndNeverLooksOutsideIt) {
  const int32_t pieces = std::getenv("SKORVEL_LONG") != nullptr ? 200000 : 8000;
  Fake().recording = false;  // thousands of locks would pile up recorded calls
  std::mt19937 rng(20240611u);
  BeginGame(rng);

  int32_t locked = 0;
  int32_t games = 0;
  int32_t rowsCleared = 0;
  int32_t pushedTurns = 0;
  int64_t step = 0;
  Plan plan;
  bool needPlan = true;
  while (locked < pieces) {
    ++step;
    const Playfield before = playfield;
    if (needPlan) {
      plan = MakePlan();
      needPlan = false;
    }
    uint32_t roll = rng() % 100;
    int32_t clockwise = static_cast<int32_t>(rng() % 2);
    if (rng() % 100 < 85) {
      if (plan.turns > 0) {
        --plan.turns;
        roll = 60;
        clockwise = 1;
      } else if (before.pieceCol != plan.col) {
        roll = before.pieceCol > plan.col ? 0 : 20;
      } else {
        roll = 99;
      }
    }
    std::string fault;
    std::string what;
    int32_t lockRow = INT32_MIN;

    if (roll < 20) {
      what = "MoveLeft";
      const bool expected = Fits(before.board, before.piece, before.pieceCol - 1, before.pieceRow);
      if (MoveLeft() != expected) fault = "wrong answer";
      if (expected && playfield.pieceCol != before.pieceCol - 1) fault = "did not move";
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = expected});
    } else if (roll < 40) {
      what = "MoveRight";
      const bool expected = Fits(before.board, before.piece, before.pieceCol + 1, before.pieceRow);
      if (MoveRight() != expected) fault = "wrong answer";
      if (expected && playfield.pieceCol != before.pieceCol + 1) fault = "did not move";
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = expected});
    } else if (roll < 60) {
      what = "MoveDown";
      const bool expected = Fits(before.board, before.piece, before.pieceCol, before.pieceRow + 1);
      if (MoveDown() != expected) fault = "wrong answer";
      if (expected && playfield.pieceRow != before.pieceRow + 1) fault = "did not move";
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = expected});
      // The play controller locks a piece that cannot fall any further.
      if (!expected && rng() % 4 == 0) lockRow = before.pieceRow;
    } else if (roll < 82) {
      what = clockwise ? "RotatePiece(1)" : "RotatePiece(0)";
      const PieceGrid turned = TurnedByHand(before.piece, clockwise);
      const bool inPlace = Fits(before.board, turned, before.pieceCol, before.pieceRow);
      const bool accepted = RotatePiece(clockwise);
      const int32_t dCol = playfield.pieceCol - before.pieceCol;
      const int32_t dRow = playfield.pieceRow - before.pieceRow;
      if (accepted) {
        if (!SameGrid(playfield.piece, turned)) fault = "not the mapped turn";
        if (!Fits(before.board, turned, playfield.pieceCol, playfield.pieceRow)) {
          fault = "turned into the wall or a block";
        }
        if (inPlace ? (dCol != 0 || dRow != 0) : (dCol < -1 || dCol > 1 || dRow < -1 || dRow > 0)) {
          fault = "pushed wrongly";
        }
        pushedTurns += inPlace ? 0 : 1;
      } else if (inPlace) {
        fault = "refused a free turn";
      }
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = accepted});
    } else if (roll < 87) {
      what = "HoldPiece";
      const bool accepted = HoldPiece();
      if (accepted != (before.holdUsed == 0)) fault = "latch ignored";
      if (accepted && !SameGrid(playfield.holdGrid, before.piece)) fault = "piece not held";
      if (accepted && playfield.holdUsed != 1) fault = "latch not set";
      needPlan = needPlan || accepted;
      if (fault.empty()) {
        fault = UntouchedFault(before, Writes{.piece = accepted, .queueAndHold = accepted});
      }
    } else {
      what = "HardDrop";
      lockRow = LandingRow(before.piece, before.pieceCol, before.pieceRow);
    }

    if (lockRow != INT32_MIN) {
      Board expectedBoard;
      const int32_t removed = LockedByHand(expectedBoard, before.piece, before.pieceCol, lockRow);
      const bool ends = expectedBoard[5][1] != 0;
      if (what == "HardDrop") {
        HardDrop();
      } else {
        what = "LockPiece";
        LockPiece();
      }
      if (ends) {
        ++games;
        if (screen != GameOver && screen != Ending) fault = "game did not end";
        if (!Occupied(playfield.piece).empty() || playfield.score != 0) fault = "not cleared";
      } else {
        rowsCleared += removed;
        if (screen != Play) fault = "game ended early";
        if (std::memcmp(expectedBoard, playfield.board, sizeof(Board)) != 0)
          fault = "board differs";
        if (playfield.lines != before.lines + removed) fault = "lines differ";
        if (!SameGrid(playfield.piece, before.nextQueue[0])) fault = "next piece not spawned";
      }
      ++locked;
      needPlan = true;
    }

    if (fault.empty()) {
      const Playfield moved = playfield;
      UpdateGhost();
      // A cleared playfield has no piece, and so no landing row to compare.
      const bool landed =
          Occupied(playfield.piece).empty() ||
          playfield.ghostRow == LandingRow(playfield.piece, playfield.pieceCol, playfield.pieceRow);
      if (!SameGrid(playfield.ghost, playfield.piece) || playfield.ghostCol != playfield.pieceCol ||
          !landed) {
        fault = "ghost misplaced";
      } else {
        fault = UntouchedFault(moved, Writes{.ghost = true});
      }
    }
    if (fault.empty()) fault = PlayfieldFault();
    ASSERT_TRUE(fault.empty()) << what << " at step " << step << ": " << fault;

    if (screen != Play) {
      BeginGame(rng);
    }
  }
  // The run must have gone through the paths it claims to check.
  EXPECT_GT(games, 10);
  EXPECT_GT(rowsCleared, 10);
  EXPECT_GT(pushedTurns, 10);
}
