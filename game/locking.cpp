#include "game/locking.h"

#include <cstdint>

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/settings.h"
#include "game/playfield.h"
#include "platform/platform.h"

const int32_t scoreTable[7] = {0, 40, 120, 400, 1200, -20, 400};

namespace {

constexpr int32_t kChainBonus = 6;
constexpr int32_t kEndingScore = 100000;
// The one cell that ends a game when a lock leaves it occupied. Other cells of
// the top rows, even under the new piece, do not count: that is the game.
constexpr int32_t kGameOverCol = 5;
constexpr int32_t kGameOverRow = 1;

// The counters are 32-bit and a long enough game would overflow them; they
// stop at the limit instead.
int32_t Clamp(int64_t value) {
  if (value > INT32_MAX) {
    return INT32_MAX;
  }
  if (value < INT32_MIN) {
    return INT32_MIN;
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
      const int32_t kind = playfield.piece.cells[c][r];
      const int32_t x = playfield.pieceCol + c;
      const int32_t y = playfield.pieceRow + r;
      // A cell above the well has nowhere to go and is dropped; the other
      // bounds only hold out a piece that could not have come to rest there.
      if (kind == 0 || x < 0 || x >= kBoardColumns || y < 0 || y >= kBoardRows) {
        continue;
      }
      playfield.board[x][y] = kind;
    }
  }
}

// Scores n cleared rows with the chain and level from before this lock.
void ScoreClear(int32_t n) {
  const int32_t perLevel =
      SaturatingAdd(scoreTable[n], SaturatingMul(playfield.chain, scoreTable[kChainBonus]));
  playfield.score = SaturatingAdd(playfield.score, SaturatingMul(settings.level, perLevel));
  if (playfield.score > playfield.best) {
    playfield.best = playfield.score;
  }
  playfield.lines = SaturatingAdd(playfield.lines, n);
  // The level never falls: a high start level stays until the lines catch up.
  const int32_t earned = playfield.lines / 10 + 1;
  if (settings.level < earned) {
    settings.level = earned;
  }
  playfield.chain = n == 4 ? SaturatingAdd(playfield.chain, 1) : 0;
}

void EndGame() {
  PlaySoundEffect(assets.sounds.start, kSoundBackground, 1);
  screen = playfield.score >= kEndingScore ? Ending : GameOver;
  SelectMusic();
  ResetPlayfield();
}

}  // namespace

void LockPiece() {
  // Waiting play: the whole game stands still while the lock sounds.
  PlaySoundEffect(assets.sounds.bachi, kSoundWait, 1);
  WritePieceIntoBoard();
  const int32_t n = ClearFullRows();
  if (n > 0) {
    PlaySoundEffect(assets.sounds.chu1, kSoundWait, 1);
    ScoreClear(n);
  }
  SpawnPiece();
  if (playfield.board[kGameOverCol][kGameOverRow] != 0) {
    EndGame();
  }
}

int32_t ClearFullRows() {
  // Occupied rows always form one band reaching up from the floor, so the
  // first empty row from the bottom ends the search.
  int32_t count = 0;
  int32_t row = kBoardRows - 1;
  while (row >= 0) {
    int32_t filled = 0;
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      filled += playfield.board[col][row] != 0 ? 1 : 0;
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
        playfield.board[col][l] = playfield.board[col][l - 1];
      }
    }
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      playfield.board[col][0] = 0;
    }
    // The same row is looked at again: it now holds what was above it.
  }
  return count;
}
