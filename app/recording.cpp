#include "app/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/rules_hash.h"
#include "app/system.h"
#include "game/playfield.h"
#include "state/frame.h"

namespace {

constexpr char kMagic[8] = {'S', 'K', 'O', 'R', 'V', 'R', 'E', 'C'};
constexpr uint8_t kBlockTag = 'B';
constexpr uint8_t kEndTag = 'E';
constexpr int32_t kChecksPerBlock = kBlockFrames / kCheckEvery;
// The largest payload a block can need: every frame its own run and switch.
constexpr int32_t kMaxPayload =
    5 + 5 + kBlockFrames * 10 + 5 + kBlockFrames * 15 + kChecksPerBlock * 2 + 4 * 5;

// What a block holds, written or read.
struct Block {
  int32_t frames;
  int32_t runs;
  uint32_t runHeld[kBlockFrames];
  int32_t runFrames[kBlockFrames];
  int32_t switches;
  int32_t switchFrame[kBlockFrames];
  int32_t switchCount[kBlockFrames];
  int32_t switchRefused[kBlockFrames];
  uint16_t digests[kChecksPerBlock + 1];
  int32_t screen;
  int32_t score;
  int32_t lines;
  int32_t level;
};

// How many digests a block holds whose first frame is `first` (frames
// counted from 1).
int32_t DigestsIn(int64_t first, int32_t frames) {
  return static_cast<int32_t>((first - 1 + frames) / kCheckEvery - (first - 1) / kCheckEvery);
}

uint16_t Digest16() {
  const uint32_t h = RulesHash();
  return static_cast<uint16_t>(h ^ (h >> 16));
}

uint32_t Zigzag(int32_t v) {
  return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}

int32_t Unzigzag(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (~(u & 1u) + 1u)); }

// ---------------------------------------------------------------------------
// Writing.

struct Out {
  uint8_t bytes[kMaxPayload];
  int32_t size;
};

void PutByte(Out& out, uint8_t b) { out.bytes[out.size++] = b; }

