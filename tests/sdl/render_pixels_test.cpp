// The well drawn through the real SDL layer, headless: cubes show their face
// colours where the camera's projection puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"
#include "render/scene.h"
#include "state/settings.h"
#include "tests/sdl/sdl_support.h"

namespace {

class RenderPixels : public SdlPlatformTest {};

struct Pixel {
  int x, y;
};

// An independent model of the view: eye, target, world +y as up, 60 degrees
// of vertical field on a 640 x 480 screen.
Pixel Project(Point3 p, Point3 eye, Point3 target) {
  auto sub = [](Point3 a, Point3 b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto dot = [](Point3 a, Point3 b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
  };
  auto norm = [&](Point3 a) {
    const double n = std::sqrt(dot(a, a));
    return Point3{float(a.x / n), float(a.y / n), float(a.z / n)};
  };
  auto cross = [](Point3 a, Point3 b) {
    return Point3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const Point3 forward = norm(sub(target, eye));
  const Point3 right = norm(cross(Point3{0, 1, 0}, forward));
  const Point3 up = cross(forward, right);
  const Point3 d = sub(p, eye);
  const double depth = dot(d, forward);
  const double focal = 240.0 / std::tan(3.14159265358979 / 6.0);
  return Pixel{int(std::lround(320.0 + dot(d, right) / depth * focal)),
               int(std::lround(240.0 - dot(d, up) / depth * focal))};
}

void ExpectColourNear(uint32_t got, int r, int g, int b, const char* what) {
  const int gr = int((got >> 16) & 0xFF), gg = int((got >> 8) & 0xFF), gb = int(got & 0xFF);
  EXPECT_TRUE(std::abs(gr - r) <= 8 && std::abs(gg - g) <= 8 && std::abs(gb - b) <= 8)
      << what << ": got (" << gr << ", " << gg << ", " << gb << ") want (" << r << ", " << g << ", "
      << b << ")";
}

TEST_F(RenderPixels, CubesShowTheirFaceColoursWhereTheCameraPutsThem) {
  // The model agrees with the known corners of the well first.
  const Pixel corner = Project({200, 454, 80}, kCameraHome, kCameraTarget);
  EXPECT_NEAR(corner.x, 215, 1);
  EXPECT_NEAR(corner.y, 44, 1);

  frameCount = 1;  // no flash
  settings.gridVisible = 0;
  run = RunRecord{};
  game = GameRecord{};
  current = PieceRecord{};
  game.board[2][15] = 4;          // red
  current.piece.cells[2][2] = 5;  // one blue cell of the active piece at (7, 6)
  current.pieceCol = 5;
  current.pieceRow = 4;
  current.ghostRow = 30;  // no ghost in the well

  SelectBackBuffer(-2);
  ClearBackBuffer(nullptr);
  SetCameraLookAt(kCameraHome, kCameraTarget);
  DrawWell(kWellOrigin.x, kWellOrigin.y, kWellOrigin.z);

  struct Probe {
    const char* what;
    Point3 world;
    int r, g, b;
  };
  const float x2 = 200 + 24 * 2, y15 = 430 - 24 * 15;
  const float x7 = 200 + 24 * 7, y6 = 430 - 24 * 6;
  const Probe probes[] = {
      {"red front face", {x2 + 12, y15 + 12, 80}, 240, 100, 100},
      // The camera looks down on the well, so the top face shows above.
      {"red top face", {x2 + 12, y15 + 24, 92}, 240, 100, 100},
      {"blue front face", {x7 + 12, y6 + 12, 80}, 100, 100, 240},
      {"empty cell: the dark panel", {200 + 24 * 5 + 12, 430 - 24 * 12 + 12, 104}, 32, 32, 32},
      {"beside the well: cleared", {150, 200, 104}, 0, 0, 0},
  };
  for (const Probe& p : probes) {
    const Pixel at = Project(p.world, kCameraHome, kCameraTarget);
    ExpectColourNear(ProbeReadPixel(at.x, at.y), p.r, p.g, p.b, p.what);
  }
  PresentFrame();
}

}  // namespace
