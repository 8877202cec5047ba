#include "app/frame_loop.h"

#include <cstdio>
#include <iterator>

#include "app/input.h"
#include "app/recording.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/decoration.h"
#include "render/hud.h"
#include "screens/common.h"
#include "screens/controls.h"
#include "screens/ending.h"
#include "screens/game_over.h"
#include "screens/menu_list.h"
#include "screens/music.h"
#include "screens/pause.h"
#include "screens/play.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/settings.h"

namespace {

// Indexed by Screen; the value 1 and anything past the table has no handler.
struct ScreenHandlers {
  void (*update)();
  void (*draw)();
};
constexpr ScreenHandlers kScreens[] = {
    {UpdateTitle, DrawTitle},       {nullptr, nullptr},
    {UpdateControls, DrawControls}, {UpdateSetup, DrawSetup},
    {UpdatePlay, DrawPlay},         {UpdatePause, DrawPause},
    {UpdateEnding, DrawEnding},     {UpdateGameOver, DrawGameOver},
};

const ScreenHandlers* HandlersOf(Screen value) {
  const int32_t index = value;
  if (index < 0 || index >= static_cast<int32_t>(std::size(kScreens))) {
    return nullptr;
  }
  return kScreens[index].update != nullptr ? &kScreens[index] : nullptr;
}

// A replay's keys in place of those held. Escape is no held key and stays
// live, so that a watched replay can be ended. false after the recording's
// last frame.
bool TakeRecordedKeys(FrameInput& input) {
  FrameInput recorded{};
  if (!NextRecordedFrame(recorded)) {
    return false;
  }
  input.held = recorded.held;
  return true;
}

// What a run keeps of a pass whose rules have run: its frame in the
// recording, or the replay held against the records, said once, at the first
// frame that departs.
void KeepRecord(const RunOptions& options, const FrameInput& input, bool& departed) {
  if (options.record) {
    RecordFrame(input);
  }
  char what[kRecordingTextSize];
  if (options.replay != nullptr && !departed && !CheckRecordedFrame(what)) {
    std::fprintf(stderr, "skorvel-blimet: the game departs from its recording at frame %d: %s\n",
                 frameCount, what);
    departed = true;
  }
}

// A replay whose recording was cut short ends where its whole blocks do,
// which the player watching is told; a whole recording ends unremarked.
void SayWhereTheReplayStopped(const RecordingInfo& replay) {
  if (replay.cutShort) {
    std::fprintf(stderr,
                 "skorvel-blimet: the recording is cut short (the run did not end cleanly); "
                 "the replay stopped at frame %d, the end of its last whole block\n",
                 frameCount);
  }
}

}  // namespace

void ResetRunState() {
  ResetFrameState();
  settings = kInitialSettings;
  actions = kNoActions;
  assets = kNoAssets;
  run = kInitialRun;
  game = kInitialGame;
  current = kInitialPiece;
  titleScreen = kInitialTitleScreen;
  controlsScreen = kInitialControlsScreen;
  setupScreen = kInitialSetupScreen;
  playScreen = kInitialPlayScreen;
  endingScreen = kInitialEndingScreen;
  menuHighlight = kInitialMenuHighlight;
  hudColours = kInitialHudColours;
  decorationRandom = kInitialDecorationRandom;
}

int32_t StartGame() {
  ResetRunState();
  SetScreenMode(kScreenWidth, kScreenHeight, 16);
  SetLogFileEnabled(0);
  SetWindowIconId(101);
  SetWindowTitle("Skorvel Blimet " SKORVEL_VERSION);
  ChangeWindowMode(settings.windowed);
  if (PlatformInit() == -1) {
    return -1;
  }
  LoadImagesAndFonts();
  LoadSounds();
  SelectMusic();
  return 0;
}

bool UpdateFrame(const FrameInput& input) {
  if (input.escape != 0) {
    return false;
  }
  if (quitRequested != 0) {
    return false;
  }
  // Wraps after 2^31 frames (over a year of play) instead of overflowing.
  frameCount = static_cast<int32_t>(static_cast<uint32_t>(frameCount) + 1u);
  windowSwitches = {};
  SampleInput(input);
  if (actions.windowToggle == 1) {
    ToggleWindowMode();
  }
  if (const ScreenHandlers* handlers = HandlersOf(screen)) {
    handlers->update();
  }
  return true;
}

void DrawFrame(Screen shown) {
  ClearBackBuffer(nullptr);
  if (const ScreenHandlers* handlers = HandlersOf(shown)) {
    handlers->draw();
  }
}

bool RunFramePass() {
  const FrameInput input = ReadFrameInput();
  const Screen shown = screen;
  if (!UpdateFrame(input)) {
    return false;
  }
  DrawFrame(shown);
  PresentFrame();
  return true;
}

int32_t RunGame(const RunOptions& options) {
  if (StartGame() != 0) {
    return -1;
  }
  const uint32_t seed = options.replay != nullptr ? options.replay->seed : RandomSeed();
  SeedRandom(seed);
  SeedDecoration(seed);
  if (options.record) {
    BeginRecording(seed);
  }
  RunEnd end = RunEnd::kWindowClosed;
  bool departed = false;
  // A pass in its order: wait for the frame's time, take the window's events,
  // read the keys at the last moment (a key reaches the screen in the frame
  // that reads it), run the rules, draw, present.
  for (;;) {
    WaitForFrame();
    if (PumpWindowEvents() != 0) {
      break;
    }
    FrameInput input = ReadFrameInput();
    if (options.replay != nullptr && !TakeRecordedKeys(input)) {
      SayWhereTheReplayStopped(*options.replay);
      break;
    }
    const Screen shown = screen;
    if (!UpdateFrame(input)) {
      end = input.escape != 0 ? RunEnd::kEscape : RunEnd::kQuitItem;
      if (options.replay != nullptr && input.escape == 0) {
        // The frame just taken from the recording is one the game never
        // played.
        std::fprintf(stderr,
                     "skorvel-blimet: the game ended at frame %d, the recording goes on for "
                     "%lld more frames\n",
                     frameCount, static_cast<long long>(options.replay->frames - frameCount));
      }
      break;
    }
    KeepRecord(options, input, departed);
    DrawFrame(shown);
    PresentFrame();
  }
  EndRecording(end);
  PlatformEnd();
  return 0;
}
