#include "screens/common.h"

#include "platform/platform.h"
#include "screens/music.h"
#include "state/assets.h"
#include "state/frame.h"
#include "state/settings.h"

void PlayBackground(int32_t sound) { PlaySoundEffect(sound, kSoundBackground, 1); }

void PlayWaiting(int32_t sound) { PlaySoundEffect(sound, kSoundWait, 1); }

void StepCursor(int32_t& cursor, int32_t step, int32_t items) {
  PlayBackground(assets.sounds.cursor);
  cursor = StepRound(cursor, step, 0, items - 1);
}

void LeaveForTitle(TitleTune tune) {
  screen = kTitle;
  if (tune == TitleTune::kRestart) {
    SelectMusic();
  }
}

void ToggleWindowMode() {
  FlipFlag(settings.windowed);
  // When the switch is refused the flag is flipped all the same and a second
  // set of handles is loaded; only a recording notes the refusal.
  if (ChangeWindowMode(settings.windowed) != 0 && windowSwitches.count < 31) {
    windowSwitches.refused |= 1 << windowSwitches.count;
  }
  if (windowSwitches.count < INT32_MAX) ++windowSwitches.count;
  LoadImagesAndFonts();
}
