// Startup gives every record its first value (ResetRunState), so a record
// with static lifetime that the reset leaves out keeps whatever the last
// session left in it. This test plays a session in a process of its own, where
// no other test has touched the records, leaves every screen's state away from
// its start, and requires a second session from a fresh startup to be the
// same, call for call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "game/playfield.h"
#include "platform/fake/fake_platform.h"
#include "screens/play.h"
#include "state/frame.h"
#include "tests/harness.h"

namespace {

std::string Describe(const FakeCall& c) {
  std::ostringstream out;
  out << static_cast<int>(c.op) << " xy " << c.x << "," << c.y << " h " << c.handle << " t "
      << c.transparent << " v " << c.vertical << " m " << c.mode << " s " << c.fromStart << " f "
      << c.filled << " val " << c.value << " col " << c.colour << "/" << c.edgeColour << " '"
      << c.text << "'";
  for (const Point3& p : c.p) {
    out << " (" << p.x << "," << p.y << "," << p.z << ")";
  }
  return out.str();
}

// Frames of a session: keys held on each, and what the session does to the
// records in between (the same in both runs).
struct Step {
  std::vector<int32_t> keys;
  int32_t frames;
  void (*before)();
};

void ShowAChain() { game.chain = 1; }

void DoomTheGame() {
  game.board[5][1] = 1;
  game.score = 100000;
}

void EnterTheEnding() { screen = kEnding; }
// The session's play leaves the camera at home again by its end.
void TurnTheCamera() { playScreen.cameraPos.x += 15.0f; }
void EnterTheControls() { screen = kControls; }

// Each key pressed for one frame and released for the next.
std::vector<Step> Taps(std::initializer_list<int32_t> keys) {
  std::vector<Step> steps;
  for (int32_t key : keys) {
    steps.push_back({{key}, 1, nullptr});
    steps.push_back({{}, 1, nullptr});
  }
  return steps;
}

// Through every screen, ending with each one's state away from its start (the
// pad shown, the cursors moved, a chain coloured, an ending begun, the camera
// turned), so that a record the reset missed shows in the second session.
std::vector<Step> Session() {
  std::vector<std::vector<Step>> parts = {
      {{{}, 1, nullptr}, {{kKeyZ}, 1, nullptr}, {{}, 3, nullptr}},  // the prompt
      Taps({kKeyDown, kKeyZ, kKeyDown, kKeyZ}),                     // OPTION, CONTROLL
      Taps({kKeyDown, kKeyZ, kKeyX, kKeyX}),                        // JOY PAD, back
      Taps({kKeyZ, kKeyDown, kKeyDown, kKeyDown, kKeyRight}),       // setup: CAMERA ON
      Taps({kKeyUp, kKeyUp, kKeyUp, kKeyZ}),                        // GAME START
      Taps({kKeyLeft, kKeyLeft}),
      {{{}, 1, nullptr}, {{}, 3, ShowAChain}},
      {{{kKeyUp}, 1, DoomTheGame}},  // a hard drop into the ending
      // Long enough for the second page, whose first frame counts from the
      // ending's start.
      {{{}, 610, nullptr}},
      Taps({kKeyEnter, kKeyZ, kKeyDown, kKeyX, kKeyDown}),
      {{{}, 5, EnterTheEnding}},
      {{{}, 1, TurnTheCamera}},
      // Away from the ending, which keeps its start, onto the controls screen,
      // where the cursor is moved and stays.
      {{{kKeyDown}, 1, EnterTheControls}},
  };
  std::vector<Step> all;
  for (const std::vector<Step>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<std::string> PlaySession() {
  std::vector<std::string> record;
  if (StartGame() != 0) {
    record.push_back("start failed");
    return record;
  }
  for (const Step& step : Session()) {
    if (step.before != nullptr) {
      step.before();
    }
    for (int32_t i = 0; i < step.frames; ++i) {
      ReleaseAllKeys();
      for (int32_t key : step.keys) {
        Fake().keys[key] = 1;
      }
      const bool going = StepFrame();
      for (const FakeCall& call : Fake().calls) {
        record.push_back(Describe(call));
      }
      record.push_back("screen " + std::to_string(screen));
      if (!going) {
        record.push_back("ended");
        return record;
      }
    }
  }
  return record;
}

// Exits 0 when both sessions match, else 1 with the first difference.
[[noreturn]] void CompareFreshStartWithReset() {
  const std::vector<std::string> fresh = PlaySession();
  // A new platform, and the records as the first session left them: the
  // second session's start has only StartGame's own reset to rely on.
  FakeReset();
  const std::vector<std::string> reset = PlaySession();
  const size_t n = std::min(fresh.size(), reset.size());
  for (size_t i = 0; i < n; ++i) {
    if (fresh[i] != reset[i]) {
      std::fprintf(stderr, "call %zu differs:\n  program start: %s\n  after reset:   %s\n", i,
                   fresh[i].c_str(), reset[i].c_str());
      std::exit(1);
    }
  }
  if (fresh.size() != reset.size()) {
    std::fprintf(stderr, "%zu calls from program start, %zu after the reset\n", fresh.size(),
                 reset.size());
    std::exit(1);
  }
  // A session that went astray would compare equal without showing anything.
  for (Screen visited : {kControls, kSetup, kPlay, kEnding}) {
    if (std::find(fresh.begin(), fresh.end(), "screen " + std::to_string(visited)) == fresh.end()) {
      std::fprintf(stderr, "the session never reached screen %d\n", static_cast<int>(visited));
      std::exit(1);
    }
  }
  if (fresh.back() != "screen " + std::to_string(kControls)) {
    std::fprintf(stderr, "the session did not end on the controls screen\n");
    std::exit(1);
  }
  std::exit(0);
}

}  // namespace

TEST(ProgramStart, ASecondSessionFromStartupIsTheFirst) {
  // "threadsafe" runs the statement in a newly started copy of this program,
  // in which no other test has touched the records.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CompareFreshStartWithReset(), testing::ExitedWithCode(0), "");
}
