// Moving the active piece, its ghost and the hard drop.
#pragma once

#include "game/locking.h"

// Each moves the active piece one cell when the walls, the floor and the
// blocks allow it; true when it moved, false (nothing changed) when refused.
bool MoveDown();
bool MoveLeft();
bool MoveRight();
// Copies the piece into the ghost and lowers the ghost to its landing row.
void UpdateGhost();
// Drops the piece to its landing row and locks it there (LockPiece).
LockReport HardDrop();
