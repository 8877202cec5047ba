// Choices made on the setup screen and by the window-mode switch.
#pragma once

#include <cstdint>

// Run lifetime, never saved. Flags hold 0 or 1.
struct Settings {
  int32_t windowed;      // 1 window, 0 full screen
  int32_t gridVisible;   // 1 grey outline on every well cell, 0 a dark back panel
  int32_t musicChoice;   // 0 off, 1..3 tunes A..C
  int32_t cameraFollow;  // 1 the camera follows the piece
};

constexpr Settings kInitialSettings{1, 1, 1, 0};

extern Settings settings;

// Flips a 0/1 flag: 1 when it was anything but 1, else 0.
inline void FlipFlag(int32_t& flag) { flag = flag != 1 ? 1 : 0; }
