// The frame pacer against simulated displays. Each pass runs as the game's
// loop does: the wait (WaitForFrame), input read, drawing, the present. Checked:
// every frame is shown within what the dearest recent frame costs plus a
// margin after its input was read (a frame that missed its blank would be a
// refresh later), the rate is 60 a second and never more, the timer begins
// each pass on a drift-free schedule and presents it as soon as it is drawn.
#include "platform/sdl/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kMinute = 60000 * kMs;
constexpr int64_t kGameFrame = kFrameNs;
constexpr int64_t kWakeLate = kMs / 20;    // a sleep returns 50 us late
constexpr int64_t kBlankLate = kMs / 10;   // a waited present returns 100 us after the blank
constexpr int64_t kPresentCost = kMs / 5;  // copying and handing over the frame
constexpr int32_t kSlowFrame = 1800;       // this one takes 40 ms to draw
constexpr int32_t kStillFrame = 2400;      // this one stands still 300 ms (a waiting sound)
// What the pacer may add to the cost of the dearest recent frame: a quarter
// of that cost, and this.
constexpr int64_t kMarginAllowed = 2 * kMs;
// Frames that count as recent: the pacer looks back this far.
constexpr int32_t kRecent = kPacingCostFrames;

enum class Wait {
  Works,    // a present with the wait on returns after the next blank
  None,     // presents never wait (headless, some drivers)
  WholeMs,  // SDL's stand-in: the reported period cut to whole milliseconds
};

// The display and the record of what it was given. Reset for each run.
struct Display {
  int64_t now = 0;
  int64_t refresh = 0;
  int64_t firstBlank = 0;
  int32_t reportedHz = 0;
  Wait wait = Wait::Works;
  bool waitOn = true;
  int64_t presentCost = kPresentCost;
  // Between these times presents do not wait (a covered window).
  int64_t coveredFrom = -1;
  int64_t coveredTo = -1;
  int64_t lastPresent = 0;
  int32_t frame = 0;                  // the game frame being presented
  std::vector<int64_t> firstShown;    // by frame: when it first reached the screen
  std::set<int64_t> blanksWithFrame;  // refreshes that showed a newly presented frame
  int64_t presents = 0;
  int64_t unwaited = 0;
};

Display display;

int64_t Now() { return display.now; }

void SleepUntil(int64_t when) { display.now = std::max(display.now, when) + kWakeLate; }

void SetBlankWait(bool on) { display.waitOn = on; }

void Present() {
  Display& d = display;
  d.now += d.presentCost;
  int64_t shown = d.now;
  const bool covered = d.now >= d.coveredFrom && d.now < d.coveredTo;
  if (d.waitOn && d.wait == Wait::Works && !covered) {
    const int64_t blank = (d.now - d.firstBlank) / d.refresh + 1;
    shown = d.firstBlank + blank * d.refresh;
    d.blanksWithFrame.insert(blank);
    d.now = shown + kBlankLate;
  } else if (d.waitOn && d.wait == Wait::WholeMs) {
    const int64_t interval = (1000 / d.reportedHz) * kMs;
    if (d.now - d.lastPresent < interval) {
      d.now = d.lastPresent + interval + kWakeLate;
    }
    shown = d.now;
    ++d.unwaited;
  } else {
    ++d.unwaited;
  }
  d.lastPresent = d.now;
  ++d.presents;
  if (d.firstShown[static_cast<size_t>(d.frame)] < 0) {
    d.firstShown[static_cast<size_t>(d.frame)] = shown;
  }
}

// Drawing times of 1.0 to 2.6 ms in a fixed jumble, the slow frame and the
// one that stands still.
int64_t DrawingTime(int32_t frame) {
  if (frame == kSlowFrame) {
    return 40 * kMs;
  }
  if (frame == kStillFrame) {
    return 300 * kMs;
  }
  return kMs + (static_cast<int64_t>(frame) * 7919 % 17) * kMs / 10;
}

const char* WaitName(Wait wait) {
  return wait == Wait::Works ? "works" : wait == Wait::None ? "none" : "whole ms";
}

