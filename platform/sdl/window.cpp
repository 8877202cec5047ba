// The window, its life, its events and the pacing of frames.
//
// Pacing: the game runs one pass of its loop per PresentFrame and counts all
// time in frames, so presents must come at 60 Hz and never faster. The
// renderer is asked for vsync, but its flag proves nothing (the software
// renderer claims it and does not wait under the dummy driver; SDL's simulated
// vsync waits whole milliseconds, 62.5 Hz). So the first frames measure the
// time between presents: vsync is trusted only when most of them come about
// 16.7 ms apart. Otherwise vsync is switched off and a timer paces: sleep to
// about 2 ms before the deadline, then spin on the performance counter. Even
// with vsync trusted, a present that comes back early (seen while a window is
// covered) is held to the 60 Hz period.
//
// SKORVEL_UNPACED=1 in the environment when PlatformInit runs switches pacing
// off entirely, for tests and benchmarks that need frames as fast as they go.

#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

SdlConfig sdlConfig;
SdlRun sdlRun;

namespace {

constexpr double kFramePeriodMs = 1000.0 / 60.0;
// Frames ignored at start (window mapping, first uploads), then measured.
constexpr int kWarmUpFrames = 5;
constexpr int kMeasuredFrames = 30;
// A vsync'd frame falls in this band; a 59.94 Hz display averages 16.68 ms.
constexpr double kVsyncLowMs = 15.2;
constexpr double kVsyncHighMs = 18.2;
// The mean of in-band frames must lie here, which rejects 62.5 Hz (16.0 ms).
constexpr double kVsyncMeanLowMs = 16.3;
constexpr double kVsyncMeanHighMs = 17.1;

enum class Pacing { Off, Measuring, Vsync, Timer };

// Lives from PlatformInit to PlatformEnd.
struct PacingState {
  Pacing mode = Pacing::Timer;
  uint64_t frequency = 1;
  uint64_t lastEnd = 0;   // counter when the previous PresentFrame returned
  uint64_t deadline = 0;  // Timer: when the next present is due
  int frames = 0;
  int inBand = 0;
  double inBandSumMs = 0.0;
};

PacingState pacing;

double MsBetween(uint64_t from, uint64_t to) {
  return static_cast<double>(static_cast<int64_t>(to - from)) * 1000.0 /
         static_cast<double>(pacing.frequency);
}

uint64_t Ticks(double ms) {
  return static_cast<uint64_t>(ms * static_cast<double>(pacing.frequency) / 1000.0);
}

void WaitUntil(uint64_t when) {
  for (;;) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (static_cast<int64_t>(when - now) <= 0) {
      return;
    }
    const double left = MsBetween(now, when);
    if (left > 2.0) {
      SDL_Delay(static_cast<Uint32>(left - 2.0));
    }
  }
}

void StartPacing() {
  pacing = PacingState{};
  pacing.frequency = SDL_GetPerformanceFrequency();
  pacing.lastEnd = SDL_GetPerformanceCounter();
  const char* unpaced = SDL_getenv("SKORVEL_UNPACED");
  if (unpaced != nullptr && std::strcmp(unpaced, "1") == 0) {
    pacing.mode = Pacing::Off;
    SDL_RenderSetVSync(sdlRun.renderer, 0);
    return;
  }
  pacing.mode = Pacing::Measuring;
}

void SwitchToTimer(uint64_t now) {
  pacing.mode = Pacing::Timer;
  SDL_RenderSetVSync(sdlRun.renderer, 0);
  pacing.deadline = now + Ticks(kFramePeriodMs);
}

// Measuring and Vsync: the present has waited (or not); hold an early frame
// to the period, and while measuring, judge the vsync.
void AfterVsyncPresent(uint64_t now) {
  const double sinceLast = MsBetween(pacing.lastEnd, now);
  // Anything quicker than the period (a 62.5 Hz simulated vsync, a 75 Hz
  // display while measuring) is held back; the hold ends about when the next
  // real 60 Hz blank would have come, so it never costs a blank.
  if (sinceLast < kFramePeriodMs - 0.25) {
    WaitUntil(pacing.lastEnd + Ticks(kFramePeriodMs));
    now = SDL_GetPerformanceCounter();
  }
  if (pacing.mode == Pacing::Measuring) {
    ++pacing.frames;
    if (pacing.frames > kWarmUpFrames && sinceLast >= kVsyncLowMs && sinceLast <= kVsyncHighMs) {
      ++pacing.inBand;
      pacing.inBandSumMs += sinceLast;
    }
    if (pacing.frames == kWarmUpFrames + kMeasuredFrames) {
      const double mean = pacing.inBand > 0 ? pacing.inBandSumMs / pacing.inBand : 0.0;
      const bool trusted = pacing.inBand * 4 >= kMeasuredFrames * 3 && mean >= kVsyncMeanLowMs &&
                           mean <= kVsyncMeanHighMs;
      if (trusted) {
        pacing.mode = Pacing::Vsync;
      } else {
        SwitchToTimer(now);
      }
    }
  }
  pacing.lastEnd = now;
}

Uint32 WindowFlags(int32_t windowed) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (windowed == 0) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  return flags;
}