void PutVarint(Out& out, uint32_t v) {
  while (v >= 0x80) {
    PutByte(out, static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  PutByte(out, static_cast<uint8_t>(v));
}

struct Writer {
  std::FILE* file;
  bool open;
  bool begun;      // the header is written
  int64_t bytes;   // written so far
  int64_t frames;  // recorded so far, the block's included
  int64_t blockFirst;
  Block block;
  Out payload;
  Out framing;
};

Writer writer;

// The recording can no longer be written: said once, and the file let go.
// What reached the disk before stays readable up to its last whole block.
void StopWriting(int error) {
  std::fprintf(stderr,
               "skorvel-blimet: cannot write the recording (%s); it ends here, the game "
               "plays on\n",
               std::strerror(error));
  if (writer.file != nullptr) std::fclose(writer.file);
  writer.file = nullptr;
  writer.open = false;
}

bool WriteAll(const void* data, size_t size) {
  if (!writer.open) return false;
  if (std::fwrite(data, 1, size, writer.file) != size) {
    StopWriting(errno);
    return false;
  }
  writer.bytes += static_cast<int64_t>(size);
  return true;
}

void Serialise(const Block& block, int64_t first, Out& out) {
  out.size = 0;
  PutVarint(out, static_cast<uint32_t>(block.frames));
  PutVarint(out, static_cast<uint32_t>(block.runs));
  for (int32_t i = 0; i < block.runs; ++i) {
    PutVarint(out, block.runHeld[i]);
    PutVarint(out, static_cast<uint32_t>(block.runFrames[i]));
  }
  PutVarint(out, static_cast<uint32_t>(block.switches));
  for (int32_t i = 0; i < block.switches; ++i) {
    PutVarint(out, static_cast<uint32_t>(block.switchFrame[i]));
    PutVarint(out, static_cast<uint32_t>(block.switchCount[i]));
    PutVarint(out, static_cast<uint32_t>(block.switchRefused[i]));
  }
  for (int32_t i = 0; i < DigestsIn(first, block.frames); ++i) {
    PutByte(out, static_cast<uint8_t>(block.digests[i]));
    PutByte(out, static_cast<uint8_t>(block.digests[i] >> 8));
  }
  PutVarint(out, Zigzag(block.screen));
  PutVarint(out, Zigzag(block.score));
  PutVarint(out, Zigzag(block.lines));
  PutVarint(out, Zigzag(block.level));
}

// Writes the block so far, if it has frames, and starts the next.
void FlushBlock() {
  Block& block = writer.block;
  if (block.frames == 0) return;
  block.screen = screen;
  block.score = game.score;
  block.lines = game.lines;
  block.level = game.level;
  Serialise(block, writer.blockFirst, writer.payload);
  writer.framing.size = 0;
  PutByte(writer.framing, kBlockTag);
  PutVarint(writer.framing, static_cast<uint32_t>(writer.payload.size));
  // Flushed at once: the block is on the disk before the next frame, so a
  // kill loses only the frames after it. A full disk is found here, as
  // stdio keeps what fwrite is given until then.
  if (WriteAll(writer.framing.bytes, static_cast<size_t>(writer.framing.size)) &&
      WriteAll(writer.payload.bytes, static_cast<size_t>(writer.payload.size)) &&
      std::fflush(writer.file) != 0) {
    StopWriting(errno);
  }
  writer.blockFirst += block.frames;
  block.frames = 0;
  block.runs = 0;
  block.switches = 0;
}

void Finish(RunEnd end) {
  // A run that never began (the window did not open) leaves the file empty.
  if (writer.begun) {
    FlushBlock();
    const uint8_t tail[2] = {kEndTag, static_cast<uint8_t>(end)};
    if (!WriteAll(tail, sizeof tail)) return;
  }
  // The end's two bytes may reach the disk only here.
  std::FILE* file = writer.file;
  writer.file = nullptr;
  writer.open = false;
  if (std::fclose(file) != 0) StopWriting(errno);
}

// ---------------------------------------------------------------------------
// Reading.

struct In {
  const uint8_t* p;
  const uint8_t* end;
  bool ok;
};

uint32_t GetVarint(In& in) {
  uint32_t v = 0;
  for (int32_t shift = 0; shift < 35; shift += 7) {
    if (in.p == in.end) break;
    const uint8_t b = *in.p++;
    // The fifth byte carries the top four bits only.
    if (shift == 28 && b > 0x0f) break;
    v |= static_cast<uint32_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) return v;
  }
  in.ok = false;
  return 0;
}

// A varint that must lie within lo..hi.
int32_t GetCount(In& in, int32_t lo, int32_t hi) {
  const uint32_t v = GetVarint(in);
  if (!in.ok || v < static_cast<uint32_t>(lo) || v > static_cast<uint32_t>(hi)) {
    in.ok = false;
    return lo;
  }
  return static_cast<int32_t>(v);
}

// The payload of a block, checked whole: every count within its bounds, the
// runs adding up to the frames, nothing left over.
bool ParseBlock(In in, int64_t first, Block& block) {
  block.frames = GetCount(in, 1, kBlockFrames);
  block.runs = GetCount(in, 1, block.frames);
  int32_t covered = 0;
  for (int32_t i = 0; in.ok && i < block.runs; ++i) {
    const uint32_t held = GetVarint(in);
    if ((held & ~kHeldMask) != 0) in.ok = false;
    block.runHeld[i] = held;
    block.runFrames[i] = GetCount(in, 1, block.frames - covered);
    covered += block.runFrames[i];
  }
  if (covered != block.frames) in.ok = false;
  block.switches = in.ok ? GetCount(in, 0, block.frames) : 0;
  for (int32_t i = 0; in.ok && i < block.switches; ++i) {
    const int32_t after = i == 0 ? 0 : block.switchFrame[i - 1] + 1;
    block.switchFrame[i] = GetCount(in, after, block.frames - 1);
    block.switchCount[i] = GetCount(in, 1, 30);
    block.switchRefused[i] = GetCount(in, 0, (1 << block.switchCount[i]) - 1);
  }
  const int32_t digests = DigestsIn(first, block.frames);
  if (in.ok && in.end - in.p < 2 * digests) in.ok = false;
  for (int32_t i = 0; in.ok && i < digests; ++i) {
    block.digests[i] = static_cast<uint16_t>(in.p[0] | (in.p[1] << 8));
    in.p += 2;
  }
  block.screen = Unzigzag(GetVarint(in));
  block.score = Unzigzag(GetVarint(in));
  block.lines = Unzigzag(GetVarint(in));
  block.level = Unzigzag(GetVarint(in));
  return in.ok && in.p == in.end;
}

struct Reader {
  std::FILE* file;
  int64_t offset;  // of the next byte to read
  Block block;
  int64_t blockFirst;
  int32_t frameInBlock;  // frames of the block already handed out
  int32_t run;
  int32_t runUsed;
  int32_t nextSwitch;
  bool ended;
  bool atEnd;            // a read came to the end of the file
  int64_t lastAgreeing;  // see LastAgreeingFrame
  uint8_t payload[kMaxPayload];
};

Reader reader;

// Reads exactly `size` bytes; false at the end of the file or on an error.
bool ReadBytes(void* out, size_t size) {
  const size_t got = std::fread(out, 1, size, reader.file);
  reader.offset += static_cast<int64_t>(got);
  if (got != size) reader.atEnd = true;
  return got == size;
}

bool ReadVarint(uint32_t& v) {
  uint8_t bytes[5];
  for (int32_t i = 0; i < 5; ++i) {
    if (!ReadBytes(&bytes[i], 1)) return false;
    if ((bytes[i] & 0x80) == 0) {
      In in{bytes, bytes + i + 1, true};
      v = GetVarint(in);
      return in.ok;
    }
  }
  return false;
}

// kTorn: the file ends before the next block or the end is whole, as a run
// cut off while it wrote leaves it.
enum class Next { kBlock, kEnd, kTorn, kBad };

// The next block into reader.block, or the end (then `end`).
Next ReadNext(RunEnd& end, const char*& why) {
  const int64_t at = reader.offset;
  uint8_t tag = 0;
  if (!ReadBytes(&tag, 1)) {
    why = "it is cut short: it has no end";
    return Next::kTorn;
  }
  if (tag == kEndTag) {
    uint8_t how = 0;
    uint8_t extra = 0;
    if (!ReadBytes(&how, 1)) {
      why = "it is cut short in its end";
      return Next::kTorn;
    }
    if (how < 1 || how > 4) {
      why = "its end is damaged";
      return Next::kBad;
    }
    if (ReadBytes(&extra, 1)) {
      why = "bytes follow its end";
      return Next::kBad;
    }
    end = static_cast<RunEnd>(how);
    return Next::kEnd;
  }
  uint32_t size = 0;
  if (tag != kBlockTag || !ReadVarint(size) || size == 0 ||
      size > static_cast<uint32_t>(kMaxPayload)) {
    if (tag == kBlockTag && reader.atEnd) {
      why = "it is cut short in a block";
      return Next::kTorn;
    }
    why = "a block is damaged";
    reader.offset = at;
    return Next::kBad;
  }
  if (!ReadBytes(reader.payload, size)) {
    why = "it is cut short in a block";
    return Next::kTorn;
  }
  if (!ParseBlock(In{reader.payload, reader.payload + size, true}, reader.blockFirst,
                  reader.block)) {
    why = "a block is damaged";
    reader.offset = at;
    return Next::kBad;
  }
  return Next::kBlock;
}

bool ReadHeader(RecordingInfo& info, const char*& why) {
  char magic[sizeof kMagic];
  uint8_t format = 0;
  uint8_t length = 0;
  if (!ReadBytes(magic, sizeof magic)) {
    why = reader.offset == 0 ? "it is empty" : "it is cut short";
    return false;
  }
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) {
    why = "it is not a Skorvel Blimet recording";
    return false;
  }
  if (!ReadBytes(&format, 1) || !ReadBytes(&length, 1)) {
    why = "it is cut short";
    return false;
  }
  info.format = format;
  if (format != kRecordingFormat) {
    why = "its format is not one this version knows";
    return false;
  }
  if (length < 1 || length >= sizeof info.version || !ReadBytes(info.version, length)) {
    why = "its header is damaged";
    return false;
  }
  info.version[length] = '\0';
  for (uint8_t i = 0; i < length; ++i) {
    if (info.version[i] < 0x20 || info.version[i] > 0x7e) {
      why = "its header is damaged";
      return false;
    }
  }
  uint8_t seed[4];
  if (!ReadBytes(seed, sizeof seed)) {
    why = "it is cut short";
    return false;
  }
  info.seed = static_cast<uint32_t>(seed[0]) | static_cast<uint32_t>(seed[1]) << 8 |
              static_cast<uint32_t>(seed[2]) << 16 | static_cast<uint32_t>(seed[3]) << 24;
  return true;
}

