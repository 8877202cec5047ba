// The play screen: the per-frame play controller and the camera it moves.
#pragma once

#include "platform/platform.h"

// Run lifetime; moved only by the play screen, starts at kCameraHome.
extern Point3 cameraPos;

// Back to program start: the camera at home.
void ResetPlayScreen();

// Lock delay, gravity, drops, sideways moves, turns, hold, the pause, camera
// and grid keys, the ghost and the camera, then the whole play screen drawn
// back to front. Called by the frame loop while the screen is kPlay.
void UpdatePlay();

// Locks the active piece where it stands (LockPiece) and acts on the report:
// the lock and clear sounds, each waited for, and at the end of a game the
// start sound, the game-over screen or the ending, and its tune.
void LockActivePiece();
// The same after a hard drop (HardDrop).
void HardDropActivePiece();
