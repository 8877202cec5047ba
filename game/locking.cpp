#include "game/locking.h"

#include <cstdint>

#include "game/playfield.h"

const int32_t scoreTable[7] = {0, 40, 120, 400, 1200, -20, 400};

namespace {

constexpr int32_t kEndingScore = 100000;
// The one cell that ends a game when a lock leaves it occupied. The rule looks
// at this cell alone on purpose: a new piece may overlap blocks elsewhere in
// the top rows and play goes on.
constexpr int32_t kGameOverCol = 5;
constexpr int32_t kGameOverRow = 1;

// The counters are 32-bit and a long enough game would overflow them; they
// stop at the limit instead. Nothing here is ever negative: every score
// table entry a clear reads is positive, and so are the level and the counts.
int32_t Clamp(int64_t value) {
  if (value > INT32_MAX) {
    return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  return Clamp(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

int32_t SaturatingMul(int32_t a, int32_t b) {
  return Clamp(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

void WritePieceIntoBoard() {
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      const int32_t kind = current.piece.cells[c][r];
      const int32_t x = current.pieceCol + c;
      const int32_t y = current.pieceRow + r;
      // A cell above the well has nowhere to go and is dropped; the other
      // bounds only hold out a piece that could not have come to rest there.
      if (kind == 0 || x < 0 || x >= kBoardColumns || y < 0 || y >= kBoardRows) {
        continue;
      }
      game.board[x][y] = kind;
    }
  }
}

// Scores n cleared rows with the chain and level from before this lock.
void ScoreClear(int32_t n) {
  const int32_t perLevel =
      SaturatingAdd(scoreTable[n], SaturatingMul(game.chain, scoreTable[kChainBonusIndex]));
  game.score = SaturatingAdd(game.score, SaturatingMul(game.level, perLevel));
  if (game.score > run.best) {
    run.best = game.score;
  }
  game.lines = SaturatingAdd(game.lines, n);
  // The level never falls: a high start level stays until the lines catch up.
  const int32_t earned = game.lines / 10 + 1;
  if (game.level < earned) {
    game.level = earned;
  }
  game.chain = n == 4 ? SaturatingAdd(game.chain, 1) : 0;
}

}  // namespace

LockReport LockPiece() {
  LockReport report{0, GameOutcome::kGoesOn};
  WritePieceIntoBoard();
  report.rowsCleared = ClearFullRows();
  if (report.rowsCleared > 0) {
    ScoreClear(report.rowsCleared);
  }
  SpawnPiece();
  if (game.board[kGameOverCol][kGameOverRow] != 0) {
    report.outcome = game.score >= kEndingScore ? GameOutcome::kReachedEnding : GameOutcome::kOver;
    ResetGameRecord();
  }
  return report;
}

int32_t ClearFullRows() {
  // Occupied rows always form one band reaching up from the floor, so the
  // first empty row from the bottom ends the search.
  int32_t count = 0;
  int32_t row = kBoardRows - 1;
  while (row >= 0) {
    int32_t filled = 0;
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      filled += game.board[col][row] != 0 ? 1 : 0;
    }
    if (filled == 0) {
      break;
    }
    if (filled < kBoardColumns) {
      --row;
      continue;
    }
    ++count;
    for (int32_t l = row; l >= 1; --l) {
      for (int32_t col = 0; col < kBoardColumns; ++col) {
        game.board[col][l] = game.board[col][l - 1];
      }
    }
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      game.board[col][0] = 0;
    }
    // The same row is looked at again: it now holds what was above it.
  }
  return count;
}

void ChargeHoldPenalty() {
  // Widened so that no level, however high, can overflow the penalty.
  const int64_t score = static_cast<int64_t>(game.score) +
                        static_cast<int64_t>(scoreTable[kHoldPenaltyIndex]) * game.level;
  game.score = score < 0 ? 0 : static_cast<int32_t>(score);
}
