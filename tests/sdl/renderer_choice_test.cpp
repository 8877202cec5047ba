// The renderer chosen at start-up: the rule over measured costs, the probe's
// load as drawn, and the replacement by the software renderer.
#include "platform/sdl/renderer_choice.h"

#include <SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "bench/scenes.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/sdl/sdl_support.h"

namespace {

constexpr int64_t kMs = 1'000'000;

TEST(RendererRule, KeepsFastOrChosenRenderersAndSwitchesOnlyToAClearlyFasterOne) {
  struct Case {
    const char* what;
    RendererCosts costs;
    RendererChoice expected;
  };
  const Case cases[] = {
      {"a GPU", {false, false, 2 * kMs, kNotMeasured}, RendererChoice::kKeep},
      {"at the budget", {false, false, kAcceleratedBudgetNs, kNotMeasured}, RendererChoice::kKeep},
      {"just over it",
       {false, false, kAcceleratedBudgetNs + 1, kNotMeasured},
       RendererChoice::kMeasureSoftware},
      {"Wine on a CPU rasteriser", {false, false, 45 * kMs, 2 * kMs}, RendererChoice::kSoftware},
      {"software at exactly half", {false, false, 20 * kMs, 10 * kMs}, RendererChoice::kSoftware},
      {"software not clearly faster",
       {false, false, 20 * kMs, 10 * kMs + 1},
       RendererChoice::kKeep},
      {"both slow, software slower", {false, false, 30 * kMs, 50 * kMs}, RendererChoice::kKeep},
      {"slow but SDL_RENDER_DRIVER set", {true, false, 45 * kMs, 2 * kMs}, RendererChoice::kKeep},
      {"the override, unmeasured",
       {true, false, kNotMeasured, kNotMeasured},
       RendererChoice::kKeep},
      {"made software already", {false, true, kNotMeasured, kNotMeasured}, RendererChoice::kKeep},
      {"no off-screen drawing to measure",
       {false, false, kNotMeasured, kNotMeasured},
       RendererChoice::kKeep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseRenderer(c.costs), c.expected) << c.what;
  }
}

// What drew each pixel of the probe frame, by the blue part of its colour.
struct Coverage {
  int triangles = 0;
  int lines = 0;
  int labels = 0;
  int background = 0;
  int other = 0;
};

Coverage CountByBlue(const std::vector<Uint32>& pixels) {
  Coverage c;
  for (Uint32 argb : pixels) {
    switch (argb & 0xFF) {
      case kProbeTriangleBlue:
        ++c.triangles;
        break;
      case kProbeLineBlue:
        ++c.lines;
        break;
      case kProbeLabelBlue:
        ++c.labels;
        break;
      case kProbeBackgroundBlue:
        ++c.background;
        break;
      default:
        ++c.other;
        break;
    }
  }
  return c;
}

// The probe stands for the heaviest play frame: the game draws that frame
// here through this platform, and the probe, drawn by the software renderer
// and read back, must ask as much of SDL, of every kind, and show it.
class RendererProbe : public HeadlessGameTest {};

ProbeLoad HeaviestPlayFrame() {
  // The first frame renders and caches the texts, as a frame of play would
  // have before; the second is counted.
  ArrangeWorstPlay();
  PumpWindowEvents();
  RunFramePass();
  ArrangeWorstPlay();
  PumpWindowEvents();
  ProbeTakeDrawnLoad();
  RunFramePass();
  return ProbeTakeDrawnLoad();
}

TEST_F(RendererProbe, DrawsALoadTheSizeOfTheHeaviestPlayFrame) {
  const ProbeLoad play = HeaviestPlayFrame();
  ASSERT_GT(play.triangles, 1000) << "not the heaviest play frame";

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  ProbeTextures textures;
  ASSERT_TRUE(MakeProbeTextures(renderer, textures));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const ProbeLoad warmUp = DrawProbeLoad(renderer, textures, ProbeSize::kWarmUp);
  const ProbeLoad eighth = DrawProbeLoad(renderer, textures, ProbeSize::kEighth);
  SDL_RenderClear(renderer);
  const ProbeLoad load = DrawProbeLoad(renderer, textures);
  std::vector<Uint32> pixels(kScreenWidth * kScreenHeight);
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 kScreenWidth * 4),
            0);
  FreeProbeTextures(textures);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);

  EXPECT_NEAR(load.triangles, play.triangles, play.triangles / 20);
  EXPECT_NEAR(load.trianglePixels, play.trianglePixels, play.trianglePixels / 10);
  EXPECT_NEAR(load.lines, play.lines, play.lines / 20);
  EXPECT_NEAR(load.linePixels, play.linePixels, play.linePixels / 10);
  EXPECT_NEAR(load.kindChanges, play.kindChanges, play.kindChanges / 10);
  EXPECT_NEAR(load.copies, play.copies, play.copies / 10 + 1);
  // The warm-up draws each kind, and little of it.
  EXPECT_GE(warmUp.triangles, 1);
  EXPECT_GE(warmUp.lines, 1);
  EXPECT_GE(warmUp.copies, 2);
  EXPECT_LT(warmUp.triangles + warmUp.lines + warmUp.copies,
            (load.triangles + load.lines + load.copies) / 50);
  // An eighth is an eighth of each kind.
  EXPECT_NEAR(eighth.triangles * 8, load.triangles, load.triangles / 50);
  EXPECT_NEAR(eighth.lines * 8, load.lines, load.lines / 50);
  EXPECT_NEAR(eighth.copies * 8, load.copies, 8);
  const Coverage seen = CountByBlue(pixels);
  // Lines and texts drawn later hide part of the triangles, and lines cross
  // one another: what shows is less than what was drawn, not much less.
  EXPECT_GT(seen.triangles, load.trianglePixels * 7 / 10);
  EXPECT_LE(seen.triangles, load.trianglePixels);
  EXPECT_GT(seen.lines, load.linePixels / 2);
  EXPECT_LE(seen.lines, load.linePixels);
  EXPECT_GT(seen.labels, 20000);  // half of each label's pixels are opaque
  EXPECT_GT(seen.background, 0);  // the copy of the background, showing between
  EXPECT_EQ(seen.other, 0);       // nothing left uncovered, nothing blended wrongly
}

