// The input sampler: keyboard and first pad folded into held-frame counters.
#pragma once

#include <cstdint>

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

// Called by the frame loop once per pass, after frameCount grows and before
// the screen handler runs. Reads the pad once, then the keyboard once.
void SampleInput();
