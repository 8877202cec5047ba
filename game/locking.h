// Locking a piece into the well, clearing rows, scoring and the end of a game.
#pragma once

#include <cstdint>

// Points by rows cleared (1..4), the hold penalty and the chain bonus per
// step of the chain; each multiplied by the level.
extern const int32_t scoreTable[7];
constexpr int32_t kHoldPenaltyIndex = 5;
constexpr int32_t kChainBonusIndex = 6;

// What a lock left behind for the play screen to act on.
enum class GameOutcome : int32_t {
  kGoesOn,
  kOver,           // the game ended below the ending score
  kReachedEnding,  // the game ended with 100000 points or more
};

struct LockReport {
  int32_t rowsCleared;  // 0..4
  GameOutcome outcome;
};

// Writes the active piece into the board, clears full rows, scores, spawns the
// next piece and ends the game when board cell (5, 1) is occupied; an ended
// game is cleared at once (ResetGameRecord), keeping best. Plays nothing and
// switches no screen: the caller does that from the report.
LockReport LockPiece();
// Removes every full row, the rows above dropping down. The number removed.
int32_t ClearFullRows();
// Takes the hold penalty times the level off the score, which stops at 0.
void ChargeHoldPenalty();
