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
  // The flag flips even when the platform refuses, as recordings expect; only
  // a recording notes the refusal.
  FlipFlag(settings.windowed);
  const int32_t result = ChangeWindowMode(settings.windowed);
  if (result < 0 && windowSwitches.count < 31) {
    windowSwitches.refused |= 1 << windowSwitches.count;
  }
  if (windowSwitches.count < INT32_MAX) ++windowSwitches.count;
  // Only a rebuild drops the handles. Loading again after a refused switch,
  // or after one to the mode already shown (the next Tab after a refusal),
  // would leave the old set loaded beside the new, a set per press.
  if (result == 0) {
    LoadImagesAndFonts();
  }
}
