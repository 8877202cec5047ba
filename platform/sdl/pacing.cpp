#include "platform/sdl/pacing.h"

#ifdef _WIN32
#include <SDL.h>
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// One game frame, 1/60 s. Due times are kept in whole nanoseconds: the third
// of a nanosecond that each frame is too long adds up to 72 us an hour.
constexpr int64_t kFrameNs = 16666667;

// Frames ignored at start (window mapping, first uploads), then measured.
constexpr int32_t kWarmUpFrames = 5;
constexpr int32_t kMeasuredFrames = 30;
// A vsync'd 60 Hz frame falls in this band; a 59.94 Hz display averages
// 16.68 ms.
constexpr int64_t kVsyncLowNs = 15200000;
constexpr int64_t kVsyncHighNs = 18200000;
// The mean of in-band frames must lie here, which rejects SDL's simulated
// vsync (whole milliseconds: 16 ms, 62.5 Hz).
constexpr int64_t kVsyncMeanLowNs = 16300000;
constexpr int64_t kVsyncMeanHighNs = 17100000;
// An early present is held to the period unless it comes this close to it.
constexpr int64_t kHoldSlackNs = 250000;

// Faster displays: back-to-back presents of one frame are measured against
// the period of the reported rate. Most must fall within 15 % of it, and their
// mean within 1.5 %: the reported rate is rounded (143.86 Hz reads 144, some
// systems cut it to 143), while SDL's stand-in waits whole milliseconds, 6 or
// 13 ms where 6.94 or 13.33 were due. One that slips through (165 Hz, 6 ms
// for 6.06) still paces right; only its presents do not meet the blank.
constexpr int32_t kFastSamples = 24;
constexpr int32_t kFastMinSamples = 12;
constexpr int32_t kFastMaxFrames = kWarmUpFrames + 120;  // a 75 Hz display repeats 1 frame in 4
constexpr int64_t kFastMeanPermille = 15;

void SwitchToTimer(FramePacer& pacer, int64_t now) {
  pacer.mode = PaceMode::Timer;
  pacer.hooks.setBlankWait(false);
  pacer.due = now + kFrameNs;
}

void PaceTimer(FramePacer& pacer) {
  pacer.hooks.sleepUntil(pacer.due);
  pacer.hooks.present();
  const int64_t now = pacer.hooks.now();
  // Drift-free while on time; a late frame starts a fresh period rather than
  // running the next ones fast to catch up.
  pacer.due += kFrameNs;
  if (pacer.due < now) {
    pacer.due = now + kFrameNs;
  }
  pacer.lastEnd = now;
}

// Measuring and Vsync: the present has waited (or not); an early frame is
// held to the period, and while measuring, the wait is judged.
void PaceVsync(FramePacer& pacer) {
  pacer.hooks.present();
  int64_t now = pacer.hooks.now();
  const int64_t sinceLast = now - pacer.lastEnd;
  // Anything quicker than the period (a 62.5 Hz simulated vsync) is held
  // back; the hold ends about when the next real 60 Hz blank would have come,
  // so it never costs a blank.
  if (sinceLast < kFrameNs - kHoldSlackNs) {
    pacer.hooks.sleepUntil(pacer.lastEnd + kFrameNs);
    now = pacer.hooks.now();
  }
  if (pacer.mode == PaceMode::Measuring) {
    ++pacer.frames;
    if (pacer.frames > kWarmUpFrames && sinceLast >= kVsyncLowNs && sinceLast <= kVsyncHighNs) {
      ++pacer.inBand;
      pacer.inBandSumNs += sinceLast;
    }
    if (pacer.frames == kWarmUpFrames + kMeasuredFrames) {
      const int64_t mean = pacer.inBand > 0 ? pacer.inBandSumNs / pacer.inBand : 0;
      const bool trusted = pacer.inBand * 4 >= kMeasuredFrames * 3 && mean >= kVsyncMeanLowNs &&
                           mean <= kVsyncMeanHighNs;
      if (trusted) {
        pacer.mode = PaceMode::Vsync;
      } else {
        SwitchToTimer(pacer, now);
      }
    }
  }
  pacer.lastEnd = now;
}

void JudgeFastDisplay(FramePacer& pacer, int64_t now) {
  ++pacer.frames;
  if (pacer.samples < kFastSamples && pacer.frames < kFastMaxFrames) {
    return;
  }
  const int64_t mean = pacer.inBand > 0 ? pacer.inBandSumNs / pacer.inBand : 0;
  const int64_t off = mean > pacer.nominalNs ? mean - pacer.nominalNs : pacer.nominalNs - mean;
  const bool trusted = pacer.samples >= kFastMinSamples && pacer.inBand * 4 >= pacer.samples * 3 &&
                       off * 1000 <= pacer.nominalNs * kFastMeanPermille;
  if (!trusted) {
    SwitchToTimer(pacer, now);
    return;
  }
  pacer.mode = PaceMode::Repeat;
  pacer.refreshNs = mean;
}

