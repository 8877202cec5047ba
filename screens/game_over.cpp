#include "screens/game_over.h"

#include "platform/platform.h"
#include "screens/common.h"
#include "state/actions.h"
#include "state/assets.h"

void UpdateGameOver() {
  // Acts on the second held frame, not the first: a press of a single frame
  // (often the tail of play's last input) does not throw the screen away.
  if (actions.confirm == 2) {
    LeaveForTitle(TitleTune::kRestart);
  }
}

void DrawGameOver() {
  DrawImage(0, 0, assets.images.bg01, 0);
  DrawTextWithFont(160, 200, "GAME OVER", MakeColour(100, 100, 100), assets.fonts.largeFont, 0, 0);
}
