#include "screens/pause.h"

#include "platform/platform.h"
#include "render/hud.h"
#include "screens/common.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/frame.h"
#include "state/settings.h"

void UpdatePause() {
  if (actions.pause == 1) {
    // Waits for the sound, as entering the pause does, so play resumes only
    // once it has ended.
    PlayWaiting(assets.sounds.gasa);
    screen = kPlay;
  }
}

void DrawPause() {
  // The well and previews stay hidden while paused; the playfield, the lock
  // timer and the music are left exactly as they were.
  DrawImage(0, 0, assets.images.bg01, 0);
  DrawHud();
  if (settings.cameraFollow == 1) {
    DrawImage(0, 0, assets.images.cameraIcon, 0);
  }
  DrawTextWithFont(230, 160, "PAUSE", MakeColour(200, 200, 200), assets.fonts.largeFont, 0, 0);
}
