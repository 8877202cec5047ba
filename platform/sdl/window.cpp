// The window, its life, its events, and where each frame is drawn.
//
// Pacing is pacing.cpp's: this file hands it SDL's present and vsync switch
// and the display's reported rate, waits with it in WaitForFrame (before the
// pass pumps the events and reads its input) and presents through it at once. Where
// the pacer may present one game frame on several refreshes (a display
// faster than 60 Hz), the frame is drawn into a 640 x 480 target texture and
// every present copies that, scaled and letterboxed like direct drawing;
// elsewhere it is drawn straight into the back buffer, as that costs nothing
// extra.
//
// SKORVEL_UNPACED=1 in the environment when PlatformInit runs switches pacing
// off entirely, for tests and benchmarks that need frames as fast as they go.

#include <SDL.h>
#include <dirent.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

SdlConfig sdlConfig;
SdlRun sdlRun;

namespace {

// The off-screen frame. Lives from PlatformInit to PlatformEnd; the texture
// is made the first time it is wanted.
struct FrameTarget {
  SDL_Texture* texture = nullptr;
  bool drawing = false;  // this frame is drawn into the texture
  bool forced = false;   // a test asked for the texture whatever the pacing
};

FramePacer pacer;
FrameTarget frame;
bool blankWaitOn = true;  // the renderer is made with vsync

// Where the frame is drawn from here on: the target texture while the pacer
// may present a frame more than once, else the back buffer. Drawing into the
// texture goes on unscaled, 640 x 480; the back buffer has the logical size.
void SelectFrameTarget() {
  const bool wanted = frame.forced || PacerRepeatsFrames(pacer);
  if (wanted && frame.texture == nullptr) {
    frame.texture = SDL_CreateTexture(sdlRun.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, sdlConfig.width, sdlConfig.height);
    if (frame.texture != nullptr) {
      ++sdlRun.texturesCreated;
      SDL_SetTextureBlendMode(frame.texture, SDL_BLENDMODE_NONE);
    }
  }
  frame.drawing = wanted && frame.texture != nullptr;
  SDL_SetRenderTarget(sdlRun.renderer, frame.drawing ? frame.texture : nullptr);
}

// The pacer's present: the target texture, if the frame is drawn there, goes
// to the back buffer again on every call, since a present leaves the back
// buffer undefined.
void PresentNewestFrame() {
  if (frame.drawing) {
    SDL_SetRenderTarget(sdlRun.renderer, nullptr);
    SDL_SetRenderDrawColor(sdlRun.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdlRun.renderer);
    SDL_RenderCopy(sdlRun.renderer, frame.texture, nullptr, nullptr);
  }
  SDL_RenderPresent(sdlRun.renderer);
}

// Only ever switched off, then on again: switching it on where the renderer
// has no vsync of its own would start SDL's whole-millisecond stand-in.
void SetBlankWait(bool on) {
  if (on != blankWaitOn) {
    SDL_RenderSetVSync(sdlRun.renderer, on ? 1 : 0);
    blankWaitOn = on;
  }
}

// The desktop's refresh rate where the window is, 0 when unknown. A faster
// display is reported as unknown, and so paced as any other, where a frame
// cannot be presented twice (no render targets) or where presents never wait
// for the blank: SDL's software renderer claims vsync and does not, and
// measuring it would copy every frame twice for nothing.
int32_t ReportedRefreshHz() {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(sdlRun.window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
    return 0;
  }
  SDL_RendererInfo info;
  if (mode.refresh_rate > kFramesPerSecond &&
      (SDL_RenderTargetSupported(sdlRun.renderer) == SDL_FALSE ||
       SDL_GetRendererInfo(sdlRun.renderer, &info) != 0 ||
       (info.flags & SDL_RENDERER_SOFTWARE) != 0)) {
    return 0;
  }
  return mode.refresh_rate;
}

void StartWindowPacing() {
  blankWaitOn = true;
  const char* unpaced = SDL_getenv("SKORVEL_UNPACED");
  const PacingHooks hooks{MonotonicNs,
                          sdlConfig.pacerSleep != nullptr ? sdlConfig.pacerSleep : SleepUntilNs,
                          PresentNewestFrame, SetBlankWait};
  StartPacing(pacer, hooks, ReportedRefreshHz(),
              unpaced != nullptr && std::strcmp(unpaced, "1") == 0);
}

#ifdef __EMSCRIPTEN__

// In a page the canvas stays 640 x 480 and the browser scales it, windowed or
// in full screen: a resizable or high-DPI window, or SDL's full screen, would
// make SDL draw every pixel of the scaled canvas. SDL's full screen also
// leaves the window at the canvas's size on the page once it ends (the page
// stretches the canvas), where the canvas itself is 640 x 480 again: the
// frames came out cropped to their top left corner. So the page is asked for
// full screen directly, the canvas scaled with its aspect kept. The browser
// grants it only inside a key's or click's handler: the request waits for the
// next one.
Uint32 WindowFlags(int32_t /*windowed*/) { return 0; }

bool SwitchFullScreen(int32_t windowed) {
  if (windowed != 0) {
    emscripten_exit_fullscreen();
    return true;
  }
  EmscriptenFullscreenStrategy strategy{};
  strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_ASPECT;
  strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
  strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
  const EMSCRIPTEN_RESULT result = emscripten_request_fullscreen_strategy("#canvas", 1, &strategy);
  return result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
}

#else

Uint32 WindowFlags(int32_t windowed) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (windowed == 0) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  return flags;
}

