/*
 * Checks the HUD's text rows, chain colour, and hold and next previews by drawing them against the
 * fake platform and reading back the calls it logged. Every test starts from FreshHud, sets the
 * game state it needs, draws, then compares whole lists, so order counts as much as content. The
 * fake's call log and the decoration random state are shared: a test that draws more than once
 * clears the log before each later draw, and rolls are scripted ahead of the draw that takes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "render/hud.h"
#include "state/assets.h"
#include "state/settings.h"
#include "tests/harness.h"
#include "tests/render_test_util.h"

namespace {

constexpr int32_t kMediumFont = 11;

// The three fonts get different handles so that Texts can tell when a row is drawn in the wrong
// one. Frame 1 is odd and no multiple of 16, so neither the chain colour nor the cube colours roll
// unless a test moves the frame.
void FreshHud() {
  ResetGame();
  assets.fonts.smallFont = 10;
  assets.fonts.mediumFont = kMediumFont;
  assets.fonts.largeFont = 12;
  frameCount = 1;
}

struct TextDraw {
  std::string text;
  int32_t x, y;
  Rgb colour;
  bool operator==(const TextDraw&) const = default;
};

// Keeps the draw order, which is how callers tell the offset shadow copy from the copy drawn over
// it.
std::vector<TextDraw> Texts() {
  std::vector<TextDraw> out;
  for (const FakeCall& call : FakeCallsOf(FakeOp::DrawText)) {
    EXPECT_EQ(call.handle, kMediumFont) << call.text;
    EXPECT_EQ(call.edgeColour, 0u) << call.text;
    EXPECT_EQ(call.vertical, 0) << call.text << " runs left to right";
    out.push_back({call.text, call.x, call.y, RgbOf(call.colour)});
  }
  return out;
}

// Each row shows its own record, in both copies. Where the rows go and their
// colours are in the picture table (screens_pictures_test.cpp).
TEST(DrawHud, EachRowShowsItsValue) {
  FreshHud();
  game.score = 1234;
  run.best = 56789;
  game.lines = 12;
  game.level = 7;
  const DecorationRandom before = decorationRandom;
  DrawHud();
  std::vector<std::string> texts;
  for (const TextDraw& draw : Texts()) {
    texts.push_back(draw.text);
  }
  const std::vector<std::string> expected = {
      "SCORE",  "SCORE",  " 1234",   " 1234",   "BEST",    "BEST",
      " 56789", " 56789", "LINE 12", "LINE 12", "LEVEL 7", "LEVEL 7",
  };
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(RollsSince(before), 0) << "no chain, no roll";
}

TEST(DrawHud, ChainColourRolledOnEvenFramesOnly) {
  FreshHud();
  game.chain = 2;
  struct Step {
    int32_t frame;
    std::vector<int32_t> rolls;
    // Each channel is its roll plus 64: rolls 0, 64, 10 give 64, 128, 74.
    Rgb top;
  };
  // Shown first on an odd frame: black until the next even frame, then each
  // even frame rolls and each odd frame keeps the last roll.
  const Step steps[] = {
      {101, {}, {0, 0, 0}},           {102, {0, 64, 10}, {64, 128, 74}},
      {103, {}, {64, 128, 74}},       {104, {64, 64, 64}, {128, 128, 128}},
      {106, {1, 2, 3}, {65, 66, 67}},
  };
  for (const Step& step : steps) {
    frameCount = step.frame;
    Fake().calls.clear();
    if (step.rolls.size() == 3) {
      ScriptDecoration({{64, step.rolls[0]}, {64, step.rolls[1]}, {64, step.rolls[2]}});
    }
    const DecorationRandom before = decorationRandom;
    DrawHud();
    const std::vector<TextDraw> texts = Texts();
    // Twelve texts for the six fixed rows, then the chain's two: the shadow at 12, the coloured
    // copy at 13.
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[12], (TextDraw{"CHAIN 2", 458, 418, {200, 200, 200}})) << step.frame;
    EXPECT_EQ(texts[13], (TextDraw{"CHAIN 2", 460, 420, step.top})) << step.frame;
    EXPECT_EQ(RollsSince(before), static_cast<int32_t>(step.rolls.size())) << step.frame;
  }

  // A later chain starts in the colour last rolled, even on an odd frame.
  game.chain = 0;
  // An even frame with no chain showing. Had it rolled, the colour expected on frame 109 would no
  // longer be the one from frame 106.
  frameCount = 108;
  Fake().calls.clear();
  DrawHud();
  EXPECT_EQ(Texts().size(), 12u);
  game.chain = 1;
  frameCount = 109;
  Fake().calls.clear();
  DrawHud();
  EXPECT_EQ(Texts().back(), (TextDraw{"CHAIN 1", 460, 420, {65, 66, 67}}));
}

// Cells are indexed column first, then row, with rows counted downwards: three cells along row 2
// and one above the middle in row 1.
PieceGrid Tee() {
  PieceGrid grid{};
  grid.cells[2][1] = grid.cells[1][2] = grid.cells[2][2] = grid.cells[3][2] = 7;
  return grid;
}

TEST(Previews, HoldLabelAndCubesBottomRowFirstInEachGroup) {
  FreshHud();
  DrawHoldPreview(60.0f, 420.0f, 80.0f);
  EXPECT_TRUE(FakeCallsOf(FakeOp::DrawTriangle).empty()) << "an empty slot shows its label only";
  const std::vector<TextDraw> label = {{"HOLD", 98, 18, {100, 100, 100}},
                                       {"HOLD", 100, 20, {180, 180, 180}}};
  EXPECT_EQ(Texts(), label);

  Fake().calls.clear();
  game.holdGrid = Tee();
  DrawHoldPreview(60.0f, 420.0f, 80.0f);
  const Rgb tee{240, 100, 240};
  // A cell lies at x = 60 + 24 * column and y = 420 - 24 * row, so column 1, row 2 gives 84, 372.
  // Row 2 is the lower one and comes first.
  const std::vector<FrontFace> expected = {
      {84, 372, tee}, {108, 372, tee}, {132, 372, tee}, {108, 396, tee}};
  EXPECT_EQ(FrontFaces(Fake().calls, 80.0f), expected);
  const std::vector<Piece3> groups = ClassifyDraws(Fake().calls, 80.0f);
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
  // Per cube: 4 side triangles, 4 triangles and 4 edges for top and bottom, 2 triangles and 4
  // edges for the front.
  EXPECT_EQ(groups.size(), 4u * (4 + 8 + 6));
}

TEST(Previews, NextEntriesStackDownwardsEachDrawnWhole) {
  FreshHud();
  for (int32_t q = 0; q < 3; ++q) {
    // A different kind in each entry, so that entries drawn in the wrong order show up as wrong
    // colours.
    game.nextQueue[q].cells[2][2] = q + 1;
    game.nextQueue[q].cells[2][1] = q + 1;
  }
  DrawNextPreviews(460.0f, 430.0f, 80.0f);
  const std::vector<TextDraw> label = {{"NEXT", 473, 18, {100, 100, 100}},
                                       {"NEXT", 475, 20, {180, 180, 180}}};
  EXPECT_EQ(Texts(), label);
  const Rgb cyan{100, 240, 240}, yellow{240, 240, 100}, green{100, 240, 100};
  const std::vector<FrontFace> expected = {
      {508, 382, cyan},   {508, 406, cyan},    // entry 0: y 334..454
      {508, 262, yellow}, {508, 286, yellow},  // entry 1: 120 lower
      {508, 142, green},  {508, 166, green},   // entry 2
  };
  EXPECT_EQ(FrontFaces(Fake().calls, 80.0f), expected);
  // All three groups of an entry come before the next entry's sides.
  const std::vector<Piece3> groups = ClassifyDraws(Fake().calls, 80.0f);
  ASSERT_EQ(groups.size(), 3u * 2 * (4 + 8 + 6));
  for (size_t entry = 0; entry < 3; ++entry) {
    // Two cubes of 18 draws make 36 per entry.
    const auto begin = groups.begin() + entry * 36;
    EXPECT_TRUE(std::is_sorted(begin, begin + 36)) << entry;
    EXPECT_EQ(*begin, Piece3::Side) << entry;
    EXPECT_EQ(*(begin + 35), Piece3::Front) << entry;
  }
}

}  // namespace