const char* ModeName(PaceMode mode) {
  switch (mode) {
    case PaceMode::Off:
      return "off";
    case PaceMode::Measuring:
      return "measuring";
    case PaceMode::MeasuringFast:
      return "measuring fast";
    case PaceMode::Vsync:
      return "vsync";
    case PaceMode::Repeat:
      return "repeat";
    case PaceMode::Timer:
      return "timer";
  }
  return "?";
}

struct Screen {
  double hz;
  int32_t reportedHz;
  Wait wait;
};

struct Played {
  FramePacer pacer;
  int32_t frames = 0;
  std::vector<int64_t> sampled;  // by frame: when its input was read
  std::vector<int64_t> cost;     // by frame: its drawing time
  // Timer: by frame, when the schedule had it begin (-1 in other modes).
  std::vector<int64_t> due;
};

// Passes as the game's loop runs them, for `until` of simulated time. The pass
// of frame `standstill` says it stands still on purpose, as a waited sound does.
Played Play(const Screen& screen, const std::function<int64_t(int32_t)>& cost, int64_t until,
            int64_t presentCost = kPresentCost, int64_t coveredFrom = -1, int64_t coveredTo = -1,
            int32_t standstill = -1) {
  display = Display{};
  display.refresh = static_cast<int64_t>(1e9 / screen.hz);
  display.firstBlank = 3100000;  // out of step with the game's first frame
  display.reportedHz = screen.reportedHz;
  display.wait = screen.wait;
  display.presentCost = presentCost;
  display.coveredFrom = coveredFrom;
  display.coveredTo = coveredTo;
  const size_t capacity = static_cast<size_t>(until / kGameFrame) + 20;
  display.firstShown.assign(capacity, -1);
  Played run;
  StartPacing(run.pacer, PacingHooks{Now, SleepUntil, Present, SetBlankWait}, screen.reportedHz,
              false);
  while (display.now < until) {
    if (static_cast<size_t>(run.frames) + 1 >= capacity) {
      ADD_FAILURE() << "frames come faster than 60 a second";
      break;
    }
    PaceWait(run.pacer);  // the pump; it presents the last frame again where it repeats
    display.frame = run.frames;
    run.sampled.push_back(display.now);  // the pass reads input first
    run.due.push_back(run.pacer.mode == PaceMode::Timer ? run.pacer.due - kFrameNs : -1);
    run.cost.push_back(cost(run.frames));
    display.now += run.cost.back();
    if (run.frames == standstill) {
      PaceStandstill(run.pacer);
    }
    PacePresent(run.pacer);
    ++run.frames;
  }
  return run;
}

int64_t Latency(const Played& run, int32_t frame) {
  return display.firstShown[static_cast<size_t>(frame)] - run.sampled[static_cast<size_t>(frame)];
}

bool StoodStill(const Played& run, int32_t frame) {
  return run.cost[static_cast<size_t>(frame)] > 2 * kGameFrame;
}

// The latest a frame may be shown after its input was read: the dearest of
// the recent frames and this one, a quarter more, the margin, the present.
int64_t LatencyAllowed(const Played& run, int32_t frame, int64_t presentCost) {
  int64_t dearest = 0;
  for (int32_t f = std::max(0, frame - kRecent); f <= frame; ++f) {
    if (!StoodStill(run, f)) {
      dearest = std::max(dearest, run.cost[static_cast<size_t>(f)] + kWakeLate);
    }
  }
  return dearest + dearest / 4 + kMarginAllowed + presentCost;
}

// From frame `from` on, every frame that did not stand still (nor is
// `excused`) was shown, and soon enough after its input was read that it
// cannot have missed the blank it was begun for: that would add a whole
// refresh.
void ExpectFreshFrames(const Played& run, int32_t from, int64_t presentCost = kPresentCost,
                       int32_t excused = -1) {
  int32_t stale = 0;
  for (int32_t f = 0; f < run.frames; ++f) {
    ASSERT_GE(display.firstShown[static_cast<size_t>(f)], 0) << "frame " << f << " never shown";
    if (f < from || StoodStill(run, f) || f == excused) {
      continue;
    }
    if (Latency(run, f) > LatencyAllowed(run, f, presentCost) && ++stale <= 5) {
      ADD_FAILURE() << "frame " << f << " shown " << static_cast<double>(Latency(run, f)) / kMs
                    << " ms after its input was read, allowed "
                    << static_cast<double>(LatencyAllowed(run, f, presentCost)) / kMs;
    }
  }
  EXPECT_EQ(stale, 0);
}

