#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/input.h"
#include "game/playfield.h"
#include "state/actions.h"
#include "state/assets.h"
#include "tests/play_fixture.h"

namespace {

TEST(PlayGravity, FallsEveryPeriodOfFramesTiedToTheFrameCount) {
  struct Case {
    int32_t level;
    int32_t startFrame;
    int32_t frames;
    std::vector<int32_t> fallFrames;
  };
  // Above level 150 the period would be 0; it stays at one frame instead.
  const Case cases[] = {
      {1, 0, 300, {150, 300}},
      {9, 0, 50, {16, 32, 48}},
      {9, 7, 20, {16}},
      {151, 0, 4, {1, 2, 3, 4}},
      {INT32_MAX, 0, 3, {1, 2, 3}},
      {1, -152, 4, {-150}},
      {9, INT32_MAX - 2, 4, {INT32_MIN}},
  };
  for (const Case& c : cases) {
    StartPlay(c.level, {7, 1, 2, 3}, c.startFrame);
    std::vector<int32_t> fell;
    for (int32_t i = 0; i < c.frames; ++i) {
      const int32_t row = current.pieceRow;
      ASSERT_TRUE(StepFrame());
      if (current.pieceRow != row) {
        EXPECT_EQ(current.pieceRow, row + 1);
        fell.push_back(frameCount);
      }
    }
    EXPECT_EQ(fell, c.fallFrames) << "level " << c.level << " from frame " << c.startFrame;
  }
}

// Runs frames until the piece locks (the board gains cells); the frame it
// locked on, or 0 when it did not within `limit` frames. Right is held
// on the frames listed in `rightOn`.
int32_t LockFrame(int32_t limit, std::vector<int32_t> rightOn = {}) {
  const int32_t before = FilledCells();
  for (int32_t i = 0; i < limit; ++i) {
    const int32_t next = frameCount + 1;
    bool right = false;
    for (int32_t f : rightOn) {
      right = right || f == next;
    }
    if (right) {
      HoldKeys({kKeyRight});
    } else {
      ReleaseAllKeys();
    }
    EXPECT_TRUE(StepFrame());
    if (FilledCells() != before) {
      return frameCount;
    }
  }
  return 0;
}

TEST(PlayLockDelay, LocksTwentyNineFramesAfterGravityFindsItResting) {
  struct Case {
    const char* what;
    std::vector<int32_t> rightOn;
    int32_t lockFrame;
  };
  // Level 9: gravity on frames 16, 32, 48, ...; the first finds the tee on
  // the floor and starts the delay, the later ones leave it running.
  const Case cases[] = {
      {"untouched", {}, 16 + 29},
      {"a move restarts the delay", {26}, 26 + 29},
      {"every move restarts it", {26, 40, 50}, 50 + 29},
      {"a move before it lands does not start it", {10}, 16 + 29},
  };
  for (const Case& c : cases) {
    StartPlay(9, {7, 1, 2, 3}, 0);
    RestTeeOnFloor();
    EXPECT_EQ(LockFrame(100, c.rightOn), c.lockFrame) << c.what;
    EXPECT_EQ(PlayModes(assets.sounds.bachi), std::vector<int32_t>{kSoundWait}) << c.what;
    EXPECT_EQ(current.pieceRow, -1) << c.what << ": the next piece is in";
  }
}

TEST(PlayLockDelay, TimerStaysAtOneOnTheLockFrameSoTheNextPieceMayStartIt) {
  for (bool moveOnLockFrame : {false, true}) {
    StartPlay(9, {7, 1, 2, 3}, 0);
    RestTeeOnFloor();
    const int32_t lockedOn =
        LockFrame(100, moveOnLockFrame ? std::vector<int32_t>{45} : std::vector<int32_t>{});
    ASSERT_EQ(lockedOn, 45);
    if (moveOnLockFrame) {
      EXPECT_EQ(current.pieceCol, 3) << "the new piece moved on the lock frame";
      EXPECT_EQ(current.lockTimer, 30);
    } else {
      EXPECT_EQ(current.lockTimer, 1);
      ReleaseAllKeys();
      ASSERT_TRUE(StepFrame());
      EXPECT_EQ(current.lockTimer, 0);
    }
  }
}

TEST(PlayLockDelay, ASlideOffTheEdgeFallsAtTheTimerOrAtGravityWhicheverComesFirst) {
  struct Case {
    const char* what;
    int32_t level;
    int32_t fallFrame;
    int32_t timerAfterFall;
  };
  const Case cases[] = {
      // Level 1: no gravity step for 150 frames; the timer reaches 1 on the
      // 29th frame after the move, finds the piece free and starts over.
      {"the timer first", 1, 30, 30},
      // Level 9: gravity still acts while the timer runs, and leaves it
      // counting.
      {"gravity first", 9, 16, 15},
  };
  for (const Case& c : cases) {
    // A tee resting by its right end on one block at (6, 19); one step left
    // leaves nothing under it.
    StartPlay(c.level, {7, 1, 2, 3}, 0);
    game.board[6][19] = 1;
    current.piece = SpawnShape(7);
    current.pieceCol = 3;
    current.pieceRow = 16;  // cells (5,17) (4,18) (5,18) (6,18)
    current.lockTimer = 12;
    HoldKeys({kKeyLeft});
    ASSERT_TRUE(StepFrame());  // 11, then the move restarts it at 30
    ASSERT_EQ(current.pieceCol, 2);
    ASSERT_EQ(current.lockTimer, 30);
    ReleaseAllKeys();
    while (current.pieceRow == 16 && frameCount < 40) {
      ASSERT_TRUE(StepFrame());
    }
    EXPECT_EQ(frameCount, c.fallFrame) << c.what;
    EXPECT_EQ(current.pieceRow, 17) << c.what;
    EXPECT_EQ(current.lockTimer, c.timerAfterFall) << c.what;
    EXPECT_EQ(FilledCells(), 1) << c.what << ": still falling, not locked";
  }
}

TEST(PlayLockDelay, DropsAndTurnsStartKeepOrStopTheTimer) {
  struct Case {
    const char* what;
    int32_t frameBefore;  // 15: the frame run is a gravity step at level 9
    bool resting;         // the tee lies on the floor, else it is at the top
    bool nextBlocked;     // a block lies under the next piece's spawn place
    int32_t timerBefore;
    std::vector<int32_t> keys;
    int32_t filledAfter;
    int32_t timerAfter;
  };
  // The timer counts down first on every frame, so a soft drop sees it one
  // lower than it was set.
  const Case cases[] = {
      {"a hard drop leaves a running timer running", 0, false, false, 12, {kKeyUp}, 4, 11},
      {"a turn leaves a stopped timer stopped", 0, false, false, 0, {kKeyZ}, 0, 0},
      {"a turn restarts a running timer", 0, false, false, 12, {kKeyZ}, 0, 30},
      {"a soft drop that cannot fall starts a stopped timer", 0, true, false, 0, {kKeyDown}, 0, 30},
      {"a soft drop locks at 2", 0, true, false, 3, {kKeyDown}, 4, 0},
      {"a soft drop locks at 29", 0, true, false, 30, {kKeyDown}, 4, 0},
      {"a soft drop does not lock at 30", 15, true, false, 0, {kKeyDown}, 0, 30},
      // The delay locks the tee and leaves 1; the next piece, blocked from
      // the start by a block under it, is not locked by the soft drop.
      {"a soft drop does not lock at 1", 0, true, true, 2, {kKeyDown}, 5, 1},
  };
  for (const Case& c : cases) {
    StartPlay(9, {7, 1, 2, 3}, c.frameBefore);
    if (c.resting) {
      RestTeeOnFloor();
    }
    if (c.nextBlocked) {
      game.board[3][2] = 1;  // under the bar's left end at (2, -1)
    }
    current.lockTimer = c.timerBefore;
    ReleaseAllKeys();
    for (int32_t key : c.keys) {
      Fake().keys[key] = 1;
    }
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(FilledCells(), c.filledAfter) << c.what;
    EXPECT_EQ(current.lockTimer, c.timerAfter) << c.what;
    if (c.keys[0] == kKeyZ) {
      EXPECT_EQ(current.piece.cells[1][2], 7) << c.what << ": the turn was taken";
    }
  }
}

TEST(PlaySoftDrop, OneRowAFrameThenTheDelayThenALockOnTheNextPress) {
  StartPlay(1, {7, 1, 2, 3}, 0);
  HoldKeys({kKeyDown});
  for (int32_t row = 0; row <= 17; ++row) {
    ASSERT_TRUE(StepFrame());
    ASSERT_EQ(current.pieceRow, row) << "frame " << frameCount;
    ASSERT_EQ(current.lockTimer, 0);
  }
  ASSERT_TRUE(StepFrame());  // frame 19: landed, the delay starts and down latches
  EXPECT_EQ(current.lockTimer, 30);
  EXPECT_EQ(actions.down, 1000);
  ASSERT_TRUE(StepFrame());  // still held: latched, nothing happens
  EXPECT_EQ(current.lockTimer, 29);
  EXPECT_EQ(FilledCells(), 0);
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(current.lockTimer, 28);
  HoldKeys({kKeyDown});
  ASSERT_TRUE(StepFrame());  // pressed again while the delay runs
  EXPECT_EQ(FilledCells(), 4);
  EXPECT_EQ(current.lockTimer, 0);
  EXPECT_EQ(actions.down, 1000);
  EXPECT_EQ(current.pieceRow, -1);
  ASSERT_TRUE(StepFrame());  // the latch holds the next piece too
  EXPECT_EQ(current.pieceRow, -1);
}

TEST(PlaySideways, AutoRepeatFromTheThirtiethHeldFrameLeftFirst) {
  struct Case {
    const char* what;
    int32_t startCol;
    int32_t leftFrom, leftTo;    // frames the left key is held (0 none)
    int32_t rightFrom, rightTo;  // frames the right key is held
    std::vector<int32_t> moveFrames;
    int32_t endCol;
  };
  // The tee spans grid columns 1..3; it reaches the right wall at column 6
  // and the left wall at column -1.
  const Case cases[] = {
      {"right held", 2, 0, 0, 1, 34, {1, 30, 31, 32}, 6},
      {"left held", 2, 1, 31, 0, 0, {1, 30, 31}, -1},
      {"both held: only left", 2, 1, 31, 1, 31, {1, 30, 31}, -1},
      {"left refused still shuts out right", -1, 1, 31, 1, 31, {}, -1},
      {"right pressed while left waits", 2, 1, 10, 5, 10, {1, 5}, 2},
  };
  for (const Case& c : cases) {
    StartPlay(1, {7, 1, 2, 3}, 0);
    current.pieceCol = c.startCol;
    std::vector<int32_t> moved;
    const int32_t last = std::max(c.leftTo, c.rightTo);
    for (int32_t f = 1; f <= last; ++f) {
      ReleaseAllKeys();
      Fake().keys[kKeyLeft] = f >= c.leftFrom && f <= c.leftTo ? 1 : 0;
      Fake().keys[kKeyRight] = f >= c.rightFrom && f <= c.rightTo ? 1 : 0;
      const int32_t col = current.pieceCol;
      ASSERT_TRUE(StepFrame());
      if (current.pieceCol != col) {
        moved.push_back(frameCount);
      }
    }
    EXPECT_EQ(moved, c.moveFrames) << c.what;
    EXPECT_EQ(current.pieceCol, c.endCol) << c.what;
  }
}

}  // namespace
