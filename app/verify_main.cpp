// The verifier of recordings as a program of its own, for the browser build,
// whose game runs only in a page: under Node,
//   node skorvel-verify.js FILE    (or --verify FILE, as the game takes it)
// prints the same line, with the same exit status, as skorvel-blimet
// --verify FILE on every other build;
//   node skorvel-verify.js --trace FILE
// the same bytes as skorvel-blimet --trace FILE.

#include <cstdio>
#include <cstring>

#include "app/verify.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--verify") == 0) return VerifyRecording(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--trace") == 0) return TraceRecording(argv[2]);
  if (argc == 2 && argv[1][0] != '-') return VerifyRecording(argv[1]);
  std::fputs("usage: skorvel-verify [--verify | --trace] FILE\n", stderr);
  return 2;
}