// Whether frame f began after its time on the timer's schedule: the frames
// after it make that good by beginning at once.
bool BegunLate(const Played& run, size_t f) {
  return run.due[f] >= 0 && run.sampled[f] > run.due[f] + kWakeLate;
}

// Never faster than 60 a second, a stand-still not caught up by a burst:
// any ten successive frames are first shown over at least ten periods, less
// one refresh (a frame goes to the first refresh at or after its due time)
// and the spread of drawing times. Counted from a frame drawn in its period
// and begun on time: the one after a frame that overran comes at once, being
// due already, and the first frame, which begins the schedule, is shown as
// soon as it can be.
void ExpectNoRush(const Played& run) {
  const int64_t least = 10 * kGameFrame - display.refresh - 2 * kMs;
  int32_t rushed = 0;
  for (size_t f = 11; f < static_cast<size_t>(run.frames); ++f) {
    if (run.cost[f - 10] > kGameFrame || BegunLate(run, f - 10)) {
      continue;
    }
    if (display.firstShown[f] - display.firstShown[f - 10] < least && ++rushed <= 5) {
      ADD_FAILURE() << "frames " << f - 10 << " to " << f << " shown within "
                    << static_cast<double>(display.firstShown[f] - display.firstShown[f - 10]) / kMs
                    << " ms";
    }
  }
  EXPECT_EQ(rushed, 0);
}

// Timer: passes keep a drift-free 1/60 s schedule. Each begins at its time,
// or at once where the pass before it ended later than that, and never
// earlier; its frame is presented as soon as it is drawn. The schedule steps
// a period a frame, and begins afresh only after a pass that stood still on
// purpose (`standstill`), or at a pass that would have begun over six
// periods late: a pass that overran by less is made good, not lost.
void ExpectTimerSchedule(const Played& run, int32_t from, int32_t standstill = -1) {
  int32_t off = 0;
  const auto report = [&off](int32_t f, const char* what, int64_t ns) {
    if (++off <= 5) {
      ADD_FAILURE() << "frame " << f << " " << what << " " << static_cast<double>(ns) / kMs
                    << " ms";
    }
  };
  for (int32_t f = std::max(from, 1); f < run.frames; ++f) {
    const size_t i = static_cast<size_t>(f);
    const int64_t shownAfter = Latency(run, f) - run.cost[i];
    EXPECT_LE(shownAfter, display.presentCost) << "frame " << f;
    const int64_t ended = run.sampled[i - 1] + run.cost[i - 1] + display.presentCost;
    const int64_t begins = std::max(run.due[i], ended);
    if (run.sampled[i] < run.due[i]) {
      report(f, "began before its time, by", run.due[i] - run.sampled[i]);
    } else if (run.sampled[i] > begins + kWakeLate) {
      report(f, "began later than it could, by", run.sampled[i] - begins);
    }
    const int64_t step = run.due[i] - run.due[i - 1];
    const bool afresh =
        f - 1 == standstill || run.sampled[i] - run.due[i - 1] - kGameFrame > kCatchUpNs;
    if (step != kGameFrame && !afresh) {
      report(f, "was scheduled a period plus", step - kGameFrame);
    } else if (f - 1 == standstill && run.due[i] < ended) {
      report(f, "was due before the stand-still ended, by", ended - run.due[i]);
    }
  }
  EXPECT_EQ(off, 0);
}

// Where the 60 Hz wait paces, each frame is shown on the blank after the
// previous frame's: none missed it, none was shown twice.
void ExpectEveryBlank(const Played& run, int32_t from) {
  int32_t missed = 0;
  for (int32_t f = std::max(from, 1); f < run.frames; ++f) {
    if (StoodStill(run, f) || StoodStill(run, f - 1)) {
      continue;
    }
    const int64_t gap =
        display.firstShown[static_cast<size_t>(f)] - display.firstShown[static_cast<size_t>(f - 1)];
    if (gap != display.refresh && ++missed <= 5) {
      ADD_FAILURE() << "frame " << f << " shown " << static_cast<double>(gap) / kMs
                    << " ms after the one before";
    }
  }
  EXPECT_EQ(missed, 0);
}

