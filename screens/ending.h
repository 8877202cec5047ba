// The ending: five timed pages of credits.
#pragma once

#include <cstdint>

// frameCount on the ending's first frame; 0 while no ending runs. Set back to
// 0 when the ending leaves for the title.
extern int32_t endingStart;

// Back to program start: no ending running.
void ResetEndingScreen();

void UpdateEnding();
