#include "app/input.h"

#include <cstdint>

#include "platform/platform.h"

namespace {

struct Binding {
  int32_t ActionCounters::*counter;
  int32_t padBit;  // 0: no pad button
  // An action with a single key names it twice.
  int32_t key;
  int32_t otherKey;
};

// In the order the actions are sampled.
constexpr Binding kBindings[] = {
    {&ActionCounters::left, kPadLeft, kKeyLeft, kKeyLeft},
    {&ActionCounters::up, kPadUp, kKeyUp, kKeyUp},
    {&ActionCounters::right, kPadRight, kKeyRight, kKeyRight},
    {&ActionCounters::down, kPadDown, kKeyDown, kKeyDown},
    {&ActionCounters::confirm, kPadButton2, kKeyZ, kKeyZ},
    {&ActionCounters::cancel, kPadButton1, kKeyX, kKeyBackspace},
    {&ActionCounters::hold, kPadButton6, kKeySpace, kKeySpace},
    {&ActionCounters::cameraToggle, kPadButton7, kKeyLeftShift, kKeyLeftShift},
    {&ActionCounters::pause, kPadButton8, kKeyEnter, kKeyEnter},
    {&ActionCounters::windowToggle, 0, kKeyTab, kKeyTab},
    {&ActionCounters::gridToggle, 0, kKeyG, kKeyG},
};

char keyBuffer[kKeyCount];

}  // namespace

void SampleInput() {
  const int32_t pad = ReadPadButtons(1);
  ReadAllKeys(keyBuffer);
  for (const Binding& binding : kBindings) {
    const bool active = (pad & binding.padBit) != 0 || keyBuffer[binding.key] != 0 ||
                        keyBuffer[binding.otherKey] != 0;
    int32_t& counter = actions.*binding.counter;
    // A counter held for 2^31 frames stays at its largest value rather than
    // overflowing into a fresh "pressed".
    counter = active ? (counter < INT32_MAX ? counter + 1 : counter) : 0;
  }
}