void StartReading() {
  reader.offset = 0;
  reader.blockFirst = 1;
  reader.block.frames = 0;
  reader.frameInBlock = 0;
  reader.run = 0;
  reader.runUsed = 0;
  reader.nextSwitch = 0;
  reader.ended = false;
  reader.atEnd = false;
  reader.lastAgreeing = 0;
}

// The whole file read through once: the header, every block and the end,
// within kMaxRecordingBytes, which bounds the time the check takes. A file
// torn after its first whole block is kept, cut short.
bool CheckWhole(RecordingInfo& info, const char*& why) {
  StartReading();
  if (!ReadHeader(info, why)) return false;
  info.frames = 0;
  info.cutShort = false;
  for (;;) {
    if (reader.offset > kMaxRecordingBytes) {
      why = "it is larger than a recording can be (16 MiB)";
      return false;
    }
    RunEnd end = RunEnd::kEscape;
    const Next next = ReadNext(end, why);
    if (next == Next::kBad) return false;
    if (next == Next::kTorn) {
      if (info.frames == 0) {
        why = "it is cut short before its first whole block";
        return false;
      }
      info.cutShort = true;
      return true;
    }
    if (next == Next::kEnd) {
      info.end = end;
      return true;
    }
    info.frames += reader.block.frames;
    reader.blockFirst += reader.block.frames;
  }
}

}  // namespace

