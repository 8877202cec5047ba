// The state of a game: the well, the active piece, its ghost, the preview
// queue and the hold slot, and the counters that are scored.
#pragma once

#include <cstdint>

constexpr int32_t kBoardColumns = 10;
constexpr int32_t kBoardRows = 20;
constexpr int32_t kGridSize = 5;

// One piece in one orientation, indexed [column][row], row 0 at the top.
// A piece grid holds exactly four cells of one kind (1..7), always including
// the centre (2, 2); its occupied rows and columns each form one unbroken run.
// All zero is an empty grid.
struct PieceGrid {
  int32_t cells[kGridSize][kGridSize];
};

// Game lifetime: ResetPlayfield clears the game's fields at the end of every
// game; `best` lasts for the whole run. Cells are 0 (empty) or a kind 1..7.
struct Playfield {
  int32_t board[kBoardColumns][kBoardRows];  // [column][row], row 0 at the top
  PieceGrid piece;                           // the active piece
  int32_t pieceCol;                          // board column of the grid's left edge
  int32_t pieceRow;                          // board row of the grid's top edge
  PieceGrid ghost;                           // the piece at its landing row
  int32_t ghostCol;
  int32_t ghostRow;
  PieceGrid nextQueue[3];  // entry 0 enters next, entry 2 is the newest
  PieceGrid holdGrid;      // the held piece, empty until the first hold
  int32_t holdUsed;        // piece lifetime: the hold was used for this piece
  int32_t score;
  int32_t best;
  int32_t lines;
  int32_t chain;
  int32_t lockTimer;  // piece lifetime: lock-delay countdown, 0 when stopped
};

extern Playfield playfield;

// The grid a piece of `kind` (1..7) enters with, its cells holding `kind`.
PieceGrid SpawnShape(int32_t kind);

// The queue's first piece becomes active at column 2, row -1; a new random
// piece joins the back of the queue; the hold opens again.
void SpawnPiece();
// Swaps the active piece with the hold slot (returned pieces enter at column
// 3, row -1). false, changing nothing, when the hold was already used for
// this piece.
bool HoldPiece();
// Clears board, piece, hold and queue; level 1; lines, score and chain 0.
// Keeps best.
void ResetPlayfield();
