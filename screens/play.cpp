#include "screens/play.h"

#include <cstdint>

#include "game/locking.h"
#include "game/movement.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "platform/platform.h"
#include "render/play_view.h"
#include "render/scene.h"
#include "screens/common.h"
#include "screens/music.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/frame.h"
#include "state/settings.h"

PlayScreen playScreen = kInitialPlayScreen;

namespace {

constexpr int32_t kLockDelay = 30;
// Held sideways keys repeat from this held frame on, every frame.
constexpr int32_t kRepeatFrom = 30;
// Written into the `down` counter so a held soft drop stops acting until the
// key is released and pressed again.
constexpr int32_t kSoftDropLatched = 1000;
constexpr float kCameraStepX = 15.0f;
constexpr float kSoftDropCameraDrop = 0.1f;

bool CameraFollows() { return settings.cameraFollow != 0; }

// A following camera goes back over the well's centre at height y; a fixed
// one is put home at the start of every frame anyway.
void RecentreFollowingCamera(float y) {
  if (CameraFollows()) {
    playScreen.cameraPos.x = kCameraHome.x;
    playScreen.cameraPos.y = y;
  }
}

// Frames between gravity steps. The level starts at 1 or more and never falls.
// It rises without bound, and above 150 the plain quotient is 0, which cannot
// be a divisor: those levels fall one row every frame like levels 76 to 150.
int32_t GravityPeriod() {
  const int32_t period = 150 / game.level;
  return period > 0 ? period : 1;
}

bool Pressed(int32_t counter) { return counter == 1; }

bool Repeating(int32_t counter) { return counter == 1 || counter >= kRepeatFrom; }

// An accepted turn, or a move, keeps a running lock delay from expiring.
void RestartRunningTimer() {
  if (current.lockTimer != 0) {
    current.lockTimer = kLockDelay;
  }
}

// Tries the preferred direction (1 clockwise, 0 counter-clockwise), then the
// other one.
void TurnPreferring(int32_t clockwise) {
  if (RotatePiece(clockwise) || RotatePiece(1 - clockwise)) {
    PlayBackground(assets.sounds.po2);
    RestartRunningTimer();
  }
}

void LockDelay() {
  if (current.lockTimer <= 0) {
    return;
  }
  current.lockTimer -= 1;
  if (current.lockTimer != 1) {
    return;
  }
  if (MoveDown()) {
    current.lockTimer = kLockDelay;
    return;
  }
  // The timer stays at 1 for the rest of this frame, so a move or turn of the
  // new piece on this same frame starts its delay at once.
  LockActivePiece();
  RecentreFollowingCamera(kCameraHome.y);
}

void Gravity() {
  const int32_t period = GravityPeriod();
  if (CameraFollows()) {
    playScreen.cameraPos.y -= 2.0f / static_cast<float>(period);
  }
  // Tied to the frame count, not to when the piece entered. C++ remainders
  // of negative counts are still 0 exactly on multiples.
  if (frameCount % period != 0) {
    return;
  }
  if (!MoveDown() && current.lockTimer == 0) {
    current.lockTimer = kLockDelay;
  }
}

void SoftDrop() {
  if (actions.down < 1 || actions.down >= kSoftDropLatched) {
    return;
  }
  if (MoveDown()) {
    // Lowered whether or not the camera follows; when it does not, the next
    // frame puts it back home.
    playScreen.cameraPos.y -= kSoftDropCameraDrop;
    return;
  }
  if (current.lockTimer == 0) {
    current.lockTimer = kLockDelay;
  } else if (current.lockTimer >= 2 && current.lockTimer <= kLockDelay - 1) {
    LockActivePiece();
    current.lockTimer = 0;
    RecentreFollowingCamera(310.0f);
  }
  actions.down = kSoftDropLatched;
}

void Sideways() {
  // Left is served first; while it acts, right is not looked at.
  if (Repeating(actions.left)) {
    if (MoveLeft()) {
      RestartRunningTimer();
      if (CameraFollows()) {
        playScreen.cameraPos.x -= kCameraStepX;
      }
    }
  } else if (Repeating(actions.right)) {
    if (MoveRight()) {
      RestartRunningTimer();
      if (CameraFollows()) {
        playScreen.cameraPos.x += kCameraStepX;
      }
    }
  }
}

void Hold() {
  if (!Pressed(actions.hold) || !HoldPiece()) {
    return;
  }
  PlayWaiting(assets.sounds.gasa);
  ChargeHoldPenalty();
  current.lockTimer = 0;
  RecentreFollowingCamera(kCameraHome.y);
}

void PauseCameraAndGridKeys() {
  // A lock earlier in this frame may have ended the game; pausing then would
  // hide the game-over screen or the ending and resume on an empty well.
  if (Pressed(actions.pause) && screen == kPlay) {
    screen = kPause;
    PlayWaiting(assets.sounds.gasa);
  }
  if (Pressed(actions.cameraToggle)) {
    FlipFlag(settings.cameraFollow);
    PlayWaiting(assets.sounds.gasa);
  }
  if (Pressed(actions.gridToggle)) {
    FlipFlag(settings.gridVisible);
    PlayWaiting(assets.sounds.gasa);
  }
}

// The rules have run in full when the lock's sounds play; nothing of it is
// drawn before this frame ends, so the player sees and hears one lock.
void ActOnLock(const LockReport& report) {
  PlayWaiting(assets.sounds.bachi);
  if (report.rowsCleared > 0) {
    PlayWaiting(assets.sounds.chu1);
  }
  if (report.outcome == GameOutcome::kGoesOn) {
    return;
  }
  PlayBackground(assets.sounds.start);
  screen = report.outcome == GameOutcome::kReachedEnding ? kEnding : kGameOver;
  SelectMusic();
}

}  // namespace

void LockActivePiece() { ActOnLock(LockPiece()); }

void HardDropActivePiece() { ActOnLock(HardDrop()); }

void UpdatePlay() {
  if (!CameraFollows()) {
    playScreen.cameraPos = kCameraHome;
  }
  LockDelay();
  Gravity();
  if (Pressed(actions.up)) {
    HardDropActivePiece();
    RecentreFollowingCamera(kCameraHome.y);
  }
  SoftDrop();
  Sideways();
  if (Pressed(actions.cancel)) {
    TurnPreferring(1);
  }
  if (Pressed(actions.confirm)) {
    TurnPreferring(0);
  }
  Hold();
  PauseCameraAndGridKeys();
  UpdateGhost();
}

void DrawPlay() {
  SetCameraLookAt(playScreen.cameraPos, kCameraTarget);
  DrawPlayView();
}
