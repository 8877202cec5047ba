// PLACEHOLDER: replaced by the rules work.
#include "game/locking.h"
const int32_t scoreTable[7] = {0, 40, 120, 400, 1200, -20, 400};
void LockPiece() {}
int32_t ClearFullRows() { return 0; }
