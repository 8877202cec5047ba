// The frame pacer against simulated displays: a simulated minute of play on
// each, with the game frame's drawing time varying and one slow frame.
#include "platform/sdl/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kMinute = 60000 * kMs;
constexpr int64_t kGameFrame = 16666667;
constexpr int64_t kWakeLate = kMs / 20;    // a sleep returns 50 us late
constexpr int64_t kBlankLate = kMs / 10;   // a waited present returns 100 us after the blank
constexpr int64_t kPresentCost = kMs / 5;  // copying and handing over the frame
constexpr int32_t kSlowFrame = 1800;       // this one takes 40 ms to draw

enum class Wait {
  Works,    // a present with the wait on returns after the next blank
  None,     // presents never wait (headless, some drivers)
  WholeMs,  // SDL's stand-in: the reported period cut to whole milliseconds
};

// The display and the record of what it was given. Reset for each row.
struct Display {
  int64_t now = 0;
  int64_t refresh = 0;
  int64_t firstBlank = 0;
  int32_t reportedHz = 0;
  Wait wait = Wait::Works;
  bool waitOn = true;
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
  d.now += kPresentCost;
  int64_t shown = d.now;
  if (d.waitOn && d.wait == Wait::Works) {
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

// Drawing times of 1.0 to 2.6 ms in a fixed jumble, and the slow frame.
int64_t DrawingTime(int32_t frame) {
  if (frame == kSlowFrame) {
    return 40 * kMs;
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

TEST(FramePacer, SimulatedMinuteOnEveryDisplay) {
  const struct {
    double hz;
    int32_t reportedHz;
    Wait wait;
    PaceMode mode;  // once the first frames have judged the display
  } rows[] = {
      {50.0, 50, Wait::Works, PaceMode::Timer},     {50.0, 50, Wait::None, PaceMode::Timer},
      {59.94, 60, Wait::Works, PaceMode::Vsync},    {59.94, 60, Wait::None, PaceMode::Timer},
      {60.0, 60, Wait::Works, PaceMode::Vsync},     {60.0, 60, Wait::None, PaceMode::Timer},
      {60.0, 0, Wait::None, PaceMode::Timer},       {60.0, 60, Wait::WholeMs, PaceMode::Timer},
      {75.0, 75, Wait::Works, PaceMode::Repeat},    {75.0, 75, Wait::None, PaceMode::Timer},
      {120.0, 120, Wait::Works, PaceMode::Repeat},  {120.0, 120, Wait::None, PaceMode::Timer},
      {144.0, 144, Wait::Works, PaceMode::Repeat},  {144.0, 144, Wait::None, PaceMode::Timer},
      {144.0, 144, Wait::WholeMs, PaceMode::Timer}, {165.0, 165, Wait::Works, PaceMode::Repeat},
      {165.0, 165, Wait::None, PaceMode::Timer},    {240.0, 240, Wait::Works, PaceMode::Repeat},
      {240.0, 240, Wait::None, PaceMode::Timer},
  };
  std::printf("%7s %8s %9s %7s %16s %18s %17s %9s\n", "display", "wait", "mode", "frames",
              "presents a frame", "refreshes covered", "worst latency ms", "unwaited");
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.hz << " Hz, reported " << row.reportedHz << ", wait "
                                    << WaitName(row.wait));
    display = Display{};
    display.refresh = static_cast<int64_t>(1e9 / row.hz);
    display.firstBlank = 3100000;  // out of step with the game's first frame
    display.reportedHz = row.reportedHz;
    display.wait = row.wait;
    display.firstShown.assign(4000, -1);
    std::vector<int64_t> sampled;
    FramePacer pacer;
    StartPacing(pacer, PacingHooks{Now, SleepUntil, Present, SetBlankWait}, row.reportedHz, false);
    int32_t frame = 0;
    while (display.now < kMinute) {
      ASSERT_LT(frame, 3990) << "frames come faster than 60 a second";
      display.frame = frame;
      sampled.push_back(display.now);  // the frame loop samples input first
      display.now += DrawingTime(frame);
      PaceFrame(pacer);
      ++frame;
    }
    EXPECT_EQ(pacer.mode, row.mode) << ModeName(pacer.mode);

    // One pass per 1/60 s; where the 59.94 Hz wait paces, the display's own rate.
    const int32_t expected =
        pacer.mode == PaceMode::Vsync ? static_cast<int32_t>(row.hz * 60 + 0.5) : 3600;
    EXPECT_NEAR(frame, expected, 2);

    // Every frame reached the screen, soon after its input was read: within
    // one refresh of being drawn, or of its due time if drawn early.
    int64_t worstLatency = 0;  // of the frames drawn in normal time
    for (int32_t f = 0; f < frame; ++f) {
      const int64_t shown = display.firstShown[static_cast<size_t>(f)];
      ASSERT_GE(shown, 0) << "frame " << f << " never presented";
      const int64_t latency = shown - sampled[static_cast<size_t>(f)];
      if (f != kSlowFrame) {
        worstLatency = std::max(worstLatency, latency);
      }
      EXPECT_LE(latency, std::max(DrawingTime(f), kGameFrame) + display.refresh) << "frame " << f;
    }

    // Where the wait works at 60 Hz or more, no present bypasses it; on a
    // faster display, the frame is presented on every refresh but those
    // taken by the slow frame's drawing.
    const int64_t refreshes = (display.now - display.firstBlank) / display.refresh;
    if (row.wait == Wait::Works && row.hz >= 59.9) {
      EXPECT_EQ(display.unwaited, 0);
    }
    if (row.mode == PaceMode::Repeat) {
      const int64_t slowRefreshes = 40 * kMs / display.refresh + 1;
      EXPECT_GE(static_cast<int64_t>(display.blanksWithFrame.size()), refreshes - slowRefreshes);
    }
    std::printf("%7.2f %8s %9s %7d %16.2f %17.1f%% %17.2f %9lld\n", row.hz, WaitName(row.wait),
                ModeName(pacer.mode), frame, static_cast<double>(display.presents) / frame,
                100.0 * static_cast<double>(display.blanksWithFrame.size()) /
                    static_cast<double>(refreshes),
                static_cast<double>(worstLatency) / kMs, static_cast<long long>(display.unwaited));
  }
}

}  // namespace
