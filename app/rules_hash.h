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

// The rules' state in parts, each digested on its own, for a trace that
// names the part where two builds part. They cover what RulesHash covers
// (the frame counter and the quit request go with the screens), and the
// piece generator besides, as its seed and the numbers drawn since.
enum RulesPart : int32_t {
  kPartSettings,
  kPartActions,
  kPartField,
  kPartPiece,      // the active piece, its ghost, hold flag and lock timer
  kPartHoldQueue,  // the hold slot and the queue
  kPartScore,      // score, lines, chain, level and the best score
  kPartScreens,    // the screen, frame counter, quit request and each screen's record
  kPartCamera,
  kPartGenerator,
  kRulesParts,
};
void RulesPartDigests(uint32_t (&parts)[kRulesParts]);