// The wait belongs to the pump after a present: the first pass and a second
// pump for one present begin at once; a present with no pump since the last
// one waits as the pump would have.
TEST(FramePacer, OnlyThePumpAfterAPresentWaits) {
  display = Display{};
  display.refresh = kGameFrame;
  display.reportedHz = 50;
  display.firstShown.assign(8, -1);
  FramePacer pacer;
  StartPacing(pacer, PacingHooks{Now, SleepUntil, Present, SetBlankWait}, 50, false);
  ASSERT_EQ(pacer.mode, PaceMode::Timer);
  PaceWait(pacer);
  EXPECT_EQ(display.now, 0) << "the first pass begins at once";
  display.now += 2 * kMs;
  PacePresent(pacer);
  EXPECT_EQ(display.now, 2 * kMs + kPresentCost) << "presented as soon as drawn";
  PaceWait(pacer);
  EXPECT_EQ(display.now, kGameFrame + kWakeLate);
  PaceWait(pacer);
  EXPECT_EQ(display.now, kGameFrame + kWakeLate) << "a second pump does not wait";
  PacePresent(pacer);
  PacePresent(pacer);
  EXPECT_EQ(display.now, 2 * kGameFrame + kWakeLate + kPresentCost)
      << "a present with no pump since the last waits first";
  EXPECT_EQ(display.presents, 3);
}

// Judged by then on every display (a 75 Hz one takes the longest).
constexpr int32_t kJudged = 150;

TEST(FramePacer, SimulatedMinuteOnEveryDisplay) {
  const struct {
    Screen screen;
    PaceMode mode;  // once the first frames have judged the display
  } rows[] = {
      {{50.0, 50, Wait::Works}, PaceMode::Timer},     {{50.0, 50, Wait::None}, PaceMode::Timer},
      {{59.94, 60, Wait::Works}, PaceMode::Vsync},    {{59.94, 60, Wait::None}, PaceMode::Timer},
      {{60.0, 60, Wait::Works}, PaceMode::Vsync},     {{60.0, 60, Wait::None}, PaceMode::Timer},
      {{60.0, 0, Wait::None}, PaceMode::Timer},       {{60.0, 60, Wait::WholeMs}, PaceMode::Timer},
      {{75.0, 75, Wait::Works}, PaceMode::Repeat},    {{75.0, 75, Wait::None}, PaceMode::Timer},
      {{120.0, 120, Wait::Works}, PaceMode::Repeat},  {{120.0, 120, Wait::None}, PaceMode::Timer},
      {{144.0, 144, Wait::Works}, PaceMode::Repeat},  {{144.0, 144, Wait::None}, PaceMode::Timer},
      {{144.0, 144, Wait::WholeMs}, PaceMode::Timer}, {{165.0, 165, Wait::Works}, PaceMode::Repeat},
      {{165.0, 165, Wait::None}, PaceMode::Timer},    {{240.0, 240, Wait::Works}, PaceMode::Repeat},
      {{240.0, 240, Wait::None}, PaceMode::Timer},
  };
  std::printf("%7s %8s %7s %7s %16s %18s %16s %16s %9s\n", "display", "wait", "mode", "frames",
              "presents a frame", "refreshes covered", "mean latency ms", "worst latency ms",
              "unwaited");
  for (const auto& row : rows) {
    const Screen& screen = row.screen;
    SCOPED_TRACE(testing::Message() << screen.hz << " Hz, reported " << screen.reportedHz
                                    << ", wait " << WaitName(screen.wait));
    const Played run = Play(screen, DrawingTime, kMinute);
    EXPECT_EQ(run.pacer.mode, row.mode) << ModeName(run.pacer.mode);

    // One pass per 1/60 s; where the 59.94 Hz wait paces, the display's own
    // rate. The frame that stands still takes 18 passes' time.
    const int32_t expected = run.pacer.mode == PaceMode::Vsync
                                 ? static_cast<int32_t>(screen.hz * 60 + 0.5)
                                 : 60 * kFramesPerSecond;
    EXPECT_NEAR(run.frames, expected - 18, 3);
    ExpectNoRush(run);
    ExpectFreshFrames(run, kJudged);
    if (run.pacer.mode == PaceMode::Timer) {
      ExpectTimerSchedule(run, kJudged);
    }
    if (run.pacer.mode == PaceMode::Vsync) {
      ExpectEveryBlank(run, kJudged);
    }
    if (screen.wait == Wait::Works && screen.hz >= 59.9) {
      // No present bypasses the wait, and none was late while in time.
      EXPECT_EQ(display.unwaited, 0);
      EXPECT_EQ(run.pacer.padNs, 0);
    }

    int64_t worst = 0;
    int64_t sum = 0;
    int32_t counted = 0;
    for (int32_t f = kJudged; f < run.frames; ++f) {
      if (!StoodStill(run, f)) {
        worst = std::max(worst, Latency(run, f));
        sum += Latency(run, f);
        ++counted;
      }
    }
    const int64_t refreshes = (display.now - display.firstBlank) / display.refresh;
    std::printf("%7.2f %8s %7s %7d %16.2f %17.1f%% %16.2f %16.2f %9lld\n", screen.hz,
                WaitName(screen.wait), ModeName(run.pacer.mode), run.frames,
                static_cast<double>(display.presents) / run.frames,
                100.0 * static_cast<double>(display.blanksWithFrame.size()) /
                    static_cast<double>(refreshes),
                static_cast<double>(sum) / counted / kMs, static_cast<double>(worst) / kMs,
                static_cast<long long>(display.unwaited));
  }
}

