#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/data_root.h"
#include "app/frame_loop.h"
#include "app/recording.h"
#include "app/system.h"
#include "app/verify.h"

namespace {

constexpr const char* kUsage =
    "usage: skorvel-blimet [--record | --replay | --verify | --trace FILE | --help | --version]\n"
    "Skorvel Blimet, a block-stacking puzzle game. Without arguments it opens its\n"
    "window and plays; the controls are in skorvel-blimet(6).\n"
    "  --record FILE  play, and write the game's recording to FILE, a block each\n"
    "                 second: a run that does not end cleanly loses at most that\n"
    "  --replay FILE  show a recorded game in the window; Escape ends it\n"
    "  --verify FILE  play a recording again without a window, as fast as the\n"
    "                 machine goes, and say whether it matches (status 0), differs\n"
    "                 (1) or cannot be used (2); a recording cut short plays to\n"
    "                 its last whole block\n"
    "  --trace FILE   play it so and print a line a frame: the frame, its input\n"
    "                 bits and a digest of the settings, action counters, field,\n"
    "                 piece, hold and queue, score, screens, camera and piece\n"
    "                 generator, the same bytes from every build\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n";

enum class Mode { kPlay, kRecord, kReplay, kVerify, kTrace, kHelp, kVersion, kBad };

bool Is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

// What the arguments ask for; the file of the option that takes one in
// `file`. Reports a mistake on stderr.
Mode ReadArguments(int argc, char** argv, const char*& file) {
  if (argc == 1) return Mode::kPlay;
  const char* first = argv[1];
  const Mode alone = Is(first, "--help")      ? Mode::kHelp
                     : Is(first, "--version") ? Mode::kVersion
                                              : Mode::kBad;
  const Mode withFile = Is(first, "--record")   ? Mode::kRecord
                        : Is(first, "--replay") ? Mode::kReplay
                        : Is(first, "--verify") ? Mode::kVerify
                        : Is(first, "--trace")  ? Mode::kTrace
                                                : Mode::kBad;
  if (alone != Mode::kBad) {
    if (argc == 2) return alone;
    std::fputs("skorvel-blimet: too many arguments\n", stderr);
  } else if (withFile != Mode::kBad) {
    if (argc == 3) {
      file = argv[2];
      return withFile;
    }
    if (argc == 2) {
      std::fprintf(stderr, "skorvel-blimet: option '%s' needs a file\n", first);
    } else {
      std::fputs("skorvel-blimet: too many arguments\n", stderr);
    }
  } else if (first[0] == '-') {
    std::fprintf(stderr, "skorvel-blimet: unknown option '%s'\n", first);
  } else {
    std::fprintf(stderr, "skorvel-blimet: unexpected argument '%s'\n", first);
  }
  std::fputs(kUsage, stderr);
  return Mode::kBad;
}

}  // namespace

int main(int argc, char** argv) {
  UseParentConsole();
  const char* file = nullptr;
  const Mode mode = ReadArguments(argc, argv, file);
  switch (mode) {
    case Mode::kBad:
      return 2;
    case Mode::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case Mode::kVersion:
      std::puts("skorvel-blimet " SKORVEL_VERSION);
      return 0;
    case Mode::kVerify:
      // Needs no data, window or sound: the rules alone.
      return VerifyRecording(file);
    case Mode::kTrace:
      return TraceRecording(file);
    default:
      break;
  }
  // The file is named from where the program was started, so it is opened
  // before the data folder is looked for (which may enter another folder),
  // and a recording that cannot be made stops the program before it plays.
  RunOptions options{};
  RecordingInfo info{};
  if (mode == Mode::kRecord) {
    if (!OpenRecording(file)) {
      std::fprintf(stderr, "skorvel-blimet: cannot write the recording %s: %s\n", file,
                   std::strerror(errno));
      return 2;
    }
    options.record = true;
  } else if (mode == Mode::kReplay) {
    char error[kRecordingTextSize];
    if (!OpenReplay(file, info, error)) {
      std::fprintf(stderr, "skorvel-blimet: cannot use the recording %s: %s\n", file, error);
      return 2;
    }
    options.replay = &info;
  }
  // A missing data folder is reported and the game runs on all the same,
  // drawing and sounding what it can: a missing file is an invalid handle,
  // never a failure.
  EnterDataRoot();
  // The platform has said on stderr why it could not start.
  const int32_t result = RunGame(options);
  EndRecording(RunEnd::kWindowClosed);
  CloseReplay();
  return result == 0 ? 0 : 1;
}
