// A game on the play screen, driven a frame at a time through the real loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"

// A started game at `level`: the first kind of `kinds` is the active piece at
// (2, -1) and the next three fill the queue. The frame after this one is
// `frameCount` + 1.
inline void StartPlay(int32_t level, std::initializer_list<int32_t> kinds = {7, 1, 2, 3},
                      int32_t frame = 0) {
  ASSERT_EQ(StartFreshGame(), 0);
  game.level = level;
  for (int32_t kind : kinds) {
    Fake().randomQueue.push_back(kind - 1);
  }
  for (int i = 0; i < 4; ++i) {
    SpawnPiece();
  }
  screen = kPlay;
  frameCount = frame;
}

inline int32_t FilledCells() {
  int32_t count = 0;
  for (const auto& column : game.board) {
    for (int32_t cell : column) {
      count += cell != 0 ? 1 : 0;
    }
  }
  return count;
}

// A tee resting on the floor: grid row 2 is board row 19.
inline void RestTeeOnFloor() {
  current.piece = SpawnShape(7);
  current.pieceCol = 2;
  current.pieceRow = 17;
}
