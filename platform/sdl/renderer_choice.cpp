// The renderer chosen by measurement at start-up.
//
// An accelerated renderer is no promise of speed: Direct3D under Wine on a
// machine without a GPU (Mesa's CPU rasteriser underneath), WebGL on a CPU
// rasteriser, or a slow GPU driver take so long over each of the play frame's
// thousands of draw calls that the game fell to 17 to 33 frames a second,
// where SDL's software renderer holds 60. Nothing can tell in advance, so
// PlatformInit has the renderer it made draw a stand-in for the heaviest play
// frame off screen, before any picture, font or text is loaded, and keeps it
// only if it is fast enough. Linux without a GPU device never comes here with
// an accelerated renderer: PlatformInit takes the software one at once, as
// Mesa's OpenGL there loads LLVM and costs memory and start-up time even where
// it would draw fast enough.
//
// The platform cannot draw the game's own frame (it sits below the game), so
// the probe is a synthetic load of the same size, counted from the heaviest
// play frame (bench/scenes.h's ArrangeWorstPlay drawn through this platform,
// its SDL calls counted as the renderer test counts them again on every
// run): 2,098 triangles, one SDL_RenderGeometry call each,
// covering 140,493 pixels together (mostly 10 to 1,000 pixels each); 2,488
// lines through SDL_RenderDrawLineF, 15.6 pixels long on average, each with
// its own colour; the kind of draw changing 846 times (a few triangles, then
// a few lines); and 38 texture copies: the 640 x 480 background and 37 texts
// and icons of 47,000 pixels together.
//
// The time goes to the draws, of which Direct3D 9 makes two for each line:
// under Wine on Xvfb (no GPU) the probe frame took 0.09 to 2.6 s to draw and
// finish once warm, on a machine loaded by other work, the software renderer
// 1 to 33 ms; with OpenGL on Mesa's CPU rasteriser it took 77 ms and a present
// 0.3 ms. A present is left out: on a real display it waits for the blank,
// which is no cost of drawing, and it would show the probe. Direct3D 9 has a
// whole-frame copy in the figure all the same, as SDL reads even one pixel
// back through a copy of the whole target.

#include "platform/sdl/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// The load, sized from the counts above.
constexpr int kGroups = 420;           // of triangles then lines: 839 changes of kind
constexpr int kTrianglesPerGroup = 5;  // 2,100 triangles
constexpr int kLinesPerGroup = 6;      // 2,520 lines
constexpr float kTriangleLeg = 11.5f;  // right triangles of 66 px: 138,863 px in all
constexpr int kTriangleColumns = 50;   // laid out 50 x 42 over the frame
constexpr int kTriangleRows = 42;
constexpr int kLineLength = 15;   // 16 pixels with both ends
constexpr int kLineColumns = 39;  // laid out 39 x 65 over the frame
constexpr int kLineRows = 65;
constexpr int kLabels = 37;  // 72 x 18 each: 47,952 px
constexpr int kLabelW = 72;
constexpr int kLabelH = 18;

// A fast renderer is seen in one run of the whole frame, a slow one in two, one
// far too slow in one or in an eighth of the frame, and no more runs start
// once a quarter of a second has gone.
constexpr int kMaxRuns = 4;
constexpr int64_t kRunsBoundNs = 250'000'000;
constexpr int64_t kClearlySlow = 4;

SDL_Texture* MakeFilledTexture(SDL_Renderer* renderer, int w, int h, Uint32 argb,
                               SDL_BlendMode blend) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (texture == nullptr) {
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, blend);
  // One row at a time: no allocation for the pixels.
  Uint32 row[kScreenWidth];
  for (int x = 0; x < w && x < kScreenWidth; ++x) {
    // Texts are mostly clear: a half-covered label blends like one.
    row[x] = blend == SDL_BLENDMODE_BLEND && x % 2 == 1 ? (argb & 0x00FFFFFFu) : argb;
  }
  for (int y = 0; y < h; ++y) {
    const SDL_Rect line{0, y, w, 1};
    SDL_UpdateTexture(texture, &line, row, static_cast<int>(sizeof row));
  }
  return texture;
}