// A frame dearer than the recent ones: within the margin it still makes its
// blank; past it, it alone misses, the pacer begins the next ones that much
// earlier, and once such frames are no longer recent, late again.
TEST(FramePacer, CostThatJumps) {
  const Screen screens[] = {
      {60.0, 60, Wait::Works},
      {144.0, 144, Wait::Works},
      {240.0, 240, Wait::Works},
      {60.0, 60, Wait::None},
  };
  constexpr int32_t kJump = 600;
  const struct {
    const char* name;
    int64_t after;    // the cost from frame kJump on
    bool once;        // only frame kJump costs that, the others 1.5 ms
    int32_t mayMiss;  // frames that may miss their blank
  } jumps[] = {
      {"to 2.5 ms, within the margin", 2500000, false, 0},
      {"to 8 ms and staying", 8 * kMs, false, 1},
      {"to 12 ms for one frame", 12 * kMs, true, 1},
  };
  for (const Screen& screen : screens) {
    for (const auto& jump : jumps) {
      SCOPED_TRACE(testing::Message()
                   << screen.hz << " Hz, wait " << WaitName(screen.wait) << ", cost " << jump.name);
      const auto cost = [&](int32_t frame) {
        if (frame < kJump || (jump.once && frame > kJump)) {
          return int64_t{1500000};
        }
        return jump.after;
      };
      const Played run = Play(screen, cost, 20000 * kMs);
      ExpectNoRush(run);
      ExpectFreshFrames(run, kJudged, kPresentCost, jump.mayMiss > 0 ? kJump : -1);
      if (run.pacer.mode == PaceMode::Timer) {
        ExpectTimerSchedule(run, kJudged);
        continue;
      }
      EXPECT_LE(run.pacer.misses, jump.mayMiss);
      EXPECT_EQ(run.pacer.padNs, 0) << "a dear frame is no reason to widen the margin";
      // Half a second after a one-frame jump, input is read as late as before.
      if (jump.once) {
        for (int32_t f = kJump + kRecent + 1; f < kJump + 2 * kRecent; ++f) {
          EXPECT_LT(Latency(run, f), Latency(run, kJump - 1) + kMs / 2) << "frame " << f;
        }
      }
    }
  }
}

