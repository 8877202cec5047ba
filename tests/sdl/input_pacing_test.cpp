// Scan codes, the pad, the random numbers and the frame pacing.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/sdl/pacing.h"
#include "tests/sdl/sdl_support.h"

namespace {

constexpr double kFrameMs = kFrameNs / 1e6;

class Input : public SdlPlatformTest {};

TEST_F(Input, ScanCodesFollowThePcKeyboard) {
  const struct {
    SDL_Scancode sdl;
    int32_t dik;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},        {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_P, 25},         {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_LCTRL, 29},
      {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_G, 34},          {SDL_SCANCODE_L, 38},
      {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_Z, 44},          {SDL_SCANCODE_X, 45},
      {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_RSHIFT, 54},     {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F10, 68},        {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_F11, 87},        {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_RCTRL, 157},    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},
      {SDL_SCANCODE_HOME, 199},     {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205},     {SDL_SCANCODE_END, 207},
      {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_PAGEDOWN, 209},  {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_DELETE, 211},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProbeScanCodeOf(c.sdl), c.dik) << SDL_GetScancodeName(c.sdl);
  }
  // No two keys share a code.
  int owners[256] = {};
  for (int sdl = 1; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int32_t dik = ProbeScanCodeOf(sdl);
    ASSERT_GE(dik, 0);
    ASSERT_LT(dik, 256);
    if (dik != 0) {
      EXPECT_EQ(owners[dik], 0) << "code " << dik << " taken twice";
      owners[dik] = sdl;
    }
  }
  char keys[256];
  EXPECT_EQ(ReadAllKeys(keys), 0);
  for (char k : keys) {
    EXPECT_EQ(k, 0);
  }
  EXPECT_EQ(KeyIsDown(1), 0);
  EXPECT_EQ(KeyIsDown(-5), 0);
  EXPECT_EQ(KeyIsDown(300), 0);
}

// A virtual pad with the game-controller layout, plugged in, pressed, pulled.
TEST_F(Input, PadBitsFromAVirtualPad) {
  EXPECT_EQ(ReadPadButtons(1), 0);
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  PumpWindowEvents();

  const struct {
    int button;
    int32_t bits;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, 0x40},
      {SDL_CONTROLLER_BUTTON_B, 0x20},
      {SDL_CONTROLLER_BUTTON_X, 0x10},
      {SDL_CONTROLLER_BUTTON_Y, 0x80},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x400},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x800},
      {SDL_CONTROLLER_BUTTON_START, 0x1000},
      {SDL_CONTROLLER_BUTTON_BACK, 0x2000},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x1},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x2},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x8},
  };
  for (const auto& b : buttons) {
    SDL_JoystickSetVirtualButton(joystick, b.button, 1);
    PumpWindowEvents();
    EXPECT_EQ(ReadPadButtons(1), b.bits) << "button " << b.button;
    SDL_JoystickSetVirtualButton(joystick, b.button, 0);
  }
  const struct {
    int axis;
    int16_t value;
    int32_t bits;
  } axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, 0x1},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, 0x2},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, 0x4},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, 0x8},
      {SDL_CONTROLLER_AXIS_LEFTX, 6000, 0},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0x100},
  };
  for (const auto& a : axes) {
    SDL_JoystickSetVirtualAxis(joystick, a.axis, a.value);
    PumpWindowEvents();
    EXPECT_EQ(ReadPadButtons(1), a.bits) << "axis " << a.axis << " at " << a.value;
    SDL_JoystickSetVirtualAxis(joystick, a.axis, 0);
  }
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  PumpWindowEvents();
  EXPECT_EQ(ReadPadButtons(1), 0x40);
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  PumpWindowEvents();
  EXPECT_EQ(ReadPadButtons(1), 0);
}

// The first outputs of MT19937 seeded with 5489 are 3499211612, 581869302,
// 3890346734, 3586334585, 545404204, 4161255391.
TEST_F(Input, RandomUpToScalesMt19937Outputs) {
  SeedRandom(5489);
  EXPECT_EQ(RandomUpTo(6), 5);  // 3499211612 * 7 / 2^32
  EXPECT_EQ(RandomUpTo(6), 0);  // 581869302 * 7 / 2^32
  EXPECT_EQ(RandomUpTo(99), 90);
  EXPECT_EQ(RandomUpTo(0), 0);
  EXPECT_EQ(RandomUpTo(INT32_MAX), 272702102);  // needs 64-bit products
  EXPECT_EQ(RandomUpTo(31), 31);
}

class Pacing : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnv("SDL_VIDEODRIVER", "dummy", false);
    SetEnv("SDL_AUDIODRIVER", "dummy", false);
    SetEnv("SKORVEL_UNPACED", "0", true);
    ASSERT_EQ(PlatformInit(), 0);
  }
  void TearDown() override {
    PlatformEnd();
    SetEnv("SKORVEL_UNPACED", "1", true);
  }
};