// The scale at which the game's 640 x 480 picture fills an output of w x h,
// aspect kept, as the logical size scales it.
float ScaleFor(int w, int h) {
  return std::max(
      1.0f, std::min(static_cast<float>(w) / kScreenWidth, static_cast<float>(h) / kScreenHeight));
}

// One run: the frame drawn into the renderer's current target and finished.
int64_t TimeOneRun(SDL_Renderer* renderer, SDL_Texture* target, float scale,
                   const ProbeTextures& textures, ProbeSize size) {
  const int64_t start = MonotonicNs();
  SDL_SetRenderTarget(renderer, target);
  SDL_RenderSetScale(renderer, scale, scale);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  DrawProbeLoad(renderer, textures, size);
  // Reading a pixel back waits until every draw queued has been done.
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  const int read = SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel,
                                        static_cast<int>(sizeof pixel));
  const int64_t end = MonotonicNs();
  return read == 0 ? end - start : kNotMeasured;
}

// The best of a few runs into `target` (null: the renderer's own output).
int64_t TimeRuns(SDL_Renderer* renderer, SDL_Texture* target, float scale, int64_t enoughNs) {
  ProbeTextures textures;
  int64_t best = kNotMeasured;
  if (MakeProbeTextures(renderer, textures)) {
    // One of each draw first, so that compiling shaders (seconds under Wine
    // on a CPU rasteriser) is not counted as the frame's cost.
    TimeOneRun(renderer, target, scale, textures, ProbeSize::kWarmUp);
    // An eighth of the frame that already takes longer than the whole may
    // settles it, and spares a CPU rasteriser whole frames of seconds; its
    // time stands for the frame's, which can only be longer.
    const int64_t eighth = TimeOneRun(renderer, target, scale, textures, ProbeSize::kEighth);
    const int64_t start = MonotonicNs();
    const int runs = eighth == kNotMeasured || eighth > enoughNs ? 0 : kMaxRuns;
    best = eighth;
    for (int run = 0; run < runs; ++run) {
      const int64_t took = TimeOneRun(renderer, target, scale, textures, ProbeSize::kWhole);
      if (took == kNotMeasured) {
        best = kNotMeasured;
        break;
      }
      best = run == 0 ? took : std::min(best, took);
      // One run may be slowed by something else on the machine: a second is
      // made before a renderer is judged slow, unless the first took many
      // times what was enough (a CPU rasteriser takes seconds).
      if (best <= enoughNs || took > kClearlySlow * enoughNs ||
          (run >= 1 && MonotonicNs() - start > kRunsBoundNs)) {
        break;
      }
    }
  }
  FreeProbeTextures(textures);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  return best;
}

// The software renderer's time for the same frame, drawn straight into a
// surface of the window's size as the game would draw into the window.
int64_t MeasureSoftware(int w, int h, int64_t enoughNs) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    return kNotMeasured;
  }
  int64_t best = kNotMeasured;
  if (SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface)) {
    best = TimeRuns(software, nullptr, ScaleFor(w, h), enoughNs);
    SDL_DestroyRenderer(software);
  }
  SDL_FreeSurface(surface);
  return best;
}

}  // namespace

bool MakeProbeTextures(SDL_Renderer* renderer, ProbeTextures& textures) {
  textures.background = MakeFilledTexture(renderer, kScreenWidth, kScreenHeight,
                                          0xFF202000u | kProbeBackgroundBlue, SDL_BLENDMODE_NONE);
  textures.label = MakeFilledTexture(renderer, kLabelW, kLabelH, 0xFFF0F000u | kProbeLabelBlue,
                                     SDL_BLENDMODE_BLEND);
  return textures.background != nullptr && textures.label != nullptr;
}

