#include "render/hud.h"

#include "game/playfield.h"
#include "platform/platform.h"
#include "render/blocks.h"
#include "render/decoration.h"
#include "state/assets.h"
#include "state/frame.h"

HudColours hudColours = kInitialHudColours;

namespace {

// Texts are drawn twice: a fringe copy up and left by 2 pixels, then the text
// in place over it.
constexpr int32_t kFringeOffset = 2;

struct Rgb {
  int32_t r, g, b;
};

Colour ColourOf(Rgb c) { return MakeColour(c.r, c.g, c.b); }

// The formats stay literals so that the compiler checks them.
void DrawFringedTitle(int32_t x, int32_t y, Rgb fringe, Rgb top, const char* title) {
  const int32_t font = assets.fonts.mediumFont;
  DrawFormatWithFont(x - kFringeOffset, y - kFringeOffset, ColourOf(fringe), font, "%s", title);
  DrawFormatWithFont(x, y, ColourOf(top), font, "%s", title);
}

// `prefix` and then the value, as one text.
void DrawFringedValue(int32_t x, int32_t y, Rgb fringe, Rgb top, const char* prefix,
                      int32_t value) {
  const int32_t font = assets.fonts.mediumFont;
  DrawFormatWithFont(x - kFringeOffset, y - kFringeOffset, ColourOf(fringe), font, "%s%d", prefix,
                     value);
  DrawFormatWithFont(x, y, ColourOf(top), font, "%s%d", prefix, value);
}

void DrawLabel(int32_t x, int32_t y, const char* text) {
  const int32_t font = assets.fonts.mediumFont;
  DrawTextWithFont(x - kFringeOffset, y - kFringeOffset, text, MakeColour(100, 100, 100), font, 0,
                   0);
  DrawTextWithFont(x, y, text, MakeColour(180, 180, 180), font, 0, 0);
}

// One grid in the three face groups. Row 0 lies highest, as in the well; each
// group visits the rows from the bottom up.
void DrawGridCubes(const PieceGrid& grid, float X, float Y, float Z) {
  for (FaceGroup pass : kFaceGroups) {
    for (int32_t r = kGridSize - 1; r >= 0; --r) {
      for (int32_t c = 0; c < kGridSize; ++c) {
        const int32_t v = grid.cells[c][r];
        if (v != 0) {
          pass(v, X + kCellSize * c, Y - kCellSize * r, Z);
        }
      }
    }
  }
}

}  // namespace

void DrawHud() {
  DrawFringedTitle(40, 180, {200, 150, 250}, {100, 50, 150}, "SCORE");
  DrawFringedValue(40, 210, {200, 150, 250}, {100, 50, 150}, " ", game.score);
  DrawFringedTitle(40, 260, {200, 200, 250}, {100, 100, 150}, "BEST");
  DrawFringedValue(40, 290, {200, 200, 250}, {100, 100, 150}, " ", run.best);
  DrawFringedValue(40, 350, {250, 200, 200}, {150, 100, 100}, "LINE ", game.lines);
  DrawFringedValue(40, 400, {250, 150, 200}, {150, 50, 100}, "LEVEL ", game.level);

  if (game.chain == 0) {
    return;
  }
  if (frameCount % 2 == 0) {
    // One component at a time so that the draws are taken in a fixed order.
    const int32_t red = 64 + DecorationUpTo(64);
    const int32_t green = 64 + DecorationUpTo(64);
    const int32_t blue = 64 + DecorationUpTo(64);
    hudColours.chainColour = MakeColour(red, green, blue);
  }
  const int32_t font = assets.fonts.mediumFont;
  DrawFormatWithFont(458, 418, MakeColour(200, 200, 200), font, "CHAIN %d", game.chain);
  DrawFormatWithFont(460, 420, hudColours.chainColour, font, "CHAIN %d", game.chain);
}

void DrawHoldPreview(float X, float Y, float Z) {
  DrawLabel(100, 20, "HOLD");
  DrawGridCubes(game.holdGrid, X, Y, Z);
}

void DrawNextPreviews(float X, float Y, float Z) {
  DrawLabel(475, 20, "NEXT");
  // Each entry sits five cells below the one before it.
  constexpr float kEntryStep = kCellSize * kGridSize;
  for (int32_t q = 0; q < 3; ++q) {
    DrawGridCubes(game.nextQueue[q], X, Y - kEntryStep * q, Z);
  }
}
