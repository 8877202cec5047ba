// Frame pacing: one pass of the game loop every 1/60 s, shown without tearing
// where the display's vertical-blank wait can be trusted.
//
// The pacer owns no window and reads no clock of its own: the caller hands it
// the clock, the sleep, the present and the switch of the wait, so a test can
// drive it with a simulated display. window.cpp hands it SDL's.
//
// The game counts all time in frames and its handlers draw as they update, so
// the pacer never runs two game frames for one present and never lets them
// come faster than 60 a second. How it waits depends on the display:
//   - 60 Hz (59.94 included) with a working wait: the present's wait paces,
//     so the game runs at the display's own rate; a present that comes back
//     early (a covered window) is held to the 1/60 s period.
//   - faster than 60 Hz with a working wait: the game frame, drawn off screen,
//     is presented on every refresh until the next game frame is due, and
//     the next one is drawn just after the refresh before the one it is due
//     on. The wait stays on: no present lands mid-scan.
//   - slower than 60 Hz, or a wait that does not wait (headless, some
//     drivers, SDL's whole-millisecond stand-in): the wait is switched off
//     and the pacer sleeps to a drift-free 1/60 s schedule.
// Every wait is a sleep to an absolute deadline; nothing spins.
#pragma once

#include <cstdint>

// What the pacer calls. Times are nanoseconds of one monotonic clock.
struct PacingHooks {
  int64_t (*now)();
  // Returns at or after `when`; at once when it has passed.
  void (*sleepUntil)(int64_t when);
  // Shows the newest game frame. With the wait on (and working) it returns
  // after the vertical blank that shows it, else at once.
  void (*present)();
  // Switches the vertical-blank wait of later presents on or off.
  void (*setBlankWait)(bool on);
};

enum class PaceMode : int32_t {
  Off,            // unpaced: present and return, for tests and benchmarks
  Measuring,      // first frames: do presents wait for a 60 Hz blank?
  MeasuringFast,  // first frames on a display said to be faster than 60 Hz
  Vsync,          // 60 Hz display: the present's wait paces
  Repeat,         // faster display: each game frame presented on every refresh
  Timer,          // the wait is off; sleeps to a 1/60 s schedule
};

// Lives from StartPacing to the next StartPacing; one per window.
struct FramePacer {
  PacingHooks hooks{};
  PaceMode mode = PaceMode::Timer;
  int64_t lastEnd = 0;    // when the previous PaceFrame returned
  int64_t due = 0;        // Timer: the next present; Repeat: when the next frame is first shown
  int64_t refreshNs = 0;  // Repeat: the display's refresh period, measured
  int64_t nominalNs = 0;  // MeasuringFast: the period of the reported rate
  int32_t frames = 0;     // frames paced while measuring
  int32_t samples = 0;    // intervals measured
  int32_t inBand = 0;     // of which fall in the band of a working wait
  int64_t inBandSumNs = 0;
};

// Starts pacing with the wait on (off when unpaced). reportedHz: the rate
// the system reports for the display, rounded, 0 when unknown.
void StartPacing(FramePacer& pacer, const PacingHooks& hooks, int32_t reportedHz, bool unpaced);
// Called once per game frame, after it is drawn: presents it, once or on
// several refreshes, and returns when the next game frame should begin.
void PaceFrame(FramePacer& pacer);
// Whether the game should draw into an off-screen frame: true where one game
// frame may be presented more than once.
bool PacerRepeatsFrames(const FramePacer& pacer);

// CLOCK_MONOTONIC in nanoseconds, and a sleep to an absolute time on it.
int64_t MonotonicNs();
void SleepUntilNs(int64_t when);
