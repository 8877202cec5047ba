// Keyboard by DirectInput scan code, and the first game pad.
//
// Pad buttons. The game numbers pad buttons from 0 and reads bit (16 << n) for
// button n; it confirms with button 2, cancels with button 1, holds with 6,
// toggles the camera with 7 and pauses with 8. SDL's game-controller layout
// (positions of an Xbox-style pad) is mapped so that those land where players
// expect them:
//
//   button 0  0x10    X     (west face button)
//   button 1  0x20    B     (east face button)     cancel
//   button 2  0x40    A     (south face button)    confirm
//   button 3  0x80    Y     (north face button)
//   button 4  0x100   left trigger (pressed past half way)
//   button 5  0x200   right trigger (pressed past half way)
//   button 6  0x400   left shoulder              hold
//   button 7  0x800   right shoulder             camera
//   button 8  0x1000  Start                      pause
//   button 9  0x2000  Back
//   button 10 0x4000  left stick press
//   button 11 0x8000  right stick press
//
// Direction bits 0x1 down, 0x2 left, 0x4 right, 0x8 up come from the d-pad or
// from the left stick past a dead zone of about a third of its travel.
//
// A joystick that SDL has no controller mapping for is read raw instead: axes
// 0 and 1 and hat 0 give the directions, its button n gives bit (16 << n).
//
// Only the first pad counts. It is tracked by instance id: ADDED events carry
// a device index (and may come twice for one pad), REMOVED an instance id.

#include <SDL.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

namespace {

struct KeyPair {
  SDL_Scancode sdl;
  int32_t dik;
};

// The PC keyboard: SDL scancodes (USB usages) to DirectInput scan codes.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_INTERNATIONAL2, 112},  // kana
    {SDL_SCANCODE_INTERNATIONAL1, 115},  // ro (ABNT C1)
    {SDL_SCANCODE_INTERNATIONAL4, 121},  // henkan (convert)
    {SDL_SCANCODE_INTERNATIONAL5, 123},  // muhenkan (no convert)
    {SDL_SCANCODE_INTERNATIONAL3, 125},  // yen
    {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_AUDIOPREV, 144},
    {SDL_SCANCODE_AUDIONEXT, 153},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_MUTE, 160},
    {SDL_SCANCODE_CALCULATOR, 161},
    {SDL_SCANCODE_AUDIOPLAY, 162},
    {SDL_SCANCODE_AUDIOSTOP, 164},
    {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 176},
    {SDL_SCANCODE_AC_HOME, 178},
    {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_POWER, 222},
    {SDL_SCANCODE_SLEEP, 223},
    {SDL_SCANCODE_AC_SEARCH, 229},
    {SDL_SCANCODE_AC_BOOKMARKS, 230},
    {SDL_SCANCODE_AC_REFRESH, 231},
    {SDL_SCANCODE_AC_STOP, 232},
    {SDL_SCANCODE_AC_FORWARD, 233},
    {SDL_SCANCODE_AC_BACK, 234},
    {SDL_SCANCODE_COMPUTER, 235},
    {SDL_SCANCODE_MAIL, 236},
    {SDL_SCANCODE_MEDIASELECT, 237},
};

// Indexed by DirectInput code: the SDL scancode, SDL_SCANCODE_UNKNOWN for none.
struct KeyTable {
  SDL_Scancode byDik[256];
};

constexpr KeyTable MakeKeyTable() {
  KeyTable table{};
  for (const KeyPair& pair : kKeys) {
    table.byDik[pair.dik] = pair.sdl;
  }
  return table;
}

constexpr KeyTable kKeyTable = MakeKeyTable();

constexpr int kStickDeadZone = 11000;  // of 32767
constexpr int kTriggerPressed = 16384;

struct PadButtonBit {
  SDL_GameControllerButton button;
  int32_t bit;
};

constexpr PadButtonBit kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_X, 16 << 0},
    {SDL_CONTROLLER_BUTTON_B, 16 << 1},
    {SDL_CONTROLLER_BUTTON_A, 16 << 2},
    {SDL_CONTROLLER_BUTTON_Y, 16 << 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 16 << 6},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 16 << 7},
    {SDL_CONTROLLER_BUTTON_START, 16 << 8},
    {SDL_CONTROLLER_BUTTON_BACK, 16 << 9},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 16 << 10},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 16 << 11},
};

// The pad in use; lives from PlatformInit to PlatformEnd.
struct PadState {
  bool started = false;
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;  // raw, when there is no controller mapping
  SDL_JoystickID instance = -1;
};

PadState pad;

// Stands in for the keyboard and the pad while `on`: windowless runs have no
// keyboard to press. Kept as SDL scancodes so that the same mapping is read.
struct InputOverride {
  bool on = false;
  Uint8 keys[SDL_NUM_SCANCODES] = {};
  int32_t padMask = 0;
};

InputOverride inputOverride;

const Uint8* KeyboardState(int* count) {
  if (inputOverride.on) {
    *count = SDL_NUM_SCANCODES;
    return inputOverride.keys;
  }
  return SDL_GetKeyboardState(count);
}

void ClosePad() {
  if (pad.controller != nullptr) {
    SDL_GameControllerClose(pad.controller);
  } else if (pad.joystick != nullptr) {
    SDL_JoystickClose(pad.joystick);
  }
  pad.controller = nullptr;
  pad.joystick = nullptr;
  pad.instance = -1;
}

