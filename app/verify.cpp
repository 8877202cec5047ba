/*
 * Plays a recording back through UpdateFrame and reports on the outcome. The entry points open the
 * replay and hand it to VerifyOpened or TraceOpened, which reset and seed the global state, feed
 * in the recorded inputs one by one and close the replay. Checks and digests come after a frame's
 * update, because they describe the state it leaves. The returned number serves as the exit
 * status.
 */
#include "app/verify.h"

#include <cstdint>
#include <cstdio>

#include "app/frame_loop.h"
#include "app/recording.h"
#include "app/rules_hash.h"
#include "app/system.h"
#include "game/playfield.h"
#include "platform/platform.h"
#include "render/decoration.h"
#include "state/frame.h"

namespace {

const char* ScreenName(int32_t value) {
  switch (value) {
    case kTitle:
      return "title";
    case kControls:
      return "controls";
    case kSetup:
      return "setup";
    case kPlay:
      return "play";
    case kPause:
      return "pause";
    case kEnding:
      return "ending";
    case kGameOver:
      return "game over";
    default:
      return "no screen";
  }
}

// The replay open, played from the start: the records as the recording's
// run began them.
void StartReplayedRun(const RecordingInfo& info) {
  ResetRunState();
  // With any other seed the same inputs would play out as a different game.
  SeedRandom(info.seed);
  SeedDecoration(info.seed);
}

// The replay open, played through and held against the recording.
int32_t VerifyOpened(const RecordingInfo& info) {
  StartReplayedRun(info);
  int64_t frames = 0;
  // The departure lies in from..departure; one frame when exactly known.
  int64_t from = 0;
  // 0 stands for no departure yet, which works because frames are numbered from 1.
  int64_t departure = 0;
  char what[kRecordingTextSize] = "";
  FrameInput input{};
  while (NextRecordedFrame(input)) {
    if (!UpdateFrame(input)) {
      if (departure == 0) {
        // The refused frame was not counted, so it is the one after `frames`.
        departure = frames + 1;
        from = departure;
        std::snprintf(what, sizeof what, "the game had ended, the recording goes on");
      }
      break;
    }
    ++frames;
    // After the first departure no more checks run, so `what` keeps the first difference, yet the
    // replay goes on to give the final score. If the digest agreed at frame 16 and fails at 24,
    // the range is 17 to 24.
    if (departure == 0 && !CheckRecordedFrame(what)) {
      departure = frames;
      from = LastAgreeingFrame() + 1;
    }
  }
  // No frame is left to show this difference, so it is tested after the loop; a recording cut
  // short has no valid `end` to compare.
  if (departure == 0 && !info.cutShort && info.end == RunEnd::kQuitItem && quitRequested == 0) {
    departure = frames;
    from = departure;
    std::snprintf(what, sizeof what, "EXIT was not chosen, the recording ends with it");
  }
  CloseReplay();
  std::printf("%lld frames (made by %s)%s: %s, score %d, lines %d, level %d, best %d; ",
              static_cast<long long>(frames), info.version,
              info.cutShort ? ", cut short (the run did not end cleanly)" : "", ScreenName(screen),
              game.score, game.lines, game.level, run.best);
  if (departure == 0) {
    std::printf("matches\n");
    return 0;
  }
  if (from < departure) {
    std::printf("differs between frames %lld and %lld: %s\n", static_cast<long long>(from),
                static_cast<long long>(departure), what);
  } else {
    std::printf("differs at frame %lld: %s\n", static_cast<long long>(departure), what);
  }
  return 1;
}

// One line a frame: its number, its input bits, then each part's digest,
// in the order of RulesPart; integers and '\n' only, so that the bytes are
// the same from every build.
int32_t TraceOpened(const RecordingInfo& info) {
  StartReplayedRun(info);
  FrameInput input{};
  // The input is read before the update uses it, and a frame the game refuses gets no line.
  while (NextRecordedFrame(input) && UpdateFrame(input)) {
    uint32_t parts[kRulesParts];
    RulesPartDigests(parts);
    // Eleven numbers of at most 11 characters each, sign or space included, take 121 bytes of the
    // 176.
    char line[16 * (kRulesParts + 2)];
    int32_t length = std::snprintf(line, sizeof line, "%d %u", frameCount, input.held);
    for (uint32_t part : parts) {
      length +=
          std::snprintf(line + length, sizeof line - static_cast<size_t>(length), " %u", part);
    }
    // The newline overwrites the terminator, so the line is written by its length and not as a
    // string.
    line[length++] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(length), stdout);
  }
  CloseReplay();
  // Buffered output may fail only when it is flushed, so the result is tested here.
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int32_t Refused(const char* name, const char* error) {
  std::fprintf(stderr, "skorvel-blimet: cannot use the recording %s: %s\n", name, error);
  return 2;
}

}  // namespace

int32_t VerifyRecording(const char* path) {
  RecordingInfo info{};
  char error[kRecordingTextSize];
  return OpenReplay(path, info, error) ? VerifyOpened(info) : Refused(path, error);
}

int32_t VerifyRecordingFile(std::FILE* file, const char* name) {
  RecordingInfo info{};
  char error[kRecordingTextSize];
  return OpenReplayFile(file, info, error) ? VerifyOpened(info) : Refused(name, error);
}

int32_t TraceRecording(const char* path) {
  RecordingInfo info{};
  char error[kRecordingTextSize];
  if (!OpenReplay(path, info, error)) return Refused(path, error);
  // Set before the first line is printed; a refused file leaves standard output as it was.
  UsePlainLineEnds();
  return TraceOpened(info);
}
