// The game states that the benchmarks time and the steady-state test replays.
// Each Arrange* puts the run's globals in a known state so that the next
// RunFramePass runs as frame `frame` of that screen. None of them presses a
// key: a key could play a waiting sound, and the frame would then stall until
// the sound ends.
#pragma once

#include <cstdint>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/scene.h"
#include "screens/ending.h"
#include "screens/play.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/settings.h"

// A multiple of 16 (every cube rolls its colour on such a frame) and of 2 (the
// chain's colour is rolled), but not of 30, the gravity period at level 5, so
// gravity does not try to move the piece on this frame.
constexpr int32_t kWorstPlayFrame = 16 * 1001;

// The heaviest play frame there is. Rows 1 to 19 of the well are full, in all
// seven kinds, but for cell (5, 1); an upside-down tee at the top has its stem
// in that hole, so it cannot fall and its ghost lies under it. With the grid
// on, a filled hold, three previews, a chain in the HUD and the follow
// camera's icon, everything the play screen can draw is drawn at once.
// Re-arrange before every frame: left to run, the piece would lock.
inline void ArrangeWorstPlay(int32_t frame = kWorstPlayFrame) {
  const int32_t best = run.best;
  game = GameRecord{};
  current = PieceRecord{};
  for (int32_t c = 0; c < kBoardColumns; ++c) {
    for (int32_t r = 1; r < kBoardRows; ++r) {
      game.board[c][r] = (c + r) % 7 + 1;
    }
  }
  game.board[5][1] = 0;
  // Grid cells (1,1) (2,1) (3,1) and the centre (2,2): board cells (4..6, 0)
  // and (5, 1).
  current.piece.cells[1][1] = 7;
  current.piece.cells[2][1] = 7;
  current.piece.cells[3][1] = 7;
  current.piece.cells[2][2] = 7;
  current.pieceCol = 3;
  current.pieceRow = -1;
  current.ghost = current.piece;
  current.ghostCol = current.pieceCol;
  current.ghostRow = current.pieceRow;
  game.holdGrid = SpawnShape(1);
  game.nextQueue[0] = SpawnShape(5);
  game.nextQueue[1] = SpawnShape(6);
  game.nextQueue[2] = SpawnShape(2);
  current.holdUsed = 1;
  game.score = 1234567;
  run.best = best > 7654321 ? best : 7654321;
  game.lines = 187;
  game.chain = 4;
  current.lockTimer = 0;
  game.level = 5;
  settings.gridVisible = 1;
  settings.cameraFollow = 1;
  playScreen.cameraPos = kCameraHome;
  screen = kPlay;
  frameCount = frame - 1;
}

// The title as it first shows: the name's colour rolled (an even frame) and
// the press-Z prompt visible (frame % 24 below 16).
constexpr int32_t kTitleFrame = 24 * 500;

inline void ArrangeTitle(int32_t frame = kTitleFrame) {
  titleScreen.titlePhase = kPressZ;
  titleScreen.titleCursor = 0;
  screen = kTitle;
  frameCount = frame - 1;
}

// The setup screen as reached from the title: an empty well with its grid,
// the HUD and the six-item menu, seen through the default view.
inline void ArrangeSetup(int32_t frame = 1000) {
  ResetGameRecord();
  settings.gridVisible = 1;
  settings.cameraFollow = 0;
  settings.musicChoice = 1;
  setupScreen.setupCursor = 0;
  SelectBackBuffer(-2);
  screen = kSetup;
  frameCount = frame - 1;
}

// The ending's third page: two lines of Japanese and the tune's name.
inline void ArrangeEnding(int32_t frame = 5000) {
  screen = kEnding;
  frameCount = frame - 1;
  endingScreen.endingStart = frame - 1000;
}
