// The ending: five timed pages of credits.
#pragma once

#include <cstdint>

// Run lifetime.
struct EndingScreen {
  // frameCount on the ending's first frame; 0 while no ending runs. Set back
  // to 0 when the ending leaves for the title.
  int32_t endingStart;
};

// No ending running.
constexpr EndingScreen kInitialEndingScreen{0};

extern EndingScreen endingScreen;

void UpdateEnding();
