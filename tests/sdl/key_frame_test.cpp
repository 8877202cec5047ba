// A key reaches the screen in the frame that reads it, through the real SDL
// layer in a real window: the whole game in RunGame, as a player gets it, on
// an X display (Xvfb; the Windows build's window there under Wine), its keys
// pressed through the system's own input (XTEST; SendInput on Windows). The
// test sees each of the frame pacer's waits (ProbeSleepThrough). In the main
// menu Down and Up move the cursor on the frame that reads them; each is
// pressed as a wait begins, and once the key has reached the window:
//   - the pass that ends that wait must move the cursor, whatever it read
//     before its wait;
//   - what that pass presented must be on the display, read back from the
//     display server, by the end of the next wait: before the next pass
//     pumps its events and reads its keys.
// Both hold whatever the load: nothing here is judged by the clock.
// A second test holds the present itself, where start-up chooses the
// renderer as a player's game does: about as quick into the game's window as
// into a fresh one, timed in turn.
//   run by tests/sdl/key_frame.sh, which starts Xvfb (and Wine)
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "platform/platform.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"
#include "screens/title.h"
#include "state/frame.h"
#include "tests/sdl/key_frame_desktop.h"

namespace {

// Down, then Up, in turn: the cursor goes from MAIN GAME to OPTION and back.
constexpr int kPresses = 8;
// Waits before the first press: the menu is drawn and the pacing judged.
constexpr int kSettleWaits = kPacingJudgedFrames + 10;
// Waits between a release and the next press, so that the game has seen the
// key go up.
constexpr int kBetweenWaits = 4;
// Far more waits than the presses take: the loop is ended if they have not
// come to their end by then.
constexpr int kGiveUpWaits = 3000;

struct PressResult {
  bool acted = false;    // the pass after the press's wait moved the cursor
  bool changed = false;  // and presented a picture other than the one before
  int64_t unshown = -1;  // pixels the display showed otherwise by the next wait's end
};

// The test's watch over the loop, one wait at a time.
struct Watch {
  int waits = 0;
  bool open = false;  // the window's display is reached
  int nextPressAt = kSettleWaits;
  int press = 0;         // presses made
  bool pressed = false;  // a key is down: this wait ends the pass that must show it
  int32_t cursorBefore = 0;
  Picture before;  // what the pass before the press presented
  std::vector<PressResult> results;
  std::string trouble;  // why the watch gave up
};

Watch watch;

void GiveUp(const std::string& why) {
  if (watch.trouble.empty()) watch.trouble = why;
  quitRequested = 1;
}

DesktopKey KeyOf(int press) { return press % 2 == 0 ? DesktopKey::kDown : DesktopKey::kUp; }

Picture Presented() {
  Picture picture(kScreenWidth * kScreenHeight);
  if (!ProbeReadBackBuffer(picture.data())) picture.clear();
  return picture;
}

void WatchedSleep(int64_t when) {
  ++watch.waits;
  if (watch.waits == 1) {
    // Straight to the main menu, where the cursor keys act on their frame.
    titleScreen.titlePhase = kMainMenu;
  }
  if (!watch.open) {
    watch.open = ReachDisplay(sdlRun.window);
    if (!watch.open && watch.waits >= kSettleWaits) {
      GiveUp("the window's display cannot be reached");
    }
  }
  if (watch.waits > kGiveUpWaits) GiveUp("the presses did not come to their end");
  if (!watch.trouble.empty() || quitRequested != 0) {
    SleepUntilNs(when);
    return;
  }
  if (watch.pressed) {
    // The pass after the press's wait has run: judged now, and the picture
    // it presented on the display by the time this wait is over.
    PressResult result;
    result.acted = titleScreen.titleCursor != watch.cursorBefore;
    const Picture presented = Presented();
    result.changed = !presented.empty() && presented != watch.before;
    SleepUntilNs(when);
    Picture shown;
    if (presented.empty() || !ReadShown(shown)) {
      GiveUp("the picture presented or the display's could not be read");
      return;
    }
    result.unshown = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      result.unshown += shown[i] != presented[i] ? 1 : 0;
    }
    watch.results.push_back(result);
    watch.pressed = false;
    if (!PressKey(KeyOf(watch.press - 1), false)) {
      GiveUp("a key's release never reached the window");
    }
    if (watch.press == kPresses) {
      quitRequested = 1;
    }
    watch.nextPressAt = watch.waits + kBetweenWaits;
    return;
  }
  if (watch.waits >= watch.nextPressAt && watch.press < kPresses) {
    watch.cursorBefore = titleScreen.titleCursor;
    watch.before = Presented();
    if (!PressKey(KeyOf(watch.press), true)) {
      GiveUp("a key press never reached the window");
    } else {
      ++watch.press;
      watch.pressed = true;
    }
  }
  SleepUntilNs(when);
}

