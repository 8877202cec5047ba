/*
 * Drives startup, the frame loop and the window-mode switch against the fake platform and checks
 * the calls they make, mostly as exact sequences. Some tests run the whole program with RunGame
 * and steer it through the fake's pump hooks and flags; others start it with StartFreshGame and
 * advance one pass at a time with StepFrame. StepFrame empties the call list first, so checks
 * after it see a single pass, while after StartGame or RunGame the list reaches back to the reset.
 * Game state and fake are globals shared by the tests, so each case resets them before it arranges
 * keys, refusals or a screen.
 */
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "app/input.h"
#include "screens/title.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"

namespace {

// Drops the arguments, so a whole sequence can be compared in one assertion that fails on a
// missing, extra or misplaced call.
std::vector<FakeOp> RecordedOps() {
  std::vector<FakeOp> ops;
  for (const FakeCall& call : Fake().calls) {
    ops.push_back(call.op);
  }
  return ops;
}

}  // namespace

TEST(Startup, ConfiguresStartsLoadsAndPlaysTheTitleTuneInOrder) {
  ResetGame();
  ASSERT_EQ(StartGame(), 0);
  std::vector<FakeOp> expected = {FakeOp::SetScreenMode,    FakeOp::SetLogFileEnabled,
                                  FakeOp::SetWindowIconId,  FakeOp::SetWindowTitle,
                                  FakeOp::ChangeWindowMode, FakeOp::PlatformInit,
                                  FakeOp::SelectBackBuffer};
  // The counts are part of the check: a new font, picture or sound changes them here, and a font
  // or picture also in the window-switch tests below.
  expected.insert(expected.end(), 3, FakeOp::CreateFontToHandle);
  expected.insert(expected.end(), 10, FakeOp::LoadImageFile);
  expected.insert(expected.end(), 10, FakeOp::LoadSoundEffect);
  expected.push_back(FakeOp::PlayMusicFile);
  ASSERT_EQ(RecordedOps(), expected);

  // Only the arguments a platform acts on: the colour depth, the log switch,
  // the picture flags and the font weight and type are passed as the game
  // always passed them, and no backend reads them.
  const FakeCall mode = FakeCallsOf(FakeOp::SetScreenMode)[0];
  EXPECT_EQ(mode.width, kScreenWidth);
  EXPECT_EQ(mode.height, kScreenHeight);
  EXPECT_EQ(FakeCallsOf(FakeOp::SetWindowIconId)[0].value, 101);
  EXPECT_EQ(FakeCallsOf(FakeOp::SetWindowTitle)[0].text, "Skorvel Blimet " SKORVEL_VERSION);
  EXPECT_EQ(FakeCallsOf(FakeOp::ChangeWindowMode)[0].value, 1) << "starts in a window";
  EXPECT_EQ(FakeCallsOf(FakeOp::SelectBackBuffer)[0].value, -2);

  std::vector<int32_t> sizes;
  // Sizes are gathered in creation order, so the comparison below checks the order as well as the
  // values.
  for (const FakeCall& font : FakeCallsOf(FakeOp::CreateFontToHandle)) {
    sizes.push_back(font.size);
    EXPECT_EQ(font.edgeSize, -1) << font.size << ": one-pixel outline";
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{20, 24, 64}));
  const std::vector<FakeCall> images = FakeCallsOf(FakeOp::LoadImageFile);
  // front() and back() need a list that is not empty, which the sequence assertion above has
  // already established. With the count fixed there, the two ends are enough to catch a shifted
  // list.
  EXPECT_EQ(images.front().text, "Data/Graphic/bg00.jpg");
  EXPECT_EQ(images.back().text, "Data/Graphic/cameraIcon.jpg");
  const std::vector<FakeCall> sounds = FakeCallsOf(FakeOp::LoadSoundEffect);
  EXPECT_EQ(sounds.front().text, "Data/Sound/cursor.wav");
  EXPECT_EQ(sounds.back().text, "Data/Sound/GameOver.wav");
  for (const FakeCall& sound : sounds) {
    EXPECT_EQ(sound.buffers, 3) << sound.text << ": three play buffers";
  }
  const FakeCall music = FakeCallsOf(FakeOp::PlayMusicFile)[0];
  EXPECT_EQ(music.text, "Data/Sound/fantasy01.mid");
  EXPECT_EQ(music.mode, kMusicLoop);
  // A handle of zero or more is a loaded asset and a negative one a failed load.
  EXPECT_GE(assets.images.cameraIcon, 0);
  EXPECT_GE(assets.sounds.GameOver, 0);
}

