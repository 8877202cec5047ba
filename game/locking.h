// Locking a piece into the well, clearing rows, scoring and the end of a game.
#pragma once

#include <cstdint>

// Points by rows cleared (1..4), the hold penalty (index 5) and the chain
// bonus per step of the chain (index 6); each multiplied by the level.
extern const int32_t scoreTable[7];

// Writes the active piece into the board, clears full rows, scores, spawns the
// next piece and ends the game when board cell (5, 1) is occupied. Plays its
// sounds in waiting mode, so the game stands still while they sound.
void LockPiece();
// Removes every full row, the rows above dropping down. The number removed.
int32_t ClearFullRows();
