/*
 * Plays whole trips through the screens, from the first frame through title, setup and play to
 * pause, game over or the ending and back to the title. Keys are held or released, StepFrame runs
 * one frame at a time, and the tests then read the global state and the calls recorded by the
 * fake. PlayFromTheFirstFrame gives the round trips a common start, and RunWholeEnding checks the
 * ending frame by frame. State carries over from one step to the next, so the order of presses and
 * frames matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "game/playfield.h"
#include "screens/ending.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/screens_support.h"

namespace {

constexpr const char* kGameOverTune = "Data/Sound/orc02.mid";
constexpr const char* kEndingTune = "Data/Sound/A'.mid";

// The road from the first frame into play: the prompt, MAIN GAME, a few
// setup changes and GAME START.
void PlayFromTheFirstFrame() {
  ASSERT_EQ(StartFreshGame(), 0);
  ASSERT_TRUE(StepFrame());
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_EQ(SoundsPlayed(), (std::vector<SoundPlay>{{assets.sounds.pikoon, kSoundWait}}));
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_EQ(screen, kSetup);
  ASSERT_EQ(Fake().musicPlaying, "Data/Sound/fantasy04.mid");
  ASSERT_TRUE(PressAfterIdleFrame({kKeyDown}));
  // The level wraps at both ends: left from 1 gives 9, and right from 9 gives 1 again. Play
  // therefore starts at level 1.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyLeft}));
  ASSERT_EQ(game.level, 9);
  ASSERT_TRUE(PressAfterIdleFrame({kKeyRight}));
  ASSERT_EQ(game.level, 1);
  // Back to GAME START, so that the next confirm starts the game instead of changing the level.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyUp}));
  ASSERT_EQ(setupScreen.setupCursor, 0);
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_EQ(screen, kPlay);
  ASSERT_EQ(SoundsPlayed(), BackgroundPlays({"decide", "start"}));
  ASSERT_NE(current.piece.cells[2][2], 0);
  // One frame with nothing held ends the confirm press, so that the tests begin with every key up.
  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  ASSERT_EQ(screen, kPlay);
}

// Occupies the one cell that ends a game at the next lock.
void DoomTheGame(int32_t score) {
  game.board[5][1] = 1;
  game.score = score;
}

// One text of an ending page, where it is drawn.
struct PageLine {
  int32_t x;
  int32_t y;
  std::string text;
  bool operator==(const PageLine&) const = default;
};

// gtest finds this by argument type, so it has to stay in the same namespace as PageLine. A failed
// page comparison then prints places and texts.
void PrintTo(const PageLine& line, std::ostream* os) {
  *os << "(" << line.x << "," << line.y << ") " << line.text;
}

// The texts of the ending's page (everything but the music line).
std::vector<PageLine> PageTexts() {
  std::vector<PageLine> texts;
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawText)) {
    if (call.text != "♪フィナーレ") {
      EXPECT_EQ(call.handle, assets.fonts.mediumFont) << call.text;
      EXPECT_EQ(call.colour, MakeColour(200, 200, 200)) << call.text;
      texts.push_back({call.x, call.y, call.text});
    }
  }
  return texts;
}

const std::vector<PageLine> kPage[6] = {
    {{100, 100, "企画/製作"}, {100, 160, "\u3000Tavrek"}},
    {{100, 100, "背景デザイン Zirrow"}},
    {{100, 100, "音楽 Quillomar"}, {100, 160, "効果音 Drossalゲーム事業部"}},
    {{100, 100, "スペシャルサンクス"}, {100, 160, "\u3000ゲームライブラリ Halvek"}},
    {{100, 200, "THANK YOU FOR YOUR PLAYING !!"}},
    {},
};

// Each limit is the first frame of the next page: 599 is still page 0, 600 is page 1, 1899 is page
// 4. From 1900 on the result is 5, the page without texts.
int32_t PageAt(uint32_t t) {
  const uint32_t limits[5] = {600, 900, 1200, 1500, 1900};
  for (int32_t i = 0; i < 5; ++i) {
    if (t < limits[i]) return i;
  }
  return 5;
}

// Runs the ending from its first frame to the frame on which it ends, checking
// every frame's page.
void RunWholeEnding() {
  // The ending stores the number of its first frame, which is one more than the count now. The sum
  // is made unsigned because the count may be INT32_MAX, where a signed addition would overflow.
  const int32_t first = static_cast<int32_t>(static_cast<uint32_t>(frameCount) + 1u);
  // Runs 1901 frames, 0 to 1900. The last one already switches to the title, resets the start to 0
  // and starts the title tune, but still draws the background and the music line.
  for (uint32_t t = 0; t <= 1900; ++t) {
    ASSERT_TRUE(StepFrame());
    ASSERT_EQ(endingScreen.endingStart, t < 1900 ? first : 0) << "t " << t;
    ASSERT_EQ(PageTexts(), kPage[PageAt(t)]) << "t " << t;
    const FakeCall* music = FindText("♪フィナーレ");
    ASSERT_NE(music, nullptr) << "t " << t;
    ASSERT_EQ(music->x, 460);
    ASSERT_EQ(music->y, 445);
    ASSERT_EQ(music->handle, assets.fonts.smallFont);
    if (t < 1900) {
      ASSERT_EQ(screen, kEnding) << "t " << t;
      ASSERT_TRUE(MusicCalls().empty()) << "t " << t;
    }
  }
  EXPECT_EQ(screen, kTitle);
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{kTitleTune});
}

}  // namespace

TEST(RoundTrip, GameOverIsLeftByAPressHeldForTwoFrames) {
  PlayFromTheFirstFrame();
  // Higher than the score of 321, so the lost game cannot replace it and the later setup screen
  // must show 500.
  run.best = 500;
  DoomTheGame(321);
  HoldKeys({kKeyUp});  // hard drop
  ASSERT_TRUE(StepFrame());
  ASSERT_EQ(screen, kGameOver);
  EXPECT_EQ(Fake().musicPlaying, kGameOverTune);

  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  const std::vector<FakeCall> images = FakeCallsOf(FakeOp::DrawImage);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].handle, assets.images.bg01);
  EXPECT_EQ(images[0].transparent, 0);
  const FakeCall* over = FindText("GAME OVER");
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->x, 160);
  EXPECT_EQ(over->y, 200);
  EXPECT_EQ(over->handle, assets.fonts.largeFont);
  EXPECT_EQ(over->colour, MakeColour(100, 100, 100));

  // A single-frame press, and pause, do nothing.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_TRUE(PressAfterIdleFrame({kKeyEnter}));
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(screen, kGameOver);

  // The first held frame reads 1 and changes nothing; the second reads 2 and leaves, without a
  // sound.
  HoldKeys({kKeyZ});
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(screen, kGameOver);
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(screen, kTitle) << "on the press's second frame";
  EXPECT_EQ(MusicCalls(), std::vector<std::string>{kTitleTune});
  EXPECT_TRUE(SoundsPlayed().empty());

  // Still held: the title's main menu opens and does not act on it.
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(screen, kTitle);
  EXPECT_NE(FindText("MAIN GAME"), nullptr);
  EXPECT_TRUE(SoundsPlayed().empty());

  // The next setup shows the cleared game at level 1, best kept.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyZ}));
  ASSERT_EQ(screen, kSetup);
  ASSERT_TRUE(StepFrame());
  EXPECT_NE(FindText("LEVEL 1"), nullptr);
  EXPECT_NE(FindText(" 500"), nullptr);
  EXPECT_EQ(setupScreen.setupCursor, 0) << "reopens on GAME START";
}

TEST(RoundTrip, GameOverConfirmCountsFromWhenThePressBegan) {
  struct Case {
    const char* name;
    bool zBeforeDrop;  // Z already held on the frame before the hard drop
    bool zOnDrop;
    const char* script;  // game-over frames: Z held or not
    int32_t leavesAt;    // index into script, -1 for never
  };
  // clang-format off
  const Case cases[] = {
      {"pressed on play's last frame, still held", false, true, "Z", 0},
      {"held since earlier must be pressed again", true, true, "ZZZ.ZZ", 5},
      {"taps never leave", false, false, ".Z.Z.Z..", -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFromTheFirstFrame();
    DoomTheGame(0);
    if (c.zBeforeDrop) {
      HoldKeys({kKeyZ});
      ASSERT_TRUE(StepFrame());
    }
    if (c.zOnDrop) {
      HoldKeys({kKeyUp, kKeyZ});
    } else {
      HoldKeys({kKeyUp});
    }
    ASSERT_TRUE(StepFrame());
    ASSERT_EQ(screen, kGameOver);
    int32_t left = -1;
    for (int32_t i = 0; c.script[i] != '\0'; ++i) {
      if (c.script[i] == 'Z') {
        HoldKeys({kKeyZ});
      } else {
        ReleaseAllKeys();
      }
      ASSERT_TRUE(StepFrame());
      // Only the first frame on the title is noted; the rest of the script still runs.
      if (screen == kTitle && left < 0) {
        left = i;
      }
    }
    EXPECT_EQ(left, c.leavesAt);
  }
}

TEST(RoundTrip, PauseFreezesPlayAndResumesOnAFreshPress) {
  PlayFromTheFirstFrame();
  settings.cameraFollow = 1;
  ASSERT_TRUE(PressAfterIdleFrame({kKeyEnter}));
  ASSERT_EQ(screen, kPause);
  // Taken once the pause has begun, so the comparison at the end covers the paused frames and the
  // frame that resumes.
  const PlayRecords before = SavePlay();

  // Held on: stays paused, and shows the HUD without the well or previews.
  HoldKeys({kKeyEnter});
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(screen, kPause);
  }
  EXPECT_TRUE(SoundsPlayed().empty());
  EXPECT_TRUE(MusicCalls().empty());
  EXPECT_EQ(CountCalls(FakeOp::DrawTriangle), 0);
  EXPECT_EQ(FindText("NEXT"), nullptr);
  EXPECT_NE(FindText("LEVEL 1"), nullptr);
  const std::vector<FakeCall> images = FakeCallsOf(FakeOp::DrawImage);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].handle, assets.images.bg01);
  EXPECT_EQ(images[1].handle, assets.images.cameraIcon);
  EXPECT_EQ(images[1].transparent, 0);
  const FakeCall* pause = FindText("PAUSE");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->x, 230);
  EXPECT_EQ(pause->y, 160);
  EXPECT_EQ(pause->handle, assets.fonts.largeFont);
  EXPECT_EQ(pause->colour, MakeColour(200, 200, 200));
  EXPECT_EQ(Fake().calls.back().op, FakeOp::PresentFrame);
  // The last call presents the frame, so the one before it is the last thing drawn.
  EXPECT_EQ(Fake().calls[Fake().calls.size() - 2].text, "PAUSE") << "drawn last, on top";

  // A camera that does not follow has no badge here either.
  settings.cameraFollow = 0;
  ASSERT_TRUE(StepFrame());
  EXPECT_EQ(screen, kPause);
  EXPECT_TRUE(ImageDraws(assets.images.cameraIcon).empty());
  EXPECT_EQ(ImageDraws(assets.images.bg01).size(), 1u);

  // The frame with no key down in between is needed: after being held, Enter counts as pressed
  // again only once it has been up.
  ASSERT_TRUE(PressAfterIdleFrame({kKeyEnter}));
  EXPECT_EQ(screen, kPlay);
  EXPECT_EQ(SoundsPlayed(), (std::vector<SoundPlay>{{assets.sounds.gasa, kSoundWait}}));
  EXPECT_EQ(current.pieceCol, before.current.pieceCol);
  EXPECT_EQ(current.pieceRow, before.current.pieceRow);
  EXPECT_EQ(current.lockTimer, before.current.lockTimer);
  EXPECT_EQ(game.score, before.game.score);
}

TEST(RoundTrip, AHighScoreEndsInTheEndingThenTheTitle) {
  PlayFromTheFirstFrame();
  DoomTheGame(100000);
  HoldKeys({kKeyUp});
  ASSERT_TRUE(StepFrame());
  ASSERT_EQ(screen, kEnding);
  EXPECT_EQ(Fake().musicPlaying, kEndingTune);
  EXPECT_EQ(endingScreen.endingStart, 0) << "set by the ending's own first frame";

  // Confirm does nothing on the ending; pause would.
  HoldKeys({kKeyZ});
  RunWholeEnding();
  const std::vector<FakeCall> images = FakeCallsOf(FakeOp::DrawImage);
  ASSERT_EQ(images.size(), 1u) << "the last frame shows only the background and the music line";
  EXPECT_EQ(images[0].handle, assets.images.bg00);
  EXPECT_EQ(images[0].transparent, 0);

  ReleaseAllKeys();
  ASSERT_TRUE(StepFrame());
  // The title comes back with its main menu, not the prompt, because the menu was already opened
  // on the way into play.
  EXPECT_NE(FindText("MAIN GAME"), nullptr);
  EXPECT_EQ(Fake().musicPlaying, kTitleTune);
}

TEST(Ending, KeepsItsLengthAcrossTheWrapOfTheFrameCount) {
  // The wrap falls at a different point each time. The first start passes INT32_MAX after 1000
  // frames, the second only on the closing frame, and the third right after its first frame. The
  // last begins on the lowest value itself.
  for (int32_t firstFrame : {INT32_MAX - 999, INT32_MAX - 1899, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(firstFrame);
    ASSERT_EQ(StartFreshGame(), 0);
    screen = kEnding;
    // One before the wanted first frame, since StepFrame counts up first. For INT32_MIN this is
    // INT32_MAX, which the unsigned subtraction reaches without overflow.
    frameCount = static_cast<int32_t>(static_cast<uint32_t>(firstFrame) - 1u);
    RunWholeEnding();
  }
}

TEST(Ending, PauseCutsItShortOnAnyPageAndTheNextStartsOver) {
  // Covers both sides of the first page change, frames inside later pages, the last frame before
  // the natural end, and 0, where the ending begins and is cut short on one frame.
  for (uint32_t t : {0u, 599u, 600u, 1000u, 1300u, 1899u}) {
    SCOPED_TRACE(t);
    ASSERT_EQ(StartFreshGame(), 0);
    screen = kEnding;
    // These frames have elapsed times 0 to t - 1, so the one with Enter held is t.
    for (uint32_t i = 0; i < t; ++i) {
      ASSERT_TRUE(StepFrame());
    }
    HoldKeys({kKeyEnter});
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(PageTexts(), kPage[PageAt(t)]) << "this frame's page is still drawn";
    EXPECT_EQ(screen, kTitle);
    EXPECT_EQ(endingScreen.endingStart, 0);
    EXPECT_EQ(MusicCalls(), std::vector<std::string>{kTitleTune});

    ReleaseAllKeys();
    // Entered again without a fresh game, so a start left over from the first run would show. It
    // must be taken anew, and the first page must be back.
    screen = kEnding;
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(endingScreen.endingStart, frameCount);
    EXPECT_EQ(PageTexts(), kPage[0]);
  }
}
