/*
 * Checks how keys and pad bits become per-action counters of frames held. Each test sets the
 * fake's keys or pad, runs whole passes with StepFrame and reads the global actions record that
 * the sampler updates. A counter grows by one for each pass its action is held, stops at the
 * largest value and falls to 0 on release.
 */
#include "app/input.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "app/frame_loop.h"
#include "state/actions.h"
#include "tests/harness.h"

namespace {

// Starts a fresh game for each test. If startup fails, the fatal assertion in SetUp makes
// GoogleTest skip the test body.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartFreshGame(), 0);
    screen = static_cast<Screen>(1);  // no handler: nothing but the sampler reads input
  }
};

}  // namespace

// Every action, by each of its keys and by its pad bit.
TEST_F(InputTest, EachKeyAndPadBitDrivesItsOwnCounterOnly) {
  struct Case {
    // A pointer to member, so one loop can name the counter each row expects to move. A padBit of
    // 0 marks a key with no pad counterpart.
    int32_t ActionCounters::*counter;
    int32_t key;
    int32_t padBit;
  };
  const Case cases[] = {
      {&ActionCounters::left, kKeyLeft, kPadLeft},
      {&ActionCounters::up, kKeyUp, kPadUp},
      {&ActionCounters::right, kKeyRight, kPadRight},
      {&ActionCounters::down, kKeyDown, kPadDown},
      {&ActionCounters::confirm, kKeyZ, kPadButton2},
      {&ActionCounters::cancel, kKeyX, kPadButton1},
      {&ActionCounters::cancel, kKeyBackspace, 0},
      {&ActionCounters::hold, kKeySpace, kPadButton6},
      {&ActionCounters::cameraToggle, kKeyLeftShift, kPadButton7},
      {&ActionCounters::pause, kKeyEnter, kPadButton8},
      {&ActionCounters::windowToggle, kKeyTab, 0},
      {&ActionCounters::gridToggle, kKeyG, 0},
  };
  for (const Case& c : cases) {
    for (bool byPad : {false, true}) {
      if (byPad && c.padBit == 0) continue;
      SCOPED_TRACE(testing::Message() << "key " << c.key << (byPad ? " by pad" : " by key"));
      ReleaseAllKeys();
      Fake().pad = 0;
      // Cleared between rows, so a count left by the previous key cannot show up in this one.
      actions = ActionCounters{};
      if (byPad) {
        Fake().pad = c.padBit;
      } else {
        Fake().keys[c.key] = 1;
      }
      ASSERT_TRUE(StepFrame());
      ASSERT_TRUE(StepFrame());
      ActionCounters expected{};
      // Two passes must give 2, which a mere pressed flag would not. Comparing the whole record
      // then shows that no other counter moved.
      expected.*c.counter = 2;
      EXPECT_EQ(0, std::memcmp(&actions, &expected, sizeof actions));
    }
  }
}

TEST_F(InputTest, HeldCountsUpAndReleaseResets) {
  HoldKeys({kKeyLeft});
  for (int32_t frame = 1; frame <= 10; ++frame) {
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(actions.left, frame);
  }
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.left, 0);
}

TEST_F(InputTest, TwoSourcesOfOneActionCountOnce) {
  HoldKeys({kKeyX, kKeyBackspace, kKeyZ});
  // Cancel now has three sources and confirm two, yet after two passes both read 2, not 6 and 4.
  Fake().pad = kPadButton2 | kPadButton1;
  ASSERT_TRUE(StepFrame());
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.cancel, 2);
  EXPECT_EQ(actions.confirm, 2);
}

TEST_F(InputTest, LeftAndRightTogetherBothCount) {
  HoldKeys({kKeyLeft, kKeyRight});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.left, 1);
  EXPECT_EQ(actions.right, 1);
}

TEST_F(InputTest, KeyHeldAtStartReadsOneOnTheFirstFrame) {
  HoldKeys({kKeyZ});
  ASSERT_TRUE(StepFrame());
  // A count of 1 shows that startup ran no pass of its own, so the key was sampled once.
  EXPECT_EQ(frameCount, 1);
  EXPECT_EQ(actions.confirm, 1);
}

TEST_F(InputTest, SamplingGoesOnFromAWrittenCounter) {
  HoldKeys({kKeyDown});
  ASSERT_TRUE(StepFrame());
  // The sampler adds to whatever the counter holds, so a value written by the game survives while
  // the key is down: 1000 becomes 1001, then 1002. Release still clears it.
  actions.down = 1000;  // as the soft-drop latch does
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.down, 1001);
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.down, 1002);
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.down, 0);
}

TEST_F(InputTest, KeysWithoutActionDoNothing) {
  // Right Shift, keypad Enter, a letter and a function key; stray pad buttons.
  HoldKeys({54, kKeyPadEnter, 30, 59});
  Fake().pad = (16 << 0) | (16 << 3) | (16 << 9);
  ASSERT_TRUE(StepFrame());
  const ActionCounters none{};
  EXPECT_EQ(0, std::memcmp(&actions, &none, sizeof actions));
}

TEST_F(InputTest, CounterHeldForeverStopsAtItsLargestValue) {
  HoldKeys({kKeyG});
  // One below the limit: the first pass reaches INT32_MAX and the second must stay there. Unlike
  // frameCount, which wraps, a counter that went negative would no longer read as held.
  actions.gridToggle = INT32_MAX - 1;
  ASSERT_TRUE(StepFrame());
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(actions.gridToggle, INT32_MAX);
}
