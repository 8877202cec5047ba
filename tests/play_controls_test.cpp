/*
 * Drives the play screen frame by frame and checks what held keys do to the piece, score, camera
 * and settings, and what is drawn and played. Each test begins with StartPlay, overwrites the
 * shared game, current and settings state where it needs to, holds keys and calls StepFrame. It
 * then reads that state back, along with the calls the fake platform recorded. Overrides belong
 * between StartPlay and StepFrame, so that the frame under test starts from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/input.h"
#include "game/playfield.h"
#include "render/scene.h"
#include "screens/play.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/play_fixture.h"

namespace {

TEST(PlayHold, PenaltyOfTwentyPointsALevelFloorsAtZero) {
  struct Case {
    int32_t level, score, after;
  };
  // The cost is 20 times the level: 100 - 3 * 20 = 40 and 1000 - 9 * 20 = 820. At level 3 a score
  // of 40 would come to -20, so it stops at 0.
  const Case cases[] = {{3, 40, 0}, {3, 100, 40}, {1, 0, 0}, {9, 1000, 820}};
  for (const Case& c : cases) {
    StartPlay(c.level);
    game.score = c.score;
    current.lockTimer = 12;
    HoldKeys({kKeySpace});
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(game.score, c.after) << "level " << c.level << " score " << c.score;
    // The hold clears the running delay of 12 outright; a plain countdown would leave 11.
    EXPECT_EQ(current.lockTimer, 0);
    EXPECT_EQ(game.holdGrid.cells[2][2], 7) << "the tee went into the slot";
    EXPECT_EQ(PlayModes(assets.sounds.gasa), std::vector<int32_t>{kSoundWait});
  }

  // A second hold of the same piece does nothing and plays nothing.
  StartPlay(3);
  game.score = 500;
  // The first hold costs 3 * 20 points, 500 to 440. If the second were charged as well, the score
  // would read 380.
  ASSERT_TRUE(TapKeys({kKeySpace}));
  ASSERT_EQ(game.score, 440);
  const PieceGrid active = current.piece;
  HoldKeys({kKeySpace});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(game.score, 440);
  EXPECT_EQ(current.piece.cells[2][2], active.cells[2][2]);
  EXPECT_TRUE(PlayModes(assets.sounds.gasa).empty());
}

TEST(PlayTurns, EitherKeyFallsBackToTheOtherWayAndPlaysPo2) {
  // An upright bar against the left wall: turning clockwise would lay it two
  // columns past the wall, too far for the single push; the other way fits.
  for (int32_t key : {kKeyX, kKeyZ}) {
    StartPlay(1);
    // Grids are indexed column first, and a cell's board column is pieceCol plus its grid column.
    // The bar in grid column 2 with pieceCol -2 therefore stands in board column 0, against the
    // wall.
    current.piece = PieceGrid{};
    for (int32_t r = 1; r <= 4; ++r) {
      current.piece.cells[2][r] = 1;
    }
    current.pieceCol = -2;
    current.pieceRow = 5;
    current.lockTimer = 10;
    HoldKeys({key});
    ASSERT_TRUE(StepFrame());
    // Laid in grid columns 1 to 4 at pieceCol -2, the bar would cover board columns -1 to 2. One
    // push to the right gives pieceCol -1 and columns 0 to 3.
    EXPECT_EQ(current.pieceCol, -1) << key;
    int32_t lying = 0;
    for (int32_t c = 1; c <= 4; ++c) {
      lying += current.piece.cells[c][2] != 0 ? 1 : 0;
    }
    EXPECT_EQ(lying, 4) << "laid in grid columns 1..4, key " << key;
    EXPECT_EQ(PlayModes(assets.sounds.po2), std::vector<int32_t>{kSoundBackground});
    EXPECT_EQ(current.lockTimer, 30) << "a running delay restarts";
  }
}

TEST(PlayTurns, ARefusedTurnIsSilentAndLeavesTheDelay) {
  StartPlay(1);
  // Every cell but the tee's own is filled, so no turn and no push fits.
  for (int32_t c = 0; c < kBoardColumns; ++c) {
    for (int32_t r = 0; r < kBoardRows; ++r) {
      game.board[c][r] = 2;
    }
  }
  current.pieceRow = 8;  // cells (4,9) (3,10) (4,10) (5,10)
  // Frees the tee's own cells. Its spawn grid holds (2,1), (1,2), (2,2) and (3,2), so with the
  // piece at column 2, row 8 they fall on the four board cells named above.
  game.board[4][9] = game.board[3][10] = game.board[4][10] = game.board[5][10] = 0;
  current.lockTimer = 10;
  HoldKeys({kKeyX, kKeyZ});
  ASSERT_TRUE(StepFrame());
  EXPECT_TRUE(PlayModes(assets.sounds.po2).empty());
  // The delay just counts down by this frame, 10 to 9; a turn that succeeds would have set it back
  // to 30.
  EXPECT_EQ(current.lockTimer, 9);
  EXPECT_EQ(current.piece.cells[2][1], 7) << "still in its spawn orientation";
}

TEST(PlayCamera, MovesWithThePieceOnlyWhenFollowing) {
  const float drift = 2.0f / 150.0f;  // level 1, every frame
  struct Case {
    const char* what;
    int32_t follow;
    std::function<void()> setUp;
    Point3 eye;
  };
  // The expected eyes also fix the order of steps within a frame. A lock by the delay sends the
  // camera home before the drift, so the drift still shows in y, while after a hard drop or a hold
  // y is exactly 300. With following off there is no drift and the eye stands at z -420, but a
  // soft drop still takes 0.1 off y.
  const Case cases[] = {
      {"idle", 1, [] {}, {300, 280 - drift, -400}},
      {"left", 1, [] { HoldKeys({kKeyLeft}); }, {285, 280 - drift, -400}},
      {"right", 1, [] { HoldKeys({kKeyRight}); }, {315, 280 - drift, -400}},
      {"hard drop", 1, [] { HoldKeys({kKeyUp}); }, {320, 300, -400}},
      {"hold", 1, [] { HoldKeys({kKeySpace}); }, {320, 300, -400}},
      // The hold comes before the camera key: it still sends the camera home.
      {"hold, then the camera switched off",
       1,
       [] {
         HoldKeys({kKeySpace, kKeyLeftShift});
       },
       {320, 300, -400}},
      {"soft drop row", 1, [] { HoldKeys({kKeyDown}); }, {300, 280 - drift - 0.1f, -400}},
      {"lock by soft drop",
       1,
       [] {
         RestTeeOnFloor();
         // With 20 frames of delay still to run, it is the soft drop that locks the resting piece,
         // not the timer.
         current.lockTimer = 20;
         HoldKeys({kKeyDown});
       },
       {320, 310, -400}},
      {"lock by the delay, then the drift",
       1,
       [] {
         RestTeeOnFloor();
         current.lockTimer = 2;
       },
       {320, 300 - drift, -400}},
      {"not following: home", 0, [] { HoldKeys({kKeyLeft}); }, {320, 300, -420}},
      {"not following: home after a move right",
       0,
       [] { HoldKeys({kKeyRight}); },
       {320, 300, -420}},
      {"not following: home after a lock by soft drop",
       0,
       [] {
         RestTeeOnFloor();
         current.lockTimer = 20;
         HoldKeys({kKeyDown});
       },
       {320, 300, -420}},
      {"not following: soft drop still lowers it for this frame",
       0,
       [] { HoldKeys({kKeyDown}); },
       {320, 300 - 0.1f, -420}},
  };
  for (const Case& c : cases) {
    StartPlay(1);
    settings.cameraFollow = c.follow;
    // An eye away from home in both x and y, so that a return to 320, 300 can be told from a
    // camera left where it was.
    playScreen.cameraPos = Point3{300, 280, -400};
    c.setUp();
    ASSERT_TRUE(StepFrame());
    const std::vector<FakeCall> looks = FakeCallsOf(FakeOp::SetCameraLookAt);
    ASSERT_EQ(looks.size(), 1u) << c.what;
    EXPECT_FLOAT_EQ(looks[0].p[0].x, c.eye.x) << c.what;
    EXPECT_FLOAT_EQ(looks[0].p[0].y, c.eye.y) << c.what;
    EXPECT_FLOAT_EQ(looks[0].p[0].z, c.eye.z) << c.what;
    // The point looked at stays the same in every case; only the eye moves.
    EXPECT_EQ(looks[0].p[1].x, 320.0f);
    EXPECT_EQ(looks[0].p[1].y, 240.0f);
    EXPECT_EQ(looks[0].p[1].z, 1.0f);
  }
}

TEST(PlayKeys, PauseCameraAndGridEachWaitOnGasa) {
  struct Case {
    int32_t key;
    Screen screenAfter;
    int32_t follow, grid;
  };
  const Case cases[] = {
      {kKeyEnter, kPause, 0, 1},
      {kKeyLeftShift, kPlay, 1, 1},
      {kKeyG, kPlay, 0, 0},
  };
  for (const Case& c : cases) {
    StartPlay(1);
    HoldKeys({c.key});
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(screen, c.screenAfter) << c.key;
    EXPECT_EQ(settings.cameraFollow, c.follow) << c.key;
    EXPECT_EQ(settings.gridVisible, c.grid) << c.key;
    EXPECT_EQ(PlayModes(assets.sounds.gasa), std::vector<int32_t>{kSoundWait}) << c.key;
    EXPECT_EQ(CountCalls(FakeOp::PresentFrame), 1) << "the frame is still drawn";
  }
  // Toggled flags go back on the next press.
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  // The last case left following and the grid both at 0, with G held. The frame without keys in
  // between makes this a new press of G, so both flags go to 1 and each key plays its own sound.
  HoldKeys({kKeyLeftShift, kKeyG});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(settings.cameraFollow, 1);
  EXPECT_EQ(settings.gridVisible, 1);
  EXPECT_EQ(PlayModes(assets.sounds.gasa).size(), 2u);
}

// Which part of the play screen a recorded call belongs to.
std::string Part(const FakeCall& call) {
  // Calls that belong to no part give an empty string, which the caller skips. Triangles and lines
  // are placed by the x of their first point alone.
  switch (call.op) {
    case FakeOp::SetCameraLookAt:
      return "camera";
    case FakeOp::DrawImage:
      return call.handle == assets.images.bg01         ? "background"
             : call.handle == assets.images.cameraIcon ? "icon"
                                                       : "image";
    case FakeOp::DrawText:
      return call.text == "HOLD" ? "hold" : call.text == "NEXT" ? "next" : "hud";
    case FakeOp::DrawTriangle:
    case FakeOp::DrawLine:
      // The hold preview lies left of the well, the queue right of it.
      return call.p[0].x < 200 ? "hold" : call.p[0].x > 440 ? "next" : "well";
    default:
      return "";
  }
}

TEST(PlayScreen, DrawnBackToFrontWithTheIconWhenFollowing) {
  for (int32_t follow : {0, 1}) {
    StartPlay(1);
    game.holdGrid = SpawnShape(5);
    settings.cameraFollow = follow;
    ASSERT_TRUE(StepFrame());
    std::vector<std::string> parts;
    for (const FakeCall& call : Fake().calls) {
      const std::string part = Part(call);
      // Runs of the same part collapse into one entry, so the number of cubes or lines does not
      // matter. A part drawn in two separate spells would appear twice and fail the comparison.
      if (!part.empty() && (parts.empty() || parts.back() != part)) {
        parts.push_back(part);
      }
    }
    std::vector<std::string> expected = {"camera", "background", "hud", "hold", "next", "well"};
    if (follow == 1) {
      expected.push_back("icon");
    }
    EXPECT_EQ(parts, expected) << "follow " << follow;
    for (const FakeCall& call : FakeCallsOf(FakeOp::DrawImage)) {
      EXPECT_EQ(call.x, 0);
      EXPECT_EQ(call.y, 0);
      EXPECT_EQ(call.transparent, 0) << "opaque";
    }
  }
}

// The least and greatest world point of the triangles drawn left of the well
// (the hold preview) or right of it (the queue).
struct Extent {
  // The bounds start inside out, so the first point replaces both. If no triangle matches they
  // stay at 1e9 and -1e9, and the comparisons with real coordinates fail.
  Point3 least{1e9f, 1e9f, 1e9f};
  Point3 most{-1e9f, -1e9f, -1e9f};
};

Extent TrianglesOf(bool hold) {
  Extent e;
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawTriangle)) {
    // Whatever is not left of 200 counts as the queue, the well included. The caller therefore
    // empties the falling piece, whose cubes would otherwise widen the queue's extent.
    if ((call.p[0].x < 200) != hold) {
      continue;
    }
    for (const Point3& p : call.p) {
      e.least = {std::min(e.least.x, p.x), std::min(e.least.y, p.y), std::min(e.least.z, p.z)};
      e.most = {std::max(e.most.x, p.x), std::max(e.most.y, p.y), std::max(e.most.z, p.z)};
    }
  }
  return e;
}

TEST(PlayScreen, PreviewsStandAtTheirWorldOriginsOnThePlayAndSetupScreens) {
  for (Screen on : {kPlay, kSetup}) {
    StartPlay(1);
    screen = on;
    // One cube in the top-left grid cell of the hold slot and of the first
    // queue entry: it sits on the preview's origin and spans one cell.
    current.piece = PieceGrid{};
    game.holdGrid = PieceGrid{};
    game.holdGrid.cells[0][0] = 5;
    // The later entries are emptied too, since their cubes would stretch the extent beyond the
    // first entry's single cell.
    for (PieceGrid& entry : game.nextQueue) {
      entry = PieceGrid{};
    }
    game.nextQueue[0].cells[0][0] = 3;
    ASSERT_TRUE(StepFrame());
    const Extent hold = TrianglesOf(true);
    const Extent next = TrianglesOf(false);
    EXPECT_EQ(hold.least.x, 60.0f) << on;
    EXPECT_EQ(hold.least.y, 420.0f) << on;
    EXPECT_EQ(hold.least.z, 80.0f) << on;
    // A cell is 24 units wide: 60 + 24 = 84 here, and 430 + 24 = 454 for the height of the queue's
    // cube below.
    EXPECT_EQ(hold.most.x, 84.0f) << on;
    EXPECT_EQ(next.least.x, 460.0f) << on;
    EXPECT_EQ(next.least.y, 430.0f) << on;
    EXPECT_EQ(next.least.z, 80.0f) << on;
    EXPECT_EQ(next.most.y, 454.0f) << on;
  }
}

TEST(PlayScreen, TheGhostFollowsThePieceOnTheSameFrame) {
  StartPlay(1);
  HoldKeys({kKeyRight});
  ASSERT_TRUE(StepFrame());
  // The tee starts at column 2, so a ghost worked out before the move would still be there. Row 17
  // puts the tee's lowest cells, in grid row 2, on board row 19.
  EXPECT_EQ(current.ghostCol, 3);
  EXPECT_EQ(current.ghostRow, 17);
}

}  // namespace
