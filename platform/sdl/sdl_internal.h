// What the files of the SDL platform share with one another. Nothing here is
// seen by the game: it talks to platform/platform.h alone.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/sdl/renderer_choice.h"

// Choices recorded before PlatformInit; they survive PlatformEnd.
struct SdlConfig {
  int32_t width = kScreenWidth;
  int32_t height = kScreenHeight;
  int32_t iconId = 0;
  int32_t windowed = 1;
  char title[256] = "";
  // The pacer's sleep where a test watches it (ProbeSleepThrough); null for
  // SleepUntilNs.
  void (*pacerSleep)(int64_t when) = nullptr;
};

// Lives from PlatformInit to PlatformEnd, which clears it.
struct SdlRun {
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Bumped by every graphics rebuild: image and font handles remember the
  // generation they were made in and draw nothing once it has passed.
  int32_t generation = 0;
  bool closed = false;  // the window was closed; stays set until PlatformEnd
  bool focused = false;
  bool everFocused = false;  // a window that never had the focus does not wait for it
  bool minimised = false;
  // Start-up made an accelerated renderer, measured it and put SDL's software
  // one in its place.
  bool acceleratedRejected = false;
  // Every texture made since PlatformInit, pictures and texts alike: a steady
  // frame must not add to it.
  int64_t texturesCreated = 0;
  // What the game's draws asked of SDL, for the tests that hold the renderer
  // probe's load against a real frame (ProbeTakeDrawnLoad, which turns the
  // counting on).
  ProbeLoad drawn{.counting = false};
};

extern SdlConfig sdlConfig;
extern SdlRun sdlRun;

// window.cpp: every event goes through here, whoever polls it (the pump, a
// waiting sound), so that closing and focus are never missed.
void HandleSdlEvent(const SDL_Event& event);
// The pass under way stands still on purpose (a sound waited out): the frames
// it holds up are not made good afterwards.
void MarkStandstill();

// world.cpp
void ResetDefaultView();

// image.cpp
void ReleaseImages();  // handles stay taken, and draw nothing
void EndImages();
void ReuploadImages();
int32_t LiveImageTextureCount();

// text.cpp
bool StartText();
void ReleaseFonts();
void FlushTextCache();
void EndText();
int32_t LiveTextTextureCount();

// input.cpp
void StartInput();
void HandleInputEvent(const SDL_Event& event);
void EndInput();

// sound.cpp
void StartSound();
void EndSound();

// music.cpp: started and ended by sound.cpp around the open audio device.
void StartMusic();
void EndMusic();
// Once a pass, before it reads its input: a tune asked for while its file
// was on its way starts once the file is in, if it is still the one wanted.
void StartArrivedMusic();

// arrivals.cpp: files that reach the game after it has started (the browser
// build fetches what the title's first frame does not need after that
// frame). A load that finds such a file missing waits for it instead of
// failing: it draws or sounds nothing until the file is in.
bool FileOnItsWay(const char* path);
// Changes whenever a file has come since: a waiting load tries again only
// then, so that waiting costs no file look-up a frame.
uint32_t FileArrivals();
// After every present; the first lets the rest of the files come.
void NoteFramePresented();

// icon.cpp: the game's own icon (id 101), or null for any other id. The
// caller frees the surface.
SDL_Surface* MakeWindowIcon(int32_t iconId);

// random.cpp
void SeedRandomFromClock();

// report.cpp: one line on stderr, "skorvel-blimet: " and the text. For what
// the machine lacks, once where it is found, never from a frame.
void ReportTrouble(SDL_PRINTF_FORMAT_STRING const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);
// Stops the system sound library from writing its own errors to stderr;
// called before the audio device is opened.
void QuietSystemAudioLog();
