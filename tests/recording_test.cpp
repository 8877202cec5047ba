#include "app/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/rules_hash.h"
#include "app/verify.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/decoration.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

// A folder per process, gone when it ends: two runs of the tests at once (the
// mutation workers) would otherwise write and read each other's files.
fs::path TempFolder() {
#ifdef _WIN32
  const int process = _getpid();
#else
  const int process = getpid();
#endif
  return fs::temp_directory_path() / ("skorvel-recording-test-" + std::to_string(process));
}

fs::path TempFile(const std::string& name) {
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      fs::remove_all(TempFolder(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  const fs::path dir = TempFolder();
  fs::create_directories(dir);
  return dir / name;
}

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FrameInput Held(std::initializer_list<int32_t> keys) {
  FrameInput input{0, 0};
  for (int32_t key : keys) input.held |= HeldKeyBit(key);
  return input;
}

// Keys by frame for a run into a game: the prompt, MAIN GAME, GAME START,
// then a piece every 64 frames spread over the well by up to four presses
// left or right, some turned, each hard dropped; a window switch at frame
// 300; nothing held elsewhere.
FrameInput ScriptedKeys(int32_t frame) {
  switch (frame) {
    case 10:
    case 14:
    case 18:
      return Held({kKeyZ});
    case 300:
      return Held({kKeyTab});
    default:
      break;
  }
  if (frame < 64) return FrameInput{0, 0};
  const int32_t piece = frame / 64;
  const int32_t at = frame % 64;
  if (at == 0) return Held({kKeyUp});
  if (at == 30 && piece % 3 == 0) return Held({kKeyX});
  if (at >= 8 && at < 8 + 4 * (piece % 5) && at % 4 == 0) {
    return Held({piece % 2 == 0 ? kKeyLeft : kKeyRight});
  }
  return FrameInput{0, 0};
}

struct Outcome {
  int32_t status;
  std::string out;
  std::string err;
};

Outcome Verify(const fs::path& path) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int32_t status = VerifyRecording(path.string().c_str());
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {status, out, err};
}

// Where each block of a recording ends, and the frames up to its end. The
// blocks of this build hold fewer than 128 frames: one byte says how many.
struct BlockEnd {
  size_t end;
  int64_t frames;
};
std::vector<BlockEnd> BlockEnds(const std::vector<char>& bytes) {
  size_t at = 8 + 1 + 1 + static_cast<uint8_t>(bytes[9]) + 4;
  std::vector<BlockEnd> ends;
  int64_t frames = 0;
  while (at < bytes.size() && bytes[at] == 'B') {
    ++at;
    uint32_t size = 0;
    for (int32_t shift = 0;; shift += 7) {
      const uint8_t b = static_cast<uint8_t>(bytes[at++]);
      size |= static_cast<uint32_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) break;
    }
    frames += static_cast<uint8_t>(bytes[at]);
    at += size;
    ends.push_back({at, frames});
  }
  return ends;
}

// A recording of `frames` scripted frames made as the game makes one; on
// frame `changed` it writes another input than the one played: G on the
// title, or Left once the game runs.
void RecordScripted(const fs::path& path, int32_t frames, int32_t changed = 0) {
  ResetGame();
  SeedRandom(77);
  SeedDecoration(77);
  ASSERT_TRUE(OpenRecording(path.string().c_str()));
  BeginRecording(77);
  for (int32_t frame = 1; frame <= frames; ++frame) {
    const FrameInput input = ScriptedKeys(frame);
    ASSERT_TRUE(UpdateFrame(input));
    RecordFrame(frame != changed ? input : Held({screen == kPlay ? kKeyLeft : kKeyG}));
  }
  EndRecording(RunEnd::kEscape);
}

}  // namespace

