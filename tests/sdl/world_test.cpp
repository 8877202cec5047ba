// The 3D view: where world points land on screen, and clipping.
#include <chrono>

#include "tests/sdl/sdl_support.h"

namespace {

class WorldView : public SdlPlatformTest {
 protected:
  void SetUp() override {
    SelectBackBuffer(-2);
    ClearBackBuffer(nullptr);
  }
};

struct Extremes {
  int topY = -1, topLeftX = 0, topRightX = 0;
  int bottomY = -1, bottomLeftX = 0;
};

// The top row of lit pixels with its two ends, and the bottom row's left end.
Extremes Measure(const Frame& frame) {
  Extremes e;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (frame.At(x, y) == 0) {
        continue;
      }
      if (e.topY < 0 || e.topY == y) {
        if (e.topY < 0) {
          e.topY = y;
          e.topLeftX = x;
        }
        e.topRightX = x;
      }
      if (e.bottomY != y) {
        e.bottomY = y;
        e.bottomLeftX = x;
      }
    }
  }
  return e;
}

struct Corners {
  const char* name;
  bool wellCamera;  // the play camera, else the default view
  bool lines;       // the two edges as lines, else the quad they span
  int topY, topLeftX, topRightX, bottomY, bottomLeftX;
};

// The front corners of the well, top-left (200, 454, 80), top-right
// (440, 454, 80) and bottom-left (200, -26, 80), through both views.
TEST_F(WorldView, WellCornersLandOnTheirPixels) {
  const Corners cases[] = {
      {"play camera, triangle", true, false, 44, 215, 425, 434, 228},
      {"play camera, lines", true, true, 44, 215, 425, 434, 228},
      {"default view, triangle", false, false, 60, 219, 421, 463, 219},
      {"default view, lines", false, true, 60, 219, 421, 463, 219},
  };
  const Point3 topLeft{200, 454, 80};
  const Point3 topRight{440, 454, 80};
  const Point3 bottomLeft{200, -26, 80};
  for (const Corners& c : cases) {
    SCOPED_TRACE(c.name);
    SelectBackBuffer(-2);
    ClearBackBuffer(nullptr);
    if (c.wellCamera) {
      SetCameraLookAt({320, 300, -420}, {320, 240, 1});
    }
    const Colour white = MakeColour(255, 255, 255);
    if (c.lines) {
      DrawLineInWorld(topLeft, topRight, white);
      DrawLineInWorld(topLeft, bottomLeft, white);
    } else {
      // The well's panel: two triangles, so no corner is a thin tip.
      DrawTriangleInWorld(topLeft, topRight, bottomLeft, white, 1);
      DrawTriangleInWorld({440, -26, 80}, topRight, bottomLeft, white, 1);
    }
    const Extremes e = Measure(ReadFrame());
    EXPECT_NEAR(e.topY, c.topY, 2);
    EXPECT_NEAR(e.topLeftX, c.topLeftX, 2);
    EXPECT_NEAR(e.topRightX, c.topRightX, 2);
    EXPECT_NEAR(e.bottomY, c.bottomY, 2);
    EXPECT_NEAR(e.bottomLeftX, c.bottomLeftX, 2);
  }
}

TEST_F(WorldView, TrianglesAreOpaqueInTheirColour) {
  DrawTriangleInWorld({100, 100, 0}, {300, 100, 0}, {100, 300, 0}, MakeColour(10, 200, 30), 1);
  // Later drawing covers earlier drawing: no depth test.
  DrawTriangleInWorld({100, 100, 50}, {300, 100, 50}, {100, 300, 50}, MakeColour(200, 20, 90), 1);
  const uint32_t inside = ProbeReadPixel(140, kScreenHeight - 140);
  EXPECT_NEAR(Red(inside), 200, 2);
  EXPECT_NEAR(Green(inside), 20, 2);
  EXPECT_NEAR(Blue(inside), 90, 2);
  EXPECT_EQ(ProbeReadPixel(290, kScreenHeight - 290), 0u);
}

// Geometry reaching behind the camera is cut at the near plane; projected
// without clipping, its far end would flip into the top half of the screen.
TEST_F(WorldView, GeometryBehindTheCameraIsClippedNotFlipped) {
  const Colour white = MakeColour(255, 255, 255);
  DrawLineInWorld({320, 100, 0}, {320, 100, -1000}, white);
  // A floor running under and behind the camera.
  DrawTriangleInWorld({400, 100, 0}, {600, 100, 0}, {500, 100, -1000}, white, 1);
  const Frame frame = ReadFrame();
  EXPECT_NE(frame.At(320, 382), 0u);
  EXPECT_NE(frame.At(320, 470), 0u);
  EXPECT_NE(frame.At(500, 470), 0u);
  for (int y = 0; y < 375; ++y) {
    ASSERT_EQ(frame.At(320, y), 0u) << "line flipped to row " << y;
    ASSERT_EQ(frame.At(500, y), 0u) << "floor flipped to row " << y;
  }
}

TEST_F(WorldView, HugeLinesAreCutToTheScreenQuickly) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) {
    DrawTriangleInWorld({-1e7f, 0, 0}, {1e7f, 0, 0}, {0, 1e7f, 0}, MakeColour(0, 0, 255), 1);
    DrawLineInWorld({-1e7f, 240, 0}, {1e7f, 240, 0}, MakeColour(0, 255, 0));
  }
  const Frame frame = ReadFrame();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(ms, 1000.0);
  EXPECT_EQ(frame.At(0, 240) >> 8 & 0xFF, 255u);
  EXPECT_EQ(frame.At(639, 240) >> 8 & 0xFF, 255u);
  EXPECT_EQ(frame.At(320, 10) & 0xFF, 255u);
}

TEST_F(WorldView, SelectingTheBackBufferRestoresTheDefaultView) {
  SetCameraLookAt({0, 0, -100}, {50, 50, 0});
  SelectBackBuffer(-2);
  DrawLineInWorld({90, 200, 0}, {110, 200, 0}, MakeColour(255, 255, 255));
  const Frame frame = ReadFrame();
  EXPECT_NE(frame.At(100, 280), 0u);
  EXPECT_EQ(frame.At(100, 279), 0u);
  EXPECT_EQ(frame.At(100, 281), 0u);
}

}  // namespace
