// A recording stand-in for the platform, for tests. It implements every
// operation of platform/platform.h: drawing, sound and music calls are
// recorded in call order, and so are the frame loop's waits, pumps and
// presents; input comes from keys and pad bits that a test sets;
// the window can be closed and the start refused on demand.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/common/backend_common.h"
#include "platform/platform.h"

enum class FakeOp {
  SetScreenMode,
  SetLogFileEnabled,
  SetWindowIconId,
  SetWindowTitle,
  ChangeWindowMode,
  PlatformInit,
  PlatformEnd,
  WaitForFrame,
  PumpWindowEvents,
  SelectBackBuffer,
  ClearBackBuffer,
  PresentFrame,
  LoadSoundEffect,
  PlaySoundEffect,
  PlayMusicFile,
  StopMusicFile,
  LoadImageFile,
  DrawImage,
  CreateFontToHandle,
  DrawText,  // DrawTextWithFont and DrawFormatWithFont, text already formatted
  DrawTriangle,
  DrawLine,
  SetCameraLookAt,
};

// One recorded call, its arguments under their platform.h names. Fields a
// call does not take stay zero.
struct FakeCall {
  FakeOp op;
  int32_t x;  // DrawImage, DrawText: the top-left pixel
  int32_t y;
  int32_t handle;       // DrawImage: the image; DrawText: the font; PlaySoundEffect: the sound
  int32_t transparent;  // DrawImage
  int32_t vertical;     // DrawText
  int32_t mode;         // PlaySoundEffect, PlayMusicFile
  int32_t fromStart;    // PlaySoundEffect
  int32_t filled;       // DrawTriangle
  // SetLogFileEnabled, SetWindowIconId, ChangeWindowMode, SelectBackBuffer:
  // their one argument.
  int32_t value;
  int32_t width;  // SetScreenMode
  int32_t height;
  int32_t colourBits;
  int32_t buffers;  // LoadSoundEffect
  int32_t unused;
  int32_t flags;  // LoadImageFile
  int32_t size;   // CreateFontToHandle
  int32_t thickness;
  int32_t type;
  int32_t edgeSize;
  Point3 p[3];        // world points of triangles and lines; eye and target
  Colour colour;      // draw colour
  Colour edgeColour;  // outline colour of texts
  std::string text;   // paths, captions, formatted texts
};

struct FakePlatform {
  std::vector<FakeCall> calls;
  bool recording = true;

  // Input for the next frames: 1 held, 0 up, by scan code; pad bit mask.
  char keys[256] = {};
  int32_t pad = 0;

  // Behaviour switches.
  bool refuseInit = false;        // PlatformInit returns -1
  bool refuseModeChange = false;  // ChangeWindowMode after init returns -1
  bool windowClosed = false;      // PumpWindowEvents returns -1
  int32_t closeOnPump = 0;        // > 0: the window closes at that pump
  // Called at the first pump, after startup has set the records: lets a test
  // arrange the game for a run of the whole loop.
  void (*onFirstPump)() = nullptr;
  // Called at every pump with its number (the first is 1): lets a test play
  // the keys of a whole run.
  void (*onEveryPump)(int32_t pump) = nullptr;
  bool closeOnWaitingSound = false;    // a mode-0 play closes the window
  bool audioAvailable = true;          // false: LoadSoundEffect returns -1
  std::set<std::string> missingFiles;  // loads of these paths fail

  // State the fake keeps as the real platform would.
  bool started = false;
  int32_t windowed = 1;
  int32_t generation = 0;                // bumped by each graphics rebuild
  std::vector<int32_t> imageGeneration;  // by image handle
  std::vector<int32_t> fontGeneration;   // by font handle
  std::vector<int32_t> soundBuffers;     // by sound handle
  std::string musicPlaying;              // "" when silent
  Point3 eye{};  // the view in force: the default view until a camera is set
  Point3 target{};
  int32_t presents = 0;
  int32_t pumps = 0;

  // Random numbers: queued values are returned first (clamped to 0..n), then
  // the generator's, which starts from 12345 until SeedRandom says otherwise.
  std::deque<int32_t> randomQueue;
  SeededGenerator random{std::mt19937{12345u}, 12345u, 0u};
};

// The one fake instance.
FakePlatform& Fake();
// Back to a fresh fake: no calls, no keys, no handles, default switches.
void FakeReset();
// True when an image or font handle is still valid (not from before a rebuild).
bool FakeImageValid(int32_t handle);
bool FakeFontValid(int32_t handle);
// How many image and font handles are loaded and not yet dropped by a rebuild.
int32_t FakeLiveHandles();
// The recorded calls of one kind, in order.
std::vector<FakeCall> FakeCallsOf(FakeOp op);
