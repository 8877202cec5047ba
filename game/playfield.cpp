// PLACEHOLDER: replaced by the rules work.
#include "game/playfield.h"
Playfield playfield{};
PieceGrid SpawnShape(int32_t) { return PieceGrid{}; }
void SpawnPiece() {}
bool HoldPiece() { return false; }
void ResetPlayfield() {}