bool SwitchFullScreen(int32_t windowed) {
  return SDL_SetWindowFullscreen(sdlRun.window,
                                 windowed != 0 ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

#endif

// Whether a GPU driver is there to draw: a DRM render node, or NVIDIA's own
// device. Without one, OpenGL on Linux is Mesa's llvmpipe.
[[maybe_unused]] bool HasGpuDevice() {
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

// The pointer would sit over the picture in full screen, where nothing uses
// it; a window keeps it for the desktop around.
void ShowPointerIn(int32_t windowed) { SDL_ShowCursor(windowed != 0 ? SDL_ENABLE : SDL_DISABLE); }

// The game's window, with `extra` flags (SDL_WINDOW_HIDDEN) on top of its
// mode's; null when SDL cannot make it.
SDL_Window* OpenWindow(Uint32 extra) {
  SDL_Window* window =
      SDL_CreateWindow(sdlConfig.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       sdlConfig.width, sdlConfig.height, WindowFlags(sdlConfig.windowed) | extra);
  if (window == nullptr) {
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, sdlConfig.width / 4, sdlConfig.height / 4);
  if (SDL_Surface* icon = MakeWindowIcon(sdlConfig.iconId)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  return window;
}

void ClearRun() {
  sdlRun = SdlRun{};
  pacer = FramePacer{};
  frame = FrameTarget{};
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration.

int32_t SetScreenMode(int32_t width, int32_t height, int32_t /*colourBits*/) {
  if (width <= 0 || height <= 0) {
    return -1;
  }
  sdlConfig.width = width;
  sdlConfig.height = height;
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
    return 1;
  }
  // The window's surface may be made anew by the switch: leave the target
  // texture while it happens, and draw into it again afterwards. What it
  // held (the cleared frame) survives.
  SDL_SetRenderTarget(sdlRun.renderer, nullptr);
  if (!SwitchFullScreen(windowed)) {
    SelectFrameTarget();
    return -1;
  }
  sdlConfig.windowed = windowed;
  ShowPointerIn(windowed);
  // Without a window manager nothing gives the window its size back, and SDL
  // would go on drawing the full screen's size into it, cut.
  if (windowed != 0) {
    SDL_SetWindowSize(sdlRun.window, sdlConfig.width, sdlConfig.height);
  }
  // SDL keeps textures across the switch on Linux, but the game expects a
  // rebuild: it reloads every picture and font after this call. Releasing the
  // old ones keeps memory flat over any number of switches.
  ++sdlRun.generation;
  ReleaseImages();
  ReleaseFonts();
  ResetDefaultView();
  SDL_RenderSetLogicalSize(sdlRun.renderer, sdlConfig.width, sdlConfig.height);
  SelectFrameTarget();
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
  // line into one point per pixel, allocated on the heap past 16 pixels, and
  // the grid and the cube edges are thousands of lines a frame.
  SDL_SetHint(SDL_HINT_RENDER_LINE_METHOD, "2");
  // Draws queued and run together at the present. SDL stops batching when
  // the program names the renderer (the software one, here), in case it
  // draws with OpenGL of its own as well, which this one never does; drawn
  // one call at a time, the play frame's thousand draws each cost a pass
  // through SDL's queue.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // With no GPU, SDL would draw through OpenGL on llvmpipe, which loads LLVM
  // and runs raster threads: far more memory and CPU than SDL's own software
  // renderer presenting straight to the window (README.md has the figures).
  // The environment still overrides both.
#ifdef __EMSCRIPTEN__
  // In a browser SDL's software renderer, drawing on a 2D canvas, holds 60
  // frames a second without a GPU, where WebGL on a software rasteriser
  // manages about half that. The measured choice cannot be made here: a
  // canvas keeps the first kind of context it gave out, so once WebGL has
  // drawn the probe frame on it, the software renderer that should take over
  // finds no 2D context and the page stays black.
  const bool softwareOnly = true;
#else
  const bool softwareOnly = !HasGpuDevice();
#endif
  if (softwareOnly) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportTrouble("cannot open a window: %s", SDL_GetError());
    return -1;
  }
  // Where an accelerated renderer is tried, the window stays hidden until
  // the renderer that draws in it is settled.
  sdlRun.window = OpenWindow(softwareOnly ? 0 : SDL_WINDOW_HIDDEN);
  const Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  sdlRun.renderer =
      sdlRun.window != nullptr ? SDL_CreateRenderer(sdlRun.window, -1, rendererFlags) : nullptr;
  // Kept only if it draws the play frame fast enough (renderer_choice.cpp).
  // The software renderer then draws in a window the rejected one never
  // had: a window keeps what Direct3D set up in it, and under Wine each
  // present into such a window took 0.6 ms where a fresh one takes 0.1, late
  // on every key (docs/performance.md).
  if (sdlRun.renderer != nullptr && !KeepWindowRenderer(sdlRun.renderer)) {
    sdlRun.acceleratedRejected = true;
    SDL_DestroyRenderer(sdlRun.renderer);
    sdlRun.renderer = nullptr;
    SDL_DestroyWindow(sdlRun.window);
    sdlRun.window = OpenWindow(SDL_WINDOW_HIDDEN);
    if (sdlRun.window != nullptr) {
      sdlRun.renderer = MakeSoftwareRenderer(sdlRun.window, rendererFlags);
    }
  }
  if (sdlRun.window == nullptr) {
    ReportTrouble("cannot open a window: %s", SDL_GetError());
    SDL_Quit();
    return -1;
  }
  if (sdlRun.renderer == nullptr) {
    sdlRun.renderer = SDL_CreateRenderer(sdlRun.window, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_ShowWindow(sdlRun.window);
#ifdef __EMSCRIPTEN__
  if (sdlConfig.windowed == 0) {
    SwitchFullScreen(0);  // with the first key
  }
#endif
  ShowPointerIn(sdlConfig.windowed);
  if (sdlRun.renderer == nullptr || !StartText()) {
    ReportTrouble("cannot draw in the window: %s", SDL_GetError());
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
  StartWindowPacing();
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
  if (frame.texture != nullptr) {
    SDL_DestroyTexture(frame.texture);
  }
  SDL_DestroyRenderer(sdlRun.renderer);
  SDL_DestroyWindow(sdlRun.window);
  SDL_Quit();
  EndSleeping();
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
      // The target texture is gone with the device: make a new one, and draw
      // on into it if this frame was being drawn there.
      if (frame.texture != nullptr) {
        SDL_DestroyTexture(frame.texture);
        frame.texture = nullptr;
        if (frame.drawing) {
          SelectFrameTarget();
        }
      }
      return;
    default:
      HandleInputEvent(event);
      return;
  }
}

void MarkStandstill() { PaceStandstill(pacer); }

int32_t WaitForFrame() {
  if (!sdlRun.started) {
    return -1;
  }
  PaceWait(pacer);
  return 0;
}

int32_t PumpWindowEvents() {
  if (!sdlRun.started) {
    return -1;
  }
  StartArrivedMusic();
  SDL_Event event;
  while (!sdlRun.closed && SDL_PollEvent(&event) != 0) {
    HandleSdlEvent(event);
  }
  // The game stands still while it is not the active window.
  if (!sdlRun.closed && !WindowActive()) {
    PaceStandstill(pacer);
  }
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
  SelectFrameTarget();
  ResetDefaultView();
  return 0;
}

int32_t ClearBackBuffer(const int32_t* /*area*/) {
  if (!sdlRun.started) {
    return -1;
  }
  // The first draw of every frame: from here on it is drawn where the pacer
  // now wants it.
  SelectFrameTarget();
  SDL_SetRenderDrawColor(sdlRun.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdlRun.renderer);
  return 0;
}

int32_t PresentFrame() {
  if (!sdlRun.started) {
    return -1;
  }
  PacePresent(pacer);
  NoteFramePresented();
  return 0;
}

// ---------------------------------------------------------------------------
// Probes that reach the pacer and the frame target, which live here; the
// others are in probes.cpp.

int32_t ProbeVsyncTrusted() {
  return pacer.mode == PaceMode::Vsync || pacer.mode == PaceMode::Repeat ? 1 : 0;
}

void ProbeSleepThrough(void (*sleep)(int64_t when)) { sdlConfig.pacerSleep = sleep; }

void ProbeForceFrameTarget(bool on) {
  frame.forced = on;
  if (sdlRun.started) {
    SelectFrameTarget();
  }
}
