/*
 * Answers the game's platform calls from one in-memory FakePlatform and keeps a list of most of
 * them, so that a test can set inputs and switches, run game code and then read what was asked
 * for. Most operations log their arguments through Record, then work out their result from the
 * fake's state; key, pad and random calls are not logged. Image and font handles are indexes into
 * lists of generation numbers, and a window mode change after the start outdates them all by
 * raising the current generation. The first use creates the fake, and FakeReset replaces it.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/common/backend_common.h"

namespace {

// Owned here. FakeReset deletes the old object, so a reference taken from Fake() must not be kept
// across a reset.
FakePlatform* instance = nullptr;

// The entry is handed back for the caller to fill in. It must be filled before the next Record,
// whose push_back may move the list. With recording off, a cleared scratch entry takes the writes,
// so callers need no test of their own.
FakeCall& Record(FakeOp op) {
  static FakeCall scratch;
  FakePlatform& fake = Fake();
  if (!fake.recording) {
    scratch = FakeCall{};
    scratch.op = op;
    return scratch;
  }
  fake.calls.push_back(FakeCall{});
  fake.calls.back().op = op;
  return fake.calls.back();
}

// The null test comes first because the lookup builds a std::string from path, which must not be
// null.
bool Missing(const char* path) { return path == nullptr || Fake().missingFiles.count(path) != 0; }

void RestoreDefaultView() {
  Fake().eye = DefaultViewEye();
  Fake().target = DefaultViewTarget();
}

}  // namespace

FakePlatform& Fake() {
  if (instance == nullptr) {
    FakeReset();
  }
  return *instance;
}

void FakeReset() {
  delete instance;
  instance = new FakePlatform();
  // Needs instance set already: this goes through Fake(), which would call FakeReset again on a
  // null instance.
  RestoreDefaultView();
}

bool FakeImageValid(int32_t handle) {
  const FakePlatform& fake = Fake();
  // An image loaded in generation 0 fails this once a mode change makes the generation 1. Its
  // number is not given out again, since the list only grows until a reset.
  return handle >= 0 && handle < static_cast<int32_t>(fake.imageGeneration.size()) &&
         fake.imageGeneration[handle] == fake.generation;
}

bool FakeFontValid(int32_t handle) {
  const FakePlatform& fake = Fake();
  return handle >= 0 && handle < static_cast<int32_t>(fake.fontGeneration.size()) &&
         fake.fontGeneration[handle] == fake.generation;
}

int32_t FakeLiveHandles() {
  const FakePlatform& fake = Fake();
  const auto current = [&](int32_t generation) { return generation == fake.generation; };
  return static_cast<int32_t>(
      std::count_if(fake.imageGeneration.begin(), fake.imageGeneration.end(), current) +
      std::count_if(fake.fontGeneration.begin(), fake.fontGeneration.end(), current));
}

std::vector<FakeCall> FakeCallsOf(FakeOp op) {
  std::vector<FakeCall> out;
  for (const FakeCall& call : Fake().calls) {
    if (call.op == op) {
      out.push_back(call);
    }
  }
  return out;
}

int32_t SetScreenMode(int32_t width, int32_t height, int32_t colourBits) {
  FakeCall& call = Record(FakeOp::SetScreenMode);
  call.width = width;
  call.height = height;
  call.colourBits = colourBits;
  return 0;
}

int32_t SetLogFileEnabled(int32_t enabled) {
  Record(FakeOp::SetLogFileEnabled).value = enabled;
  return 0;
}

int32_t SetWindowIconId(int32_t resourceId) {
  Record(FakeOp::SetWindowIconId).value = resourceId;
  return 0;
}

int32_t SetWindowTitle(const char* text) {
  Record(FakeOp::SetWindowTitle).text = text != nullptr ? text : "";
  return 0;
}

int32_t ChangeWindowMode(int32_t windowed) {
  Record(FakeOp::ChangeWindowMode).value = windowed;
  FakePlatform& fake = Fake();
  if (!fake.started) {
    fake.windowed = windowed;
    return 0;
  }
  // Tested before the refusal switch, so asking for the mode already in force returns 1 and drops
  // no handles even when changes are refused.
  if (windowed == fake.windowed) {
    return 1;
  }
  if (fake.refuseModeChange) {
    return -1;
  }
  fake.windowed = windowed;
  // Outdates every image and font handle at once. Sounds carry no generation and stay playable.
  fake.generation += 1;
  RestoreDefaultView();
  return 0;
}

int32_t PlatformInit() {
  Record(FakeOp::PlatformInit);
  FakePlatform& fake = Fake();
  if (fake.refuseInit) {
    return -1;
  }
  fake.started = true;
  RestoreDefaultView();
  return 0;
}

int32_t PlatformEnd() {
  Record(FakeOp::PlatformEnd);
  Fake().started = false;
  return 0;
}

// Time is not the fake's to keep: the wait is only recorded, so that a test
// sees where the loop waits.
int32_t WaitForFrame() {
  Record(FakeOp::WaitForFrame);
  return Fake().started ? 0 : -1;
}

int32_t PumpWindowEvents() {
  Record(FakeOp::PumpWindowEvents);
  FakePlatform& fake = Fake();
  fake.pumps += 1;
  // pumps is already raised, so the first pump is number 1. Both hooks run before the closing
  // test, so a hook can close the window on its own pump. A hook must not call FakeReset, as fake
  // is used after it returns.
  if (fake.pumps == 1 && fake.onFirstPump != nullptr) {
    fake.onFirstPump();
  }
  if (fake.onEveryPump != nullptr) {
    fake.onEveryPump(fake.pumps);
  }
  if (fake.closeOnPump > 0 && fake.pumps >= fake.closeOnPump) {
    fake.windowClosed = true;
  }
  return fake.windowClosed ? -1 : 0;
}

int32_t SelectBackBuffer(int32_t target) {
  Record(FakeOp::SelectBackBuffer).value = target;
  // A refused target leaves the view alone; an accepted one drops any camera set earlier, so a
  // frame has to set its camera after this call.
  if (target != -2) {
    return -1;
  }
  RestoreDefaultView();
  return 0;
}

int32_t ClearBackBuffer(const int32_t*) {
  Record(FakeOp::ClearBackBuffer);
  return 0;
}

int32_t PresentFrame() {
  Record(FakeOp::PresentFrame);
  Fake().presents += 1;
  return 0;
}

int32_t KeyIsDown(int32_t code) {
  if (code <= 0 || code > 255) {
    return 0;
  }
  return Fake().keys[code] != 0 ? 1 : 0;
}

int32_t ReadAllKeys(char* buffer) {
  if (buffer == nullptr) {
    return -1;
  }
  // Scan code 0 belongs to no key.
  buffer[0] = 0;
  // The buffer must have room for 256 entries. Any nonzero key is reported as 1.
  for (int32_t i = 1; i < 256; ++i) {
    buffer[i] = Fake().keys[i] != 0 ? 1 : 0;
  }
  return 0;
}

int32_t ReadPadButtons(int32_t pad) { return pad == 1 ? Fake().pad : 0; }

int32_t LoadSoundEffect(const char* path, int32_t buffers, int32_t unused) {
  FakeCall& call = Record(FakeOp::LoadSoundEffect);
  call.text = path != nullptr ? path : "";
  call.buffers = buffers;
  call.unused = unused;
  FakePlatform& fake = Fake();
  // A failed load is logged but takes no handle: good, missing, good gives 0, -1, 1.
  if (!fake.audioAvailable || Missing(path)) {
    return -1;
  }
  fake.soundBuffers.push_back(buffers);
  return static_cast<int32_t>(fake.soundBuffers.size()) - 1;
}

int32_t PlaySoundEffect(int32_t handle, int32_t mode, int32_t fromStart) {
  FakeCall& call = Record(FakeOp::PlaySoundEffect);
  call.handle = handle;
  call.mode = mode;
  call.fromStart = fromStart;
  FakePlatform& fake = Fake();
  if (handle < 0 || handle >= static_cast<int32_t>(fake.soundBuffers.size())) {
    return -1;
  }
  // Reached only with a loaded sound. The closing shows at the next PumpWindowEvents, which
  // returns -1.
  if (mode == kSoundWait && fake.closeOnWaitingSound) {
    fake.windowClosed = true;
  }
  return 0;
}

int32_t PlayMusicFile(const char* path, int32_t mode) {
  FakeCall& call = Record(FakeOp::PlayMusicFile);
  call.text = path != nullptr ? path : "";
  call.mode = mode;
  FakePlatform& fake = Fake();
  // Cleared before the load is tried, so a failed start leaves silence and not the previous music.
  fake.musicPlaying.clear();
  if (!fake.audioAvailable || Missing(path)) {
    return -1;
  }
  fake.musicPlaying = path;
  return 0;
}

int32_t StopMusicFile() {
  Record(FakeOp::StopMusicFile);
  Fake().musicPlaying.clear();
  return 0;
}

int32_t LoadImageFile(const char* path, int32_t flags) {
  FakeCall& call = Record(FakeOp::LoadImageFile);
  call.text = path != nullptr ? path : "";
  call.flags = flags;
  FakePlatform& fake = Fake();
  if (Missing(path)) {
    return -1;
  }
  fake.imageGeneration.push_back(fake.generation);
  return static_cast<int32_t>(fake.imageGeneration.size()) - 1;
}

int32_t DrawImage(int32_t x, int32_t y, int32_t image, int32_t transparent) {
  FakeCall& call = Record(FakeOp::DrawImage);
  call.x = x;
  call.y = y;
  call.handle = image;
  call.transparent = transparent;
  // A draw with an outdated handle is still in the log; only the result tells it apart.
  return FakeImageValid(image) ? 0 : -1;
}

int32_t CreateFontToHandle(const char*, int32_t size, int32_t thickness, int32_t type, int32_t,
                           int32_t edgeSize, int32_t, int32_t, int32_t) {
  FakeCall& call = Record(FakeOp::CreateFontToHandle);
  call.size = size;
  call.thickness = thickness;
  call.type = type;
  call.edgeSize = edgeSize;
  FakePlatform& fake = Fake();
  fake.fontGeneration.push_back(fake.generation);
  return static_cast<int32_t>(fake.fontGeneration.size()) - 1;
}

int32_t DrawTextWithFont(int32_t x, int32_t y, const char* text, Colour colour, int32_t font,
                         Colour edgeColour, int32_t vertical) {
  // Empty text leaves no entry, so a count of DrawText calls misses it. DrawFormatWithFont ends
  // here too, with its text already formatted.
  if (text == nullptr || text[0] == '\0') {
    return 0;
  }
  FakeCall& call = Record(FakeOp::DrawText);
  call.x = x;
  call.y = y;
  call.handle = font;
  call.vertical = vertical;
  call.colour = colour;
  call.edgeColour = edgeColour;
  call.text = text;
  return 0;
}

int32_t DrawTriangleInWorld(Point3 p1, Point3 p2, Point3 p3, Colour colour, int32_t filled) {
  FakeCall& call = Record(FakeOp::DrawTriangle);
  call.p[0] = p1;
  call.p[1] = p2;
  call.p[2] = p3;
  call.colour = colour;
  call.filled = filled;
  return 0;
}

int32_t DrawLineInWorld(Point3 p1, Point3 p2, Colour colour) {
  FakeCall& call = Record(FakeOp::DrawLine);
  call.p[0] = p1;
  call.p[1] = p2;
  call.colour = colour;
  return 0;
}

int32_t SetCameraLookAt(Point3 eye, Point3 target) {
  FakeCall& call = Record(FakeOp::SetCameraLookAt);
  call.p[0] = eye;
  call.p[1] = target;
  // Stays in force until RestoreDefaultView runs, at the latest when the next frame selects the
  // back buffer.
  Fake().eye = eye;
  Fake().target = target;
  return 0;
}

int32_t RandomUpTo(int32_t n) {
  FakePlatform& fake = Fake();
  // Queued values bypass the generator, so RandomDraws does not count them. For SpawnPiece, which
  // asks for 0..6 and adds 1, a queued 2 brings kind 3 and a queued 9 is cut to 6, kind 7.
  if (!fake.randomQueue.empty()) {
    int32_t value = fake.randomQueue.front();
    fake.randomQueue.pop_front();
    if (value < 0) value = 0;
    if (value > n) value = n;
    return value;
  }
  return DrawFromGenerator(fake.random, n);
}

// Leaves randomQueue as it is: values still queued come out before the first number of the new
// seed.
void SeedRandom(uint32_t seed) { StartGenerator(Fake().random, seed); }

uint32_t RandomSeed() { return Fake().random.seed; }

uint32_t RandomDraws() { return Fake().random.draws; }
