// The per-frame handler of the play screen.
#pragma once

// Lock delay, gravity, drops, sideways moves, turns, hold, the pause, camera
// and grid keys, the ghost and the camera, then the whole play screen drawn
// back to front. Called by the frame loop while the screen is Play.
void UpdatePlay();
