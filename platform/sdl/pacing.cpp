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

// Frames ignored at start (window mapping, first uploads), then measured.
constexpr int32_t kWarmUpFrames = 5;
constexpr int32_t kMeasuredFrames = kPacingJudgedFrames - kWarmUpFrames;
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

// A pass that takes longer than this stood still (a waiting sound, a window
// waited for, the machine busy elsewhere): what it took says nothing of what
// the next frames cost, and no earlier start would have saved its blank.
constexpr int64_t kStandstillNs = 2 * kFrameNs;
// Where presents wait for the blank, a pass begins the dearest recent frame's
// cost before its blank, a quarter of that more, and this: what the present
// does before it waits, a sleep that wakes late, a frame a little dearer than
// the recent ones.
constexpr int64_t kMarginNs = 1500000;
// A frame that was presented in time and still missed its blank shows that
// the margin is short there: it grows by a step, and shrinks again by a
// smaller one after each long stretch without such a miss.
constexpr int64_t kPadStepNs = 1000000;
constexpr int64_t kPadDecayNs = 250000;
constexpr int32_t kPadDecayFrames = 1200;
// How far one present may move the estimate of where the blanks fall: enough
// to follow a period measured a little off, while one present that came back
// late (the thread woken late) moves nothing far.
constexpr int64_t kPhaseStepNs = 100000;
// A present back this long before the blank it was meant for did not wait
// for it (a covered window): the blanks are taken to fall where they did.
constexpr int64_t kEarlyNs = 500000;
// The last frame is presented again on a refresh only if that present comes
// back this long before the next pass must begin.
constexpr int64_t kRepeatSlackNs = 250000;

void SwitchToTimer(FramePacer& pacer) {
  pacer.mode = PaceMode::Timer;
  pacer.hooks.setBlankWait(false);
  pacer.due = pacer.frameStart + kFrameNs;
}

void RecordCost(FramePacer& pacer, int64_t cost) {
  pacer.costs[pacer.costNext] = cost;
  pacer.costNext = (pacer.costNext + 1) % kPacingCostFrames;
  if (pacer.costCount < kPacingCostFrames) {
    ++pacer.costCount;
  }
}

// How long before its blank the next pass begins. A whole frame or more
// begins it right after the previous present.
int64_t Lead(const FramePacer& pacer) {
  int64_t dearest = 0;
  for (int32_t i = 0; i < pacer.costCount; ++i) {
    dearest = pacer.costs[i] > dearest ? pacer.costs[i] : dearest;
  }
  const int64_t lead = dearest + dearest / 4 + kMarginNs + pacer.padNs;
  return lead < kFrameNs ? lead : kFrameNs;
}

// A present came back at `back`, meant for the blank after which presents
// come back at `expected`. Returns by how many refreshes it was late, or -1
// when it did not wait at all.
int64_t ObserveBlank(FramePacer& pacer, int64_t back, int64_t expected, int64_t refresh) {
  if (back < expected - kEarlyNs) {
    pacer.blankAt = expected;
    return -1;
  }
  const int64_t late = back > expected ? (back - expected + refresh / 2) / refresh : 0;
  const int64_t blank = expected + late * refresh;
  // Presents come back some time after their blank, some later than others:
  // the earliest show best where the blanks fall.
  if (back < blank) {
    pacer.blankAt = back > blank - kPhaseStepNs ? back : blank - kPhaseStepNs;
  } else {
    const int64_t step = (back - blank) / 8;
    pacer.blankAt = blank + (step < kPhaseStepNs ? step : kPhaseStepNs);
  }
  return late;
}

// Vsync and Repeat, after a frame's present: a miss, and the pad.
void NoteOutcome(FramePacer& pacer, int64_t late, int64_t called) {
  if (late > 0) {
    ++pacer.misses;
    // Presented after its blank, the frame cost more than the recent ones,
    // and the cost window has it now; begun late, it had less time than
    // planned. Begun as planned, presented before its blank and still
    // missed: the margin is short.
    if (called < pacer.target && pacer.frameStart <= pacer.wakeAt + kHoldSlackNs) {
      pacer.padNs = pacer.padNs + kPadStepNs < kFrameNs ? pacer.padNs + kPadStepNs : kFrameNs;
      pacer.sinceMiss = 0;
    }
    return;
  }
  if (pacer.padNs > 0 && ++pacer.sinceMiss >= kPadDecayFrames) {
    pacer.padNs = pacer.padNs > kPadDecayNs ? pacer.padNs - kPadDecayNs : 0;
    pacer.sinceMiss = 0;
  }
}

