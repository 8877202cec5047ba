// A game as a file: the seed and every frame's input, which the rules turn
// into the same game again on every build, with a digest of the rules' state
// every few frames and the screen, score, lines and level in clear every few
// seconds, so that a build that plays it differently is caught at the frame
// where it departs.
//
// The layout, all integers little-endian, "varint" an unsigned LEB128 of at
// most 5 bytes and "zigzag" a signed one folded into it:
//   header  "SKORVREC", format (1 byte), the version of the game that made it
//           (1 length byte, 1..15 printable ASCII characters), the seed (4)
//   blocks  'B', the payload's length (varint), the payload:
//             frames (varint, 1..kBlockFrames)
//             input runs: count, then (held bits, frames) pairs adding up to
//               the block's frames (varints)
//             window switches: count, then (frame in the block, switches,
//               refused bits) triples, frames ascending (varints)
//             the digest's low 16 bits bytes (2 each) after every frame whose
//               number is a multiple of kCheckEvery, counted from the first
//             the screen, score, lines and level after its last frame (zigzag)
//   end     'E' and how the run ended (1 byte), then nothing.
// The live game writes a block and flushes it after every second of play, so
// a run cut off by a kill, a crash or a full disk keeps all but its last
// second. Such a file, whose end is missing or whose last block is torn, is
// read up to its last whole block and said to be cut short; damage anywhere
// else refuses the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/input.h"
#include "platform/platform.h"

constexpr int32_t kRecordingFormat = 1;
constexpr int32_t kCheckEvery = 8;
// The most frames a block may hold, as format 1 has always read them.
constexpr int32_t kBlockFrames = 512;
// The frames of a block as the live game writes it: a second of play. Each
// block costs about a dozen bytes of its own, some 40 KB an hour.
constexpr int32_t kWrittenBlockFrames = kFramesPerSecond;
static_assert(kWrittenBlockFrames <= kBlockFrames);
// An hour of play takes about 100 KB; this is days of it.
constexpr int64_t kMaxRecordingBytes = 16 << 20;
constexpr int32_t kRecordingTextSize = 160;

// How a recorded run ended.
enum class RunEnd : uint8_t {
  kEscape = 1,
  kWindowClosed = 2,  // the window closed, or the program was asked to end
  kQuitItem = 3,      // the EXIT menu item
  kFull = 4,          // the recording reached kMaxRecordingBytes; the game went on
};

// ---------------------------------------------------------------------------
// Writing, in the live game.

// Opens `path` for writing. false, with errno saying why, when it cannot.
// From then on a file-size limit is no signal that ends the program but a
// write that fails.
bool OpenRecording(const char* path);
// The same into an open file, which the recording closes when it ends.
void OpenRecordingFile(std::FILE* file);
// The header. After OpenRecording, before the first frame.
void BeginRecording(uint32_t seed);
// After each frame's rules: its input and window switches, and the digest
// when one is due. Does nothing once the recording has ended.
void RecordFrame(const FrameInput& input);
// The frames not yet written, how the run ended, and the file closed. Safe
// to call when nothing is being recorded.
//
// A write, flush or close that fails is said once on stderr, in a line that
// begins "skorvel-blimet:", and ends the recording there; the game plays on,
// and what was written before stays readable up to its last whole block.
void EndRecording(RunEnd end);

// ---------------------------------------------------------------------------
// Reading, to watch or verify.

struct RecordingInfo {
  int32_t format;
  char version[16];  // of the game that made it
  uint32_t seed;
  int64_t frames;  // in whole blocks
  RunEnd end;      // meaningless when cutShort
  // The file has no end, or its last block is torn: the run did not end
  // cleanly, and it plays to its last whole block.
  bool cutShort;
};

// Opens `path` and reads it through once, checking all of it. false, with
// one line's reason in `error`, when it cannot be used: no whole block after
// the header, or damage before the file's last block.
bool OpenReplay(const char* path, RecordingInfo& info, char (&error)[kRecordingTextSize]);
// The same over an open file, which it closes when done with.
bool OpenReplayFile(std::FILE* file, RecordingInfo& info, char (&error)[kRecordingTextSize]);
// The input of the next recorded frame; false after the last.
bool NextRecordedFrame(FrameInput& input);
// After that frame's rules have run: whether the records agree with what the
// recording checks on this frame; if not, what differs, in `what`.
bool CheckRecordedFrame(char (&what)[kRecordingTextSize]);
// The last frame whose digest the recording checked and found agreeing, 0
// before the first: a departure found later happened after it.
int64_t LastAgreeingFrame();
void CloseReplay();