// MeasuringFast and Repeat. Presents wait for the blank, so each returns
// just after a refresh; the frame goes on being presented until the refresh
// after the next one is at or past the next frame's due time, and the next
// frame is drawn in between.
void PaceRepeat(FramePacer& pacer) {
  const bool measuring = pacer.mode == PaceMode::MeasuringFast;
  const int64_t refresh = measuring ? pacer.nominalNs : pacer.refreshNs;
  pacer.hooks.present();
  int64_t now = pacer.hooks.now();
  while (now + refresh < pacer.due) {
    const int64_t before = now;
    pacer.hooks.present();
    now = pacer.hooks.now();
    const int64_t took = now - before;
    if (measuring && pacer.frames >= kWarmUpFrames) {
      ++pacer.samples;
      if (took * 20 >= refresh * 17 && took * 20 <= refresh * 23) {
        ++pacer.inBand;
        pacer.inBandSumNs += took;
      }
    }
    if (took * 2 < refresh) {
      // That present did not wait (a covered window, a driver that ignores
      // the wait): sleep instead, to the point where the next frame would
      // otherwise have been begun.
      pacer.hooks.sleepUntil(pacer.due - refresh);
      now = pacer.hooks.now();
      break;
    }
  }
  // The next frame is first shown on the coming refresh. Normally that is
  // the due one; a late frame (slow to draw, a stall) starts a fresh period,
  // its due times half a refresh before a refresh, where the jitter of the
  // blank cannot move a frame from one refresh to the next.
  const int64_t shown = now + refresh;
  if (shown >= pacer.due + refresh) {
    pacer.due = shown + kFrameNs - refresh / 2;
  } else {
    pacer.due += kFrameNs;
  }
  pacer.lastEnd = now;
  if (measuring) {
    JudgeFastDisplay(pacer, now);
  }
}

}  // namespace

void StartPacing(FramePacer& pacer, const PacingHooks& hooks, int32_t reportedHz, bool unpaced) {
  pacer = FramePacer{};
  pacer.hooks = hooks;
  const int64_t now = hooks.now();
  pacer.lastEnd = now;
  pacer.due = now + kFrameNs;
  if (unpaced) {
    pacer.mode = PaceMode::Off;
    hooks.setBlankWait(false);
  } else if (reportedHz > 61) {
    pacer.mode = PaceMode::MeasuringFast;
    pacer.nominalNs = 1000000000 / reportedHz;
    hooks.setBlankWait(true);
  } else if (reportedHz > 0 && reportedHz < 59) {
    // Its wait could give no more than its own rate: measuring it would only
    // play the first half second slow.
    SwitchToTimer(pacer, now);
  } else {
    // 59 to 61 Hz, or a rate nobody reports (the dummy driver): measure.
    pacer.mode = PaceMode::Measuring;
    hooks.setBlankWait(true);
  }
}

void PaceFrame(FramePacer& pacer) {
  switch (pacer.mode) {
    case PaceMode::Off:
      pacer.hooks.present();
      pacer.lastEnd = pacer.hooks.now();
      return;
    case PaceMode::Timer:
      PaceTimer(pacer);
      return;
    case PaceMode::Measuring:
    case PaceMode::Vsync:
      PaceVsync(pacer);
      return;
    case PaceMode::MeasuringFast:
    case PaceMode::Repeat:
      PaceRepeat(pacer);
      return;
  }
}

bool PacerRepeatsFrames(const FramePacer& pacer) {
  return pacer.mode == PaceMode::MeasuringFast || pacer.mode == PaceMode::Repeat;
}

#ifdef _WIN32

int64_t MonotonicNs() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t ticks = SDL_GetPerformanceCounter();
  return static_cast<int64_t>(ticks / frequency * 1000000000 +
                              ticks % frequency * 1000000000 / frequency);
}

// Windows has no sleep to an absolute monotonic instant (MinGW's
// clock_nanosleep takes only the wall clock and refuses CLOCK_MONOTONIC), so
// the rest of the frame is waited for on a high-resolution waitable timer,
// or where the system has none, with SDL_Delay, which SDL runs at 1 ms
// resolution.
void SleepUntilNs(int64_t when) {
  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803), which MinGW's
  // headers do not name yet.
  constexpr DWORD kHighResolution = 0x00000002;
  static const HANDLE timer =
      CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
  const int64_t remaining = when - MonotonicNs();
  if (remaining <= 0) return;
  LARGE_INTEGER due;
  due.QuadPart = -(remaining + 99) / 100;  // relative, in units of 100 ns
  if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer, INFINITE);
  } else {
    SDL_Delay(static_cast<Uint32>((remaining + 999999) / 1000000));
  }
}

#else

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

#ifdef __EMSCRIPTEN__

// In a browser the page is drawn, and its keys and sound are handled, only
// while the game gives the thread back: every frame ends in a real sleep, if
// only of 0 ms (a late frame), and never in a busy wait (emscripten's
// clock_nanosleep spins, and would freeze the page).
void SleepUntilNs(int64_t when) {
  const int64_t remaining = when - MonotonicNs();
  emscripten_sleep(remaining > 0 ? static_cast<unsigned>((remaining + 999999) / 1000000) : 0);
}

#else

void SleepUntilNs(int64_t when) {
  const timespec deadline{static_cast<time_t>(when / 1000000000),
                          static_cast<long>(when % 1000000000)};
  // An absolute deadline: a signal that cuts the sleep short costs nothing,
  // the sleep simply resumes to the same instant.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

#endif

#endif
