// A digest of everything the rules keep, which a recording carries at
// intervals so that a game played again can be checked frame by frame.
#pragma once

#include <cstdint>

// Over the play records (run, game, piece with its ghost), the settings, the
// screen, the frame counter, the quit request, the action counters, each
// screen's cursors, phases and clocks, and the camera. Left out: the asset
// handles, which differ without data or sound and change at every window
// switch, and what is only drawn (the flickering colours). The camera's
// floats are taken as their bits: every build computes them with the same
// single-precision steps, rounded alike.
uint32_t RulesHash();