bool OpenRecording(const char* path) {
  // A recording still open ends before its file may be opened again here.
  EndRecording(RunEnd::kEscape);
  // Past a file-size limit a write fails with EFBIG, which is said and
  // survived, rather than a signal ending the game.
  IgnoreFileSizeSignal();
  std::FILE* file = OpenFile(path, "wb");
  if (file == nullptr) return false;
  OpenRecordingFile(file);
  return true;
}

void OpenRecordingFile(std::FILE* file) {
  EndRecording(RunEnd::kEscape);
  writer.file = file;
  writer.open = true;
  writer.begun = false;
  writer.bytes = 0;
  writer.frames = 0;
  writer.blockFirst = 1;
  writer.block.frames = 0;
  writer.block.runs = 0;
  writer.block.switches = 0;
}

void BeginRecording(uint32_t seed) {
  Out& out = writer.framing;
  out.size = 0;
  for (char c : kMagic) PutByte(out, static_cast<uint8_t>(c));
  PutByte(out, static_cast<uint8_t>(kRecordingFormat));
  const size_t length = std::strlen(SKORVEL_VERSION);
  PutByte(out, static_cast<uint8_t>(length));
  for (size_t i = 0; i < length; ++i) PutByte(out, static_cast<uint8_t>(SKORVEL_VERSION[i]));
  for (int32_t shift = 0; shift < 32; shift += 8) PutByte(out, static_cast<uint8_t>(seed >> shift));
  writer.begun = WriteAll(out.bytes, static_cast<size_t>(out.size));
}

void RecordFrame(const FrameInput& input) {
  if (!writer.open || !writer.begun) return;
  Block& block = writer.block;
  if (block.runs > 0 && block.runHeld[block.runs - 1] == input.held) {
    ++block.runFrames[block.runs - 1];
  } else {
    block.runHeld[block.runs] = input.held;
    block.runFrames[block.runs] = 1;
    ++block.runs;
  }
  if (windowSwitches.count > 0) {
    block.switchFrame[block.switches] = block.frames;
    block.switchCount[block.switches] = windowSwitches.count;
    block.switchRefused[block.switches] = windowSwitches.refused;
    ++block.switches;
  }
  ++block.frames;
  ++writer.frames;
  if (writer.frames % kCheckEvery == 0) {
    block.digests[DigestsIn(writer.blockFirst, block.frames) - 1] = Digest16();
  }
  if (block.frames == kWrittenBlockFrames) {
    // Room is kept for the largest block and the end after it.
    if (writer.bytes + 2 * (kMaxPayload + 8) > kMaxRecordingBytes) {
      std::fputs("skorvel-blimet: the recording is full (16 MiB); it ends here\n", stderr);
      Finish(RunEnd::kFull);
      return;
    }
    FlushBlock();
  }
}

