#include "app/input.h"

#include <cstdint>

#include "platform/platform.h"

namespace {

// The bit of `held` for a pad bit; 0 for one not listened to.
constexpr uint32_t PadBit(int32_t bit) {
  for (size_t i = 0; i < std::size(kListenedPad); ++i) {
    if (kListenedPad[i] == bit) return 1u << (kPadShift + i);
  }
  return 0;
}

struct Binding {
  int32_t ActionCounters::*counter;
  uint32_t bits;  // active while any of these is held
};

// In the order the actions are sampled.
constexpr Binding kBindings[] = {
    {&ActionCounters::left, PadBit(kPadLeft) | HeldKeyBit(kKeyLeft)},
    {&ActionCounters::up, PadBit(kPadUp) | HeldKeyBit(kKeyUp)},
    {&ActionCounters::right, PadBit(kPadRight) | HeldKeyBit(kKeyRight)},
    {&ActionCounters::down, PadBit(kPadDown) | HeldKeyBit(kKeyDown)},
    {&ActionCounters::confirm, PadBit(kPadButton2) | HeldKeyBit(kKeyZ)},
    {&ActionCounters::cancel, PadBit(kPadButton1) | HeldKeyBit(kKeyX) | HeldKeyBit(kKeyBackspace)},
    {&ActionCounters::hold, PadBit(kPadButton6) | HeldKeyBit(kKeySpace)},
    {&ActionCounters::cameraToggle, PadBit(kPadButton7) | HeldKeyBit(kKeyLeftShift)},
    {&ActionCounters::pause, PadBit(kPadButton8) | HeldKeyBit(kKeyEnter)},
    {&ActionCounters::windowToggle, HeldKeyBit(kKeyTab)},
    {&ActionCounters::gridToggle, HeldKeyBit(kKeyG)},
};

char keyBuffer[kKeyCount];

}  // namespace

FrameInput ReadFrameInput() {
  FrameInput input{0, KeyIsDown(kKeyEscape) != 0 ? 1 : 0};
  const int32_t pad = ReadPadButtons(1);
  ReadAllKeys(keyBuffer);
  for (size_t i = 0; i < std::size(kListenedKeys); ++i) {
    if (keyBuffer[kListenedKeys[i]] != 0) input.held |= 1u << i;
  }
  for (size_t i = 0; i < std::size(kListenedPad); ++i) {
    if ((pad & kListenedPad[i]) != 0) input.held |= 1u << (kPadShift + i);
  }
  return input;
}

void SampleInput(const FrameInput& input) {
  for (const Binding& binding : kBindings) {
    const bool active = (input.held & binding.bits) != 0;
    int32_t& counter = actions.*binding.counter;
    // A counter held for 2^31 frames stays at its largest value rather than
    // overflowing into a fresh "pressed".
    counter = active ? (counter < INT32_MAX ? counter + 1 : counter) : 0;
  }
}
