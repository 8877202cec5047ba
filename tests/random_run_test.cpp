// Long runs of random input through the whole program, checking after every
// frame that the game's records are still in a state the game can be in.
//
// The input is random but biased per screen so that games really start and
// end: mostly Z on the menus, moves and drops in play, Z held on the game-over
// screen. A pass that ends the loop (Escape, EXIT) starts the program afresh.
//
// SKORVEL_LONG=1 runs a million frames; otherwise a shorter run keeps the
// suite quick. SKORVEL_SEED picks another seed for the input.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "game/playfield.h"
#include "screens/controls.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/soak/random_player.h"

namespace {

constexpr Screen kScreens[] = {kTitle, kControls, kSetup, kPlay, kPause, kEnding, kGameOver};

bool EnvIs(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set != nullptr && std::strcmp(set, value) == 0;
}

// ---------------------------------------------------------------------------
// Invariants. Each returns "" when the records are sound, else what is wrong.

std::string CheckBoard() {
  for (int32_t c = 0; c < kBoardColumns; ++c) {
    for (int32_t r = 0; r < kBoardRows; ++r) {
      const int32_t cell = game.board[c][r];
      if (cell < 0 || cell > 7) {
        return "board cell (" + std::to_string(c) + ", " + std::to_string(r) + ") holds " +
               std::to_string(cell);
      }
    }
  }
  // Blocks only lock resting on the floor or on other blocks, and clearing a
  // row pulls everything above it down: the occupied rows are one band that
  // reaches up from the bottom row.
  bool emptySeen = false;
  for (int32_t r = kBoardRows - 1; r >= 0; --r) {
    bool occupied = false;
    for (int32_t c = 0; c < kBoardColumns; ++c) {
      occupied = occupied || game.board[c][r] != 0;
    }
    if (occupied && emptySeen) {
      return "row " + std::to_string(r) + " is occupied above an empty row";
    }
    emptySeen = emptySeen || !occupied;
  }
  return "";
}

std::string CheckPiece() {
  int32_t count = 0;
  int32_t kind = 0;
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      const int32_t cell = current.piece.cells[c][r];
      if (cell == 0) {
        continue;
      }
      if (cell < 1 || cell > 7 || (kind != 0 && cell != kind)) {
        return "piece mixes kinds or holds " + std::to_string(cell);
      }
      kind = cell;
      ++count;
    }
  }
  if (count == 0) {
    // Every game starts with a piece and ends by leaving play.
    return screen == kPlay || screen == kPause ? "no active piece during a game" : "";
  }
  if (count != 4) {
    return "piece has " + std::to_string(count) + " cells";
  }
  if (current.piece.cells[2][2] == 0) {
    return "piece misses its centre";
  }
  return "";
}

std::string CheckCounters() {
  const PlayRecords p = SavePlay();
  if (p.game.score < 0 || p.run.best < p.game.score || p.game.lines < 0 || p.game.chain < 0 ||
      game.level < 1) {
    return "score " + std::to_string(p.game.score) + " best " + std::to_string(p.run.best) +
           " lines " + std::to_string(p.game.lines) + " chain " + std::to_string(p.game.chain) +
           " level " + std::to_string(game.level);
  }
  return "";
}

std::string CheckScreensAndSettings() {
  bool known = false;
  for (Screen s : kScreens) {
    known = known || screen == s;
  }
  if (!known) {
    return "screen " + std::to_string(static_cast<int32_t>(screen));
  }
  auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  if (!within(titleScreen.titleCursor, 0, 2) || !within(controlsScreen.controlsCursor, 0, 2) ||
      !within(setupScreen.setupCursor, 0, 5) || !within(titleScreen.titlePhase, 0, 2)) {
    return "cursor out of range: title " + std::to_string(titleScreen.titleCursor) + " controls " +
           std::to_string(controlsScreen.controlsCursor) + " setup " +
           std::to_string(setupScreen.setupCursor) + " phase " +
           std::to_string(titleScreen.titlePhase);
  }
  if (!within(settings.windowed, 0, 1) || !within(settings.gridVisible, 0, 1) ||
      !within(settings.cameraFollow, 0, 1) || !within(settings.musicChoice, 0, 3)) {
    return "settings out of range: windowed " + std::to_string(settings.windowed) + " grid " +
           std::to_string(settings.gridVisible) + " camera " +
           std::to_string(settings.cameraFollow) + " music " + std::to_string(settings.musicChoice);
  }
  return "";
}

std::string CheckInvariants() {
  for (auto check : {CheckBoard, CheckPiece, CheckCounters, CheckScreensAndSettings}) {
    std::string problem = check();
    if (!problem.empty()) {
      return problem;
    }
  }
  return "";
}

