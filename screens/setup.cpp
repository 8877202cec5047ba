#include "screens/setup.h"

#include "game/playfield.h"
#include "platform/platform.h"
#include "render/play_view.h"
#include "screens/common.h"
#include "screens/menu_list.h"
#include "screens/music.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/frame.h"
#include "state/settings.h"

SetupScreen setupScreen = kInitialSetupScreen;

namespace {

constexpr int32_t kMenuItems = 6;

enum SetupItem : int32_t {
  kGameStart = 0,
  kStartLevel = 1,
  kMusic = 2,
  kCamera = 3,
  kGrid = 4,
  kBack = 5,
};

void BeginGame() {
  PlayBackground(assets.sounds.decide);
  screen = kPlay;
  // Three to fill the queue, the fourth to bring the first piece in. The
  // setup tune goes on into the game.
  for (int32_t i = 0; i < 4; ++i) {
    SpawnPiece();
  }
  PlayBackground(assets.sounds.start);
}

void Back() {
  PlayBackground(assets.sounds.decide);
  LeaveForTitle(TitleTune::kRestart);
}

// The start level stays within 1..9 and the music choice within 0..3, both
// wrapping round. Every music change restarts the tune at once.
void StepLevel(int32_t step) { game.level = StepRound(game.level, step, 1, 9); }

void StepMusic(int32_t step) {
  settings.musicChoice = StepRound(settings.musicChoice, step, 0, 3);
  SelectMusic();
}

// Either direction flips a flag.
void FlipCamera(int32_t) { FlipFlag(settings.cameraFollow); }

void FlipGrid(int32_t) { FlipFlag(settings.gridVisible); }

// The settings items have no confirm of their own: confirm steps them
// forward, as right does. Labels 2..4 show the settings and are filled in by
// LabelledMenu.
constexpr Menu kSetupMenu = {{
    {"GAME START", BeginGame, nullptr},
    {"START LEVEL", nullptr, StepLevel},
    {nullptr, nullptr, StepMusic},
    {nullptr, nullptr, FlipCamera},
    {nullptr, nullptr, FlipGrid},
    {"BACK", Back, nullptr},
}};

// left and right change the four settings items only; on GAME START and BACK
// they do nothing at all, not even a sound.
void Adjust(int32_t step) {
  const MenuItem* item = ItemAt(kSetupMenu, setupScreen.setupCursor);
  if (item == nullptr || item->adjust == nullptr) {
    return;
  }
  PlayBackground(assets.sounds.decide);
  item->adjust(step);
}

void Confirm() {
  const MenuItem* item = ItemAt(kSetupMenu, setupScreen.setupCursor);
  if (item != nullptr && item->confirm != nullptr) {
    item->confirm();
  } else {
    Adjust(1);
  }
}

const char* MusicLabel() {
  switch (settings.musicChoice) {
    case 0:
      return "MUSIC OFF";
    case 1:
      return "MUSIC A";
    case 2:
      return "MUSIC B";
    case 3:
      return "MUSIC C";
    default:  // no such choice: the slot stays empty
      return nullptr;
  }
}

// The menu with the settings as they stand after this frame's keys.
Menu LabelledMenu() {
  Menu menu = kSetupMenu;
  menu.items[kMusic].label = MusicLabel();
  menu.items[kCamera].label = settings.cameraFollow == 1 ? "CAMERA ON" : "CAMERA OFF";
  menu.items[kGrid].label = settings.gridVisible == 1 ? "GRID ON" : "GRID OFF";
  return menu;
}

}  // namespace

void UpdateSetup() {
  if (actions.confirm == 1) {
    Confirm();
  }
  if (actions.cancel == 1) {
    PlayBackground(assets.sounds.cancel);
    LeaveForTitle(TitleTune::kRestart);
  }
  // One direction per frame: down wins over up, left over right.
  if (actions.down == 1) {
    StepCursor(setupScreen.setupCursor, 1, kMenuItems);
  } else if (actions.up == 1) {
    StepCursor(setupScreen.setupCursor, -1, kMenuItems);
  }
  if (actions.left == 1) {
    Adjust(-1);
  } else if (actions.right == 1) {
    Adjust(1);
  }
}

void DrawSetup() {
  DrawPlayView();
  DrawMenuList(setupScreen.setupCursor, LabelledMenu(), 250, 120);
}
