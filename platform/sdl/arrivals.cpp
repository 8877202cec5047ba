// Files that reach the game after it has started.
//
// A page has to come over the network: the browser build fetches what the
// title's first frame needs with the program, and the rest (the effects,
// the other pictures, the tunes' recordings) only once that frame is on the
// screen, one file after another, each written into the program's file
// system as it comes (packaging/web/later.js). Until then a load of such a
// file is not a failure but a wait: the picture draws nothing, the effect
// and the tune are silent, and each comes to life when its file is in.
//
// Elsewhere every file is there from the start, except where a test holds
// one back (ProbeHoldBackFile) to play its arrival (ProbeFileArrives).

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <set>
#include <string>

#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

namespace {

bool firstFrameShown = false;

#ifdef __EMSCRIPTEN__

// The page's loader answers; a page without one (the program run on its own)
// has nothing on its way.
EM_JS(int, PageFileOnItsWay, (const char* path), {
  var later = Module['skorvelLater'];
  return later && later.onItsWay(UTF8ToString(path)) ? 1 : 0;
})

EM_JS(int, PageFileArrivals, (), {
  var later = Module['skorvelLater'];
  return later ? later.arrivals : 0;
})

EM_JS(void, PageFirstFrameShown, (), {
  var later = Module['skorvelLater'];
  if (later) later.fetchTheRest();
})

#else

struct HeldBack {
  std::set<std::string> files;
  uint32_t arrivals = 0;
};

HeldBack heldBack;

#endif

}  // namespace

bool FileOnItsWay(const char* path) {
#ifdef __EMSCRIPTEN__
  return path != nullptr && PageFileOnItsWay(path) != 0;
#else
  return path != nullptr && heldBack.files.count(path) != 0;
#endif
}

uint32_t FileArrivals() {
#ifdef __EMSCRIPTEN__
  return static_cast<uint32_t>(PageFileArrivals());
#else
  return heldBack.arrivals;
#endif
}

void NoteFramePresented() {
  if (firstFrameShown) {
    return;
  }
  firstFrameShown = true;
#ifdef __EMSCRIPTEN__
  PageFirstFrameShown();
#endif
}

#ifndef __EMSCRIPTEN__

void ProbeHoldBackFile(const char* path) { heldBack.files.insert(path); }

void ProbeFileArrives(const char* path) {
  heldBack.files.erase(path);
  ++heldBack.arrivals;
}

#endif
