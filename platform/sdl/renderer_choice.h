// Which SDL renderer draws the game, chosen by what it does at start-up: an
// accelerated renderer that cannot draw the heaviest play frame in well under
// a 60 Hz frame (Direct3D or WebGL on a CPU rasteriser, a slow GPU driver)
// gives way to SDL's software renderer.
#pragma once

#include <SDL.h>

#include <cstdint>

// What the start-up measured, in nanoseconds; kNotMeasured where it was not.
constexpr int64_t kNotMeasured = -1;

struct RendererCosts {
  bool overridden = false;             // SDL_RENDER_DRIVER is set: the user chose
  bool madeSoftware = false;           // the renderer made is SDL's software one already
  int64_t accelerated = kNotMeasured;  // the probe frame on the renderer made, best run
  int64_t software = kNotMeasured;     // the same frame on the software renderer, best run
};

enum class RendererChoice {
  kKeep,             // draw with the renderer made
  kMeasureSoftware,  // too slow: time the software renderer before choosing
  kSoftware,         // replace it by SDL's software renderer
};

// The accelerated renderer stays when the probe frame takes at most this: half
// the 16.7 ms of a 60 Hz frame, as the probe stands in for the real frame only
// roughly and the game's own work and the rest of the machine share the frame.
constexpr int64_t kAcceleratedBudgetNs = 8'000'000;

// The rule, from the measured costs alone. The software renderer must draw the
// probe frame in at most half the accelerated one's time to take its place:
// its figure leaves out its present and grows with the window's size, which
// the accelerated one's barely does.
RendererChoice ChooseRenderer(const RendererCosts& costs);

// The synthetic play frame, drawn into the renderer's current target at the
// scale set on it, in 640 x 480 units, with textures made for that renderer:
// a 640 x 480 opaque one for the background picture, a blended one for the
// texts.
struct ProbeTextures {
  SDL_Texture* background = nullptr;
  SDL_Texture* label = nullptr;
};
bool MakeProbeTextures(SDL_Renderer* renderer, ProbeTextures& textures);  // false: none made
void FreeProbeTextures(ProbeTextures& textures);
// What was asked of SDL, counted alike for the probe's load and for the
// frames the game draws, so that tests can hold the one against the other.
struct ProbeLoad {
  int32_t triangles = 0;       // SDL_RenderGeometry calls, one a triangle or clipped polygon
  int32_t lines = 0;           // SDL_RenderDrawLineF calls
  int32_t copies = 0;          // SDL_RenderCopy calls
  int64_t trianglePixels = 0;  // the triangles' summed area, in 640 x 480 units
  int64_t linePixels = 0;      // the lines' summed length, both end pixels counted
  int32_t kindChanges = 0;     // draws of another kind than the one before
  int32_t lastKind = 0;        // of the last draw counted, for kindChanges
  // The game's own draws are counted only once a test has asked for them,
  // so that a player's frames do not pay for it.
  bool counting = true;
};
void CountPolygon(ProbeLoad& load, const SDL_Vertex* vertices, int count);  // convex
void CountLine(ProbeLoad& load, float x0, float y0, float x1, float y1);    // whole-pixel ends
void CountCopy(ProbeLoad& load);
// What the platform has asked SDL to draw since the last call; the first
// call starts the counting, which the game itself never asks for.
ProbeLoad ProbeTakeDrawnLoad();
// kEighth: an eighth of the frame's draws; kWarmUp: one of each kind, for the
// renderer to prepare its shaders.
enum class ProbeSize { kWhole, kEighth, kWarmUp };
ProbeLoad DrawProbeLoad(SDL_Renderer* renderer, const ProbeTextures& textures,
                        ProbeSize size = ProbeSize::kWhole);
// The colours' blue part tells what drew a pixel of the probe frame: tests
// read it back to see the load drawn.
constexpr uint8_t kProbeTriangleBlue = 0x11;
constexpr uint8_t kProbeLineBlue = 0x22;
constexpr uint8_t kProbeLabelBlue = 0x33;
constexpr uint8_t kProbeBackgroundBlue = 0x44;

// The best time in nanoseconds that `renderer` took to draw the probe frame
// into a target texture of the window's size and finish it (one pixel read
// back), over a few runs bounded in time; kNotMeasured when it cannot draw
// off screen. Leaves the renderer drawing to the window, unscaled.
int64_t MeasureProbeFrame(SDL_Renderer* renderer);

// SDL's software renderer for `window`, which has none, made with `flags` as
// where there is no GPU; null when it cannot be made.
SDL_Renderer* MakeSoftwareRenderer(SDL_Window* window, Uint32 flags);

// Called by PlatformInit once the window's first renderer is made, before
// anything is drawn or loaded: measures it and chooses. false when SDL's
// software renderer is to draw in its place, which the caller then makes, in
// a window of its own (see PlatformInit). Never presents, never reads an
// event.
bool KeepWindowRenderer(SDL_Renderer* made);