// Vsync: the next frame is meant for the blank after the one that showed
// this frame.
void PlanVsync(FramePacer& pacer) {
  pacer.target = pacer.blankAt + pacer.refreshNs;
  pacer.leadNs = Lead(pacer);
  pacer.wakeAt = pacer.target - pacer.leadNs;
}

// Measuring: the present has waited (or not); the next pass begins at once,
// an early one held to the period, and the wait is judged.
void PresentMeasuring(FramePacer& pacer) {
  pacer.hooks.present();
  const int64_t back = pacer.hooks.now();
  const int64_t sinceStart = back - pacer.frameStart;
  // Anything quicker than the period (a 62.5 Hz simulated vsync) is held
  // back; the hold ends about when the next real 60 Hz blank would have come,
  // so it never costs a blank.
  pacer.wakeAt = sinceStart < kFrameNs - kHoldSlackNs ? pacer.frameStart + kFrameNs : back;
  ++pacer.frames;
  if (pacer.frames > kWarmUpFrames && sinceStart >= kVsyncLowNs && sinceStart <= kVsyncHighNs) {
    ++pacer.inBand;
    pacer.inBandSumNs += sinceStart;
  }
  if (pacer.frames < kWarmUpFrames + kMeasuredFrames) {
    return;
  }
  const int64_t mean = pacer.inBand > 0 ? pacer.inBandSumNs / pacer.inBand : 0;
  const bool trusted = pacer.inBand * 4 >= kMeasuredFrames * 3 && mean >= kVsyncMeanLowNs &&
                       mean <= kVsyncMeanHighNs;
  if (!trusted) {
    SwitchToTimer(pacer);
    return;
  }
  pacer.mode = PaceMode::Vsync;
  pacer.refreshNs = mean;
  pacer.blankAt = back;
  PlanVsync(pacer);
}

void PresentVsync(FramePacer& pacer, int64_t called, bool stood) {
  pacer.hooks.present();
  const int64_t back = pacer.hooks.now();
  if (stood) {
    pacer.blankAt = back;
  } else {
    NoteOutcome(pacer, ObserveBlank(pacer, back, pacer.target, pacer.refreshNs), called);
  }
  PlanVsync(pacer);
}

void JudgeFastDisplay(FramePacer& pacer) {
  ++pacer.frames;
  if (pacer.samples < kFastSamples && pacer.frames < kFastMaxFrames) {
    return;
  }
  const int64_t mean = pacer.inBand > 0 ? pacer.inBandSumNs / pacer.inBand : 0;
  const int64_t off = mean > pacer.nominalNs ? mean - pacer.nominalNs : pacer.nominalNs - mean;
  const bool trusted = pacer.samples >= kFastMinSamples && pacer.inBand * 4 >= pacer.samples * 3 &&
                       off * 1000 <= pacer.nominalNs * kFastMeanPermille;
  if (!trusted) {
    SwitchToTimer(pacer);
    return;
  }
  pacer.mode = PaceMode::Repeat;
  pacer.refreshNs = mean;
}

// MeasuringFast and Repeat, after a frame's present: the next frame is first
// shown on the first refresh at or after its due time.
void PlanRepeat(FramePacer& pacer) {
  const bool measuring = pacer.mode == PaceMode::MeasuringFast;
  const int64_t refresh = measuring ? pacer.nominalNs : pacer.refreshNs;
  const int64_t ahead = pacer.due - pacer.blankAt;
  const int64_t refreshes = ahead > refresh ? (ahead + refresh - 1) / refresh : 1;
  pacer.target = pacer.blankAt + refreshes * refresh;
  // While measuring, the next pass begins on the refresh before its own.
  pacer.leadNs = measuring ? refresh : Lead(pacer);
  // A frame that cannot be drawn by then (the last one came late) goes to
  // the first refresh it can be ready for.
  while (pacer.target - pacer.leadNs < pacer.blankAt) {
    pacer.target += refresh;
  }
  pacer.wakeAt = pacer.target - pacer.leadNs;
  // Normally that is the due one; a late frame (slow to draw, a stall) starts
  // a fresh period, its due times half a refresh before a refresh, where the
  // jitter of the blank cannot move a frame from one refresh to the next.
  if (pacer.target >= pacer.due + refresh) {
    pacer.due = pacer.target + kFrameNs - refresh / 2;
  } else {
    pacer.due += kFrameNs;
  }
}

