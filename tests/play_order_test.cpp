// The steps of one play frame act in a fixed order; each case here is a
// frame on which two steps both act and another order would leave a
// different well, piece or sound.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "app/input.h"
#include "game/playfield.h"
#include "state/assets.h"
#include "tests/play_fixture.h"

namespace {

// One frame of a level 9 game (gravity on every 16th frame), set up and then
// run with `keys` held.
struct OrderCase {
  const char* what;
  int32_t frameBefore;  // 15: the frame run is a gravity frame
  std::function<void()> setUp;
  std::initializer_list<int32_t> keys;
  int32_t filledAfter;
  int32_t pieceRowAfter;
  int32_t lockTimerAfter;
};

TEST(PlayFrameOrder, LockDelayThenGravityThenDropsThenSideways) {
  const auto resting = [](int32_t timer) {
    return [timer] {
      RestTeeOnFloor();
      current.lockTimer = timer;
    };
  };
  const OrderCase cases[] = {
      // The delay locks the tee, then gravity takes the next piece a row down.
      {"lock delay before gravity", 15, resting(2), {}, 4, 0, 1},
      // Gravity lowers the piece, then the hard drop lands it; the next piece
      // is left at the top.
      {"gravity before the hard drop", 15, [] {}, {kKeyUp}, 4, -1, 0},
      // The delay locks the tee; the hard drop then lands the next piece on it
      // and leaves the timer at 1.
      {"lock delay before the hard drop", 0, resting(2), {kKeyUp}, 8, -1, 1},
      // The hard drop locks the tee; the soft drop then takes the next piece
      // a row down.
      {"hard drop before soft drop", 0, [] {}, {kKeyUp, kKeyDown}, 4, 0, 0},
      // The soft drop locks the tee where it lies; left then moves the next
      // piece, whose stopped timer stays stopped.
      {"soft drop before sideways", 0, resting(10), {kKeyDown, kKeyLeft}, 4, -1, 0},
  };
  for (const OrderCase& c : cases) {
    StartPlay(9, {7, 1, 2, 3}, c.frameBefore);
    c.setUp();
    HoldKeys(c.keys);
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(FilledCells(), c.filledAfter) << c.what;
    EXPECT_EQ(current.pieceRow, c.pieceRowAfter) << c.what;
    EXPECT_EQ(current.lockTimer, c.lockTimerAfter) << c.what;
  }

  // The tee locked where it lay, at columns 3..5, and the bar moved left.
  StartPlay(9, {7, 1, 2, 3}, 0);
  resting(10)();
  HoldKeys({kKeyDown, kKeyLeft});
  ASSERT_TRUE(StepFrame());
  EXPECT_NE(game.board[5][19], 0);
  EXPECT_EQ(game.board[2][19], 0);
  EXPECT_EQ(current.pieceCol, 1);
}

TEST(PlayFrameOrder, BothTurnKeysTurnTwiceCancelsTurnFirst) {
  // A lying bar over a block that only the low upright (the clockwise turn)
  // reaches: turned clockwise first, it is lifted a row and then laid down
  // again there; the other order would leave it on its row.
  StartPlay(1, {1, 2, 3, 4});
  current.pieceCol = 2;
  current.pieceRow = 8;  // cells (3..6, 10)
  game.board[4][12] = 3;
  HoldKeys({kKeyX, kKeyZ});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(current.pieceRow, 7);
  EXPECT_EQ(current.pieceCol, 2);
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      EXPECT_EQ(current.piece.cells[c][r], SpawnShape(1).cells[c][r]) << c << "," << r;
    }
  }
  EXPECT_EQ(PlayModes(assets.sounds.po2),
            (std::vector<int32_t>{kSoundBackground, kSoundBackground}));
}

TEST(PlayFrameOrder, SidewaysBeforeTheTurns) {
  // A lying bar with a block just right of it: the move right is refused,
  // then the turn stands it up; moved after the turn it would have gone.
  StartPlay(1, {1, 2, 3, 4});
  current.pieceCol = 2;
  current.pieceRow = 8;  // cells (3..6, 10)
  game.board[7][10] = 3;
  HoldKeys({kKeyRight, kKeyX});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(current.pieceCol, 2);
  EXPECT_EQ(current.piece.cells[2][4], 1) << "turned upright";
}

TEST(PlayFrameOrder, HoldTakesThePieceAsTheTurnsLeftIt) {
  StartPlay(1, {7, 1, 2, 3});
  HoldKeys({kKeyZ, kKeySpace});
  ASSERT_TRUE(StepFrame());
  // Counter-clockwise, the tee points left: its stem is grid cell (1, 2).
  EXPECT_EQ(game.holdGrid.cells[1][2], 7);
  EXPECT_EQ(game.holdGrid.cells[3][2], 0);
  EXPECT_EQ(game.holdGrid.cells[2][3], 7);
  EXPECT_EQ(current.piece.cells[1][2], 1) << "the bar came in as it spawns";
  EXPECT_EQ(current.piece.cells[4][2], 1);
  EXPECT_EQ(PlayModes(assets.sounds.po2), std::vector<int32_t>{kSoundBackground});
}

}  // namespace