class RendererOnWindow : public SdlPlatformTest {};

// Under the dummy driver the renderer is SDL's software one, so the probe can
// run on it, but PlatformInit never replaces it.
TEST_F(RendererOnWindow, TheProbeRunsOffScreenAndLeavesTheRendererAsItWas) {
  SDL_Renderer* renderer = sdlRun.renderer;
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
  EXPECT_NE(info.flags & SDL_RENDERER_SOFTWARE, 0u);
  ClearBackBuffer(nullptr);
  const uint32_t before = ProbeReadPixel(320, 240);
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);

  const int64_t took = MeasureProbeFrame(renderer);
  EXPECT_GT(took, 0);
  // Generous: the software renderer does this in a few ms on any machine
  // this game runs on; only a broken probe would take a second.
  EXPECT_LT(took, 1000 * kMs);
  EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
  EXPECT_EQ(ProbeReadPixel(320, 240), before);  // nothing drawn in the window
  float afterX = 0.0f;
  float afterY = 0.0f;
  SDL_RenderGetScale(renderer, &afterX, &afterY);
  EXPECT_EQ(afterX, scaleX);
  EXPECT_EQ(afterY, scaleY);

  EXPECT_TRUE(KeepWindowRenderer(renderer));
}

TEST_F(RendererOnWindow, TheSoftwareRendererTakesTheWindowAndTheDriverHintGoesAgain) {
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 320, 240, 0);
  ASSERT_NE(window, nullptr);
  // Whatever the hint was, as the platform's start or the user left it, comes
  // back; "opengl" stands for any.
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const std::string fixtureHint = hint != nullptr ? hint : "";
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_Renderer* software =
      MakeSoftwareRenderer(window, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  ASSERT_NE(software, nullptr);
  EXPECT_EQ(SDL_GetRenderer(window), software);
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(software, &info), 0);
  EXPECT_STREQ(info.name, "software");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "opengl");
  // It draws into the window.
  SDL_SetRenderDrawColor(software, 0x12, 0x34, 0x56, 255);
  SDL_RenderClear(software);
  Uint32 pixel = 0;
  const SDL_Rect one{100, 100, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(software, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
  EXPECT_EQ(pixel & 0xFFFFFF, 0x123456u);
  SDL_DestroyRenderer(software);
  SDL_DestroyWindow(window);
  if (fixtureHint.empty()) {
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  } else {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, fixtureHint.c_str());
  }
}

}  // namespace
