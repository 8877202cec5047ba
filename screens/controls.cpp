#include "screens/controls.h"

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "platform/platform.h"

int32_t controlsCursor = 0;
int8_t showPad = 0;

MenuLabels controlsMenu = {{"KEY BOARD", "JOY PAD", "BACK", nullptr, nullptr, nullptr}};

namespace {

constexpr int32_t kMenuItems = 3;

// Back to the title's option menu. The title tune has played on throughout,
// so the music is left alone.
void LeaveForTitle() {
  screen = Title;
  controlsCursor = 0;
}

}  // namespace

void UpdateControls() {
  if (actions.confirm == 1) {
    PlaySoundEffect(assets.sounds.decide, kSoundBackground, 1);
    switch (controlsCursor) {
      case 0:  // KEY BOARD
        showPad = 0;
        break;
      case 1:  // JOY PAD
        showPad = 1;
        break;
      case 2:  // BACK
        LeaveForTitle();
        break;
      default:
        break;
    }
  }
  if (actions.cancel == 1) {
    PlaySoundEffect(assets.sounds.cancel, kSoundBackground, 1);
    LeaveForTitle();
  }
  // Both act when pressed together.
  if (actions.down == 1) {
    PlaySoundEffect(assets.sounds.cursor, kSoundBackground, 1);
    controlsCursor = StepRound(controlsCursor, 1, 0, kMenuItems - 1);
  }
  if (actions.up == 1) {
    PlaySoundEffect(assets.sounds.cursor, kSoundBackground, 1);
    controlsCursor = StepRound(controlsCursor, -1, 0, kMenuItems - 1);
  }

  DrawImage(0, 0, assets.images.bg04, 0);
  DrawImage(0, 0, showPad != 0 ? assets.images.controller : assets.images.keyBoard, 1);
  DrawMenuList(controlsCursor, controlsMenu, 100, 30);
}
