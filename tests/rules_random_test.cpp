/*
 * Plays thousands of pieces with seeded random steps and checks every step against a slow, plain
 * model of the rules. The model works cell by cell: it says where a grid fits, where it lands, how
 * it turns and what board a lock leaves. Each step saves the records, picks an operation at random
 * or from a plan, predicts its result from the saved state, runs it and looks for writes it should
 * not have made. The ghost and the whole playfield are then checked too. Faults travel as text,
 * and the first step that ends with one stops the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "app/frame_loop.h"
#include "game/locking.h"
#include "game/movement.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "screens/play.h"
#include "state/settings.h"
#include "tests/rules_fixture.h"

namespace {

using Board = int32_t[kBoardColumns][kBoardRows];

// Cell by cell, with the walls and the floor solid and nothing above the
// well: the plain statement of where a grid may stand, to hold the extents
// and the pushes of the game against.
bool Fits(const Board& board, const PieceGrid& grid, int32_t col, int32_t row) {
  // Empty grid cells are skipped, so the margin of a grid may hang over a wall or the floor, and
  // an entirely empty grid fits anywhere.
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      if (grid.cells[c][r] == 0) {
        continue;
      }
      const int32_t x = col + c;
      const int32_t y = row + r;
      // The order of the tests matters: the board is read only once x and y are known to be inside
      // it. A cell above the well (y < 0) is free as long as it is between the walls.
      if (x < 0 || x >= kBoardColumns || y >= kBoardRows || (y >= 0 && board[x][y] != 0)) {
        return false;
      }
    }
  }
  return true;
}

// Only the rows below the start are tested, so a piece that overlaps blocks where it stands can
// still fall. The limit of 20 steps also ends the loop for an empty grid, which would fit at every
// row. A tee at the spawn row -1 of an empty well takes 18 steps to row 17.
int32_t LandingRow(const PieceGrid& grid, int32_t col, int32_t row) {
  for (int32_t steps = 0; steps < 20 && Fits(game.board, grid, col, row + 1); ++steps) {
    ++row;
  }
  return row;
}

// Turns about the centre cell (2, 2), which stays put. Rows count downwards, so clockwise takes
// the cell above the centre, (2, 1), to (3, 2) on its right; the other way takes it to (1, 2).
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
  std::memcpy(board, game.board, sizeof(Board));
  for (const GridCell& cell : Occupied(grid)) {
    const int32_t y = row + cell.row;
    // Cells above the well are dropped. Walls and floor are not tested here, so the caller must
    // pass a place where the grid fits.
    if (y >= 0) {
      board[col + cell.col][y] = grid.cells[cell.col][cell.row];
    }
  }
  // Packs in place from the floor up. `to` is never above `from`, so a row is overwritten only
  // after it has been read.
  int32_t removed = 0;
  int32_t to = kBoardRows - 1;
  for (int32_t from = kBoardRows - 1; from >= 0; --from) {
    int32_t filled = 0;
    for (int32_t x = 0; x < kBoardColumns; ++x) {
      filled += board[x][from] != 0 ? 1 : 0;
    }
    if (filled == kBoardColumns) {
      ++removed;
      continue;
    }
    for (int32_t x = 0; x < kBoardColumns; ++x) {
      board[x][to] = board[x][from];
    }
    --to;
  }
  // As many rows remain at the top as were removed. With two full rows `to` ends at 1, and rows 1
  // and 0 are emptied.
  for (; to >= 0; --to) {
    for (int32_t x = 0; x < kBoardColumns; ++x) {
      board[x][to] = 0;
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
  // An empty centre gives kind 0 and fails the range test below, so this also checks that the
  // centre is filled.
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
  // The scan goes up from the floor, and each occupied row must sit directly on the band found so
  // far. With rows 19 and 17 occupied and 18 empty, row 17 finds the top at 19 instead of 18 and
  // is reported.
  int32_t topOfBand = kBoardRows;
  for (int32_t row = kBoardRows - 1; row >= 0; --row) {
    bool any = false;
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      const int32_t cell = game.board[col][row];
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
  for (const PieceGrid* grid : {&current.piece, &game.holdGrid, &game.nextQueue[0],
                                &game.nextQueue[1], &game.nextQueue[2]}) {
    const std::string fault = GridFault(*grid);
    if (!fault.empty()) {
      return fault;
    }
  }
  // Every place a piece can reach keeps its cells between the walls and above
  // the floor, which is what keeps every look-up inside the board.
  for (const GridCell& cell : Occupied(current.piece)) {
    const int32_t x = current.pieceCol + cell.col;
    if (x < 0 || x >= kBoardColumns || current.pieceRow + cell.row >= kBoardRows) {
      return "active piece outside the well";
    }
  }
  return "";
}

// Which parts of the playfield an operation may write; every other byte of
// the record must come through untouched.
struct Writes {
  // Everything is forbidden by default, so a caller names only the parts it allows to change.
  bool board = false;
  bool piece = false;
  bool ghost = false;
  bool queueAndHold = false;
  bool counters = false;
};

std::string UntouchedFault(const PlayRecords& before, const Writes& writes) {
  // Taking the arguments by reference keeps arrays from decaying to pointers, so sizeof covers the
  // whole board or queue.
  auto same = [&](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
  if (!writes.board && !same(before.game.board, game.board)) return "board written";
  if (!writes.piece &&
      (!same(before.current.piece, current.piece) || before.current.pieceCol != current.pieceCol ||
       before.current.pieceRow != current.pieceRow)) {
    return "piece written";
  }
  if (!writes.ghost &&
      (!same(before.current.ghost, current.ghost) || before.current.ghostCol != current.ghostCol ||
       before.current.ghostRow != current.ghostRow)) {
    return "ghost written";
  }
  if (!writes.queueAndHold &&
      (!same(before.game.nextQueue, game.nextQueue) || !same(before.game.holdGrid, game.holdGrid) ||
       before.current.holdUsed != current.holdUsed)) {
    return "queue or hold written";
  }
  if (!writes.counters && (before.game.score != game.score || before.game.lines != game.lines ||
                           before.game.chain != game.chain || before.run.best != run.best)) {
    return "counters written";
  }
  // No flag allows this one: none of the operations passed through here may touch the lock timer.
  if (before.current.lockTimer != current.lockTimer) return "lock timer written";
  return "";
}

// Random moves alone almost never fill a row, so most pieces follow a plan:
// the number of clockwise turns and the column that clear the most rows, or
// else land the piece deepest.
struct Plan {
  int32_t turns = 0;
  // The column of the grid's origin, not of a filled cell, so it can be negative.
  int32_t col = 0;
};

Plan MakePlan() {
  Plan best;
  int32_t bestValue = INT32_MIN;
  PieceGrid grid = current.piece;
  for (int32_t turns = 0; turns < 4; ++turns) {
    // The centre cell is in grid column 2, so at -2 it stands in board column 0 and nothing
    // further left can fit.
    for (int32_t col = -2; col < kBoardColumns; ++col) {
      if (!Fits(game.board, grid, col, current.pieceRow)) {
        continue;
      }
      const int32_t row = LandingRow(grid, col, current.pieceRow);
      Board board;
      const int32_t removed = LockedByHand(board, grid, col, row);
      // The last two terms give the board row of the first occupied cell, 19 at most, so one
      // cleared row outweighs any depth. A tee landing at row 17 scores 17 + 2 = 19, or 119 if it
      // also clears a row.
      const int32_t value = removed * 100 + row + Occupied(grid).front().row;
      // On a tie the earlier find stays: fewer turns first, then the column further left. If
      // nothing fits, the default plan of no turns and column 0 is returned.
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
  screen = kPlay;
  game.level = 1 + static_cast<int32_t>(rng() % 9);
  // Three spawns fill the queue and the fourth makes the first piece active.
  for (int i = 0; i < 4; ++i) {
    SpawnPiece();
  }
}

}  // namespace

TEST_F(RulesTest, RandomPlayKeepsTheWellConsistentAndNeverLooksOutsideIt) {
  // Only the presence of the variable counts, not its value.
  const int32_t pieces = std::getenv("SKORVEL_LONG") != nullptr ? 200000 : 8000;
  Fake().recording = false;  // thousands of locks would pile up recorded calls
  // With a fixed seed, and with the raw numbers reduced by % instead of a library distribution,
  // the choices drawn here repeat from run to run.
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
    // Must come before the operation: predictions and the search for stray writes both use this
    // copy.
    const PlayRecords before = SavePlay();
    if (needPlan) {
      plan = MakePlan();
      needPlan = false;
    }
    uint32_t roll = rng() % 100;
    int32_t clockwise = static_cast<int32_t>(rng() % 2);
    // About 85 steps in 100 follow the plan. The others keep their random roll, which also frees a
    // piece whose planned path is blocked, since MakePlan does not test the way there.
    if (rng() % 100 < 85) {
      if (plan.turns > 0) {
        // Counted as done even if the turn is then refused.
        --plan.turns;
        roll = 60;
        clockwise = 1;
      } else if (before.current.pieceCol != plan.col) {
        // The fixed rolls select branches below: 0 moves left, 20 moves right, 60 turns and 99
        // drops.
        roll = before.current.pieceCol > plan.col ? 0 : 20;
      } else {
        roll = 99;
      }
    }
    std::string fault;
    std::string what;
    // This value means that the step locks nothing.
    int32_t lockRow = INT32_MIN;

    if (roll < 20) {
      what = "MoveLeft";
      const bool expected = Fits(before.game.board, before.current.piece,
                                 before.current.pieceCol - 1, before.current.pieceRow);
      if (MoveLeft() != expected) fault = "wrong answer";
      if (expected && current.pieceCol != before.current.pieceCol - 1) fault = "did not move";
      // A refused move may not write even the piece, so the permission follows the expected
      // answer.
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = expected});
    } else if (roll < 40) {
      what = "MoveRight";
      const bool expected = Fits(before.game.board, before.current.piece,
                                 before.current.pieceCol + 1, before.current.pieceRow);
      if (MoveRight() != expected) fault = "wrong answer";
      if (expected && current.pieceCol != before.current.pieceCol + 1) fault = "did not move";
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = expected});
    } else if (roll < 60) {
      what = "MoveDown";
      const bool expected = Fits(before.game.board, before.current.piece, before.current.pieceCol,
                                 before.current.pieceRow + 1);
      if (MoveDown() != expected) fault = "wrong answer";
      if (expected && current.pieceRow != before.current.pieceRow + 1) fault = "did not move";
      if (fault.empty()) fault = UntouchedFault(before, Writes{.piece = expected});
      // The play controller locks a piece that cannot fall any further.
      if (!expected && rng() % 4 == 0) lockRow = before.current.pieceRow;
    } else if (roll < 82) {
      what = clockwise ? "RotatePiece(1)" : "RotatePiece(0)";
      const PieceGrid turned = TurnedByHand(before.current.piece, clockwise);
      const bool inPlace =
          Fits(before.game.board, turned, before.current.pieceCol, before.current.pieceRow);
      const bool accepted = RotatePiece(clockwise);
      const int32_t dCol = current.pieceCol - before.current.pieceCol;
      const int32_t dRow = current.pieceRow - before.current.pieceRow;
      if (accepted) {
        if (!SameGrid(current.piece, turned)) fault = "not the mapped turn";
        if (!Fits(before.game.board, turned, current.pieceCol, current.pieceRow)) {
          fault = "turned into the wall or a block";
        }
        // A turn that fits where it is must not shift the piece. Otherwise the push may be at most
        // one column to either side and one row up, never down.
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
      if (accepted != (before.current.holdUsed == 0)) fault = "latch ignored";
      if (accepted && !SameGrid(game.holdGrid, before.current.piece)) fault = "piece not held";
      if (accepted && current.holdUsed != 1) fault = "latch not set";
      // The piece in play has changed, so the turns and column planned for the old one no longer
      // apply.
      needPlan = needPlan || accepted;
      if (fault.empty()) {
        fault = UntouchedFault(before, Writes{.piece = accepted, .queueAndHold = accepted});
      }
    } else {
      what = "HardDrop";
      // Only the landing row is worked out here; the drop itself runs below, after the expected
      // board has been built.
      lockRow = LandingRow(before.current.piece, before.current.pieceCol, before.current.pieceRow);
    }

    if (lockRow != INT32_MIN) {
      Board expectedBoard;
      // LockedByHand copies `game.board`, so it has to run before the real lock changes it.
      const int32_t removed =
          LockedByHand(expectedBoard, before.current.piece, before.current.pieceCol, lockRow);
      // Judged after full rows are removed: a filled cell (5, 1) ends the game.
      const bool ends = expectedBoard[5][1] != 0;
      if (what == "HardDrop") {
        HardDropActivePiece();
      } else {
        what = "LockPiece";
        LockActivePiece();
      }
      if (ends) {
        ++games;
        // The end of a game clears the playfield, so the expected board and line count have
        // nothing left to be compared with.
        if (screen != kGameOver && screen != kEnding) fault = "game did not end";
        if (!Occupied(current.piece).empty() || game.score != 0) fault = "not cleared";
      } else {
        rowsCleared += removed;
        if (screen != kPlay) fault = "game ended early";
        if (std::memcmp(expectedBoard, game.board, sizeof(Board)) != 0) fault = "board differs";
        if (game.lines != before.game.lines + removed) fault = "lines differ";
        if (!SameGrid(current.piece, before.game.nextQueue[0])) fault = "next piece not spawned";
      }
      ++locked;
      needPlan = true;
    }

    if (fault.empty()) {
      // A second copy, taken after the operation, so that only what UpdateGhost writes is judged
      // here.
      const PlayRecords moved = SavePlay();
      UpdateGhost();
      // A cleared playfield has no piece, and so no landing row to compare.
      const bool landed =
          Occupied(current.piece).empty() ||
          current.ghostRow == LandingRow(current.piece, current.pieceCol, current.pieceRow);
      if (!SameGrid(current.ghost, current.piece) || current.ghostCol != current.pieceCol ||
          !landed) {
        fault = "ghost misplaced";
      } else {
        fault = UntouchedFault(moved, Writes{.ghost = true});
      }
    }
    if (fault.empty()) fault = PlayfieldFault();
    // Stops at the first fault, as later steps would start from a state already known to be wrong.
    ASSERT_TRUE(fault.empty()) << what << " at step " << step << ": " << fault;

    // The lock that ended the game has already asked for a new plan, so the fresh piece gets its
    // own on the next step.
    if (screen != kPlay) {
      BeginGame(rng);
    }
  }
  // The run must have gone through the paths it claims to check.
  EXPECT_GT(games, 10);
  EXPECT_GT(rowsCleared, 10);
  EXPECT_GT(pushedTurns, 10);
}