// The dummy driver's presents do not wait: the timer must hold the game's
// rate, before and after the first frames have judged the vsync. Passes run
// as the game's loop runs them: the wait, then the pump and the input read,
// so the frame is presented as soon as it is drawn.
TEST_F(Pacing, SixtyFramesASecondWithoutVsync) {
  using Clock = std::chrono::steady_clock;
  constexpr int kFrames = 120;
  // The first frames judge the vsync; the timer paces from then on.
  constexpr int kTimerFrom = kPacingJudgedFrames + 5;
  std::vector<Clock::time_point> begun;  // the wait and the pump are over: input is read now
  std::vector<double> drawnToShown;      // from reading input to the present's return
  std::vector<double> secondWait;        // a wait with no present since the last one
  for (int frame = 0; frame < kFrames; ++frame) {
    ASSERT_EQ(WaitForFrame(), 0);
    ASSERT_EQ(PumpWindowEvents(), 0);
    begun.push_back(Clock::now());
    if (frame % 4 == 1) {
      WaitForFrame();
      secondWait.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - begun.back()).count());
    }
    ClearBackBuffer(nullptr);
    PresentFrame();
    drawnToShown.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - begun.back()).count());
  }
  auto ms = [&](int from, int to) {
    return std::chrono::duration<double, std::milli>(begun[to] - begun[from]).count();
  };
  // Judged so that a busy machine cannot fail it. Load only makes passes
  // late, and the passes after a late one begin at once until the 1/60 s
  // schedule is kept again; none begins before its time on it. How far each
  // pass is behind a grid of periods from the first one timed never falls:
  // a faster pace would fall steadily, a pass begun early at once. The
  // least of it over the last third, where the pace holds, is no less than
  // over the first.
  std::vector<double> behind;
  for (int frame = kTimerFrom; frame < kFrames; ++frame) {
    behind.push_back(ms(kTimerFrom, frame) - (frame - kTimerFrom) * kFrameMs);
  }
  const size_t third = behind.size() / 3;
  const double firstLeast = *std::min_element(behind.begin(), behind.begin() + third);
  const double lastLeast = *std::min_element(behind.end() - third, behind.end());
  EXPECT_GT(lastLeast, firstLeast - 1.0);
  // A wait that did not wait at all would begin most passes at once.
  std::vector<double> pairs;
  double quickestTen = 1e9;
  for (int frame = 2; frame < kFrames; ++frame) {
    pairs.push_back(ms(frame - 2, frame));
    if (frame >= kTimerFrom + 10) quickestTen = std::min(quickestTen, ms(frame - 10, frame));
  }
  std::sort(pairs.begin(), pairs.end());
  EXPECT_GT(pairs[pairs.size() / 2], 1.9 * kFrameMs);
  // A pace slower than 57 Hz would never bring ten frames in this soon.
  EXPECT_LT(quickestTen, 10 * kFrameMs + 8.0);
  // Most passes present within a few milliseconds of reading their input
  // (a wait between drawing and presenting would take most of a period), and
  // a second wait for one present does not wait again.
  std::sort(drawnToShown.begin(), drawnToShown.end());
  std::sort(secondWait.begin(), secondWait.end());
  EXPECT_LT(drawnToShown[drawnToShown.size() / 2], 5.0);
  EXPECT_LT(secondWait[secondWait.size() / 2], 5.0);
  EXPECT_EQ(ProbeVsyncTrusted(), 0);
}

// A waiting sound holds its pass for as long as the sound, with no frame wait
// added; the passes after it begin on a fresh schedule, none rushed to make
// good the frames the sound stood still for, as those of a pass held up by a
// busy machine are. The sound is shorter than the delay that is made good.
TEST_F(Pacing, WaitingSoundThenAFreshSchedule) {
  using Clock = std::chrono::steady_clock;
  const auto msBetween = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  const int32_t sound = LoadSoundEffect(WriteToneWav("paced-wait.wav", 70).c_str(), 1, -1);
  ASSERT_GE(sound, 0);
  // Past the frames that judge the vsync: the timer paces.
  for (int frame = 0; frame < kPacingJudgedFrames + 10; ++frame) {
    ASSERT_EQ(WaitForFrame(), 0);
    ASSERT_EQ(PumpWindowEvents(), 0);
    ClearBackBuffer(nullptr);
    PresentFrame();
  }
  ASSERT_EQ(WaitForFrame(), 0);
  ASSERT_EQ(PumpWindowEvents(), 0);
  const Clock::time_point played = Clock::now();
  EXPECT_EQ(PlaySoundEffect(sound, kSoundWait, 1), 0);
  const double waited = msBetween(played, Clock::now());
  EXPECT_GE(waited, 60.0);
  EXPECT_LE(waited, 400.0);
  ClearBackBuffer(nullptr);
  PresentFrame();
  std::vector<Clock::time_point> begun;
  for (int frame = 0; frame < 7; ++frame) {
    ASSERT_EQ(WaitForFrame(), 0);
    ASSERT_EQ(PumpWindowEvents(), 0);
    begun.push_back(Clock::now());
    ClearBackBuffer(nullptr);
    PresentFrame();
  }
  // The first pass after the sound begins at once, the next six a period
  // apart. Made good, the four or more frames the sound took would begin
  // back to back; a pass begun late by the machine may bring the next one
  // in sooner, by a period at most.
  EXPECT_GT(msBetween(begun[0], begun[6]), 4 * kFrameMs);
}

}  // namespace