TEST(KeyFrame, WhatThePassAfterAKeysWaitPresentsIsOnTheDisplayBeforeTheNextPassReadsKeys) {
  ASSERT_EQ(chdir(SKORVEL_SOURCE_DIR), 0);
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by tests/sdl/key_frame.sh, on an X display";
  ProbeSleepThrough(WatchedSleep);
  ASSERT_EQ(RunGame(), 0);
  ProbeSleepThrough(nullptr);
  LeaveDisplay();
  ASSERT_EQ(watch.trouble, "");
  ASSERT_EQ(watch.results.size(), static_cast<size_t>(kPresses));
  for (size_t i = 0; i < watch.results.size(); ++i) {
    const PressResult& result = watch.results[i];
    const char* key = KeyOf(static_cast<int>(i)) == DesktopKey::kDown ? "Down" : "Up";
    EXPECT_TRUE(result.acted) << "press " << i + 1 << " (" << key
                              << "): the pass after its wait did not move the cursor";
    EXPECT_TRUE(result.changed) << "press " << i + 1 << " (" << key
                                << "): that pass presented the same picture as the one before";
    EXPECT_EQ(result.unshown, 0) << "press " << i + 1 << " (" << key
                                 << "): pixels of that pass's picture not on the display by "
                                    "the end of the next wait";
  }
}

// The median of the times `present` takes, each after a pump of the events
// and a clear, as a frame has them; taken in turn with the other window's by
// the caller, so that a load on the machine weighs on both.
struct PresentTimes {
  std::vector<int64_t> ns;
  void Time(SDL_Renderer* renderer) {
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer, 40, 40, 40, 255);
    SDL_RenderClear(renderer);
    const int64_t start = MonotonicNs();
    SDL_RenderPresent(renderer);
    ns.push_back(MonotonicNs() - start);
  }
  int64_t Median() {
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
  }
};

// Under Wine start-up tries Direct3D, which draws there on a CPU rasteriser,
// and puts the software renderer in its place: into the window Direct3D had
// drawn in, each present took 0.6 ms against 0.1 ms into a fresh one.
TEST(KeyFrame, StartUpsRendererPresentsIntoTheGameWindowAsQuicklyAsIntoAFreshOne) {
  ASSERT_EQ(chdir(SKORVEL_SOURCE_DIR), 0);
  // The test's script chooses the software renderer for the test above;
  // here start-up chooses, as for a player.
  ForgetEnvironment("SDL_RENDER_DRIVER");
  ForgetEnvironment("SDL_FRAMEBUFFER_ACCELERATION");
  ASSERT_EQ(StartGame(), 0);
#ifdef _WIN32
  EXPECT_TRUE(sdlRun.acceleratedRejected)
      << "start-up kept its accelerated renderer: no Direct3D on a CPU rasteriser here";
#endif
  SDL_Window* fresh = SDL_CreateWindow("fresh", 0, 0, kScreenWidth, kScreenHeight, 0);
  ASSERT_NE(fresh, nullptr);
  SDL_Renderer* freshRenderer = MakeSoftwareRenderer(fresh, 0);
  ASSERT_NE(freshRenderer, nullptr);
  PresentTimes game;
  PresentTimes reference;
  for (int round = 0; round < 240; ++round) {
    game.Time(sdlRun.renderer);
    reference.Time(freshRenderer);
    SleepUntilNs(MonotonicNs() + kFrameNs / 4);
  }
  const int64_t gameNs = game.Median();
  const int64_t referenceNs = reference.Median();
  SDL_DestroyRenderer(freshRenderer);
  SDL_DestroyWindow(fresh);
  PlatformEnd();
  std::printf("a present into the game's window: %lld us; into a fresh one: %lld us\n",
              static_cast<long long>(gameNs / 1000), static_cast<long long>(referenceNs / 1000));
  // Half as long again as the reference, and a tenth of a millisecond: two
  // fresh windows' presents differ by little more than noise.
  EXPECT_LE(gameNs, referenceNs * 3 / 2 + 100000)
      << "a present into the game's window took " << gameNs / 1000 << " us, into a fresh one "
      << referenceNs / 1000 << " us";
}

}  // namespace
