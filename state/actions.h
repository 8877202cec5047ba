// The held-frame counters that every screen reads its input from.
#pragma once

#include <cstdint>

// One counter per action: 0 while inactive, n when active for n frames in a
// row (1 is a press on this very frame). Run lifetime, all 0 at start.
// Handlers may overwrite a counter (the soft-drop latch writes `down`);
// sampling goes on counting from the written value.
struct ActionCounters {
  int32_t left;
  int32_t right;
  int32_t up;
  int32_t down;
  int32_t confirm;
  int32_t cancel;
  int32_t hold;
  int32_t cameraToggle;
  int32_t pause;
  int32_t windowToggle;
  int32_t gridToggle;
};

constexpr ActionCounters kNoActions{};

// Written by the input sampler at the start of every frame.
extern ActionCounters actions;
