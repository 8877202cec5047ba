/*
 * Puts the game and the fake platform into a known state, runs single passes of the frame loop and
 * reads back what the fake recorded. Input goes in through the fake's key array, StepFrame lets
 * the game sample it, and the query helpers then filter the same call list. That list is emptied
 * by the next StepFrame, so results must be read before stepping again.
 */
#include "tests/harness.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "platform/platform.h"

// The same reset that program start makes, so the tests start from the
// game's own first values.
void ResetGame() {
  FakeReset();
  ResetRunState();
}

int32_t StartFreshGame() {
  ResetGame();
  return StartGame();
}

// When the pump reports the end, the frame pass is not run: no keys are sampled and nothing is
// drawn.
bool StepFrame() {
  Fake().calls.clear();
  WaitForFrame();
  if (PumpWindowEvents() != 0) {
    return false;
  }
  return RunFramePass();
}

void HoldKeys(std::initializer_list<int32_t> codes) {
  ReleaseAllKeys();
  for (int32_t code : codes) {
    Fake().keys[code] = 1;
  }
}

void ReleaseAllKeys() { std::fill(std::begin(Fake().keys), std::end(Fake().keys), 0); }

// The second frame is skipped if the first one ended the loop. Afterwards the recorded calls are
// those of the release frame, so what the press itself caused has to be checked through state or
// with HoldKeys and StepFrame.
bool TapKeys(std::initializer_list<int32_t> codes) {
  HoldKeys(codes);
  const bool first = StepFrame();
  ReleaseAllKeys();
  return first && StepFrame();
}

void PrintTo(FakeOp op, std::ostream* os) {
  static constexpr const char* kNames[] = {
      "SetScreenMode",    "SetLogFileEnabled", "SetWindowIconId",    "SetWindowTitle",
      "ChangeWindowMode", "PlatformInit",      "PlatformEnd",        "WaitForFrame",
      "PumpWindowEvents", "SelectBackBuffer",  "ClearBackBuffer",    "PresentFrame",
      "LoadSoundEffect",  "PlaySoundEffect",   "PlayMusicFile",      "StopMusicFile",
      "LoadImageFile",    "DrawImage",         "CreateFontToHandle", "DrawText",
      "DrawTriangle",     "DrawLine",          "SetCameraLookAt",
  };
  // Names are looked up by the operation's value, so they must stand in the enum's order, with
  // SetCameraLookAt last. This catches a wrong count but not two names swapped.
  static_assert(std::size(kNames) == static_cast<size_t>(FakeOp::SetCameraLookAt) + 1,
                "a name for every operation the fake records");
  const auto index = static_cast<size_t>(op);
  *os << (index < std::size(kNames) ? kNames[index] : "?");
}

int32_t CountCalls(FakeOp op) {
  return static_cast<int32_t>(std::count_if(Fake().calls.begin(), Fake().calls.end(),
                                            [op](const FakeCall& call) { return call.op == op; }));
}

std::vector<std::string> DrawnTexts() {
  std::vector<std::string> texts;
  for (const FakeCall& call : Fake().calls) {
    if (call.op == FakeOp::DrawText) {
      texts.push_back(call.text);
    }
  }
  return texts;
}

void PrintTo(const SoundPlay& play, std::ostream* os) {
  *os << "{sound " << play.handle << ", mode " << play.mode << "}";
}

std::vector<SoundPlay> SoundsPlayed() {
  std::vector<SoundPlay> plays;
  for (const FakeCall& call : FakeCallsOf(FakeOp::PlaySoundEffect)) {
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(call.fromStart, 1) << "every play starts from the beginning";
    plays.push_back({call.handle, call.mode});
  }
  return plays;
}

std::vector<int32_t> PlayModes(int32_t sound) {
  std::vector<int32_t> modes;
  for (const SoundPlay& play : SoundsPlayed()) {
    if (play.handle == sound) {
      modes.push_back(play.mode);
    }
  }
  return modes;
}

PlayRecords SavePlay() { return {run, game, current}; }

void RestorePlay(const PlayRecords& saved) {
  run = saved.run;
  game = saved.game;
  current = saved.current;
}

void ClearPlay() { RestorePlay(PlayRecords{}); }

bool SamePlay(const PlayRecords& a, const PlayRecords& b) {
  return std::memcmp(&a, &b, sizeof(PlayRecords)) == 0;
}

bool LimitFileSize(int64_t bytes) {
#ifdef _WIN32
  (void)bytes;
  return false;
#else
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  // Only the soft limit moves. The hard limit is written back as it was read, so a later call with
  // -1 can raise the soft one to it again.
  limit.rlim_cur = bytes < 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
#endif
}
