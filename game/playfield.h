// The state of play in three records by lifetime (the run, a game, a piece),
// the piece supply and the hold slot.
#pragma once

#include <cstdint>

constexpr int32_t kBoardColumns = 10;
constexpr int32_t kBoardRows = 20;
constexpr int32_t kGridSize = 5;
constexpr int32_t kQueueLength = 3;

// One piece in one orientation, indexed [column][row], row 0 at the top.
// A piece grid holds exactly four cells of one kind (1..7), always including
// the centre (2, 2); its occupied rows and columns each form one unbroken run.
// All zero is an empty grid.
struct PieceGrid {
  int32_t cells[kGridSize][kGridSize];
};

// Run lifetime: set at program start, never reset while the game runs.
struct RunRecord {
  int32_t best;  // the highest score of any game so far
};

// Game lifetime: ResetGameRecord puts it back to kInitialGame when a game
// ends. Cells are 0 (empty) or a kind 1..7.
struct GameRecord {
  int32_t board[kBoardColumns][kBoardRows];  // [column][row], row 0 at the top
  PieceGrid nextQueue[kQueueLength];         // entry 0 enters next, entry 2 is the newest
  PieceGrid holdGrid;                        // the held piece, empty until the first hold
  int32_t score;
  int32_t lines;
  int32_t chain;
  // The start level chosen on the setup screen until the game starts, then
  // the current level. Back to 1 after every game.
  int32_t level;
};

// Piece lifetime: SpawnPiece and HoldPiece bring a piece in and place it, and
// SpawnPiece opens the hold again; the play screen starts and stops the lock
// timer. The end of a game empties the grid and leaves the rest as it was.
struct PieceRecord {
  PieceGrid piece;   // the active piece
  int32_t pieceCol;  // board column of the grid's left edge
  int32_t pieceRow;  // board row of the grid's top edge
  PieceGrid ghost;   // the piece at its landing row, updated by UpdateGhost
  int32_t ghostCol;
  int32_t ghostRow;
  int32_t holdUsed;   // the hold was used for this piece
  int32_t lockTimer;  // lock-delay countdown, 0 when stopped
};

constexpr RunRecord kInitialRun{};
constexpr GameRecord kInitialGame{{}, {}, {}, 0, 0, 0, 1};
constexpr PieceRecord kInitialPiece{};

extern RunRecord run;
extern GameRecord game;
extern PieceRecord current;

// The grid a piece of `kind` (1..7) enters with, its cells holding `kind`.
PieceGrid SpawnShape(int32_t kind);

// The queue's first piece becomes active at column 2, row -1; a new random
// piece joins the back of the queue; the hold opens again.
void SpawnPiece();
// Swaps the active piece with the hold slot (returned pieces enter at column
// 3, row -1). false, changing nothing, when the hold was already used for
// this piece.
bool HoldPiece();
// The end of a game: the game record back to kInitialGame (empty board, hold
// and queue; level 1; lines, score and chain 0) and the active piece's grid
// emptied. Keeps best, and the piece's place, ghost, hold flag and timer.
void ResetGameRecord();