void FreeProbeTextures(ProbeTextures& textures) {
  if (textures.background != nullptr) SDL_DestroyTexture(textures.background);
  if (textures.label != nullptr) SDL_DestroyTexture(textures.label);
  textures = ProbeTextures{};
}

namespace {

enum DrawKind : int32_t { kNoDraw, kTriangleDraw, kLineDraw, kCopyDraw };

void CountKind(ProbeLoad& load, DrawKind kind) {
  if (load.lastKind != kNoDraw && load.lastKind != kind) {
    ++load.kindChanges;
  }
  load.lastKind = kind;
}

}  // namespace

void CountPolygon(ProbeLoad& load, const SDL_Vertex* vertices, int count) {
  if (!load.counting) {
    return;
  }
  CountKind(load, kTriangleDraw);
  ++load.triangles;
  double twiceArea = 0.0;
  for (int i = 0; i < count; ++i) {
    const SDL_FPoint& a = vertices[i].position;
    const SDL_FPoint& b = vertices[(i + 1) % count].position;
    twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  load.trianglePixels += std::llround(std::fabs(twiceArea) / 2.0);
}

void CountLine(ProbeLoad& load, float x0, float y0, float x1, float y1) {
  if (!load.counting) {
    return;
  }
  CountKind(load, kLineDraw);
  ++load.lines;
  load.linePixels += std::llround(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
}

void CountCopy(ProbeLoad& load) {
  if (!load.counting) {
    return;
  }
  CountKind(load, kCopyDraw);
  ++load.copies;
}

ProbeLoad ProbeTakeDrawnLoad() {
  const ProbeLoad drawn = sdlRun.drawn;
  sdlRun.drawn = ProbeLoad{};
  return drawn;
}

RendererChoice ChooseRenderer(const RendererCosts& costs) {
  if (costs.overridden || costs.madeSoftware || costs.accelerated == kNotMeasured ||
      costs.accelerated <= kAcceleratedBudgetNs) {
    return RendererChoice::kKeep;
  }
  if (costs.software == kNotMeasured) {
    return RendererChoice::kMeasureSoftware;
  }
  return costs.software <= costs.accelerated / 2 ? RendererChoice::kSoftware
                                                 : RendererChoice::kKeep;
}

ProbeLoad DrawProbeLoad(SDL_Renderer* renderer, const ProbeTextures& textures, ProbeSize size) {
  const int groups = size == ProbeSize::kWhole    ? kGroups
                     : size == ProbeSize::kEighth ? kGroups / 8
                                                  : 1;
  const int labels = size == ProbeSize::kWhole    ? kLabels
                     : size == ProbeSize::kEighth ? kLabels / 8
                                                  : 1;
  ProbeLoad load;
  SDL_RenderCopy(renderer, textures.background, nullptr, nullptr);
  CountCopy(load);
  const float cellW = static_cast<float>(kScreenWidth) / kTriangleColumns;
  const float cellH = static_cast<float>(kScreenHeight) / kTriangleRows;
  int triangle = 0;
  int line = 0;
  for (int group = 0; group < groups; ++group) {
    // As the world's triangles are drawn: opaque, one call each.
    for (int i = 0; i < kTrianglesPerGroup; ++i, ++triangle) {
      const float x = static_cast<float>(triangle % kTriangleColumns) * cellW;
      const float y = static_cast<float>(triangle / kTriangleColumns) * cellH;
      const SDL_Color colour{static_cast<Uint8>(0x40 + triangle % 7 * 0x20),
                             static_cast<Uint8>(0x80 + triangle % 5 * 0x10), kProbeTriangleBlue,
                             255};
      const SDL_Vertex vertices[3] = {{{x, y}, colour, {0.0f, 0.0f}},
                                      {{x + kTriangleLeg, y}, colour, {0.0f, 0.0f}},
                                      {{x, y + kTriangleLeg}, colour, {0.0f, 0.0f}}};
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_RenderGeometry(renderer, nullptr, vertices, 3, nullptr, 0);
      CountPolygon(load, vertices, 3);
    }
    // As the world's lines are drawn: each with its colour, whole-pixel
    // ends; across, down and slanting, spread over the frame.
    for (int i = 0; i < kLinesPerGroup; ++i, ++line) {
      const int x = line % kLineColumns * (kLineLength + 1);
      const int y = line / kLineColumns * kScreenHeight / kLineRows;
      const int dx = line % 3 == 1 ? 0 : kLineLength;
      const int dy = line % 3 == 0 ? 0 : kLineLength;
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(0x30 + line % 4 * 0x30),
                             static_cast<Uint8>(0x30 + line % 6 * 0x20), kProbeLineBlue, 255);
      SDL_RenderDrawLineF(renderer, static_cast<float>(x), static_cast<float>(y),
                          static_cast<float>(x + dx), static_cast<float>(y + dy));
      CountLine(load, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + dx),
                static_cast<float>(y + dy));
    }
  }
  // The HUD's texts, down the right of the frame as the play screen has them.
  for (int i = 0; i < labels; ++i) {
    const SDL_Rect place{kScreenWidth - 2 * kLabelW + i % 2 * kLabelW,
                         i / 2 * (kScreenHeight / ((kLabels + 1) / 2)), kLabelW, kLabelH};
    SDL_RenderCopy(renderer, textures.label, nullptr, &place);
    CountCopy(load);
  }
  return load;
}

