#include "app/input.h"

#include <cstdint>

#include "platform/platform.h"

namespace {

struct Binding {
  int32_t ActionCounters::*counter;
  int32_t padBit;   // 0: no pad button
  int32_t keys[2];  // 0: no key
};

// In the order the actions are sampled.
constexpr Binding kBindings[] = {
    {&ActionCounters::left, kPadLeft, {kKeyLeft, 0}},
    {&ActionCounters::up, kPadUp, {kKeyUp, 0}},
    {&ActionCounters::right, kPadRight, {kKeyRight, 0}},
    {&ActionCounters::down, kPadDown, {kKeyDown, 0}},
    {&ActionCounters::confirm, kPadButton2, {kKeyZ, 0}},
    {&ActionCounters::cancel, kPadButton1, {kKeyX, kKeyBackspace}},
    {&ActionCounters::hold, kPadButton6, {kKeySpace, 0}},
    {&ActionCounters::cameraToggle, kPadButton7, {kKeyLeftShift, 0}},
    {&ActionCounters::pause, kPadButton8, {kKeyEnter, 0}},
    {&ActionCounters::windowToggle, 0, {kKeyTab, 0}},
    {&ActionCounters::gridToggle, 0, {kKeyG, 0}},
};

char keyBuffer[256];

}  // namespace

void SampleInput() {
  const int32_t pad = ReadPadButtons(1);
  ReadAllKeys(keyBuffer);
  for (const Binding& binding : kBindings) {
    bool active = (pad & binding.padBit) != 0;
    for (int32_t key : binding.keys) {
      active = active || (key != 0 && keyBuffer[key] != 0);
    }
    int32_t& counter = actions.*binding.counter;
    // A counter held for 2^31 frames stays at its largest value rather than
    // overflowing into a fresh "pressed".
    counter = active ? (counter < INT32_MAX ? counter + 1 : counter) : 0;
  }
}
