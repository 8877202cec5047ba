// The ending: five timed pages of credits.
#pragma once

#include <cstdint>

// Run lifetime.
struct EndingScreen {
  // frameCount on the ending's first frame; 0 while no ending runs. Set back
  // to 0 when the ending leaves for the title.
  int32_t endingStart;
  // The page this frame shows, 0..4; -1 on the frame the roll has run out,
  // which shows none.
  int32_t shownPage;
};

// No ending running.
constexpr EndingScreen kInitialEndingScreen{0, -1};

extern EndingScreen endingScreen;

// The roll's clock and the pause key that cuts it short.
void UpdateEnding();
// The background and this frame's page.
void DrawEnding();
