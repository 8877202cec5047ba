#include "game/play.h"

#include <cstdint>

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/settings.h"
#include "game/locking.h"
#include "game/movement.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "platform/platform.h"
#include "render/play_view.h"
#include "render/scene.h"

namespace {

constexpr int32_t kLockDelay = 30;
// Held sideways keys repeat from this held frame on, every frame.
constexpr int32_t kRepeatFrom = 30;
// Written into the `down` counter so a held soft drop stops acting until the
// key is released and pressed again.
constexpr int32_t kSoftDropLatched = 1000;
constexpr float kCameraStepX = 15.0f;
constexpr float kSoftDropCameraDrop = 0.1f;

bool Following() { return settings.cameraFollow != 0; }

void CameraHome(float y) {
  if (Following()) {
    cameraPos.x = kCameraHome.x;
    cameraPos.y = y;
  }
}

// Frames between gravity steps. The level rises without bound, and above 150
// the plain quotient is 0, which cannot be a divisor: those levels fall one
// row every frame like levels 76 to 150.
int32_t GravityPeriod() {
  if (settings.level < 1) {
    return 150;
  }
  const int32_t period = 150 / settings.level;
  return period > 0 ? period : 1;
}

bool Pressed(int32_t counter) { return counter == 1; }

bool Repeating(int32_t counter) { return counter == 1 || counter >= kRepeatFrom; }

void PlayWaiting(int32_t sound) { PlaySoundEffect(sound, kSoundWait, 1); }

// An accepted turn, or a move, keeps a running lock delay from expiring.
void RestartRunningTimer() {
  if (playfield.lockTimer != 0) {
    playfield.lockTimer = kLockDelay;
  }
}

// Tries the preferred direction, then the other one.
void Turn(int32_t first) {
  if (RotatePiece(first) || RotatePiece(1 - first)) {
    PlaySoundEffect(assets.sounds.po2, kSoundBackground, 1);
    RestartRunningTimer();
  }
}

void LockDelay() {
  if (playfield.lockTimer <= 0) {
    return;
  }
  playfield.lockTimer -= 1;
  if (playfield.lockTimer != 1) {
    return;
  }
  if (MoveDown()) {
    playfield.lockTimer = kLockDelay;
    return;
  }
  // The timer stays at 1 for the rest of this frame, so a move or turn of the
  // new piece on this same frame starts its delay at once.
  LockPiece();
  CameraHome(kCameraHome.y);
}

void Gravity() {
  const int32_t period = GravityPeriod();
  if (Following()) {
    cameraPos.y -= 2.0f / static_cast<float>(period);
  }
  // Tied to the frame count, not to when the piece entered. C++ remainders
  // of negative counts are still 0 exactly on multiples.
  if (frameCount % period != 0) {
    return;
  }
  if (!MoveDown() && playfield.lockTimer == 0) {
    playfield.lockTimer = kLockDelay;
  }
}

void SoftDrop() {
  if (actions.down < 1 || actions.down >= kSoftDropLatched) {
    return;
  }
  if (MoveDown()) {
    // Lowered whether or not the camera follows; when it does not, the next
    // frame puts it back home.
    cameraPos.y -= kSoftDropCameraDrop;
    return;
  }
  if (playfield.lockTimer == 0) {
    playfield.lockTimer = kLockDelay;
  } else if (playfield.lockTimer >= 2 && playfield.lockTimer <= kLockDelay - 1) {
    LockPiece();
    playfield.lockTimer = 0;
    CameraHome(310.0f);
  }
  actions.down = kSoftDropLatched;
}

void Sideways() {
  // Left is served first; while it acts, right is not looked at.
  if (Repeating(actions.left)) {
    if (MoveLeft()) {
      RestartRunningTimer();
      if (Following()) {
        cameraPos.x -= kCameraStepX;
      }
    }
  } else if (Repeating(actions.right)) {
    if (MoveRight()) {
      RestartRunningTimer();
      if (Following()) {
        cameraPos.x += kCameraStepX;
      }
    }
  }
}

void Hold() {
  if (!Pressed(actions.hold) || !HoldPiece()) {
    return;
  }
  PlayWaiting(assets.sounds.gasa);
  // Widened so that no level, however high, can overflow the penalty.
  const int64_t score =
      static_cast<int64_t>(playfield.score) + static_cast<int64_t>(scoreTable[5]) * settings.level;
  playfield.score = score < 0 ? 0 : static_cast<int32_t>(score);
  playfield.lockTimer = 0;
  CameraHome(kCameraHome.y);
}

void Toggle(int32_t& flag) { flag = flag != 1 ? 1 : 0; }

void Keys() {
  // A lock earlier in this frame may have ended the game; pausing then would
  // hide the game-over screen or the ending and resume on an empty well.
  if (Pressed(actions.pause) && screen == Play) {
    screen = Pause;
    PlayWaiting(assets.sounds.gasa);
  }
  if (Pressed(actions.cameraToggle)) {
    Toggle(settings.cameraFollow);
    PlayWaiting(assets.sounds.gasa);
  }
  if (Pressed(actions.gridToggle)) {
    Toggle(settings.gridVisible);
    PlayWaiting(assets.sounds.gasa);
  }
}

}  // namespace

void UpdatePlay() {
  if (!Following()) {
    cameraPos = kCameraHome;
  }
  LockDelay();
  Gravity();
  if (Pressed(actions.up)) {
    HardDrop();
    CameraHome(kCameraHome.y);
  }
  SoftDrop();
  Sideways();
  if (Pressed(actions.cancel)) {
    Turn(1);
  }
  if (Pressed(actions.confirm)) {
    Turn(0);
  }
  Hold();
  Keys();
  UpdateGhost();
  SetCameraLookAt(cameraPos, kCameraTarget);
  DrawPlayView();
}
