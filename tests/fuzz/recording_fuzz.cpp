// Any bytes handed to the verifier as a recording: it must refuse them with
// one line, or play them through, and never crash, read out of bounds, leak
// or overflow. The same bytes taken as a player's inputs besides: played
// through the rules and written by the game's own recorder, they must read
// back as the same frames, each agreeing with the recording's checks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/recording.h"
#include "app/verify.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/decoration.h"

namespace {

// Stops the run where the round trip fails, as a crash libFuzzer keeps.
void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "round trip: %s\n", what);
    std::abort();
  }
}

// Every 4 bytes a run of frames: 3 bytes of held bits (masked to those the
// game has), then 1 to 32 frames. At most a few thousand frames an input.
std::vector<uint32_t> InputsOf(const uint8_t* data, size_t size) {
  std::vector<uint32_t> held;
  for (size_t at = 0; at + 4 <= size && held.size() < 8000; at += 4) {
    const uint32_t bits = (data[at] | static_cast<uint32_t>(data[at + 1]) << 8 |
                           static_cast<uint32_t>(data[at + 2]) << 16) &
                          kHeldMask;
    held.insert(held.end(), 1 + data[at + 3] % 32, bits);
  }
  return held;
}

void RoundTrip(const uint8_t* data, size_t size) {
  const std::vector<uint32_t> held = InputsOf(data, size);
  if (held.empty()) return;
  const uint32_t seed = data[0] | static_cast<uint32_t>(data[size - 1]) << 8;
  char* bytes = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&bytes, &length);
  Require(out != nullptr, "no memory stream");
  ResetRunState();
  SeedRandom(seed);
  SeedDecoration(seed);
  OpenRecordingFile(out);
  BeginRecording(seed);
  size_t played = 0;
  RunEnd end = RunEnd::kEscape;
  for (uint32_t bits : held) {
    const FrameInput input{bits, 0};
    if (!UpdateFrame(input)) {
      end = RunEnd::kQuitItem;  // EXIT was chosen
      break;
    }
    RecordFrame(input);
    ++played;
  }
  EndRecording(end);

  std::FILE* in = fmemopen(bytes, length, "rb");
  Require(in != nullptr, "the recording cannot be read back");
  RecordingInfo info{};
  char error[kRecordingTextSize];
  Require(OpenReplayFile(in, info, error), error);
  Require(!info.cutShort && info.end == end && info.seed == seed, "the header or end differs");
  Require(info.frames == static_cast<int64_t>(played), "the frames are not as many");
  ResetRunState();
  SeedRandom(seed);
  SeedDecoration(seed);
  FrameInput input{};
  for (size_t i = 0; i < played; ++i) {
    Require(NextRecordedFrame(input), "a frame is missing");
    Require(input.held == held[i], "a frame's input differs");
    Require(UpdateFrame(input), "the game ended early");
    char what[kRecordingTextSize];
    Require(CheckRecordedFrame(what), what);
  }
  Require(!NextRecordedFrame(input), "there are frames past the last");
  CloseReplay();
  std::free(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // glibc's memory stream refuses an empty buffer; an empty file is the one
  // input a real file has that it cannot stand for, and the tests cover it.
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  VerifyRecordingFile(file, "input");
  RoundTrip(data, size);
  return 0;
}