int64_t MeasureProbeFrame(SDL_Renderer* renderer) {
  int w = 0;
  int h = 0;
  if (SDL_RenderTargetSupported(renderer) == SDL_FALSE ||
      SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    return kNotMeasured;
  }
  const float scale = ScaleFor(w, h);
  SDL_Texture* target = SDL_CreateTexture(
      renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
      static_cast<int>(kScreenWidth * scale), static_cast<int>(kScreenHeight * scale));
  if (target == nullptr) {
    return kNotMeasured;
  }
  const int64_t best = TimeRuns(renderer, target, scale, kAcceleratedBudgetNs);
  SDL_DestroyTexture(target);
  return best;
}

bool KeepWindowRenderer(SDL_Renderer* made) {
  RendererCosts costs;
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  costs.overridden = driver != nullptr && driver[0] != '\0';
  SDL_RendererInfo info;
  costs.madeSoftware =
      SDL_GetRendererInfo(made, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!costs.overridden && !costs.madeSoftware) {
    costs.accelerated = MeasureProbeFrame(made);
  }
  RendererChoice choice = ChooseRenderer(costs);
  if (choice == RendererChoice::kMeasureSoftware) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(made, &w, &h);
    costs.software = MeasureSoftware(w, h, costs.accelerated / 2);
    choice = ChooseRenderer(costs);
  }
  if (choice != RendererChoice::kSoftware) {
    return true;
  }
  ReportTrouble(
      "the %s renderer drew the play frame in %.1f ms, the software one in %.1f ms: "
      "drawing with the software renderer",
      info.name, static_cast<double>(costs.accelerated) / 1e6,
      static_cast<double>(costs.software) / 1e6);
  return false;
}

// Made as PlatformInit makes it where there is no GPU: through the driver
// hint, with the same flags, and presenting straight to the window rather than
// through another accelerated renderer. The driver hint is put back as it
// was, so that a later PlatformInit chooses afresh.
SDL_Renderer* MakeSoftwareRenderer(SDL_Window* window, Uint32 flags) {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  char before[32] = "";
  const bool hinted = hint != nullptr;
  if (hinted) {
    SDL_strlcpy(before, hint, sizeof before);
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_Renderer* software = SDL_CreateRenderer(window, -1, flags);
  if (hinted) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, before);
  } else {
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }
  return software;
}
