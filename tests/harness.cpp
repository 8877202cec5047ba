#include "tests/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/hud.h"
#include "screens/controls.h"
#include "screens/ending.h"
#include "screens/menu_list.h"
#include "screens/play.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/frame.h"
#include "state/settings.h"

namespace {

// Every record as the game itself starts it, copied once when the test binary
// loads (the records are constant-initialized, so they are already set then).
// Resetting from this copy rather than from values written out here keeps a
// typo in the game's own tables or starting values visible to the tests.
constexpr size_t kMusicLabelSize = sizeof(musicLabel);

struct Records {
  Screen screen;
  int32_t frameCount;
  int32_t quitRequested;
  Settings settings;
  ActionCounters actions;
  AssetTable assets;
  Playfield playfield;
  Point3 cameraPos;
  int32_t chainColoursSet;
  Colour chainFringeColour;
  Colour chainColour;
  Colour highlightColour;
  int32_t titlePhase;
  int32_t titleCursor;
  std::array<int32_t, 3> titleRgb;
  MenuLabels titleMenu;
  MenuLabels optionMenu;
  int32_t controlsCursor;
  int8_t showPad;
  MenuLabels controlsMenu;
  int32_t setupCursor;
  std::array<char, kMusicLabelSize> musicLabel;
  MenuLabels setupMenu;
  int32_t endingStart;
};

Records Capture() {
  Records r{screen,
            frameCount,
            quitRequested,
            settings,
            actions,
            assets,
            playfield,
            cameraPos,
            chainColoursSet,
            chainFringeColour,
            chainColour,
            highlightColour,
            titlePhase,
            titleCursor,
            {},
            titleMenu,
            optionMenu,
            controlsCursor,
            showPad,
            controlsMenu,
            setupCursor,
            {},
            setupMenu,
            endingStart};
  std::copy(std::begin(titleRgb), std::end(titleRgb), r.titleRgb.begin());
  std::copy(std::begin(musicLabel), std::end(musicLabel), r.musicLabel.begin());
  return r;
}

const Records kAtLoad = Capture();

}  // namespace

void ResetGame() {
  FakeReset();
  const Records& r = kAtLoad;
  screen = r.screen;
  frameCount = r.frameCount;
  quitRequested = r.quitRequested;
  settings = r.settings;
  actions = r.actions;
  assets = r.assets;
  playfield = r.playfield;
  cameraPos = r.cameraPos;
  chainColoursSet = r.chainColoursSet;
  chainFringeColour = r.chainFringeColour;
  chainColour = r.chainColour;
  highlightColour = r.highlightColour;
  titlePhase = r.titlePhase;
  titleCursor = r.titleCursor;
  std::copy(r.titleRgb.begin(), r.titleRgb.end(), std::begin(titleRgb));
  titleMenu = r.titleMenu;
  optionMenu = r.optionMenu;
  controlsCursor = r.controlsCursor;
  showPad = r.showPad;
  controlsMenu = r.controlsMenu;
  setupCursor = r.setupCursor;
  std::copy(r.musicLabel.begin(), r.musicLabel.end(), std::begin(musicLabel));
  setupMenu = r.setupMenu;
  endingStart = r.endingStart;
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
