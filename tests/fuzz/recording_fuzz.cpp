// Any bytes handed to the verifier as a recording: it must refuse them with
// one line, or play them through, and never crash, read out of bounds, leak
// or overflow.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/verify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // glibc's memory stream refuses an empty buffer; an empty file is the one
  // input a real file has that it cannot stand for, and the tests cover it.
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  VerifyRecordingFile(file, "input");
  return 0;
}
