#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "game/locking.h"
#include "game/movement.h"
#include "game/playfield.h"
#include "screens/play.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/rules_fixture.h"

namespace {

using SoundPlays = std::vector<SoundPlay>;

const PieceGrid kLowUprightBar = GridOf(1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}});

// The bottom `rows` rows full but for column 0, and a bar standing upright in
// column 0 on the floor: locking it fills exactly those rows.
void PrepareClear(int32_t rows) {
  for (int32_t row = kBoardRows - rows; row < kBoardRows; ++row) {
    for (int32_t col = 1; col < kBoardColumns; ++col) {
      game.board[col][row] = 3;
    }
  }
  SetPiece(kLowUprightBar, -2, 15);
}

struct Counters {
  int32_t score;
  int32_t level;
  int32_t chain;
  int32_t lines;
};

void SetCounters(const Counters& counters) {
  game.score = counters.score;
  game.level = counters.level;
  game.chain = counters.chain;
  game.lines = counters.lines;
}

}  // namespace

// A lock of the bar that fills `rows` rows: score, best, level, chain and
// lines from the counters before it, the sounds it makes and what is left.
TEST_F(RulesTest, ALockScoresAndCountsWithTheChainAndLevelFromBeforeIt) {
  constexpr int32_t kMax = INT32_MAX;
  struct Case {
    const char* name;
    Counters before;
    int32_t rows;
    Counters after;
  };
  const Case cases[] = {
      {"one row", {1000, 1, 0, 0}, 1, {1040, 1, 0, 1}},
      {"two rows", {1000, 1, 0, 0}, 2, {1120, 1, 0, 2}},
      {"three rows", {1000, 1, 0, 0}, 3, {1400, 1, 0, 3}},
      {"four rows start a chain", {1000, 1, 0, 0}, 4, {2200, 1, 1, 4}},
      {"four rows at level 3 with a chain of 2", {1000, 3, 2, 20}, 4, {7000, 3, 3, 24}},
      {"fewer than four end the chain after its bonus", {1000, 1, 1, 0}, 1, {1440, 1, 0, 1}},
      {"no clear neither scores nor breaks the chain", {1000, 1, 2, 5}, 0, {1000, 1, 2, 5}},
      // The level is lines / 10 + 1 but never below the start level; the
      // points are scored at the level from before the lock.
      {"the tenth line raises the level", {0, 1, 0, 9}, 1, {40, 2, 0, 10}},
      {"the ninth does not", {0, 1, 0, 8}, 1, {40, 1, 0, 9}},
      {"a high start level stays", {0, 5, 0, 9}, 1, {200, 5, 0, 10}},
      {"until the lines pass it", {0, 5, 0, 48}, 1, {200, 5, 0, 49}},
      {"the fiftieth line makes level 6", {0, 5, 0, 49}, 1, {200, 6, 0, 50}},
      {"four rows past it", {0, 5, 0, 47}, 4, {6000, 6, 1, 51}},
      // The counters stop at the largest 32-bit value instead of overflowing.
      {"score", {kMax - 10, 1, 0, 0}, 1, {kMax, 1, 0, 1}},
      {"level times points", {0, kMax, 0, 0}, 4, {kMax, kMax, 1, 4}},
      {"chain bonus and chain", {0, 1, kMax, 0}, 4, {kMax, 1, kMax, 4}},
      {"lines and the level they earn", {0, 1, 0, kMax - 2}, 4, {1200, kMax / 10 + 1, 1, kMax}},
  };
  for (const Case& c : cases) {
    RulesTest::SetUp();
    SetCounters(c.before);
    run.best = c.before.score;
    PrepareClear(c.rows);
    LockActivePiece();
    EXPECT_EQ(game.score, c.after.score) << c.name;
    EXPECT_EQ(run.best, c.after.score) << c.name;
    EXPECT_EQ(game.level, c.after.level) << c.name;
    EXPECT_EQ(game.chain, c.after.chain) << c.name;
    EXPECT_EQ(game.lines, c.after.lines) << c.name;

    // Both sounds hold the game still (waiting play) until they end.
    SoundPlays expected = {{assets.sounds.bachi, 0}};
    if (c.rows > 0) {
      expected.push_back({assets.sounds.chu1, 0});
    }
    EXPECT_EQ(SoundsPlayed(), expected) << c.name;
    for (const FakeCall& call : FakeCallsOf(FakeOp::PlaySoundEffect)) {
      EXPECT_EQ(call.fromStart, 1) << c.name;
    }
    // What the bar left above the cleared rows dropped onto the floor.
    for (int32_t row = 0; row < kBoardRows; ++row) {
      EXPECT_EQ(BoardRow(row), row >= 16 + c.rows ? "1........." : "..........")
          << c.name << " row " << row;
    }
  }
}

