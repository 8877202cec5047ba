// Frame pacing: one pass of the game loop every kFrameNs (1/60 s), shown
// without tearing where the display's vertical-blank wait can be trusted.
//
// The pacer owns no window and reads no clock of its own: the caller hands it
// the clock, the sleep, the present and the switch of the wait, so a test can
// drive it with a simulated display. window.cpp hands it SDL's.
//
// A pass reads its input, updates, draws and presents in one go; the wait
// comes before it (PaceWait, from WaitForFrame, before the window's events are
// pumped), so the picture a player sees was made from keys read as late as the
// pass allows.
// The game counts all time in frames and its handlers draw as they update, so
// the pacer never runs two game frames for one present and never lets a pass
// begin before its time on a 1/60 s schedule. How it waits depends on the
// display:
//   - 60 Hz (59.94 included) with a working wait: each frame is meant for
//     the blank after the one that showed the last frame, and begins as late
//     before it as the cost of recent frames, with a margin, allows; the
//     present waits for that blank.
//   - faster than 60 Hz with a working wait: the game frame, drawn off screen,
//     is presented again on the refreshes before the next game frame must
//     begin, and the next one begins that late before the refresh it is due
//     on; begun more than a refresh early (a dear frame), a frame drawn
//     sooner than that is held to the refresh before its own. The wait stays
//     on: no present lands mid-scan.
//   - slower than 60 Hz, or a wait that does not wait (headless, some
//     drivers, SDL's whole-millisecond stand-in): the wait is switched off
//     and each pass begins on a drift-free 1/60 s schedule, presenting as
//     soon as it is drawn. Passes begun late (the machine busy elsewhere)
//     are made good by the next ones beginning at once, up to a tenth of a
//     second behind; the game keeps its 60 frames a second.
// While the first frames judge whether the wait can be trusted, a pass begins
// right after the previous present, as its cost is not known yet.
// Every wait is a sleep to an absolute deadline; nothing spins.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Timer: a pass that begins up to this late is made good by the ones after it,
// which begin at once until the schedule is kept again. A machine busy
// elsewhere delays a pass by a few frames now and then, and without this
// every delay would be lost: the game would play slower than 60 a second.
// Later than this the game stood still (a window dragged, the machine
// stopped): rushing through that many frames would only jolt the picture, so
// the schedule begins afresh.
constexpr int64_t kCatchUpNs = 6 * kFrameNs;

// Where presents are meant to wait for a 60 Hz blank, the first frames are
// timed to judge whether they do; from this frame on the mode is settled.
constexpr int32_t kPacingJudgedFrames = 35;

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
  Vsync,          // 60 Hz display: each frame begins just in time for its blank
  Repeat,         // faster display: each game frame presented on the refreshes until the next
  Timer,          // the wait is off; passes begin on a 1/60 s schedule
};

// Frames whose cost decides how early the next one begins.
constexpr int32_t kPacingCostFrames = 30;

// Lives from StartPacing to the next StartPacing; one per window.
struct FramePacer {
  PacingHooks hooks{};
  PaceMode mode = PaceMode::Timer;
  bool presented = false;   // a present came since the last wait: the next wait waits
  bool stoodStill = false;  // this pass stood still on purpose: its time is no cost
  int64_t frameStart = 0;   // when this pass began
  int64_t wakeAt = 0;       // Measuring, Vsync, MeasuringFast, Repeat: when the next pass begins
  int64_t due = 0;          // Timer: when the next pass begins; Repeat: when it is first shown
  int64_t refreshNs = 0;    // Vsync, Repeat: the display's refresh period, measured
  int64_t nominalNs = 0;    // MeasuringFast: the period of the reported rate
  int64_t blankAt = 0;      // Vsync, Repeat: when the latest waited present came back, smoothed
  int64_t target = 0;       // Vsync, Repeat: when the present of this pass should come back
  int64_t leadNs = 0;       // Vsync, Repeat: how long before that this pass began
  int64_t padNs = 0;        // added to the margin by frames that missed in spite of it
  int32_t sinceMiss = 0;    // frames since the pad last grew or shrank
  int32_t misses = 0;       // frames shown a refresh later than they were begun for
  int64_t costs[kPacingCostFrames] = {};  // from the beginning of a pass to its present
  int32_t costCount = 0;
  int32_t costNext = 0;
  int32_t frames = 0;   // frames paced while measuring
  int32_t samples = 0;  // intervals measured
  int32_t inBand = 0;   // of which fall in the band of a working wait
  int64_t inBandSumNs = 0;
};

// Starts pacing with the wait on (off when unpaced). reportedHz: the rate
// the system reports for the display, rounded, 0 when unknown. The first
// pass begins at once.
void StartPacing(FramePacer& pacer, const PacingHooks& hooks, int32_t reportedHz, bool unpaced);
// Called before a pass reads its input: returns when the pass should begin.
// Only the first call after a present waits (presenting the last frame again
// on a faster display); any other returns at once.
void PaceWait(FramePacer& pacer);
// Called once the pass has drawn its frame: presents it at once, and plans
// when the next pass begins. Should no PaceWait have come since the last
// present, it waits first, so that frames never come faster than 60 a second
// whoever calls it.
void PacePresent(FramePacer& pacer);
// The pass under way stood still on purpose (a window waited for, a sound
// waited out): what it took is not what a frame costs, and the pacing goes
// on afresh after it, without making the time good. Where presents wait for
// the blank, a pass longer than two frames is taken for one such without
// this call.
void PaceStandstill(FramePacer& pacer);
// Whether the game should draw into an off-screen frame: true where one game
// frame may be presented more than once.
bool PacerRepeatsFrames(const FramePacer& pacer);

// CLOCK_MONOTONIC in nanoseconds, and a sleep to an absolute time on it.
// On Windows the sleep also looks at the thread's message queue, even when
// `when` has passed: under Wine what was drawn into the window before it
// reaches the screen only then.
int64_t MonotonicNs();
void SleepUntilNs(int64_t when);
// Releases what the sleep holds (the waitable timer on Windows); the next
// sleep makes it again. Called when the platform ends.
void EndSleeping();
