#include "app/frame_loop.h"

#include <iterator>

#include "app/input.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/hud.h"
#include "screens/common.h"
#include "screens/controls.h"
#include "screens/ending.h"
#include "screens/game_over.h"
#include "screens/menu_list.h"
#include "screens/music.h"
#include "screens/pause.h"
#include "screens/play.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/settings.h"

namespace {

// Indexed by Screen; the value 1 and anything past the table has no handler.
using Handler = void (*)();
constexpr Handler kHandlers[] = {
    UpdateTitle, nullptr,     UpdateControls, UpdateSetup,
    UpdatePlay,  UpdatePause, UpdateEnding,   UpdateGameOver,
};
constexpr int32_t kHandlerCount = static_cast<int32_t>(std::size(kHandlers));

}  // namespace

void ResetRunState() {
  ResetFrameState();
  settings = kInitialSettings;
  actions = kNoActions;
  assets = kNoAssets;
  run = kInitialRun;
  game = kInitialGame;
  current = kInitialPiece;
  titleScreen = kInitialTitleScreen;
  controlsScreen = kInitialControlsScreen;
  setupScreen = kInitialSetupScreen;
  playScreen = kInitialPlayScreen;
  endingScreen = kInitialEndingScreen;
  menuHighlight = kInitialMenuHighlight;
  hudColours = kInitialHudColours;
}

int32_t StartGame() {
  ResetRunState();
  SetScreenMode(640, 480, 16, 60);
  SetLogFileEnabled(0);
  SetWindowIconId(101);
  SetWindowTitle("Skorvel Blimet " SKORVEL_VERSION);
  ChangeWindowMode(settings.windowed);
  if (PlatformInit() == -1) {
    return -1;
  }
  LoadImagesAndFonts();
  LoadSounds();
  SelectMusic();
  return 0;
}

bool RunFramePass() {
  if (KeyIsDown(kKeyEscape) != 0) {
    return false;
  }
  if (quitRequested != 0) {
    return false;
  }
  // Wraps after 2^31 frames (over a year at 60 Hz) instead of overflowing.
  frameCount = static_cast<int32_t>(static_cast<uint32_t>(frameCount) + 1u);
  SampleInput();
  ClearBackBuffer(nullptr);
  if (actions.windowToggle == 1) {
    ToggleWindowMode();
  }
  const int32_t index = screen;
  if (index >= 0 && index < kHandlerCount && kHandlers[index] != nullptr) {
    kHandlers[index]();
  }
  PresentFrame();
  return true;
}

int32_t RunGame() {
  if (StartGame() != 0) {
    return -1;
  }
  while (PumpWindowEvents() == 0) {
    if (!RunFramePass()) {
      break;
    }
  }
  PlatformEnd();
  return 0;
}
