#include "screens/setup.h"

#include <cstdarg>
#include <cstdio>

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/settings.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/play_view.h"

int32_t setupCursor = 0;
char musicLabel[64] = "";
// Entries 2..4 are filled in on every frame before the list is drawn.
MenuLabels setupMenu = {{"GAME START", "START LEVEL", musicLabel, nullptr, nullptr, "BACK"}};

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

void PlaySound(int32_t sound) { PlaySoundEffect(sound, kSoundBackground, 1); }

int32_t Toggled(int32_t flag) { return flag != 1 ? 1 : 0; }

// The start level stays within 1..9 and the music choice within 0..3, both
// wrapping round. Every music change restarts the tune at once.
void StepLevel(int32_t step) { settings.level = StepRound(settings.level, step, 1, 9); }

void StepMusic(int32_t step) {
  settings.musicChoice = StepRound(settings.musicChoice, step, 0, 3);
  SelectMusic();
}

void BeginGame() {
  screen = Play;
  // Three to fill the queue, the fourth to bring the first piece in. The
  // setup tune goes on into the game.
  for (int32_t i = 0; i < 4; ++i) {
    SpawnPiece();
  }
  PlaySound(assets.sounds.start);
}

void LeaveForTitle() {
  screen = Title;
  SelectMusic();
}

// left and right change the four settings items only; on GAME START and BACK
// they do nothing at all, not even a sound.
void Adjust(int32_t step) {
  if (setupCursor < kStartLevel || setupCursor > kGrid) {
    return;
  }
  PlaySound(assets.sounds.decide);
  switch (setupCursor) {
    case kStartLevel:
      StepLevel(step);
      break;
    case kMusic:
      StepMusic(step);
      break;
    case kCamera:
      settings.cameraFollow = Toggled(settings.cameraFollow);
      break;
    case kGrid:
      settings.gridVisible = Toggled(settings.gridVisible);
      break;
    default:
      break;
  }
}

// confirm on a settings item steps it forward, as right does.
void Confirm() {
  switch (setupCursor) {
    case kGameStart:
      PlaySound(assets.sounds.decide);
      BeginGame();
      break;
    case kBack:
      PlaySound(assets.sounds.decide);
      LeaveForTitle();
      break;
    default:
      Adjust(1);
      break;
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
  setupMenu.labels[kMusic] = musicLabel;
  setupMenu.labels[kCamera] = settings.cameraFollow == 1 ? "CAMERA ON" : "CAMERA OFF";
  setupMenu.labels[kGrid] = settings.gridVisible == 1 ? "GRID ON" : "GRID OFF";
}

}  // namespace

int32_t FormatLabel(char* buffer, const char* format, ...) {
  constexpr int32_t kSize = 64;
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, kSize, format, args);
  va_end(args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return written < kSize ? written : kSize - 1;
}

void UpdateSetup() {
  if (actions.confirm == 1) {
    Confirm();
  }
  if (actions.cancel == 1) {
    PlaySound(assets.sounds.cancel);
    LeaveForTitle();
  }
  // One direction per frame: down wins over up, left over right.
  if (actions.down == 1) {
    PlaySound(assets.sounds.cursor);
    setupCursor = StepRound(setupCursor, 1, 0, kMenuItems - 1);
  } else if (actions.up == 1) {
    PlaySound(assets.sounds.cursor);
    setupCursor = StepRound(setupCursor, -1, 0, kMenuItems - 1);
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
