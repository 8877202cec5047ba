#include "screens/pause.h"

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/settings.h"
#include "platform/platform.h"
#include "render/hud.h"

void UpdatePause() {
  if (actions.pause == 1) {
    // Waits for the sound, as entering the pause does, so play resumes only
    // once it has ended.
    PlaySoundEffect(assets.sounds.gasa, kSoundWait, 1);
    screen = Play;
  }
  // The well and previews stay hidden while paused; the playfield, the lock
  // timer and the music are left exactly as they were.
  DrawImage(0, 0, assets.images.bg01, 0);
  DrawHud();
  if (settings.cameraFollow == 1) {
    DrawImage(0, 0, assets.images.cameraIcon, 0);
  }
  DrawTextWithFont(230, 160, "PAUSE", MakeColour(200, 200, 200), assets.fonts.largeFont, 0, 0);
}
