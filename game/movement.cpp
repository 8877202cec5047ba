// PLACEHOLDER: replaced by the rules work.
#include "game/movement.h"
bool MoveDown() { return false; }
bool MoveLeft() { return false; }
bool MoveRight() { return false; }
void UpdateGhost() {}
void HardDrop() {}
