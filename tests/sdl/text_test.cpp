// Text: placed by the top-left of its cell, glyphs over an aligned outline,
// rendered once and then drawn from the cache.
#include <algorithm>
#include <iterator>

#include "tests/sdl/sdl_support.h"

namespace {

class Text : public SdlPlatformTest {
 protected:
  void SetUp() override {
    SelectBackBuffer(-2);
    ClearBackBuffer(nullptr);
  }
};

struct Box {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

bool IsGlyph(uint32_t p) { return Red(p) > 200 && Green(p) < 60 && Blue(p) < 60; }
bool IsOutline(uint32_t p) { return Blue(p) > 200 && Red(p) < 60 && Green(p) < 60; }

TEST_F(Text, DrawsInItsCellInGlyphAndOutlineColours) {
  const int32_t font = CreateFontToHandle(nullptr, 24, -1, 3, -1, -1, 0, -1, -1);
  ASSERT_GE(font, 0);
  // Kanji fill most of their em square: their height shows the pixel size.
  // Two of the credits', which the cut face of the Windows build holds.
  ASSERT_EQ(
      DrawTextWithFont(100, 200, "企画MM", MakeColour(255, 0, 0), font, MakeColour(0, 0, 255), 0),
      0);
  const Frame frame = ReadFrame();
  Box glyphs;
  Box lit;
  int outlinePixels = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint32_t p = frame.At(x, y);
      if (p != 0) {
        lit.Add(x, y);
      }
      if (IsGlyph(p)) {
        glyphs.Add(x, y);
      }
      outlinePixels += IsOutline(p) ? 1 : 0;
    }
  }
  EXPECT_GT(outlinePixels, 50);
  // Four fixed-pitch cells of 12 and 24 px from (100, 200).
  EXPECT_GE(glyphs.left, 100);
  EXPECT_LE(glyphs.left, 104);
  EXPECT_GE(glyphs.top, 200);
  EXPECT_LE(glyphs.top, 205);
  EXPECT_GE(glyphs.right, 100 + 60);
  EXPECT_LE(glyphs.right, 100 + 72);
  const int height = glyphs.bottom - glyphs.top + 1;
  EXPECT_GE(height, 18);
  EXPECT_LE(height, 25);
  // The outline reaches a pixel or two (anti-aliased edges) past the solid
  // glyph pixels, on every side.
  EXPECT_GE(glyphs.left - lit.left, 1);
  EXPECT_LE(glyphs.left - lit.left, 2);
  EXPECT_GE(glyphs.top - lit.top, 1);
  EXPECT_LE(glyphs.top - lit.top, 2);
  EXPECT_GE(lit.right - glyphs.right, 1);
  EXPECT_LE(lit.right - glyphs.right, 2);
  EXPECT_GE(lit.bottom - glyphs.bottom, 1);
  EXPECT_LE(lit.bottom - glyphs.bottom, 2);
}

// A vertical bar: the outline must hug the stroke on both sides. A render
// off by a pixel shows the outline on one side only.
TEST_F(Text, OutlineIsCentredOnTheGlyphs) {
  const int32_t font = CreateFontToHandle(nullptr, 64, -1, 3, -1, -1, 0, -1, -1);
  ASSERT_GE(font, 0);
  DrawTextWithFont(300, 100, "|", MakeColour(255, 0, 0), font, MakeColour(0, 0, 255), 0);
  const Frame frame = ReadFrame();
  int rowsChecked = 0;
  for (int y = 120; y < 150; ++y) {
    int first = -1;
    int last = -1;
    for (int x = 280; x < 360; ++x) {
      if (IsGlyph(frame.At(x, y))) {
        first = first < 0 ? x : first;
        last = x;
      }
    }
    if (first < 0) {
      continue;
    }
    ++rowsChecked;
    // Anti-aliased edges blend glyph and outline, so compare the two sides
    // pixel by pixel rather than look for pure colours.
    EXPECT_GT(Blue(frame.At(first - 1, y)), 64) << y;
    EXPECT_GT(Blue(frame.At(last + 1, y)), 64) << y;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(Blue(frame.At(first - k, y)), Blue(frame.At(last + k, y)), 24) << y << " " << k;
      EXPECT_NEAR(Red(frame.At(first - k, y)), Red(frame.At(last + k, y)), 24) << y << " " << k;
    }
    EXPECT_EQ(frame.At(first - 4, y), 0u) << y;
    EXPECT_EQ(frame.At(last + 4, y), 0u) << y;
  }
  EXPECT_GT(rowsChecked, 20);
}

