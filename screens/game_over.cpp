// PLACEHOLDER: replaced by the screens work.
#include "screens/game_over.h"
void UpdateGameOver() {}
