// One table of what platform.h promises, run against both backends: the
// recording fake (skorvel-tests) and the SDL platform (skorvel-sdl-tests).
// Where the two once disagreed (the pad number, scan code 0, draw targets
// other than the back buffer) the table holds the decision.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"

// How a backend is made to read a given keyboard and pad.
struct ContractInput {
  void (*hold)(const char* keys256, int32_t padMask);
};

struct ContractCase {
  const char* promise;
  int32_t (*call)();
  int32_t expected;
};

// The keyboard and pad every case runs with: Enter and Up held, and the byte
// of scan code 0 set as well, which no key owns.
constexpr int32_t kContractPad = 0x41;  // stick down and button 2

inline int32_t HeldKeyByte(int32_t code) {
  char keys[256];
  ReadAllKeys(keys);
  return keys[code];
}

// clang-format off
inline const ContractCase kPlatformContract[] = {
    {"KeyIsDown: a held key reads 1", [] { return KeyIsDown(28); }, 1},
    {"KeyIsDown: a key not held reads 0", [] { return KeyIsDown(44); }, 0},
    {"KeyIsDown: scan code 0 is no key", [] { return KeyIsDown(0); }, 0},
    {"KeyIsDown: a code below 0 is no key", [] { return KeyIsDown(-1); }, 0},
    {"KeyIsDown: a code past 255 is no key", [] { return KeyIsDown(256); }, 0},
    {"ReadAllKeys: a held key's byte is 1", [] { return HeldKeyByte(200); }, 1},
    {"ReadAllKeys: scan code 0's byte stays 0", [] { return HeldKeyByte(0); }, 0},
    {"ReadAllKeys: a null buffer is refused", [] { return ReadAllKeys(nullptr); }, -1},
    {"ReadPadButtons: pad 1 is the first pad", [] { return ReadPadButtons(1); }, kContractPad},
    {"ReadPadButtons: pad 0 is no pad", [] { return ReadPadButtons(0); }, 0},
    {"ReadPadButtons: pad 2 is not read", [] { return ReadPadButtons(2); }, 0},
    {"SelectBackBuffer: -2 is the back buffer", [] { return SelectBackBuffer(-2); }, 0},
    {"SelectBackBuffer: 0 is refused", [] { return SelectBackBuffer(0); }, -1},
    {"SelectBackBuffer: -1 is refused", [] { return SelectBackBuffer(-1); }, -1},
    {"SelectBackBuffer: 3 is refused", [] { return SelectBackBuffer(3); }, -1},
    {"PlaySoundEffect: an invalid handle is refused",
     [] { return PlaySoundEffect(-1, kSoundBackground, 1); }, -1},
    {"DrawImage: an invalid handle is refused", [] { return DrawImage(0, 0, -1, 0); }, -1},
    {"DrawTextWithFont: a null text draws nothing",
     [] { return DrawTextWithFont(0, 0, nullptr, 0, -1, 0, 0); }, 0},
    {"DrawTextWithFont: an empty text draws nothing",
     [] { return DrawTextWithFont(0, 0, "", 0, -1, 0, 0); }, 0},
    {"LoadImageFile: no path is refused", [] { return LoadImageFile(nullptr, 0); }, -1},
    {"MakeColour: 8-bit red, green, blue",
     [] { return static_cast<int32_t>(MakeColour(255, 128, 1)); }, 0xFF8001},
    {"MakeColour: components keep their low 8 bits",
     [] { return static_cast<int32_t>(MakeColour(256 + 7, -1, 0)); }, 0x07FF00},
    {"ChangeWindowMode: the mode already shown is no switch (1)",
     [] { return ChangeWindowMode(1); }, 1},
    {"RandomUpTo: 0 gives 0", [] { return RandomUpTo(0); }, 0},
    {"RandomUpTo: below 0 gives 0", [] { return RandomUpTo(-5); }, 0},
};
// clang-format on

// Runs every case on a started platform, with the contract's input held.
inline void CheckPlatformContract(const ContractInput& input) {
  char keys[256] = {};
  keys[0] = 1;
  keys[28] = 1;   // Enter
  keys[200] = 1;  // Up
  input.hold(keys, kContractPad);
  for (const ContractCase& c : kPlatformContract) {
    EXPECT_EQ(c.call(), c.expected) << c.promise;
  }
}