void PresentRepeat(FramePacer& pacer, int64_t called, bool stood) {
  // Begun more than a refresh before its own, as a frame dearer than a
  // refresh must be, a frame drawn quicker than that would be shown a
  // refresh early: it is held to the refresh before.
  const int64_t earliest = pacer.target - pacer.refreshNs;
  if (pacer.mode == PaceMode::Repeat && !stood && called < earliest) {
    pacer.hooks.sleepUntil(earliest);
  }
  pacer.hooks.present();
  const int64_t back = pacer.hooks.now();
  if (pacer.mode == PaceMode::MeasuringFast) {
    pacer.blankAt = back;
    JudgeFastDisplay(pacer);
    if (pacer.mode == PaceMode::Timer) {
      return;
    }
  } else if (stood) {
    pacer.blankAt = back;
  } else {
    NoteOutcome(pacer, ObserveBlank(pacer, back, pacer.target, pacer.refreshNs), called);
  }
  PlanRepeat(pacer);
}

// MeasuringFast and Repeat, before the next pass: the last frame is presented
// again on each refresh that comes before the pass must begin, every present
// waiting for its blank. While measuring, on every refresh before the next
// frame's, as the judgement counts them.
void RepeatUntilWake(FramePacer& pacer) {
  const bool measuring = pacer.mode == PaceMode::MeasuringFast;
  const int64_t refresh = measuring ? pacer.nominalNs : pacer.refreshNs;
  for (;;) {
    const int64_t next = pacer.blankAt + refresh;
    if (measuring ? next + refresh / 2 > pacer.target : next + kRepeatSlackNs > pacer.wakeAt) {
      return;
    }
    const int64_t before = pacer.hooks.now();
    pacer.hooks.present();
    const int64_t back = pacer.hooks.now();
    const int64_t took = back - before;
    if (measuring && pacer.frames >= kWarmUpFrames) {
      ++pacer.samples;
      if (took * 20 >= refresh * 17 && took * 20 <= refresh * 23) {
        ++pacer.inBand;
        pacer.inBandSumNs += took;
      }
    }
    if (took * 2 < refresh) {
      // That present did not wait (a covered window, a driver that ignores
      // the wait): the sleep to the next pass takes over.
      return;
    }
    if (measuring) {
      pacer.blankAt = back;
    } else {
      ObserveBlank(pacer, back, next, refresh);
    }
  }
}

}  // namespace

void StartPacing(FramePacer& pacer, const PacingHooks& hooks, int32_t reportedHz, bool unpaced) {
  pacer = FramePacer{};
  pacer.hooks = hooks;
  const int64_t now = hooks.now();
  pacer.frameStart = now;
  pacer.wakeAt = now;
  pacer.blankAt = now;
  pacer.due = now + kFrameNs;
  if (unpaced) {
    pacer.mode = PaceMode::Off;
    hooks.setBlankWait(false);
  } else if (reportedHz > kFramesPerSecond + 1) {
    pacer.mode = PaceMode::MeasuringFast;
    pacer.nominalNs = 1000000000 / reportedHz;
    hooks.setBlankWait(true);
  } else if (reportedHz > 0 && reportedHz < kFramesPerSecond - 1) {
    // Its wait could give no more than its own rate: measuring it would only
    // play the first half second slow.
    SwitchToTimer(pacer);
  } else {
    // The game's own rate, give or take the rounding of a 59.94 Hz display,
    // or a rate nobody reports (the dummy driver): measure.
    pacer.mode = PaceMode::Measuring;
    hooks.setBlankWait(true);
  }
}

