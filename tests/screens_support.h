// Small readers over the fake's recorded calls, shared by the screens tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "state/assets.h"
#include "tests/harness.h"

// One idle frame with nothing held, then one frame with exactly `keys` held;
// the keys are released afterwards. Fake().calls then holds the press frame,
// on which every key in `keys` reads 1.
inline bool PressAfterIdleFrame(std::initializer_list<int32_t> keys) {
  ReleaseAllKeys();
  if (!StepFrame()) {
    return false;
  }
  HoldKeys(keys);
  const bool ok = StepFrame();
  ReleaseAllKeys();
  return ok;
}

// Music calls this frame: the path of each PlayMusicFile, "stop" for each
// StopMusicFile.
inline std::vector<std::string> MusicCalls() {
  std::vector<std::string> out;
  for (const FakeCall& call : Fake().calls) {
    if (call.op == FakeOp::PlayMusicFile) {
      out.push_back(call.text);
    } else if (call.op == FakeOp::StopMusicFile) {
      out.push_back("stop");
    }
  }
  return out;
}

// The first text drawn this frame with exactly this content, or null.
inline const FakeCall* FindText(const std::string& text) {
  for (const FakeCall& call : Fake().calls) {
    if (call.op == FakeOp::DrawText && call.text == text) {
      return &call;
    }
  }
  return nullptr;
}

// Draws of one image this frame.
inline std::vector<FakeCall> ImageDraws(int32_t image) {
  std::vector<FakeCall> out;
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawImage)) {
    if (call.handle == image) {
      out.push_back(call);
    }
  }
  return out;
}

// A sound handle by its asset name, for readable expectations.
inline int32_t SoundNamed(const std::string& name) {
  if (name == "cursor") return assets.sounds.cursor;
  if (name == "decide") return assets.sounds.decide;
  if (name == "cancel") return assets.sounds.cancel;
  if (name == "start") return assets.sounds.start;
  if (name == "gasa") return assets.sounds.gasa;
  if (name == "pikoon") return assets.sounds.pikoon;
  ADD_FAILURE() << "no sound named " << name;
  return -100;
}

// Background plays of the named sounds, in order.
inline std::vector<SoundPlay> BackgroundPlays(std::initializer_list<const char*> names) {
  std::vector<SoundPlay> plays;
  for (const char* name : names) {
    plays.push_back({SoundNamed(name), kSoundBackground});
  }
  return plays;
}

inline constexpr const char* kTitleTune = "Data/Sound/fantasy01.mid";