// The end of a game and a press of pause on the same frame: the game must
// still end, or play would go on from the cleared, pieceless well.
TEST(RandomRun, PauseOnTheFrameAGameEndsLetsItEnd) {
  struct Case {
    int32_t score;
    Screen after;
  };
  for (const Case& c : {Case{0, kGameOver}, Case{100000, kEnding}}) {
    ASSERT_EQ(StartFreshGame(), 0);
    screen = kSetup;
    ASSERT_TRUE(TapKeys({kKeyZ}));
    ASSERT_EQ(screen, kPlay);
    game.board[5][1] = 1;  // the next lock ends the game
    game.score = run.best = c.score;
    HoldKeys({kKeyUp, kKeyEnter});
    ASSERT_TRUE(StepFrame());
    EXPECT_EQ(screen, c.after) << "score " << c.score;
    EXPECT_EQ(CheckPiece(), "");
  }
}

struct RunCounts {
  int64_t frames = 0;
  int32_t restarts = 0;
  int32_t games = 0;
  int32_t gameOvers = 0;
  int32_t endings = 0;
  int32_t forcedEndings = 0;
  int32_t windowToggles = 0;
  int64_t visits[8] = {};
};

void StartAgain() {
  ASSERT_EQ(StartFreshGame(), 0);
  Fake().recording = false;
}

TEST(RandomRun, AnyInputKeepsTheGameSound) {
  const bool longRun = EnvIs("SKORVEL_LONG", "1");
  const int64_t totalFrames = longRun ? 1000000 : 150000;
  const char* seedText = std::getenv("SKORVEL_SEED");
  const uint32_t seed =
      seedText != nullptr ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 20260101u;
  RandomPlayer player(seed, PlayerOptions{4000, true, 0.05});
  RunCounts counts;
  const auto started = std::chrono::steady_clock::now();

  StartAgain();
  counts.visits[screen] += 1;
  int32_t windowed = settings.windowed;

  while (counts.frames < totalFrames) {
    player.NextFrame(Fake().keys, &Fake().pad);
    const Screen before = screen;
    const int32_t gameBefore = counts.games;
    const bool going = StepFrame();
    counts.frames += 1;
    if (!going) {
      counts.restarts += 1;
      StartAgain();
      if (HasFatalFailure()) return;
      windowed = settings.windowed;
      counts.visits[screen] += 1;
      player.Forget();
      continue;
    }

    const std::string problem = CheckInvariants();
    if (!problem.empty()) {
      FAIL() << "frame " << counts.frames << " (seed " << seed << ", screen " << before << " -> "
             << screen << "): " << problem;
    }

    if (settings.windowed != windowed) {
      counts.windowToggles += 1;
      windowed = settings.windowed;
    }
    if (screen != before) {
      counts.visits[screen] += 1;
      if (before == kSetup && screen == kPlay) {
        counts.games += 1;
      } else if (before == kPlay && screen == kGameOver) {
        counts.gameOvers += 1;
      } else if (before == kPlay && screen == kEnding) {
        counts.endings += 1;
      }
    }
    // Scores of 100000 are out of reach of random play: lift two games there
    // so that the ending is played too.
    if (counts.games != gameBefore && (counts.games == 2 || counts.games == 40)) {
      game.score = 150000;
      run.best = run.best > game.score ? run.best : game.score;
      counts.forcedEndings += 1;
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "random run: %lld frames in %.1f s (seed %u), %d games, %d game overs, %d endings "
      "(%d forced), %d restarts, %d window toggles, %d pad unplugs\n",
      static_cast<long long>(counts.frames), seconds, seed, counts.games, counts.gameOvers,
      counts.endings, counts.forcedEndings, counts.restarts, counts.windowToggles, player.unplugs);
  std::printf("screen visits:");
  for (Screen s : kScreens) {
    std::printf(" %d:%lld", static_cast<int32_t>(s), static_cast<long long>(counts.visits[s]));
  }
  std::printf("\n");

  // The player must really have gone everywhere, or the run proved little.
  for (Screen s : kScreens) {
    EXPECT_GT(counts.visits[s], 0) << "screen " << s << " never visited";
  }
  EXPECT_GE(counts.games, totalFrames / 10000);
  EXPECT_GE(counts.gameOvers, totalFrames / 20000);
  EXPECT_GE(counts.endings, 1);
  EXPECT_GT(counts.restarts, 0);
  EXPECT_GT(counts.windowToggles, 0);
  EXPECT_GT(player.unplugs, 0);
}

}  // namespace
