// PLACEHOLDER: replaced by the play-screen work.
#include "game/play.h"
void UpdatePlay() {}