TEST(Startup, RefusedPlatformEndsWithMinusOneAndLoadsNothing) {
  ResetGame();
  Fake().refuseInit = true;
  EXPECT_EQ(RunGame(), -1);
  EXPECT_EQ(CountCalls(FakeOp::LoadImageFile), 0);
  // A platform that never started must not be shut down, so the refusal returns ahead of the
  // loading, the loop and the shutdown call.
  EXPECT_EQ(CountCalls(FakeOp::PlatformEnd), 0);
  EXPECT_EQ(Fake().presents, 0);
}

TEST(Startup, MissingDataGivesInvalidHandlesAndTheGameStillRuns) {
  ResetGame();
  for (const char* path : {"Data/Graphic/bg02.jpg", "Data/Sound/pikoon.wav"}) {
    Fake().missingFiles.insert(path);
  }
  Fake().audioAvailable = false;
  ASSERT_EQ(StartGame(), 0);
  EXPECT_LT(assets.images.bg02, 0);
  // A neighbour of the missing picture still loads: one failure does not stop the rest.
  EXPECT_GE(assets.images.bg01, 0);
  EXPECT_LT(assets.sounds.pikoon, 0);
  EXPECT_LT(assets.sounds.cursor, 0) << "no audio device: every sound is invalid";
  // Failed loads must not end the loop, so each of the five passes has to report that the game
  // goes on.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(StepFrame());
  }
}

