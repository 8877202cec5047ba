// Makes the recordings of tests/replays that no person plays by hand: the
// rules run frame by frame as the game runs them, with a player of our own
// choosing each frame's keys, and written by the game's own recorder.
//   tour.skr    the title's menus, a window switch, the controls screen, every
//               setup choice, then play with moves, turns, hold, soft drop,
//               pause, camera and grid, to GAME OVER and back to the title
//   ending.skr  a game from level 9 to 100000 points by a player that places
//               each piece where it leaves the flattest well, then to the end
//               of the ending's roll
//   usage: make_recordings OUT_DIR
//          make_recordings --hour FILE   an hour of such games one after the
//                                        other, for the verifier's benchmark

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/recording.h"
#include "game/movement.h"
#include "game/playfield.h"
#include "game/rotation.h"
#include "platform/platform.h"
#include "render/decoration.h"
#include "state/frame.h"

namespace {

FrameInput Keys(std::initializer_list<int32_t> codes) {
  FrameInput input{0, 0};
  for (int32_t code : codes) input.held |= HeldKeyBit(code);
  return input;
}

// A recording made as the game makes one, each frame's input from `next`,
// which returns false when the run is to end by Escape.
template <typename Next>
bool Record(const std::string& path, uint32_t seed, Next next) {
  if (!OpenRecording(path.c_str())) {
    std::fprintf(stderr, "make_recordings: cannot write %s\n", path.c_str());
    return false;
  }
  ResetRunState();
  SeedRandom(seed);
  SeedDecoration(seed);
  BeginRecording(seed);
  FrameInput input{};
  Screen was = screen;
  while (next(input)) {
    if (!UpdateFrame(input)) {
      EndRecording(RunEnd::kQuitItem);
      return true;
    }
    RecordFrame(input);
    if (screen != was) {
      std::fprintf(stderr, "%s: frame %d, screen %d -> %d, score %d, best %d\n", path.c_str(),
                   frameCount, was, screen, game.score, run.best);
      was = screen;
    }
    // A player that went wrong ends the run rather than filling the disk.
    if (frameCount > 300000) {
      std::fprintf(stderr, "make_recordings: %s ran too long\n", path.c_str());
      EndRecording(RunEnd::kEscape);
      return false;
    }
  }
  EndRecording(RunEnd::kEscape);
  return true;
}

// A list of steps: keys held for some frames, or frames waited until a
// screen shows.
struct Step {
  std::vector<int32_t> keys;
  int32_t frames;
};

struct Script {
  std::vector<Step> steps;
  size_t at = 0;
  int32_t left = -1;
};

// A press: one frame held, then released for three.
void Press(Script& s, std::initializer_list<int32_t> keys) {
  s.steps.push_back({keys, 1});
  s.steps.push_back({{}, 3});
}
void Hold(Script& s, std::initializer_list<int32_t> keys, int32_t frames) {
  s.steps.push_back({keys, frames});
  s.steps.push_back({{}, 3});
}
void Wait(Script& s, int32_t frames) { s.steps.push_back({{}, frames}); }

bool NextScripted(Script& s, FrameInput& input) {
  while (s.at < s.steps.size() && s.left == 0) {
    ++s.at;
    s.left = -1;
  }
  if (s.at >= s.steps.size()) return false;
  const Step& step = s.steps[s.at];
  if (s.left < 0) s.left = step.frames;
  --s.left;
  input = FrameInput{0, 0};
  for (int32_t code : step.keys) input.held |= Keys({code}).held;
  return true;
}

Script Tour() {
  Script s;
  Wait(s, 40);
  Press(s, {kKeyZ});  // the prompt
  Press(s, {kKeyDown});
  Press(s, {kKeyZ});    // OPTION
  Press(s, {kKeyZ});    // WINDOW MODE
  Press(s, {kKeyTab});  // and back by the key
  Press(s, {kKeyDown});
  Press(s, {kKeyZ});  // CONTROLL
  Press(s, {kKeyDown});
  Press(s, {kKeyZ});  // JOY PAD
  Wait(s, 20);
  Press(s, {kKeyX});  // back to the option menu
  Press(s, {kKeyUp});
  Press(s, {kKeyBackspace});  // back to the main menu
  Press(s, {kKeyZ});          // MAIN GAME
  Press(s, {kKeyDown});
  Press(s, {kKeyRight});
  Press(s, {kKeyRight});  // START LEVEL 3
  Press(s, {kKeyDown});
  Press(s, {kKeyRight});  // MUSIC B
  Press(s, {kKeyDown});
  Press(s, {kKeyZ});  // CAMERA ON
  Press(s, {kKeyDown});
  Press(s, {kKeyLeft});  // GRID OFF
  for (int i = 0; i < 4; ++i) Press(s, {kKeyUp});
  Press(s, {kKeyZ});  // GAME START
  Wait(s, 30);
  Press(s, {kKeyLeft});
  Press(s, {kKeyX});
  Press(s, {kKeyZ});
  Hold(s, {kKeyRight}, 40);  // past the repeat's start
  Press(s, {kKeySpace});     // hold
  Hold(s, {kKeyDown}, 25);   // soft drop, latched after its first step
  Press(s, {kKeyEnter});     // pause
  Wait(s, 30);
  Press(s, {kKeyEnter});
  Press(s, {kKeyLeftShift});  // camera off
  Press(s, {kKeyG});          // grid on
  Press(s, {kKeyTab});        // full screen
  Press(s, {kKeyUp});
  Press(s, {kKeySpace});  // the held piece back
  Hold(s, {kKeyLeft}, 35);
  Press(s, {kKeyLeftShift});  // camera on, then moves that carry it along
  Press(s, {kKeyRight});
  Press(s, {kKeyRight});
  Hold(s, {kKeyDown}, 3);
  Press(s, {kKeyUp});
  Press(s, {kKeyTab});
  // Drops until the well overflows.
  for (int i = 0; i < 40; ++i) {
    Press(s, {kKeyUp});
    Wait(s, 4);
  }
  Hold(s, {kKeyZ}, 3);  // GAME OVER takes the press's second frame
  Wait(s, 30);
  return s;
}

// ---------------------------------------------------------------------------
// The player of the ending's recording.

using Board = int32_t[kBoardColumns][kBoardRows];

// The board after locking the active piece where it stands, full rows
// cleared; the rows cleared, and the piece's own cells among them.
struct Landing {
  int32_t cleared;
  int32_t eroded;
  double height;  // of the piece's cells above the floor, on average
};

Landing LockedBoard(Board& board) {
  std::memcpy(board, game.board, sizeof(Board));
  bool mine[kBoardColumns][kBoardRows] = {};
  Landing landing{0, 0, 0.0};
  for (int32_t c = 0; c < kGridSize; ++c) {
    for (int32_t r = 0; r < kGridSize; ++r) {
      const int32_t y = current.pieceRow + r;
      if (current.piece.cells[c][r] == 0) continue;
      landing.height += (kBoardRows - y) / 4.0;
      if (y < 0) continue;
      board[current.pieceCol + c][y] = 1;
      mine[current.pieceCol + c][y] = true;
    }
  }
  int32_t to = kBoardRows - 1;
  for (int32_t from = kBoardRows - 1; from >= 0; --from) {
    bool full = true;
    int32_t own = 0;
    for (int32_t x = 0; x < kBoardColumns; ++x) {
      full = full && board[x][from] != 0;
      own += mine[x][from] ? 1 : 0;
    }
    if (full) {
      ++landing.cleared;
      landing.eroded += own;
      continue;
    }
    for (int32_t x = 0; x < kBoardColumns; ++x) board[x][to] = board[x][from];
    --to;
  }
  for (; to >= 0; --to) {
    for (int32_t x = 0; x < kBoardColumns; ++x) board[x][to] = 0;
  }
  return landing;
}

bool Filled(const Board& board, int32_t x, int32_t y) {
  // The walls and the floor count as filled.
  return x < 0 || x >= kBoardColumns || y >= kBoardRows || (y >= 0 && board[x][y] != 0);
}

// The well's worth to the player, by the usual six measures of a placement:
// where it landed, the rows it took with it, how ragged the rows and columns
// are, the holes and the wells it leaves.
double Worth(const Board& board, const Landing& landing) {
  int32_t rowChanges = 0;
  int32_t columnChanges = 0;
  int32_t holes = 0;
  int32_t wells = 0;
  for (int32_t y = 0; y < kBoardRows; ++y) {
    for (int32_t x = 0; x <= kBoardColumns; ++x) {
      rowChanges += Filled(board, x - 1, y) != Filled(board, x, y) ? 1 : 0;
    }
  }
  for (int32_t x = 0; x < kBoardColumns; ++x) {
    bool covered = false;
    int32_t depth = 0;
    for (int32_t y = 0; y <= kBoardRows; ++y) {
      const bool filled = Filled(board, x, y);
      if (y > 0) columnChanges += Filled(board, x, y - 1) != filled ? 1 : 0;
      if (y == kBoardRows) break;
      if (filled) {
        covered = true;
        depth = 0;
      } else {
        if (covered) ++holes;
        if (Filled(board, x - 1, y) && Filled(board, x + 1, y)) {
          wells += ++depth;
        } else {
          depth = 0;
        }
      }
    }
  }
  return -4.50 * landing.height + 3.42 * landing.cleared * landing.eroded - 3.22 * rowChanges -
         9.35 * columnChanges - 7.90 * holes - 3.39 * wells;
}

struct Plan {
  bool made = false;
  PieceGrid grid{};
  int32_t col = 0;
  int32_t tries = 0;
};

// Every turn and column the piece can reach from where it stands, each
// dropped to the floor on a copy: the best of them.
Plan MakePlan() {
  const PieceRecord saved = current;
  Plan best;
  double bestWorth = -1e9;
  for (int32_t turns = 0; turns < 4; ++turns) {
    current = saved;
    bool turned = true;
    for (int32_t t = 0; t < turns && turned; ++t) turned = RotatePiece(1);
    if (!turned) continue;
    const PieceRecord start = current;
    for (int32_t dir = -1; dir <= 1; dir += 2) {
      current = start;
      for (;;) {
        const PieceRecord here = current;
        while (MoveDown()) {
        }
        Board board;
        const Landing landing = LockedBoard(board);
        const double worth = Worth(board, landing);
        if (worth > bestWorth) {
          bestWorth = worth;
          best = Plan{true, here.piece, here.pieceCol, 0};
        }
        current = here;
        if (!(dir < 0 ? MoveLeft() : MoveRight())) break;
      }
    }
  }
  current = saved;
  return best;
}

struct Player {
  Plan plan;
  bool released = true;
  int32_t frames = 0;
};

FrameInput PlayFrame(Player& p) {
  if (!p.released) {
    p.released = true;
    return FrameInput{0, 0};
  }
  // Past the ending's score the game is ended on purpose: drop at once.
  if (game.score >= 100000) {
    p.released = false;
    return Keys({kKeyUp});
  }
  if (!p.plan.made) p.plan = MakePlan();
  p.released = false;
  const bool shaped = std::memcmp(&current.piece, &p.plan.grid, sizeof(PieceGrid)) == 0;
  if (!shaped && p.plan.tries++ < 8) return Keys({kKeyX});
  if (shaped && current.pieceCol < p.plan.col) return Keys({kKeyRight});
  if (shaped && current.pieceCol > p.plan.col) return Keys({kKeyLeft});
  p.plan.made = false;
  return Keys({kKeyUp});
}

bool NextForEnding(Script& setup, Player& player, int32_t& after, FrameInput& input) {
  if (NextScripted(setup, input)) return true;
  if (screen == kPlay) {
    input = PlayFrame(player);
    return true;
  }
  // The ending rolls to its end by itself; a few title frames after it.
  input = FrameInput{0, 0};
  if (screen == kTitle) return after++ < 30;
  return screen != kGameOver;
}

Script EndingSetup() {
  Script s;
  Wait(s, 10);
  Press(s, {kKeyZ});
  Press(s, {kKeyZ});  // MAIN GAME
  Press(s, {kKeyDown});
  Press(s, {kKeyLeft});  // START LEVEL 9
  Press(s, {kKeyUp});
  Press(s, {kKeyZ});  // GAME START
  return s;
}

// Games to the ending, one after the other, for an hour of frames.
bool RecordHour(const std::string& path) {
  Script setup = EndingSetup();
  Player player;
  int32_t after = 0;
  return Record(path, 3600u, [&](FrameInput& input) {
    if (frameCount >= 216000) return false;
    if (screen == kTitle && after > 0 && setup.at >= setup.steps.size()) {
      setup = EndingSetup();
      after = 0;
    }
    NextForEnding(setup, player, after, input);
    return true;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--hour") == 0) {
    return RecordHour(argv[2]) ? 0 : 1;
  }
  if (argc != 2) {
    std::fputs("usage: make_recordings OUT_DIR | --hour FILE\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  Script tour = Tour();
  if (!Record(dir + "/tour.skr", 20261217u,
              [&](FrameInput& input) { return NextScripted(tour, input); })) {
    return 1;
  }
  Script setup = EndingSetup();
  Player player;
  int32_t after = 0;
  if (!Record(dir + "/ending.skr", 1217u,
              [&](FrameInput& input) { return NextForEnding(setup, player, after, input); })) {
    return 1;
  }
  return 0;
}