// Whether a GPU driver is there to draw: a DRM render node, or NVIDIA's own
// device. Without one, OpenGL on Linux is Mesa's llvmpipe.
bool HasGpuDevice() {
#ifdef __linux__
  if (access("/dev/nvidia0", F_OK) == 0) {
    return true;
  }
  DIR* dir = opendir("/dev/dri");
  if (dir == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
#else
  return true;
#endif
}

bool WindowActive() { return !sdlRun.minimised && (sdlRun.focused || !sdlRun.everFocused); }

void ClearRun() {
  sdlRun = SdlRun{};
  pacing = PacingState{};
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration.

int32_t SetScreenMode(int32_t width, int32_t height, int32_t /*colourBits*/, int32_t refreshHz) {
  if (width <= 0 || height <= 0) {
    return -1;
  }
  sdlConfig.width = width;
  sdlConfig.height = height;
  sdlConfig.refreshHz = refreshHz;
  return 0;
}

// The SDL platform never writes a log file, so there is nothing to switch.
int32_t SetLogFileEnabled(int32_t /*enabled*/) { return 0; }

int32_t SetWindowIconId(int32_t resourceId) {
  sdlConfig.iconId = resourceId;
  return 0;
}

int32_t SetWindowTitle(const char* text) {
  SDL_strlcpy(sdlConfig.title, text != nullptr ? text : "", sizeof sdlConfig.title);
  if (sdlRun.window != nullptr) {
    SDL_SetWindowTitle(sdlRun.window, sdlConfig.title);
  }
  return 0;
}

int32_t ChangeWindowMode(int32_t windowed) {
  windowed = windowed != 0 ? 1 : 0;
  if (!sdlRun.started) {
    sdlConfig.windowed = windowed;
    return 0;
  }
  if (windowed == sdlConfig.windowed) {
    return 0;
  }
  if (SDL_SetWindowFullscreen(sdlRun.window, windowed != 0 ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) !=
      0) {
    return -1;
  }
  sdlConfig.windowed = windowed;
  // SDL keeps textures across the switch on Linux, but the game expects a
  // rebuild: it reloads every picture and font after this call. Releasing the
  // old ones keeps memory flat over any number of switches.
  ++sdlRun.generation;
  ReleaseImages();
  ReleaseFonts();
  ResetDefaultView();
  SDL_RenderSetLogicalSize(sdlRun.renderer, sdlConfig.width, sdlConfig.height);
  return 0;
}

// ---------------------------------------------------------------------------
// Lifetime.

int32_t PlatformInit() {
  if (sdlRun.started) {
    return 0;
  }
  ClearRun();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Lines through the renderer's own line call. SDL's default turns every
  // line into one point per pixel, allocated on the heap past 16 pixels: the
  // grid and the cube edges are some 2500 lines a frame, and that method took
  // a quarter of the heaviest play frame on the software renderer.
  SDL_SetHint(SDL_HINT_RENDER_LINE_METHOD, "2");
  // With no GPU, SDL would draw through OpenGL on llvmpipe: on the title
  // screen under X that held 143 MB resident (LLVM and two raster threads)
  // and 30% of a core, against 53 MB and 17% for SDL's own software renderer
  // presenting straight to the window. The environment still overrides both.
  if (!HasGpuDevice()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return -1;
  }
  sdlRun.window =
      SDL_CreateWindow(sdlConfig.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       sdlConfig.width, sdlConfig.height, WindowFlags(sdlConfig.windowed));
  if (sdlRun.window == nullptr) {
    SDL_Quit();
    return -1;
  }
  SDL_SetWindowMinimumSize(sdlRun.window, sdlConfig.width / 4, sdlConfig.height / 4);
  if (SDL_Surface* icon = MakeWindowIcon(sdlConfig.iconId)) {
    SDL_SetWindowIcon(sdlRun.window, icon);
    SDL_FreeSurface(icon);
  }
  sdlRun.renderer =
      SDL_CreateRenderer(sdlRun.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (sdlRun.renderer == nullptr) {
    sdlRun.renderer = SDL_CreateRenderer(sdlRun.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (sdlRun.renderer == nullptr || !StartText()) {
    if (sdlRun.renderer != nullptr) {
      SDL_DestroyRenderer(sdlRun.renderer);
    }
    SDL_DestroyWindow(sdlRun.window);
    SDL_Quit();
    ClearRun();
    return -1;
  }
  // The 640 x 480 picture is scaled to whatever the window is, aspect kept,
  // with black bars.
  SDL_RenderSetLogicalSize(sdlRun.renderer, sdlConfig.width, sdlConfig.height);
  SDL_SetRenderDrawColor(sdlRun.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdlRun.renderer);
  sdlRun.started = true;
  // A window that has the focus at start must wait when it loses it; one
  // that never gets it (no window manager, the dummy driver) must not.
  const Uint32 flags = SDL_GetWindowFlags(sdlRun.window);
  sdlRun.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  sdlRun.everFocused = sdlRun.focused;
  ResetDefaultView();
  StartInput();
  StartSound();
  SeedRandomFromClock();
  StartPacing();
  return 0;
}

int32_t PlatformEnd() {
  if (!sdlRun.started) {
    return 0;
  }
  EndSound();
  EndInput();
  EndImages();
  EndText();
  SDL_DestroyRenderer(sdlRun.renderer);
  SDL_DestroyWindow(sdlRun.window);
  SDL_Quit();
  ClearRun();
  return 0;
}

// ---------------------------------------------------------------------------
// Frame.

void HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      sdlRun.closed = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          sdlRun.closed = true;
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          sdlRun.focused = true;
          sdlRun.everFocused = true;
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          sdlRun.focused = false;
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          sdlRun.minimised = true;
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          sdlRun.minimised = false;
          return;
        default:
          return;
      }
    case SDL_RENDER_TARGETS_RESET:
      // Only render targets lose their content; the text cache is the one
      // place that could hold stale pictures, so start it afresh.
      FlushTextCache();
      return;
    case SDL_RENDER_DEVICE_RESET:
      ReuploadImages();
      FlushTextCache();
      return;
    default:
      HandleInputEvent(event);
      return;
  }
}

int32_t PumpWindowEvents() {
  if (!sdlRun.started) {
    return -1;
  }
  SDL_Event event;
  while (!sdlRun.closed && SDL_PollEvent(&event) != 0) {
    HandleSdlEvent(event);
  }
  // The game stands still while it is not the active window.
  while (!sdlRun.closed && !WindowActive()) {
    if (SDL_WaitEventTimeout(&event, 100) != 0) {
      HandleSdlEvent(event);
    }
  }
  return sdlRun.closed ? -1 : 0;
}

int32_t SelectBackBuffer(int32_t target) {
  if (!sdlRun.started || target != -2) {
    return -1;
  }
  SDL_SetRenderTarget(sdlRun.renderer, nullptr);
  ResetDefaultView();
  return 0;
}

int32_t ClearBackBuffer(const int32_t* /*area*/) {
  if (!sdlRun.started) {
    return -1;
  }
  SDL_SetRenderDrawColor(sdlRun.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdlRun.renderer);
  return 0;
}

int32_t PresentFrame() {
  if (!sdlRun.started) {
    return -1;
  }
  if (pacing.mode == Pacing::Timer) {
    WaitUntil(pacing.deadline);
  }
  SDL_RenderPresent(sdlRun.renderer);
  const uint64_t now = SDL_GetPerformanceCounter();
  switch (pacing.mode) {
    case Pacing::Off:
      pacing.lastEnd = now;
      break;
    case Pacing::Timer:
      // Drift-free while on time; a late frame starts a fresh period rather
      // than running the next ones fast to catch up.
      pacing.deadline += Ticks(kFramePeriodMs);
      if (static_cast<int64_t>(pacing.deadline - now) < 0) {
        pacing.deadline = now + Ticks(kFramePeriodMs);
      }
      pacing.lastEnd = now;
      break;
    case Pacing::Measuring:
    case Pacing::Vsync:
      AfterVsyncPresent(now);
      break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Probes.

uint32_t ProbeReadPixel(int32_t x, int32_t y) {
  if (!sdlRun.started) {
    return 0xFFFFFFFFu;
  }
  // Logical pixels to output pixels: the viewport is given in logical units.
  SDL_Rect viewport;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetViewport(sdlRun.renderer, &viewport);
  SDL_RenderGetScale(sdlRun.renderer, &scaleX, &scaleY);
  SDL_Rect rect{static_cast<int>((viewport.x + x + 0.5f) * scaleX),
                static_cast<int>((viewport.y + y + 0.5f) * scaleY), 1, 1};
  Uint32 pixel = 0;
  if (SDL_RenderReadPixels(sdlRun.renderer, &rect, SDL_PIXELFORMAT_RGB888, &pixel, sizeof pixel) !=
      0) {
    return 0xFFFFFFFFu;
  }
  return pixel & 0xFFFFFFu;
}

bool ProbeReadBackBuffer(uint32_t* pixels) {
  if (!sdlRun.started) {
    return false;
  }
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(sdlRun.renderer, &scaleX, &scaleY);
  const int w = sdlConfig.width;
  const int h = sdlConfig.height;
  if (scaleX == 1.0f && scaleY == 1.0f) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(sdlRun.renderer, &viewport);
    const SDL_Rect rect{viewport.x, viewport.y, w, h};
    if (SDL_RenderReadPixels(sdlRun.renderer, &rect, SDL_PIXELFORMAT_RGB888, pixels,
                             w * static_cast<int>(sizeof *pixels)) != 0) {
      return false;
    }
    for (int i = 0; i < w * h; ++i) {
      pixels[i] &= 0xFFFFFFu;
    }
    return true;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[y * w + x] = ProbeReadPixel(x, y);
    }
  }
  return true;
}

int32_t ProbeLiveTextureCount() { return LiveImageTextureCount() + LiveTextTextureCount(); }

int64_t ProbeTexturesCreated() { return sdlRun.texturesCreated; }

int32_t ProbeVsyncTrusted() { return pacing.mode == Pacing::Vsync ? 1 : 0; }