// The ways out of the loop all end with the platform shut down and 0; the
// loop runs a pass for every pump that finds the window open.
TEST(FrameLoop, EndsOnEscapeQuitOrClosedWindow) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach the
    // game and the fake through their globals.
    void (*arrange)();
    int32_t frames;
  };
  // The last number is how many frames get presented. Closing on pump 3 leaves pumps 1 and 2 with
  // an open window, which gives 2 frames, and the third pass ends at its pump. The quit request is
  // made inside the first pump, after startup but before that pass does its work, so it gives 0.
  const Case cases[] = {
      {"escape", [] { Fake().keys[kKeyEscape] = 1; }, 0},
      {"quit requested", [] { Fake().onFirstPump = [] { quitRequested = 1; }; }, 0},
      {"window closed", [] { Fake().windowClosed = true; }, 0},
      {"window closed at the third pump", [] { Fake().closeOnPump = 3; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    // Arranged after the reset, which would otherwise wipe it out.
    c.arrange();
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(CountCalls(FakeOp::PlatformEnd), 1);
    EXPECT_EQ(Fake().presents, c.frames);
    EXPECT_EQ(frameCount, c.frames) << "the ending pass does not count as a frame";
  }
}

TEST(FrameLoop, EscapePassDrawsAndPresentsNothing) {
  ASSERT_EQ(StartFreshGame(), 0);
  // One ordinary pass brings frameCount to 1, so the last check can tell an unchanged count from
  // one that was never raised.
  ASSERT_TRUE(StepFrame());
  HoldKeys({kKeyEscape});
  EXPECT_FALSE(StepFrame());
  // Escape is acted on between the pump and the clear, so the list stops after two calls.
  EXPECT_EQ(RecordedOps(), (std::vector<FakeOp>{FakeOp::WaitForFrame, FakeOp::PumpWindowEvents}));
  EXPECT_EQ(frameCount, 1);
}

// The real loop over four pumps: Z is pressed at the second pump and let go
// at the third, and the window closes at the fourth. Each pass waits for its
// time, then takes the window's events, then reads the keys: the press is
// heard (the title's confirm sound, from its update) in the pass of the pump
// that made it, before that pass clears and draws its picture and presents.
TEST(FrameLoop, EachPassWaitsPumpsReadsKeysUpdatesDrawsAndPresentsInThatOrder) {
  ResetGame();
  // The hook gets the pump's number, counted from 1. The menu is set up on the first pump, when
  // startup is over, and the key is rewritten on every pump, so Z is down for pass 2 alone.
  Fake().onEveryPump = [](int32_t pump) {
    if (pump == 1) {
      titleScreen.titlePhase = kMainMenu;
      titleScreen.titleCursor = 1;  // OPTION: a sound, and the title stays
    }
    Fake().keys[kKeyZ] = pump == 2 ? 1 : 0;
  };
  Fake().closeOnPump = 4;
  ASSERT_EQ(RunGame(), 0);

  std::vector<FakeOp> passes;
  bool looping = false;
  for (const FakeCall& call : Fake().calls) {
    // Turns true at the first wait and stays so, which leaves the startup calls out of the
    // comparison.
    looping = looping || call.op == FakeOp::WaitForFrame;
    // Drawing calls are left out because they depend on what the title shows; the order of the
    // loop itself does not.
    const bool marksTheOrder =
        call.op == FakeOp::WaitForFrame || call.op == FakeOp::PumpWindowEvents ||
        call.op == FakeOp::PlaySoundEffect || call.op == FakeOp::ClearBackBuffer ||
        call.op == FakeOp::PresentFrame || call.op == FakeOp::PlatformEnd;
    if (looping && marksTheOrder) {
      passes.push_back(call.op);
    }
  }
  using Op = FakeOp;
  // Four waits and four pumps but three pictures: pass 2 adds the sound before its clear, and pass
  // 4 finds the window closed and goes straight to the shutdown. That also gives the frameCount of
  // 3 below.
  const std::vector<FakeOp> expected = {
      Op::WaitForFrame, Op::PumpWindowEvents, Op::ClearBackBuffer,  Op::PresentFrame,
      Op::WaitForFrame, Op::PumpWindowEvents, Op::PlaySoundEffect,  Op::ClearBackBuffer,
      Op::PresentFrame, Op::WaitForFrame,     Op::PumpWindowEvents, Op::ClearBackBuffer,
      Op::PresentFrame, Op::WaitForFrame,     Op::PumpWindowEvents, Op::PlatformEnd,
  };
  EXPECT_EQ(passes, expected);
  // RunGame does not clear the recorded calls between passes, so this covers the entire run: one
  // press gives exactly one sound.
  ASSERT_EQ(SoundsPlayed(), (std::vector<SoundPlay>{{assets.sounds.decide, kSoundBackground}}));
  EXPECT_EQ(titleScreen.titlePhase, kOptionMenu);
  EXPECT_EQ(frameCount, 3);
}

// The real loop, with EXIT confirmed on its first frame: the title's handler
// asks to quit in the middle of that frame.
TEST(FrameLoop, QuitRequestedDuringAFrameStillPresentsThatFrame) {
  ResetGame();
  Fake().onFirstPump = [] {
    titleScreen.titlePhase = kMainMenu;
    titleScreen.titleCursor = 2;  // EXIT
  };
  // Down before the loop starts, so the confirm counter reads 1 in the first pass and the title
  // takes it as a fresh press.
  Fake().keys[kKeyZ] = 1;
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(quitRequested, 1);
  // Compare the quit case in the table above: requested at the pump it gives 0 frames, requested
  // by a screen's handler it still gives 1, as the pass under way is finished.
  EXPECT_EQ(Fake().presents, 1);
  EXPECT_EQ(frameCount, 1) << "no pass after the one that asked";
  EXPECT_EQ(CountCalls(FakeOp::PlatformEnd), 1);
  EXPECT_EQ(Fake().calls.back().op, FakeOp::PlatformEnd);
}

TEST(FrameLoop, PassClearsThenHandlesThenPresentsAndCountsFrames) {
  ASSERT_EQ(StartFreshGame(), 0);
  // No handler belongs to this value, so only the loop's own calls are recorded.
  screen = static_cast<Screen>(1);
  for (int32_t frame = 1; frame <= 3; ++frame) {
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(frameCount, frame);
    EXPECT_EQ(RecordedOps(), (std::vector<FakeOp>{FakeOp::WaitForFrame, FakeOp::PumpWindowEvents,
                                                  FakeOp::ClearBackBuffer, FakeOp::PresentFrame}))
        << "a screen without a handler shows a black frame";
  }
}

TEST(FrameLoop, ScreensWithoutHandlerShowBlackFrames) {
  // The negative and the very large value would read out of bounds if the screen were used as an
  // unchecked table index.
  for (int32_t value : {1, 8, -1, 1000}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(StartFreshGame(), 0);
    screen = static_cast<Screen>(value);
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(Fake().calls.size(), 4u) << "the wait, the pump, the clear and the present";
  }
}

TEST(FrameLoop, FrameCountWrapsWithoutOverflow) {
  ASSERT_EQ(StartFreshGame(), 0);
  screen = static_cast<Screen>(1);
  // A plain signed increment from here would be undefined behaviour in C++. The count has to go
  // from 2147483647 to -2147483648 instead.
  frameCount = INT32_MAX;
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(frameCount, INT32_MIN);
}

TEST(WindowMode, TabSwitchesOncePerPressAndReloadsFontsAndPictures) {
  ASSERT_EQ(StartFreshGame(), 0);
  screen = static_cast<Screen>(1);
  // A copy of the handles from before the switch, to tell released ones from those kept.
  const AssetTable before = assets;

  HoldKeys({kKeyTab});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(settings.windowed, 0);
  // The switch falls between the pump and the clear. The back buffer is selected again before the
  // fonts and pictures are loaded.
  std::vector<FakeOp> expected = {FakeOp::WaitForFrame, FakeOp::PumpWindowEvents,
                                  FakeOp::ChangeWindowMode, FakeOp::SelectBackBuffer};
  expected.insert(expected.end(), 3, FakeOp::CreateFontToHandle);
  expected.insert(expected.end(), 10, FakeOp::LoadImageFile);
  expected.push_back(FakeOp::ClearBackBuffer);
  expected.push_back(FakeOp::PresentFrame);
  EXPECT_EQ(RecordedOps(), expected) << "sounds are not loaded again";

  // The old handles must have been released and not merely replaced in the table, or every switch
  // would leak a full set.
  EXPECT_FALSE(FakeImageValid(before.images.bg01));
  EXPECT_FALSE(FakeFontValid(before.fonts.mediumFont));
  EXPECT_TRUE(FakeImageValid(assets.images.bg01));
  EXPECT_TRUE(FakeFontValid(assets.fonts.mediumFont));
  EXPECT_EQ(assets.sounds.decide, before.sounds.decide);
  EXPECT_EQ(windowSwitches.count, 1);

  for (int i = 0; i < 5; ++i) {  // still held: no further switch
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(CountCalls(FakeOp::ChangeWindowMode), 0);
    EXPECT_EQ(windowSwitches.count, 0) << "a frame counts its own switches, which it records";
  }
  // A pass with nothing held puts the Tab counter back to 0, so the next press counts as new and
  // takes the flag from 0 to 1.
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  HoldKeys({kKeyTab});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(settings.windowed, 1);
  EXPECT_EQ(Fake().windowed, 1);
}

TEST(WindowMode, TheSwitchComesBeforeTheScreenSoItsFrameDrawsWithTheNewHandles) {
  for (Screen on : {kTitle, kPlay}) {
    ASSERT_EQ(StartFreshGame(), 0);
    screen = on;
    HoldKeys({kKeyTab});
    ASSERT_TRUE(StepFrame());
    // Without a draw the loop below would check nothing and pass, so at least one is demanded
    // first.
    ASSERT_GT(CountCalls(FakeOp::DrawImage), 0) << on;
    for (const FakeCall& call : FakeCallsOf(FakeOp::DrawImage)) {
      EXPECT_TRUE(FakeImageValid(call.handle)) << on;
    }
    ASSERT_GT(CountCalls(FakeOp::DrawText), 0) << on;
    for (const FakeCall& call : FakeCallsOf(FakeOp::DrawText)) {
      EXPECT_TRUE(FakeFontValid(call.handle)) << on << " " << call.text;
    }
  }
}

TEST(WindowMode, RefusedAndEmptySwitchesFlipTheFlagAndLoadNothing) {
  ASSERT_EQ(StartFreshGame(), 0);
  screen = static_cast<Screen>(1);
  Fake().refuseModeChange = true;
  const AssetTable before = assets;
  const int32_t live = FakeLiveHandles();
  ASSERT_EQ(live, 13) << "3 fonts and 10 pictures";
  // Every other press is refused; the ones between ask for the mode already
  // shown, as the flag has flipped without the window.
  int32_t loads = 0;
  // Press 1 takes the flag from 1 to 0 and is refused; press 2 takes it back to 1, which the
  // window already is, so nothing is refused or loaded. Over a thousand presses even a small leak
  // would show in the live handles. The even total leaves flag and window agreeing, so the next
  // press asks for a real change.
  for (int press = 1; press <= 1000; ++press) {
    HoldKeys({kKeyTab});
    ASSERT_TRUE(StepFrame());
    ASSERT_EQ(settings.windowed, press % 2 == 0 ? 1 : 0) << press;
    ASSERT_EQ(windowSwitches.refused, press % 2) << press;
    // Added up before the release pass, because that pass clears the recorded calls.
    loads += CountCalls(FakeOp::LoadImageFile) + CountCalls(FakeOp::CreateFontToHandle);
    ReleaseAllKeys();
    ASSERT_TRUE(StepFrame());
  }
  EXPECT_EQ(Fake().windowed, 1);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(FakeLiveHandles(), live);
  EXPECT_EQ(assets.images.bg01, before.images.bg01);
  EXPECT_TRUE(FakeImageValid(assets.images.bg01));
  EXPECT_TRUE(FakeFontValid(assets.fonts.mediumFont));

  Fake().refuseModeChange = false;  // a switch that happens still loads anew
  HoldKeys({kKeyTab});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(Fake().windowed, 0);
  // Still 13 after a real reload: as many handles were released as were made.
  EXPECT_EQ(FakeLiveHandles(), live);
  EXPECT_FALSE(FakeImageValid(before.images.bg01));
  EXPECT_TRUE(FakeImageValid(assets.images.bg01));
}