TEST_F(Text, SteadyFramesCreateNoTexture) {
  const int32_t font = CreateFontToHandle(nullptr, 20, -1, 3, -1, -1, 0, -1, -1);
  ASSERT_GE(font, 0);
  // A text drawn in several colours keeps a texture for each of the last
  // few; from then on a flashing colour recolours one of them.
  for (int colour = 0; colour < 8; ++colour) {
    DrawFormatWithFont(10, 10, MakeColour(255, colour * 30, 0), font, "SCORE %d", 1234);
  }
  const int32_t textures = ProbeLiveTextureCount();
  const int64_t created = ProbeTexturesCreated();
  for (int frame = 0; frame < 5; ++frame) {
    ClearBackBuffer(nullptr);
    DrawFormatWithFont(10, 10, MakeColour(frame * 50, 255, 0), font, "SCORE %d", 1234);
    DrawFormatWithFont(10, 40, MakeColour(255, 255, 255), font, "SCORE %d", 1234);
    PresentFrame();
  }
  EXPECT_EQ(ProbeLiveTextureCount(), textures);
  EXPECT_EQ(ProbeTexturesCreated(), created);
  DrawFormatWithFont(10, 10, MakeColour(255, 255, 255), font, "SCORE %d", 1235);
  EXPECT_GT(ProbeLiveTextureCount(), textures);
}

// One text in more colours in a frame than it keeps textures for: a texture
// recoloured for a later draw must not change an earlier draw of the frame.
TEST_F(Text, EveryDrawOfAFrameKeepsItsOwnColour) {
  const int32_t font = CreateFontToHandle(nullptr, 24, -1, 3, -1, -1, 0, -1, -1);
  ASSERT_GE(font, 0);
  const Colour colours[] = {MakeColour(255, 0, 0),   MakeColour(0, 255, 0),
                            MakeColour(0, 0, 255),   MakeColour(255, 255, 0),
                            MakeColour(0, 255, 255), MakeColour(255, 0, 255),
                            MakeColour(255, 128, 0), MakeColour(128, 0, 255)};
  for (int round = 0; round < 2; ++round) {
    ClearBackBuffer(nullptr);
    for (size_t i = 0; i < std::size(colours); ++i) {
      DrawTextWithFont(20 + static_cast<int32_t>(i) * 70, 100, "MM", colours[i], font,
                       MakeColour(0, 0, 0), 0);
    }
    const Frame frame = ReadFrame();
    for (size_t i = 0; i < std::size(colours); ++i) {
      // Over black, with a black outline, every lit pixel is the face colour
      // scaled by its coverage: the brightest shows it.
      uint32_t brightest = 0;
      for (int y = 96; y < 130; ++y) {
        for (int x = 16 + static_cast<int>(i) * 70; x < 50 + static_cast<int>(i) * 70; ++x) {
          const uint32_t p = frame.At(x, y);
          if (Red(p) + Green(p) + Blue(p) > Red(brightest) + Green(brightest) + Blue(brightest)) {
            brightest = p;
          }
        }
      }
      const int top = std::max({Red(brightest), Green(brightest), Blue(brightest)});
      ASSERT_GE(top, 150) << "draw " << i << " of round " << round;
      const uint32_t want = colours[i];
      EXPECT_NEAR(Red(brightest), Red(want) * top / 255, 4) << "draw " << i << ", round " << round;
      EXPECT_NEAR(Green(brightest), Green(want) * top / 255, 4)
          << "draw " << i << ", round " << round;
      EXPECT_NEAR(Blue(brightest), Blue(want) * top / 255, 4)
          << "draw " << i << ", round " << round;
    }
    PresentFrame();
  }
}

TEST_F(Text, NothingToDrawAndBadHandles) {
  const int32_t font = CreateFontToHandle(nullptr, 20, -1, 3, -1, -1, 0, -1, -1);
  const int32_t textures = ProbeLiveTextureCount();
  EXPECT_EQ(DrawTextWithFont(10, 10, "", MakeColour(255, 255, 255), font, 0, 0), 0);
  EXPECT_EQ(DrawTextWithFont(10, 10, nullptr, MakeColour(255, 255, 255), font, 0, 0), 0);
  EXPECT_EQ(DrawTextWithFont(10, 10, "X", MakeColour(255, 255, 255), -1, 0, 0), -1);
  EXPECT_EQ(DrawTextWithFont(10, 10, "X", MakeColour(255, 255, 255), 9999, 0, 0), -1);
  EXPECT_EQ(ProbeLiveTextureCount(), textures);
  const Frame frame = ReadFrame();
  for (uint32_t p : frame.pixels) {
    ASSERT_EQ(p, 0u);
  }
}

}  // namespace
