#include "app/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

fs::path TempFile(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "skorvel-recording-test";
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

// A recording whose written input differs from the one played on frame
// `changed` departs there: the first frame checked from then on is named,
// in the first block, at and past a block's end, and in the short last one.
TEST(Recording, ADepartureIsNamedAtTheFirstCheckAfterIt) {
  const fs::path path = TempFile("departs.skr");
  struct Case {
    int32_t changed;
    int32_t named;
  };
  // G on the title changes nothing but its own counter: found on its frame
  // only when that frame is checked. Left in play moves the piece for good.
  for (const Case& c : {Case{8, 8}, Case{512, 512}, Case{516, 520}, Case{1096, 1096}, Case{43, 48},
                        Case{1093, 1096}}) {
    SCOPED_TRACE(c.changed);
    RecordScripted(path, 1100, c.changed);
    const Outcome outcome = Verify(path);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("; differs at frame " + std::to_string(c.named) + ": "),
              std::string::npos)
        << outcome.out;
  }
  RecordScripted(path, 1100, 0);
  EXPECT_EQ(Verify(path).status, 0);
}

// Every way a file can be cut short, and files that are no recording: each
// refused with exit 2 and one line that names the file, nothing on stdout.
TEST(Recording, DamagedFilesAreRefusedWithOneLine) {
  const fs::path path = TempFile("whole.skr");
  RecordScripted(path, 600);
  const std::vector<char> whole = Bytes(path);
  const fs::path cut = TempFile("cut.skr");
  std::vector<fs::path> refused;
  for (size_t size = 0; size < whole.size(); ++size) {
    Write(cut, std::vector<char>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)));
    const Outcome outcome = Verify(cut);
    ASSERT_EQ(outcome.status, 2) << "cut to " << size << " bytes";
    ASSERT_EQ(outcome.out, "");
    ASSERT_EQ(
        outcome.err.rfind("skorvel-blimet: cannot use the recording " + cut.string() + ": ", 0), 0u)
        << outcome.err;
    ASSERT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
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
// player's do, fits well inside 200 KB.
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
