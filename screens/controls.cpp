#include "screens/controls.h"

#include "platform/platform.h"
#include "screens/common.h"
#include "screens/menu_list.h"
#include "state/actions.h"
#include "state/assets.h"

ControlsScreen controlsScreen = kInitialControlsScreen;

namespace {

constexpr int32_t kMenuItems = 3;

// Back to the title's option menu. The title tune has played on throughout,
// so the music is left alone.
void Leave() {
  LeaveForTitle(TitleTune::kKeep);
  controlsScreen.controlsCursor = 0;
}

constexpr Menu kControlsMenu = {{
    {"KEY BOARD", [] { controlsScreen.showPad = 0; }, nullptr},
    {"JOY PAD", [] { controlsScreen.showPad = 1; }, nullptr},
    {"BACK", Leave, nullptr},
}};

}  // namespace

void UpdateControls() {
  if (actions.confirm == 1) {
    PlayBackground(assets.sounds.decide);
    ConfirmItem(kControlsMenu, controlsScreen.controlsCursor);
  }
  if (actions.cancel == 1) {
    PlayBackground(assets.sounds.cancel);
    Leave();
  }
  // Both act when pressed together.
  if (actions.down == 1) {
    StepCursor(controlsScreen.controlsCursor, 1, kMenuItems);
  }
  if (actions.up == 1) {
    StepCursor(controlsScreen.controlsCursor, -1, kMenuItems);
  }
}

void DrawControls() {
  DrawImage(0, 0, assets.images.bg04, 0);
  DrawImage(0, 0, controlsScreen.showPad != 0 ? assets.images.controller : assets.images.keyBoard,
            1);
  DrawMenuList(controlsScreen.controlsCursor, kControlsMenu, 100, 30);
}
