// PLACEHOLDER: replaced by the rules work.
#include "game/rotation.h"
bool RotatePiece(int32_t) { return false; }