void OpenPad(int deviceIndex) {
  if (pad.instance >= 0) {
    return;
  }
  if (SDL_IsGameController(deviceIndex)) {
    pad.controller = SDL_GameControllerOpen(deviceIndex);
    if (pad.controller != nullptr) {
      pad.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
    }
    return;
  }
  pad.joystick = SDL_JoystickOpen(deviceIndex);
  if (pad.joystick != nullptr) {
    pad.instance = SDL_JoystickInstanceID(pad.joystick);
  }
}

void OpenFirstPad() {
  const int count = SDL_NumJoysticks();
  for (int index = 0; index < count && pad.instance < 0; ++index) {
    OpenPad(index);
  }
}

int32_t Directions(int x, int y, bool down, bool left, bool right, bool up) {
  int32_t bits = 0;
  if (down || y > kStickDeadZone) {
    bits |= 0x1;
  }
  if (left || x < -kStickDeadZone) {
    bits |= 0x2;
  }
  if (right || x > kStickDeadZone) {
    bits |= 0x4;
  }
  if (up || y < -kStickDeadZone) {
    bits |= 0x8;
  }
  return bits;
}

int32_t ReadController(SDL_GameController* c) {
  auto held = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
  int32_t bits =
      Directions(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                 SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY),
                 held(SDL_CONTROLLER_BUTTON_DPAD_DOWN), held(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                 held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), held(SDL_CONTROLLER_BUTTON_DPAD_UP));
  for (const PadButtonBit& entry : kPadButtons) {
    if (held(entry.button)) {
      bits |= entry.bit;
    }
  }
  if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed) {
    bits |= 16 << 4;
  }
  if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed) {
    bits |= 16 << 5;
  }
  return bits;
}

int32_t ReadJoystick(SDL_Joystick* j) {
  const int axes = SDL_JoystickNumAxes(j);
  const Uint8 hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : SDL_HAT_CENTERED;
  int32_t bits =
      Directions(axes > 0 ? SDL_JoystickGetAxis(j, 0) : 0, axes > 1 ? SDL_JoystickGetAxis(j, 1) : 0,
                 (hat & SDL_HAT_DOWN) != 0, (hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_RIGHT) != 0,
                 (hat & SDL_HAT_UP) != 0);
  // 16 << n must stay inside 31 bits: buttons 0..26.
  const int buttons = SDL_min(SDL_JoystickNumButtons(j), 27);
  for (int n = 0; n < buttons; ++n) {
    if (SDL_JoystickGetButton(j, n) != 0) {
      bits |= 16 << n;
    }
  }
  return bits;
}

}  // namespace

void StartInput() {
  pad = PadState{};
  // Without the focus SDL drops pad state; the game stands still while it is
  // not active anyway, and windowless runs (tests) never get the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    return;
  }
  pad.started = true;
  OpenFirstPad();
}

void HandleInputEvent(const SDL_Event& event) {
  if (!pad.started) {
    return;
  }
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
      OpenPad(event.jdevice.which);
      return;
    case SDL_JOYDEVICEREMOVED:
      if (event.jdevice.which == pad.instance) {
        ClosePad();
        OpenFirstPad();
      }
      return;
    default:
      return;
  }
}

void EndInput() {
  if (!pad.started) {
    return;
  }
  ClosePad();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pad = PadState{};
}

int32_t KeyIsDown(int32_t code) {
  if (code <= 0 || code > 255) {
    return 0;
  }
  const SDL_Scancode scancode = kKeyTable.byDik[code];
  if (scancode == SDL_SCANCODE_UNKNOWN) {
    return 0;
  }
  int count = 0;
  const Uint8* state = KeyboardState(&count);
  return scancode < count && state[scancode] != 0 ? 1 : 0;
}

int32_t ReadAllKeys(char* buffer) {
  if (buffer == nullptr) {
    return -1;
  }
  int count = 0;
  const Uint8* state = KeyboardState(&count);
  for (int code = 0; code < 256; ++code) {
    const SDL_Scancode scancode = kKeyTable.byDik[code];
    buffer[code] =
        scancode != SDL_SCANCODE_UNKNOWN && scancode < count && state[scancode] != 0 ? 1 : 0;
  }
  return 0;
}

int32_t ReadPadButtons(int32_t padNumber) {
  if (padNumber != 1) {
    return 0;
  }
  if (inputOverride.on) {
    return inputOverride.padMask;
  }
  if (pad.controller != nullptr) {
    return ReadController(pad.controller);
  }
  if (pad.joystick != nullptr) {
    return ReadJoystick(pad.joystick);
  }
  return 0;
}

int32_t ProbeScanCodeOf(int32_t sdlScancode) {
  for (const KeyPair& pair : kKeys) {
    if (pair.sdl == sdlScancode) {
      return pair.dik;
    }
  }
  return 0;
}

void ProbeOverrideInput(const char* keys256, int32_t padMask) {
  inputOverride.on = true;
  std::memset(inputOverride.keys, 0, sizeof inputOverride.keys);
  for (int code = 0; code < 256; ++code) {
    const SDL_Scancode scancode = kKeyTable.byDik[code];
    if (keys256 != nullptr && keys256[code] != 0 && scancode != SDL_SCANCODE_UNKNOWN) {
      inputOverride.keys[scancode] = 1;
    }
  }
  inputOverride.padMask = padMask;
}

void ProbeClearInputOverride() { inputOverride = InputOverride{}; }