TEST_F(RulesTest, ASecondFourRowClearInARowScoresTheChainBonus) {
  for (int32_t scoreAfter : {1200, 2800}) {
    PrepareClear(4);
    current.pieceRow = -1;
    HardDropActivePiece();
    EXPECT_EQ(game.score, scoreAfter);
  }
  EXPECT_EQ(game.chain, 2);
  EXPECT_EQ(game.lines, 8);
  EXPECT_EQ(game.level, 1);
}

TEST_F(RulesTest, ClearingTwoFullRowsDropsThePartialRowBetweenThem) {
  LayOutBoardRows({
      "..1.......",
      "1111111111",
      "2.2.2.2.2.",
      "3333333333",
  });
  EXPECT_EQ(ClearFullRows(), 2);
  EXPECT_EQ(BoardRow(19), "2.2.2.2.2.");
  EXPECT_EQ(BoardRow(18), "..1.......");
  for (int32_t row = 0; row < 18; ++row) {
    EXPECT_EQ(BoardRow(row), "..........") << "row " << row;
  }
}

TEST_F(RulesTest, ClearsAFullRowWhereverItLiesInTheStack) {
  // Twenty rows tall: a single cell at the floor under a full row, and a cell
  // in the top row that must not stay behind when everything moves down.
  std::vector<const char*> rows(kBoardRows, "1.........");
  rows[18] = "2222222222";
  rows[19] = ".........3";
  LayOutBoardRows({});
  for (int32_t row = 0; row < kBoardRows; ++row) {
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      game.board[col][row] = rows[row][col] == '.' ? 0 : rows[row][col] - '0';
    }
  }
  EXPECT_EQ(ClearFullRows(), 1);
  EXPECT_EQ(BoardRow(0), "..........");
  EXPECT_EQ(BoardRow(18), "1.........");
  EXPECT_EQ(BoardRow(19), ".........3");

  // The top row full too, over a stack with no empty row.
  for (int32_t row = 0; row < kBoardRows; ++row) {
    for (int32_t col = 0; col < kBoardColumns; ++col) {
      game.board[col][row] = row == 0 || col == 0 ? 4 : 0;
    }
  }
  EXPECT_EQ(ClearFullRows(), 1);
  EXPECT_EQ(BoardRow(0), "..........");
  EXPECT_EQ(BoardRow(1), "4.........");
}

