#include "app/verify.h"

#include <cstdint>
#include <cstdio>

#include "app/frame_loop.h"
#include "app/recording.h"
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

// The replay open, played through and held against the recording.
int32_t VerifyOpened(const RecordingInfo& info) {
  ResetRunState();
  SeedRandom(info.seed);
  SeedDecoration(info.seed);
  int64_t frames = 0;
  int64_t departure = 0;
  char what[kRecordingTextSize] = "";
  FrameInput input{};
  while (NextRecordedFrame(input)) {
    if (!UpdateFrame(input)) {
      if (departure == 0) {
        departure = frames + 1;
        std::snprintf(what, sizeof what, "the game had ended, the recording goes on");
      }
      break;
    }
    ++frames;
    if (departure == 0 && !CheckRecordedFrame(what)) {
      departure = frames;
    }
  }
  if (departure == 0 && info.end == RunEnd::kQuitItem && quitRequested == 0) {
    departure = frames;
    std::snprintf(what, sizeof what, "EXIT was not chosen, the recording ends with it");
  }
  CloseReplay();
  std::printf("%lld frames (made by %s): %s, score %d, lines %d, level %d, best %d; ",
              static_cast<long long>(frames), info.version, ScreenName(screen), game.score,
              game.lines, game.level, run.best);
  if (departure == 0) {
    std::printf("matches\n");
    return 0;
  }
  std::printf("differs at frame %lld: %s\n", static_cast<long long>(departure), what);
  return 1;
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
