#include "screens/setup.h"

#include <cstdarg>
#include <cstdio>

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

int32_t setupCursor = 0;

namespace {

constexpr int32_t kMenuItems = 6;
// Room for the longest label with its terminating NUL, and then some.
constexpr int32_t kLabelSize = 64;

enum SetupItem : int32_t {
  kGameStart = 0,
  kStartLevel = 1,
  kMusic = 2,
  kCamera = 3,
  kGrid = 4,
  kBack = 5,
};

char musicLabel[kLabelSize] = "";

// printf-style formatting into a label buffer: at most kLabelSize - 1
// characters and the terminating NUL, which vsnprintf always writes.
__attribute__((format(printf, 2, 3))) void FormatLabel(char (&buffer)[kLabelSize],
                                                       const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kLabelSize, format, args);
  va_end(args);
}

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
// forward, as right does. Labels 2..4 are written on every frame before the
// list is drawn.
constexpr Menu kInitialSetupMenu = {{
    {"GAME START", BeginGame, nullptr},
    {"START LEVEL", nullptr, StepLevel},
    {musicLabel, nullptr, StepMusic},
    {nullptr, nullptr, FlipCamera},
    {nullptr, nullptr, FlipGrid},
    {"BACK", Back, nullptr},
}};

Menu setupMenu = kInitialSetupMenu;

// left and right change the four settings items only; on GAME START and BACK
// they do nothing at all, not even a sound.
void Adjust(int32_t step) {
  const MenuItem* item = ItemAt(setupMenu, setupCursor);
  if (item == nullptr || item->adjust == nullptr) {
    return;
  }
  PlayBackground(assets.sounds.decide);
  item->adjust(step);
}

void Confirm() {
  const MenuItem* item = ItemAt(setupMenu, setupCursor);
  if (item != nullptr && item->confirm != nullptr) {
    item->confirm();
  } else {
    Adjust(1);
  }
}

void UpdateLabels() {
  switch (settings.musicChoice) {
    case 0:
      FormatLabel(musicLabel, "MUSIC OFF");
      break;
    case 1:
      FormatLabel(musicLabel, "MUSIC A");
      break;
    case 2:
      FormatLabel(musicLabel, "MUSIC B");
      break;
    case 3:
      FormatLabel(musicLabel, "MUSIC C");
      break;
    default:  // keeps the text it had
      break;
  }
  setupMenu.items[kMusic].label = musicLabel;
  setupMenu.items[kCamera].label = settings.cameraFollow == 1 ? "CAMERA ON" : "CAMERA OFF";
  setupMenu.items[kGrid].label = settings.gridVisible == 1 ? "GRID ON" : "GRID OFF";
}

}  // namespace

void ResetSetupScreen() {
  setupCursor = 0;
  musicLabel[0] = '\0';
  setupMenu = kInitialSetupMenu;
}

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
    StepCursor(setupCursor, 1, kMenuItems);
  } else if (actions.up == 1) {
    StepCursor(setupCursor, -1, kMenuItems);
  }
  if (actions.left == 1) {
    Adjust(-1);
  } else if (actions.right == 1) {
    Adjust(1);
  }

  UpdateLabels();
  DrawPlayView();
  DrawMenuList(setupCursor, setupMenu, 250, 120);
}