TEST_F(RulesTest, ALockWritesOnlyTheCellsInsideTheWell) {
  struct Case {
    const char* name;
    int32_t col;
    int32_t row;
    int32_t cellsWritten;
  };
  // The upright bar lies in grid column 2, rows 1..4.
  const Case cases[] = {
      {"above the well", 2, -3, 2},
      {"past the left wall", -3, 10, 0},
      {"past the right wall", 8, 10, 0},
      {"through the floor", 3, 17, 2},
  };
  for (const Case& c : cases) {
    RulesTest::SetUp();
    SetPiece(kLowUprightBar, c.col, c.row);
    LockActivePiece();
    int32_t written = 0;
    for (const auto& column : game.board) {
      for (int32_t cell : column) {
        written += cell != 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(written, c.cellsWritten) << c.name;
  }
}

TEST_F(RulesTest, ALockThatFillsCellFiveOneEndsTheGame) {
  // The last lock clears a row at level 7 (280 points) and the stack in
  // column 5 drops into cell (5, 1): the end is judged on the final score.
  struct Case {
    int32_t score;
    int32_t best;
    Screen next;
    const char* tune;
    int32_t bestAfter;
  };
  const Case cases[] = {
      {99719, 99719, kGameOver, "Data/Sound/orc02.mid", 99999},
      {99720, 99720, kEnding, "Data/Sound/A'.mid", 100000},
      {5000, 200000, kGameOver, "Data/Sound/orc02.mid", 200000},
  };
  for (const Case& c : cases) {
    RulesTest::SetUp();
    screen = kPlay;
    SetCounters({c.score, 7, 0, 42});
    run.best = c.best;
    for (int32_t row = 0; row < kBoardRows - 1; ++row) {
      game.board[5][row] = 2;
    }
    PrepareClear(1);
    ASSERT_EQ(game.board[5][1], 2);
    game.holdGrid = SpawnShape(4);
    game.nextQueue[0] = SpawnShape(6);
    LockActivePiece();

    EXPECT_EQ(screen, c.next) << c.score;
    EXPECT_EQ(
        SoundsPlayed(),
        (SoundPlays{{assets.sounds.bachi, 0}, {assets.sounds.chu1, 0}, {assets.sounds.start, 1}}))
        << c.score;
    const std::vector<FakeCall> music = FakeCallsOf(FakeOp::PlayMusicFile);
    ASSERT_EQ(music.size(), 1u) << c.score;
    EXPECT_EQ(music[0].text, c.tune) << c.score;
    EXPECT_EQ(Fake().calls.back().op, FakeOp::PlayMusicFile) << "the tune starts after the sound";

    EXPECT_EQ(run.best, c.bestAfter) << c.score;
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.lines, 0);
    EXPECT_EQ(game.chain, 0);
    for (int32_t row = 0; row < kBoardRows; ++row) {
      EXPECT_EQ(BoardRow(row), "..........") << "row " << row;
    }
    EXPECT_TRUE(Occupied(current.piece).empty());
    EXPECT_TRUE(Occupied(game.holdGrid).empty());
    for (const PieceGrid& grid : game.nextQueue) {
      EXPECT_TRUE(Occupied(grid).empty());
    }
  }
}

TEST_F(RulesTest, ALockThatLeavesCellFiveOneEmptyPlaysOnOverOtherTopCells) {
  screen = kPlay;
  game.score = 300;
  for (int32_t row = 0; row < kBoardRows; ++row) {
    game.board[3][row] = 5;
    game.board[4][row] = 5;
  }
  game.nextQueue[0] = SpawnShape(7);  // will cover (4,0) (3,1) (4,1) (5,1)
  SetPiece(SpawnShape(2), 5, 17);     // the square on the floor at columns 7-8
  LockActivePiece();

  EXPECT_EQ(screen, kPlay);
  EXPECT_EQ(game.score, 300);
  EXPECT_EQ(SoundsPlayed(), (SoundPlays{{assets.sounds.bachi, 0}}));
  EXPECT_EQ(CountCalls(FakeOp::PlayMusicFile), 0);
  EXPECT_EQ(BoardRow(0), "...55.....");
  EXPECT_EQ(BoardRow(1), "...55.....");
  EXPECT_EQ(BoardRow(19), "...55..22.");
  EXPECT_TRUE(SameGrid(current.piece, SpawnShape(7)));
  EXPECT_EQ(current.pieceCol, 2);
  EXPECT_EQ(current.pieceRow, -1);
}