// The real loop records what it plays, through a refused window switch and
// into a game; the verifier and the replay in the window play the same game
// again from the file, frame for frame, and the replay ends with it.
TEST(Recording, ALoopRunRecordedVerifiesAndReplaysAsPlayed) {
  const fs::path path = TempFile("loop.skr");
  ResetGame();
  Fake().refuseModeChange = true;
  Fake().onEveryPump = [](int32_t pump) {
    const FrameInput input = ScriptedKeys(pump);
    ReleaseAllKeys();
    for (int32_t key : kListenedKeys) {
      if ((input.held & HeldKeyBit(key)) != 0) Fake().keys[key] = 1;
    }
  };
  Fake().closeOnPump = 1300;  // three blocks, the last one short
  Fake().recording = false;   // the calls are not looked at, and a run is long
  ASSERT_TRUE(OpenRecording(path.string().c_str()));
  ASSERT_EQ(RunGame(RunOptions{true, nullptr}), 0);
  const uint32_t played = RulesHash();
  const int32_t frames = frameCount;
  ASSERT_EQ(frames, 1299);
  ASSERT_EQ(screen, kPlay) << "the script plays into a game";
  int32_t cells = 0;
  for (const auto& column : game.board) {
    for (int32_t cell : column) cells += cell != 0 ? 1 : 0;
  }
  ASSERT_GT(cells, 8) << "and locks pieces";

  const Outcome verified = Verify(path);
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_EQ(verified.out.rfind("1299 frames (made by " SKORVEL_VERSION "): play, score ", 0), 0u)
      << verified.out;
  EXPECT_NE(verified.out.find("; matches\n"), std::string::npos) << verified.out;
  EXPECT_EQ(RulesHash(), played);

  ResetGame();
  RecordingInfo info{};
  char error[kRecordingTextSize];
  ASSERT_TRUE(OpenReplay(path.string().c_str(), info, error)) << error;
  EXPECT_EQ(info.frames, 1299);
  EXPECT_EQ(info.end, RunEnd::kWindowClosed);
  Fake().recording = false;
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunGame(RunOptions{false, &info}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no departure";
  EXPECT_EQ(frameCount, 1299) << "the replay ends with the recording";
  EXPECT_EQ(RulesHash(), played);
  EXPECT_EQ(Fake().presents, 1299);
  CloseReplay();
}

// How the run ended is the recording's last word: Escape, the EXIT item, or
// the window closed.
TEST(Recording, TheEndSaysHowTheRunEnded) {
  struct Case {
    const char* name;
    void (*arrange)();
    RunEnd end;
  };
  const Case cases[] = {
      {"escape",
       [] { Fake().onEveryPump = [](int32_t pump) { Fake().keys[kKeyEscape] = pump == 5; }; },
       RunEnd::kEscape},
      {"the EXIT item",
       [] { Fake().onEveryPump = [](int32_t pump) { quitRequested = pump == 5; }; },
       RunEnd::kQuitItem},
      {"window closed", [] { Fake().closeOnPump = 5; }, RunEnd::kWindowClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = TempFile("end.skr");
    ResetGame();
    c.arrange();
    ASSERT_TRUE(OpenRecording(path.string().c_str()));
    ASSERT_EQ(RunGame(RunOptions{true, nullptr}), 0);
    RecordingInfo info{};
    char error[kRecordingTextSize];
    ASSERT_TRUE(OpenReplay(path.string().c_str(), info, error)) << error;
    EXPECT_EQ(info.frames, 4);
    EXPECT_EQ(info.end, c.end);
    CloseReplay();
  }
}

// A replay watched in the window that departs from its recording says so on
// stderr once, at the first frame checked after the departure, and plays on
// to the recording's end.
TEST(Recording, AWatchedReplaySaysOnceWhereItDeparts) {
  const fs::path path = TempFile("watched.skr");
  // Left on a piece that stays put: it lands a column over, and every check
  // after that differs.
  RecordScripted(path, 1100, 650);
  ResetGame();
  RecordingInfo info{};
  char error[kRecordingTextSize];
  ASSERT_TRUE(OpenReplay(path.string().c_str(), info, error)) << error;
  Fake().recording = false;
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunGame(RunOptions{false, &info}), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  CloseReplay();
  EXPECT_EQ(said.rfind("skorvel-blimet: the game departs from its recording at frame 656: ", 0), 0u)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(frameCount, 1100);
}

// A watched replay that stops before its recording does says why, once: a
// recording cut short stops at its last whole block, and one that goes on
// after the game has ended (EXIT chosen in the replay, where the run played
// on) stops with the game. Escape ends it without a word.
TEST(Recording, AWatchedReplaySaysWhyItStopsEarly) {
  const fs::path path = TempFile("stops.skr");
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    void (*arrange)();
    int32_t stops;
    const char* said;
  };
  const auto cutShort = [](const fs::path& file) {
    RecordScripted(file, 150);
    std::vector<char> bytes = Bytes(file);
    bytes.resize(bytes.size() - 2 - 5);  // the end, and the last block torn
    Write(file, bytes);
  };
  const Case cases[] = {
      {"cut short", cutShort, [] {}, 120,
       "skorvel-blimet: the recording is cut short (the run did not end cleanly); the replay "
       "stopped at frame 120, the end of its last whole block\n"},
      {"goes on after EXIT",
       [](const fs::path& file) {
         ResetGame();
         SeedRandom(77);
         SeedDecoration(77);
         ASSERT_TRUE(OpenRecording(file.string().c_str()));
         BeginRecording(77);
         bool exited = false;
         for (int32_t frame = 1; frame <= 100; ++frame) {
           // The prompt, the main menu's last item, EXIT.
           const FrameInput input = frame == 10 || frame == 18 ? Held({kKeyZ})
                                    : frame == 14              ? Held({kKeyUp})
                                                               : FrameInput{0, 0};
           if (!UpdateFrame(input)) {
             exited = true;
             quitRequested = 0;
             ASSERT_TRUE(UpdateFrame(input));
           }
           RecordFrame(input);
         }
         EndRecording(RunEnd::kEscape);
         ASSERT_TRUE(exited) << "the keys choose EXIT";
       },
       [] {}, 18,
       "skorvel-blimet: the game ended at frame 18, the recording goes on for 82 more frames\n"},
      {"Escape", cutShort,
       [] { Fake().onEveryPump = [](int32_t pump) { Fake().keys[kKeyEscape] = pump == 51; }; }, 50,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(path);
    ResetGame();
    c.arrange();
    RecordingInfo info{};
    char error[kRecordingTextSize];
    ASSERT_TRUE(OpenReplay(path.string().c_str(), info, error)) << error;
    Fake().recording = false;
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunGame(RunOptions{false, &info}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(frameCount, c.stops);
    CloseReplay();
  }
}

// A recording whose written input differs from the one played on frame
// `changed` departs there: the range named runs from the frame after the
// last check that agreed to the first check that did not, in the first
// block, at and past a block's end, and in the short last one.
TEST(Recording, ADepartureIsNamedBetweenTheChecksAroundIt) {
  const fs::path path = TempFile("departs.skr");
  struct Case {
    int32_t changed;
    int32_t from;
    int32_t named;
  };
  // G on the title changes nothing but its own counter: found on its frame
  // only when that frame is checked. Left in play moves the piece for good.
  for (const Case& c : {Case{8, 1, 8}, Case{120, 113, 120}, Case{124, 121, 128},
                        Case{1096, 1089, 1096}, Case{43, 41, 48}, Case{1093, 1089, 1096}}) {
    SCOPED_TRACE(c.changed);
    RecordScripted(path, 1100, c.changed);
    const Outcome outcome = Verify(path);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("; differs between frames " + std::to_string(c.from) + " and " +
                               std::to_string(c.named) + ": "),
              std::string::npos)
        << outcome.out;
  }
  RecordScripted(path, 1100, 0);
  EXPECT_EQ(Verify(path).status, 0);
}

namespace {

void ExpectRefused(const fs::path& path, const Outcome& outcome) {
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(
      outcome.err.rfind("skorvel-blimet: cannot use the recording " + path.string() + ": ", 0), 0u)
      << outcome.err;
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
}

}  // namespace

// A file cut anywhere, as a killed run leaves it: past its first whole block
// it plays to its last whole block, matches and says it is cut short; before
// that it is refused, with exit 2 and one line that names the file, nothing
// on stdout. Damage before the last block refuses it, cut or whole, and so
// do files that are no recording.
TEST(Recording, ACutFilePlaysToItsLastWholeBlockOrIsRefused) {
  const fs::path path = TempFile("whole.skr");
  RecordScripted(path, 600);
  const std::vector<char> whole = Bytes(path);
  const std::vector<BlockEnd> ends = BlockEnds(whole);
  ASSERT_EQ(ends.size(), 10u) << "a block each second";
  ASSERT_EQ(ends.back().end, whole.size() - 2) << "then the end";
  const fs::path cut = TempFile("cut.skr");
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
    Write(cut, std::vector<char>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)));
    int64_t frames = 0;
    for (const BlockEnd& block : ends) frames = block.end <= size ? block.frames : frames;
    const Outcome outcome = Verify(cut);
    if (frames == 0) {
      ExpectRefused(cut, outcome);
    } else {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.out.rfind(std::to_string(frames) + " frames (made by " SKORVEL_VERSION
                                                           "), cut short (the run did not end "
                                                           "cleanly): ",
                                  0),
                0u)
          << outcome.out;
      EXPECT_EQ(outcome.out.substr(outcome.out.size() - 10), "; matches\n") << outcome.out;
      EXPECT_EQ(outcome.err, "");
    }
    if (testing::Test::HasFailure()) break;
  }
  // The third block's tag damaged: refused whole and cut in its last block.
  for (const size_t size : {whole.size(), ends[8].end + 5}) {
    std::vector<char> damaged(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    damaged[ends[1].end] = 'X';
    Write(cut, damaged);
    ExpectRefused(cut, Verify(cut));
  }
  // Larger than any recording: refused once past the limit, not read on.
  const fs::path large = TempFile("large.skr");
  {
    std::vector<char> bytes(whole.begin(), whole.end() - 2);
    const std::vector<char> block(whole.begin() + 18, whole.end() - 2);
    while (bytes.size() <= static_cast<size_t>(kMaxRecordingBytes)) {
      bytes.insert(bytes.end(), block.begin(), block.end());
    }
    bytes.push_back('E');
    bytes.push_back(1);
    Write(large, bytes);
  }
  const Outcome outcome = Verify(large);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("larger than a recording can be"), std::string::npos) << outcome.err;
  fs::remove(large);

  EXPECT_EQ(Verify(TempFile("missing.skr")).status, 2);
  EXPECT_EQ(Verify(TempFile("")).status, 2) << "a folder";
}

