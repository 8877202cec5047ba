// The input sampler: keyboard and first pad folded into held-frame counters.
#pragma once

#include <cstdint>
#include <iterator>

#include "state/actions.h"

// Keyboard scan codes the game reads (DirectInput numbering).
enum ScanCode : int32_t {
  kKeyEscape = 1,
  kKeyBackspace = 14,
  kKeyTab = 15,
  kKeyEnter = 28,
  kKeyG = 34,
  kKeyLeftShift = 42,
  kKeyZ = 44,
  kKeyX = 45,
  kKeySpace = 57,
  kKeyPadEnter = 156,
  kKeyUp = 200,
  kKeyLeft = 203,
  kKeyRight = 205,
  kKeyDown = 208,
};

// Bits of ReadPadButtons: the stick, then (16 << n) for button n.
enum PadBit : int32_t {
  kPadDown = 0x1,
  kPadLeft = 0x2,
  kPadRight = 0x4,
  kPadUp = 0x8,
  kPadButton1 = 0x20,
  kPadButton2 = 0x40,
  kPadButton6 = 0x400,
  kPadButton7 = 0x800,
  kPadButton8 = 0x1000,
};

// What one pass read of the keyboard and the first pad: everything the
// rules take from the player. A recording keeps it as it is, so the layout
// of `held` is part of the recording format.
struct FrameInput {
  uint32_t held;   // bit i: the key kListenedKeys[i]; bit kPadShift + i: pad bit kListenedPad[i]
  int32_t escape;  // 1 while Escape is down: the loop ends
};

constexpr int32_t kListenedKeys[] = {
    kKeyLeft,      kKeyUp,    kKeyRight,     kKeyDown,  kKeyZ,   kKeyX,
    kKeyBackspace, kKeySpace, kKeyLeftShift, kKeyEnter, kKeyTab, kKeyG,
};
constexpr int32_t kListenedPad[] = {
    kPadLeft,    kPadUp,      kPadRight,   kPadDown,    kPadButton2,
    kPadButton1, kPadButton6, kPadButton7, kPadButton8,
};
constexpr int32_t kPadShift = 16;
// Every bit `held` can have.
constexpr uint32_t kHeldMask =
    ((1u << std::size(kListenedKeys)) - 1u) | (((1u << std::size(kListenedPad)) - 1u) << kPadShift);

// The bit of FrameInput::held for a key the game listens to; 0 for any other.
constexpr uint32_t HeldKeyBit(int32_t code) {
  for (size_t i = 0; i < std::size(kListenedKeys); ++i) {
    if (kListenedKeys[i] == code) return 1u << i;
  }
  return 0;
}

// Called by the frame loop at the start of each pass: Escape, then the pad
// once, then the keyboard once.
FrameInput ReadFrameInput();
// Called by the frame loop once per pass, after frameCount grows and before
// the screen handler runs: folds the input into the action counters.
void SampleInput(const FrameInput& input);
