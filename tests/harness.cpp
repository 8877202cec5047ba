#include "tests/harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/assets.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/settings.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/hud.h"
#include "render/scene.h"
#include "screens/controls.h"
#include "screens/ending.h"
#include "screens/menu_list.h"
#include "screens/setup.h"
#include "screens/title.h"

void ResetGame() {
  FakeReset();
  screen = Title;
  frameCount = 0;
  quitRequested = 0;
  settings = kInitialSettings;
  actions = ActionCounters{};
  assets = AssetTable{{-1, -1, -1},
                      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
  playfield = Playfield{};
  cameraPos = kCameraHome;
  chainColoursSet = 0;
  chainFringeColour = 0;
  chainColour = 0;
  highlightColour = 0;
  titlePhase = PressZ;
  titleCursor = 0;
  titleRgb[0] = titleRgb[1] = titleRgb[2] = 0;
  controlsCursor = 0;
  showPad = 0;
  setupCursor = 0;
  musicLabel[0] = '\0';
  setupMenu = MenuLabels{{"GAME START", "START LEVEL", musicLabel, nullptr, nullptr, "BACK"}};
  endingStart = 0;
}

int32_t StartFreshGame() {
  ResetGame();
  return StartGame();
}

bool StepFrame() {
  Fake().calls.clear();
  if (!RunFramePass()) {
    return false;
  }
  return PumpWindowEvents() == 0;
}

void HoldKeys(std::initializer_list<int32_t> codes) {
  ReleaseAllKeys();
  for (int32_t code : codes) {
    Fake().keys[code] = 1;
  }
}

void ReleaseAllKeys() { std::fill(std::begin(Fake().keys), std::end(Fake().keys), 0); }

bool TapKeys(std::initializer_list<int32_t> codes) {
  HoldKeys(codes);
  const bool first = StepFrame();
  ReleaseAllKeys();
  return first && StepFrame();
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
    EXPECT_EQ(call.a[2], 1) << "every play starts from the beginning";
    plays.push_back({call.a[0], call.a[1]});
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
