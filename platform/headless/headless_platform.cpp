// The platform of a program that has no window, sound or data: the verifier
// of recordings where the real platform cannot be linked (the Node build).
// It plays the rules through and nothing else: every load fails, every draw
// and sound does nothing, no key is ever down, and RandomUpTo is the real
// generator, so a seed brings the same pieces as on every other platform.

#include <cstdint>

#include "platform/common/backend_common.h"
#include "platform/platform.h"

namespace {

SeededGenerator generator;

}  // namespace

int32_t SetScreenMode(int32_t, int32_t, int32_t) { return 0; }
int32_t SetLogFileEnabled(int32_t) { return 0; }
int32_t SetWindowIconId(int32_t) { return 0; }
int32_t SetWindowTitle(const char*) { return 0; }
// Before a start, as on the real platform, a mode change is only noted.
int32_t ChangeWindowMode(int32_t) { return 0; }

int32_t PlatformInit() { return -1; }
int32_t PlatformEnd() { return 0; }

// Never started: no frame to wait for, and the window is closed from the
// outset, so a frame loop ends before its first pass.
int32_t WaitForFrame() { return -1; }
int32_t PumpWindowEvents() { return -1; }
int32_t SelectBackBuffer(int32_t) { return -1; }
int32_t ClearBackBuffer(const int32_t*) { return -1; }
int32_t PresentFrame() { return -1; }

int32_t KeyIsDown(int32_t) { return 0; }
int32_t ReadAllKeys(char* buffer) {
  if (buffer == nullptr) return -1;
  for (int32_t i = 0; i < kKeyCount; ++i) buffer[i] = 0;
  return 0;
}
int32_t ReadPadButtons(int32_t) { return 0; }

int32_t LoadSoundEffect(const char*, int32_t, int32_t) { return -1; }
int32_t PlaySoundEffect(int32_t, int32_t, int32_t) { return -1; }
int32_t PlayMusicFile(const char*, int32_t) { return -1; }
int32_t StopMusicFile() { return 0; }

int32_t LoadImageFile(const char*, int32_t) { return -1; }
int32_t DrawImage(int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t CreateFontToHandle(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int32_t, int32_t) {
  return -1;
}
int32_t DrawTextWithFont(int32_t, int32_t, const char*, Colour, int32_t, Colour, int32_t) {
  return -1;
}
int32_t DrawTriangleInWorld(Point3, Point3, Point3, Colour, int32_t) { return 0; }
int32_t DrawLineInWorld(Point3, Point3, Colour) { return 0; }
int32_t SetCameraLookAt(Point3, Point3) { return 0; }

void SeedRandom(uint32_t seed) { StartGenerator(generator, seed); }
uint32_t RandomSeed() { return generator.seed; }
uint32_t RandomDraws() { return generator.draws; }
int32_t RandomUpTo(int32_t n) { return DrawFromGenerator(generator, n); }