void PaceWait(FramePacer& pacer) {
  if (!pacer.presented) {
    return;
  }
  pacer.presented = false;
  switch (pacer.mode) {
    case PaceMode::Off:
      pacer.frameStart = pacer.hooks.now();
      return;
    case PaceMode::Timer: {
      pacer.hooks.sleepUntil(pacer.due);
      const int64_t woke = pacer.hooks.now();
      pacer.frameStart = woke;
      pacer.due = woke - pacer.due > kCatchUpNs ? woke + kFrameNs : pacer.due + kFrameNs;
      return;
    }
    case PaceMode::MeasuringFast:
    case PaceMode::Repeat:
      RepeatUntilWake(pacer);
      break;
    case PaceMode::Measuring:
    case PaceMode::Vsync:
      break;
  }
  const int64_t before = pacer.hooks.now();
  pacer.hooks.sleepUntil(pacer.wakeAt);
  // Counted from the planned wake, so that a sleep that wakes late is part
  // of what a frame costs.
  pacer.frameStart = before > pacer.wakeAt ? before : pacer.wakeAt;
}

void PacePresent(FramePacer& pacer) {
  if (pacer.presented) {
    PaceWait(pacer);
  }
  const int64_t called = pacer.hooks.now();
  const int64_t cost = called - pacer.frameStart;
  const bool stoodOnPurpose = pacer.stoodStill;
  const bool stood = stoodOnPurpose || cost > kStandstillNs;
  pacer.stoodStill = false;
  pacer.presented = true;
  switch (pacer.mode) {
    case PaceMode::Off:
      pacer.hooks.present();
      return;
    case PaceMode::Timer:
      pacer.hooks.present();
      // Time the game stood still on purpose is not made good: the next pass
      // begins at once, on a fresh schedule. A dear pass (the machine busy) is.
      if (stoodOnPurpose) {
        pacer.due = pacer.hooks.now();
      }
      return;
    case PaceMode::Measuring:
    case PaceMode::Vsync:
    case PaceMode::MeasuringFast:
    case PaceMode::Repeat:
      break;
  }
  if (!stood) {
    RecordCost(pacer, cost);
  }
  if (pacer.mode == PaceMode::Measuring) {
    PresentMeasuring(pacer);
  } else if (pacer.mode == PaceMode::Vsync) {
    PresentVsync(pacer, called, stood);
  } else {
    PresentRepeat(pacer, called, stood);
  }
}

void PaceStandstill(FramePacer& pacer) { pacer.stoodStill = true; }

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
// or where the system has none, in whole milliseconds (SDL sets the system's
// timer resolution to 1 ms as it starts). The timer is made at the first
// sleep and closed by EndSleeping; a sleep after that makes it again.
//
// Every sleep is a message wait that wakes for no kind of message: it ends
// with the timer alone, as a WaitForSingleObject would, but the thread looks
// at its message queue as it begins. Under Wine that is what shows a frame:
// what SDL's software renderer presents (a GDI copy into the window) reaches
// the X display only when the window's thread looks at its queue, or waits on
// it, and a WaitForSingleObject does neither. With one, every frame stayed
// off the screen until the next pass pumped its events, a whole frame after
// the pass that had read the keys (docs/performance.md has the figures). So
// a sleep whose time has already passed looks all the same.
namespace {

struct SleepTimer {
  HANDLE handle = nullptr;
  bool tried = false;  // made, or found missing, since the last EndSleeping
};

SleepTimer sleepTimer;

HANDLE WaitableTimer() {
  if (!sleepTimer.tried) {
    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803), which MinGW's
    // headers do not name yet.
    constexpr DWORD kHighResolution = 0x00000002;
    sleepTimer.handle = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    sleepTimer.tried = true;
  }
  return sleepTimer.handle;
}

}  // namespace

void SleepUntilNs(int64_t when) {
  constexpr DWORD kNoMessages = 0;  // the wake mask: the queue never ends the wait
  const HANDLE timer = WaitableTimer();
  for (;;) {
    const int64_t remaining = when - MonotonicNs();
    if (remaining <= 0) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 0, kNoMessages, 0);
      return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -(remaining + 99) / 100;  // relative, in units of 100 ns
    // Under Wine the X display's connection wakes a message wait whatever its
    // mask, when something arrives there: the loop then waits on.
    if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      if (MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, kNoMessages, 0) == WAIT_OBJECT_0) {
        return;
      }
    } else {
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>((remaining + 999999) / 1000000),
                                  kNoMessages, 0);
    }
  }
}

void EndSleeping() {
  if (sleepTimer.handle != nullptr) {
    CloseHandle(sleepTimer.handle);
  }
  sleepTimer = SleepTimer{};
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

// Nothing is held: neither clock_nanosleep nor the browser's sleep needs a
// handle.
void EndSleeping() {}

#endif
