#include <cstdio>
#include <cstring>

#include "app/data_root.h"
#include "app/frame_loop.h"
#include "app/system.h"

namespace {

constexpr const char* kUsage =
    "usage: skorvel-blimet [--help | --version]\n"
    "Skorvel Blimet, a block-stacking puzzle game. Without arguments it opens its\n"
    "window and plays; the controls are in skorvel-blimet(6).\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  UseParentConsole();
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("skorvel-blimet " SKORVEL_VERSION);
    return 0;
  }
  if (argc > 1) {
    const bool known =
        std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
    if (known) {
      std::fputs("skorvel-blimet: too many arguments\n", stderr);
    } else if (argv[1][0] == '-') {
      std::fprintf(stderr, "skorvel-blimet: unknown option '%s'\n", argv[1]);
    } else {
      std::fprintf(stderr, "skorvel-blimet: unexpected argument '%s'\n", argv[1]);
    }
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A missing data folder is reported and the game runs on all the same,
  // drawing and sounding what it can: a missing file is an invalid handle,
  // never a failure.
  EnterDataRoot();
  // The platform has said on stderr why it could not start.
  return RunGame() == 0 ? 0 : 1;
}