// A present that takes longer before its wait than the margin allows misses
// its blank although the frame was drawn in time: the margin grows until no
// frame misses any more.
TEST(FramePacer, SlowPresentWidensTheMargin) {
  const Screen screens[] = {{60.0, 60, Wait::Works}, {144.0, 144, Wait::Works}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(testing::Message() << screen.hz << " Hz");
    const int64_t presentCost = 3 * kMs;
    const Played first = Play(screen, DrawingTime, 10000 * kMs, presentCost);
    const int32_t missedEarly = first.pacer.misses;
    EXPECT_GE(missedEarly, 1) << "the margin alone should not cover a 3 ms present";
    EXPECT_LE(missedEarly, 4);
    EXPECT_GT(first.pacer.padNs, 0);
    // Once widened, no frame of the following seconds misses.
    const Played run = Play(screen, DrawingTime, 20000 * kMs, presentCost);
    EXPECT_EQ(run.pacer.misses, missedEarly);
    ExpectFreshFrames(run, 2 * kJudged, presentCost + run.pacer.padNs);
    ExpectNoRush(run);
  }
}

// A machine busy elsewhere: every seventh pass is held up 20 to 95 ms (the
// game's thread waiting for a core), the others draw as usual. Where the
// timer paces, the passes after a held-up one begin at once until the
// schedule is kept again: a minute still has its 3600 frames. A pass that
// stands still on purpose (a sound waited out) is not made good.
TEST(FramePacer, BusyMachineKeepsTheTimersRate) {
  const Screen screens[] = {{60.0, 60, Wait::None}, {50.0, 50, Wait::Works}};
  const auto busy = [](int32_t frame) {
    return frame % 7 == 3 ? 20 * kMs + (static_cast<int64_t>(frame) * 7919 % 76) * kMs
                          : DrawingTime(frame % kSlowFrame);
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(testing::Message() << screen.hz << " Hz, wait " << WaitName(screen.wait));
    const Played run = Play(screen, busy, kMinute);
    ASSERT_EQ(run.pacer.mode, PaceMode::Timer);
    // Once the display is judged the schedule never slips: the last frame
    // is due a whole number of periods after the first, and no pass began
    // more than a tenth of a second behind.
    const size_t last = static_cast<size_t>(run.frames - 1);
    EXPECT_EQ(run.due[last] - run.due[kJudged], (run.frames - 1 - kJudged) * kFrameNs);
    int64_t behind = 0;
    for (size_t f = kJudged; f <= last; ++f) {
      behind = std::max(behind, run.sampled[f] - run.due[f]);
    }
    EXPECT_LE(behind, kCatchUpNs);
    ExpectTimerSchedule(run, kJudged);
    ExpectNoRush(run);

    // A 60 ms pass that stands still on purpose: the next pass is due when
    // it ends, the time it took is not made good, and from there on the
    // schedule holds again.
    constexpr int32_t kStill = 1190;  // the passes before it on time
    const auto still = [&](int32_t frame) { return frame == kStill ? 60 * kMs : busy(frame); };
    const Played held = Play(screen, still, kMinute, kPresentCost, -1, -1, kStill);
    const size_t end = static_cast<size_t>(held.frames - 1);
    const size_t after = kStill + 1;
    EXPECT_EQ(held.due[after] - held.due[kStill], 60 * kMs + kPresentCost + kWakeLate);
    EXPECT_EQ(held.due[end] - held.due[after], static_cast<int64_t>(end - after) * kFrameNs);
    ExpectTimerSchedule(held, kJudged, kStill);
    ExpectNoRush(held);
  }
}

// Presents that stop waiting for a while (the window covered) and wait again
// afterwards: the rate holds throughout, and the blanks are found again.
TEST(FramePacer, CoveredWindowKeepsTheRate) {
  const Screen screens[] = {{60.0, 60, Wait::Works}, {144.0, 144, Wait::Works}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(testing::Message() << screen.hz << " Hz");
    const Played run =
        Play(screen, DrawingTime, 25000 * kMs, kPresentCost, 5000 * kMs, 15000 * kMs);
    const int32_t expected =
        run.pacer.mode == PaceMode::Vsync ? static_cast<int32_t>(screen.hz * 25 + 0.5) : 1500;
    EXPECT_NEAR(run.frames, expected, 3);
    ExpectNoRush(run);
    ExpectFreshFrames(run, kJudged);
    EXPECT_GT(display.unwaited, 500);
    // Waiting again, every frame makes its blank once more.
    const int32_t uncovered = static_cast<int32_t>(16000 * kMs / kGameFrame);
    if (run.pacer.mode == PaceMode::Vsync) {
      ExpectEveryBlank(run, uncovered);
    }
  }
}

}  // namespace
