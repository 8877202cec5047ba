// The play screen: the per-frame play controller and the camera it moves.
#pragma once

#include "platform/platform.h"
#include "render/scene.h"

// Run lifetime; moved only by the play screen.
struct PlayScreen {
  Point3 cameraPos;
};

// The camera at home.
constexpr PlayScreen kInitialPlayScreen{kCameraHome};

extern PlayScreen playScreen;

// Lock delay, gravity, drops, sideways moves, turns, hold, the pause, camera
// and grid keys, the ghost and the camera. Called by the frame loop while the
// screen is kPlay.
void UpdatePlay();
// The whole play screen back to front, seen from the camera.
void DrawPlay();

// Locks the active piece where it stands (LockPiece) and acts on the report:
// the lock and clear sounds, each waited for, and at the end of a game the
// start sound, the game-over screen or the ending, and its tune.
void LockActivePiece();
// The same after a hard drop (HardDrop).
void HardDropActivePiece();
