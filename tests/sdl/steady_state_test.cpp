// Once warmed up, frames that repeat must cost no texture and no heap
// allocation: a texture or a malloc per frame is a slow leak or a stutter
// waiting to happen, and neither shows in a picture.
//
// How allocations are counted: this test binary defines malloc, calloc,
// realloc, free and the aligned allocators itself. The dynamic linker binds
// every library's calls (SDL, FreeType, fontconfig, libstdc++'s operator new)
// to the executable's definitions, which count and then hand over to glibc's
// own allocator (__libc_malloc and friends). The counter and its switch are
// thread_local, so the audio and music threads, which allocate as they
// please, are not counted: only the thread that runs the frames is.
// AddressSanitizer brings its own malloc, so under it nothing is replaced and
// the allocation check is skipped; textures are still checked. The same holds
// on Windows, where each DLL calls the C runtime's allocator directly and an
// executable's malloc replaces nobody's.

#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/frame_loop.h"
#include "bench/scenes.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"
#include "state/settings.h"
#include "tests/sdl/sdl_support.h"

#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
#define SKORVEL_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKORVEL_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef SKORVEL_COUNTS_ALLOCATIONS
#define SKORVEL_COUNTS_ALLOCATIONS 1
#endif

namespace {

thread_local bool countingAllocations = false;
thread_local uint64_t allocationsCounted = 0;

inline void NoteAllocation() {
  if (countingAllocations) {
    ++allocationsCounted;
  }
}

}  // namespace

#if SKORVEL_COUNTS_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
  NoteAllocation();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  NoteAllocation();
  return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
  NoteAllocation();
  return __libc_realloc(pointer, size);
}

void free(void* pointer) { __libc_free(pointer); }

void* memalign(size_t alignment, size_t size) {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  NoteAllocation();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
    return EINVAL;
  }
  void* pointer = __libc_memalign(alignment, size);
  if (pointer == nullptr && size != 0) {
    return ENOMEM;
  }
  *out = pointer;
  return 0;
}
}  // extern "C"
#endif

namespace {

class SteadyState : public HeadlessGameTest {};

struct Footprint {
  int64_t texturesCreated;
  int32_t liveTextures;
  uint64_t allocations;
};

constexpr int32_t kFrames = 48;  // two turns of the title prompt, three flashes

// The same frames twice, as the real loop runs them: the first time warms
// every cache up, the second is measured.
Footprint RunTwice(const std::function<void(int32_t)>& arrange, int32_t firstFrame) {
  const auto lap = [&] {
    for (int32_t i = 0; i < kFrames; ++i) {
      arrange(firstFrame + i);
      WaitForFrame();
      PumpWindowEvents();
      RunFramePass();
    }
  };
  lap();
  const int64_t createdBefore = ProbeTexturesCreated();
  const int32_t liveBefore = ProbeLiveTextureCount();
  allocationsCounted = 0;
  countingAllocations = true;
  lap();
  countingAllocations = false;
  return Footprint{ProbeTexturesCreated() - createdBefore, ProbeLiveTextureCount() - liveBefore,
                   allocationsCounted};
}

struct Scene {
  const char* name;
  std::function<void(int32_t)> arrange;
  int32_t firstFrame;
};

const Scene kScenes[] = {
    {"worst-case play", [](int32_t frame) { ArrangeWorstPlay(frame); }, kWorstPlayFrame},
    {"title", [](int32_t frame) { ArrangeTitle(frame); }, kTitleFrame},
    {"setup", [](int32_t frame) { ArrangeSetup(frame); }, 1000},
    {"ending", [](int32_t frame) { ArrangeEnding(frame); }, 5000},
};

TEST_F(SteadyState, RepeatedFramesMakeNoTexture) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    const Footprint footprint = RunTwice(scene.arrange, scene.firstFrame);
    EXPECT_EQ(footprint.texturesCreated, 0);
    EXPECT_EQ(footprint.liveTextures, 0);
  }
}

TEST_F(SteadyState, RepeatedFramesAllocateNothing) {
  if (!SKORVEL_COUNTS_ALLOCATIONS) {
    GTEST_SKIP() << "allocations are counted only without AddressSanitizer";
  }
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    EXPECT_EQ(RunTwice(scene.arrange, scene.firstFrame).allocations, 0u);
  }
}

// The counter itself must see what the frames would do: a std::string too
// long for its inline buffer, and SDL's own allocator.
TEST_F(SteadyState, CounterSeesAllocationsOnThisThread) {
  if (!SKORVEL_COUNTS_ALLOCATIONS) {
    GTEST_SKIP() << "allocations are counted only without AddressSanitizer";
  }
  allocationsCounted = 0;
  countingAllocations = true;
  void* fromSdl = SDL_malloc(64);
  std::string* longText = new std::string(100, 'x');
  countingAllocations = false;
  EXPECT_GE(allocationsCounted, 3u);
  delete longText;
  SDL_free(fromSdl);
}

}  // namespace