// A recording that can no longer be written says so once on stderr, at the
// write that fails, and ends there while the game goes on; what reached the
// disk reads back up to its last whole block. A full disk is found when the
// first block is flushed; a file-size limit inside the last block when that
// block is flushed; one that leaves out only the end when the file is closed.
TEST(Recording, AWriteThatFailsIsSaidOnceAndTheWholeBlocksStayReadable) {
  const fs::path path = TempFile("limited.skr");
  RecordScripted(path, 600);
  const std::vector<BlockEnd> ends = BlockEnds(Bytes(path));
  const int64_t size = static_cast<int64_t>(fs::file_size(path));
  struct Case {
    const char* name;
    std::string file;
    int64_t limit;      // bytes, or -1 for none
    int32_t saidAfter;  // the frame whose recording fails, 601 for the close
    const char* error;
    int64_t readable;  // frames, or 0 when nothing is to be read
  };
  const Case cases[] = {
      {"a full disk", "/dev/full", -1, 60, "No space left on device", 0},
      {"a limit in the last block", path.string(), static_cast<int64_t>(ends[8].end) + 5, 600,
       "File too large", 540},
      {"a limit that leaves out the end", path.string(), size - 2, 601, "File too large", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    SeedRandom(77);
    SeedDecoration(77);
    ASSERT_TRUE(OpenRecording(c.file.c_str())) << std::strerror(errno);
    ASSERT_TRUE(LimitFileSize(c.limit));
    BeginRecording(77);
    // What stderr got before the failing write, at it, and after it.
    std::string said[3];
    testing::internal::CaptureStderr();
    for (int32_t frame = 1; frame <= 600; ++frame) {
      if (frame == c.saidAfter) {
        said[0] = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
      }
      const FrameInput input = ScriptedKeys(frame);
      ASSERT_TRUE(UpdateFrame(input));
      RecordFrame(input);
      if (frame == c.saidAfter) {
        said[1] = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
      }
    }
    if (c.saidAfter > 600) {
      said[0] = testing::internal::GetCapturedStderr();
      testing::internal::CaptureStderr();
    }
    EndRecording(RunEnd::kEscape);
    said[c.saidAfter > 600 ? 1 : 2] = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(LimitFileSize(-1));
    EXPECT_EQ(said[0], "");
    EXPECT_EQ(said[1], std::string("skorvel-blimet: cannot write the recording (") + c.error +
                           "); it ends here, the game plays on\n");
    EXPECT_EQ(said[2], "");
    if (c.readable > 0) {
      const Outcome outcome = Verify(path);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(
          outcome.out.rfind(
              std::to_string(c.readable) + " frames (made by " SKORVEL_VERSION "), cut short ", 0),
          0u)
          << outcome.out;
    }
  }
}

TEST(Recording, AFileThatCannotBeWrittenIsRefusedBeforeAnythingPlays) {
  errno = 0;
  EXPECT_FALSE(OpenRecording((TempFile("no such folder") / "game.skr").string().c_str()));
  EXPECT_EQ(errno, ENOENT);
}

// A window that never opened leaves an empty file, not half a recording.
TEST(Recording, ARunThatNeverStartsWritesNothing) {
  const fs::path path = TempFile("never.skr");
  ResetGame();
  Fake().refuseInit = true;
  ASSERT_TRUE(OpenRecording(path.string().c_str()));
  EXPECT_EQ(RunGame(RunOptions{true, nullptr}), -1);
  EndRecording(RunEnd::kWindowClosed);
  EXPECT_EQ(fs::file_size(path), 0u);
}

// An hour of frames with the keys changing five times a second, as a busy
// player's do, written a block a second, fits well inside 200 KB.
TEST(Recording, AnHourOfPlayIsSmall) {
  const fs::path path = TempFile("hour.skr");
  ResetGame();
  ASSERT_TRUE(OpenRecording(path.string().c_str()));
  BeginRecording(1);
  for (int32_t frame = 1; frame <= 60 * 60 * kFramesPerSecond; ++frame) {
    // Stays on the title: the size depends on the inputs and checks alone.
    const FrameInput input =
        Held({(frame / (kFramesPerSecond / 5)) % 2 == 0 ? kKeyLeft : kKeyRight});
    ASSERT_TRUE(UpdateFrame(input));
    RecordFrame(input);
  }
  EndRecording(RunEnd::kEscape);
  EXPECT_LT(fs::file_size(path), 150u * 1024u);
  RecordProperty("bytes_an_hour", static_cast<int>(fs::file_size(path)));
}