void EndRecording(RunEnd end) {
  if (writer.open) Finish(end);
}

bool OpenReplay(const char* path, RecordingInfo& info, char (&error)[kRecordingTextSize]) {
  if (IsDirectory(path)) {
    std::snprintf(error, sizeof error, "it is a folder");
    return false;
  }
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) {
    std::snprintf(error, sizeof error, "%s", std::strerror(errno));
    return false;
  }
  return OpenReplayFile(file, info, error);
}

bool OpenReplayFile(std::FILE* file, RecordingInfo& info, char (&error)[kRecordingTextSize]) {
  CloseReplay();
  reader.file = file;
  const char* why = "";
  if (!CheckWhole(info, why)) {
    std::snprintf(error, sizeof error, "%s (at byte %lld)", why,
                  static_cast<long long>(reader.offset));
    CloseReplay();
    return false;
  }
  // Read again from the start, now to be played.
  RecordingInfo again{};
  if (std::fseek(reader.file, 0, SEEK_SET) != 0) {
    std::snprintf(error, sizeof error, "it cannot be read twice (%s)", std::strerror(errno));
    CloseReplay();
    return false;
  }
  StartReading();
  if (!ReadHeader(again, why)) {
    std::snprintf(error, sizeof error, "it changed while it was read");
    CloseReplay();
    return false;
  }
  return true;
}

bool NextRecordedFrame(FrameInput& input) {
  if (reader.file == nullptr || reader.ended) return false;
  if (reader.frameInBlock == reader.block.frames) {
    reader.blockFirst += reader.block.frames;
    RunEnd end = RunEnd::kEscape;
    const char* why = "";
    // The file was checked whole when it was opened: an end or a fault here
    // ends the frames alike.
    if (ReadNext(end, why) != Next::kBlock) {
      reader.ended = true;
      return false;
    }
    reader.frameInBlock = 0;
    reader.run = 0;
    reader.runUsed = 0;
    reader.nextSwitch = 0;
  }
  if (reader.runUsed == reader.block.runFrames[reader.run]) {
    ++reader.run;
    reader.runUsed = 0;
  }
  ++reader.runUsed;
  ++reader.frameInBlock;
  input = FrameInput{reader.block.runHeld[reader.run], 0};
  return true;
}

bool CheckRecordedFrame(char (&what)[kRecordingTextSize]) {
  const Block& block = reader.block;
  const int32_t index = reader.frameInBlock - 1;
  int32_t switches = 0;
  if (reader.nextSwitch < block.switches && block.switchFrame[reader.nextSwitch] == index) {
    switches = block.switchCount[reader.nextSwitch++];
  }
  if (switches != windowSwitches.count) {
    std::snprintf(what, sizeof what, "window switches %d, recorded %d", windowSwitches.count,
                  switches);
    return false;
  }
  // What is in clear says more than the digest, so it is looked at first.
  if (reader.frameInBlock == block.frames) {
    const int32_t now[4] = {static_cast<int32_t>(screen), game.score, game.lines, game.level};
    const int32_t then[4] = {block.screen, block.score, block.lines, block.level};
    constexpr const char* kNames[4] = {"screen", "score", "lines", "level"};
    for (int32_t i = 0; i < 4; ++i) {
      if (now[i] != then[i]) {
        std::snprintf(what, sizeof what, "%s %d, recorded %d", kNames[i], now[i], then[i]);
        return false;
      }
    }
  }
  const int64_t frame = reader.blockFirst + index;
  if (frame % kCheckEvery == 0 &&
      block.digests[DigestsIn(reader.blockFirst, reader.frameInBlock) - 1] != Digest16()) {
    std::snprintf(what, sizeof what, "the rules' state");
    return false;
  }
  if (frame % kCheckEvery == 0) reader.lastAgreeing = frame;
  return true;
}

int64_t LastAgreeingFrame() { return reader.lastAgreeing; }

void CloseReplay() {
  if (reader.file != nullptr) std::fclose(reader.file);
  reader.file = nullptr;
  reader.ended = true;
}
