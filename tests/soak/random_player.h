// A random player for long runs: holds random keys and pad bits for random
// durations, biased by the screen it sees so that games really start and end
// (mostly Z on the menus, moves and drops in play, Z held on the game-over
// screen). It reads the game's records and knows nothing of the platform, so
// the fake-platform run and the headless soak share it.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "screens/setup.h"
#include "screens/title.h"

constexpr int32_t kGameKeys[] = {kKeyUp,        kKeyDown,  kKeyLeft,      kKeyRight,
                                 kKeyZ,         kKeyX,     kKeyBackspace, kKeySpace,
                                 kKeyLeftShift, kKeyEnter, kKeyTab,       kKeyG};

struct PlayerOptions {
  // Escape is held for one frame once in this many holds; 0 never.
  int32_t escapeOneIn;
  // Whether EXIT on the title menu may be chosen.
  bool exitAllowed;
  // Weight of Tab (window mode) against the other keys, in play.
  double tabWeight;
};

// What is held for the next frames, and the frame at which the pad is pulled
// out and put back (counted down with `frames`; no unplug when equal).
struct Held {
  char keys[256];
  int32_t pad;
  int32_t frames;
  int32_t unplugFrom;
  int32_t unplugUntil;
};

class RandomPlayer {
 public:
  RandomPlayer(uint32_t seed, PlayerOptions options) : rng_(seed), options_(options) {}

  // Counts, for the report.
  int32_t unplugs = 0;

  // The keys and pad mask for the coming frame.
  void NextFrame(char* keys, int32_t* pad) {
    if (held_.frames <= 0) {
      held_ = OneIn(2) ? Release() : Next();
    }
    std::memcpy(keys, held_.keys, sizeof held_.keys);
    const bool unplugged = held_.frames <= held_.unplugFrom && held_.frames > held_.unplugUntil;
    *pad = unplugged ? 0 : held_.pad;
    held_.frames -= 1;
  }

  // Drops what is held; the next frame starts a new hold.
  void Forget() { held_ = Held{}; }

  bool OneIn(int32_t n) { return Uniform(0, n - 1) == 0; }
  int32_t Uniform(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
  }

 private:
  struct Weighted {
    int32_t key;  // 0: nothing held; -1: a random mess of keys and pad bits
    double weight;
  };

  // A short release between holds, so that menu presses count as presses.
  Held Release() {
    Held h{};
    h.frames = Uniform(1, 2);
    return h;
  }

  static int32_t PadBitFor(int32_t key) {
    switch (key) {
      case kKeyUp:
        return kPadUp;
      case kKeyDown:
        return kPadDown;
      case kKeyLeft:
        return kPadLeft;
      case kKeyRight:
        return kPadRight;
      case kKeyZ:
        return kPadButton2;
      case kKeyX:
      case kKeyBackspace:
        return kPadButton1;
      case kKeySpace:
        return kPadButton6;
      case kKeyLeftShift:
        return kPadButton7;
      case kKeyEnter:
        return kPadButton8;
      default:
        return 0;
    }
  }

  bool OnExit() const {
    return screen == kTitle && titleScreen.titlePhase == kMainMenu && titleScreen.titleCursor == 2;
  }

  Held Next() {
    Held h{};
    const std::vector<Weighted> choices = Choices();
    double total = 0.0;
    for (const Weighted& w : choices) total += w.weight;
    double pick = std::uniform_real_distribution<double>(0.0, total)(rng_);
    int32_t key = choices.back().key;
    for (const Weighted& w : choices) {
      if (pick < w.weight) {
        key = w.key;
        break;
      }
      pick -= w.weight;
    }
    if (key == -1) {
      for (int32_t k : kGameKeys) {
        h.keys[k] = OneIn(4) ? 1 : 0;
      }
      h.pad = static_cast<int32_t>(rng_() & rng_() & 0x7FFFFFFFu);
    } else if (key != 0) {
      const int32_t bit = PadBitFor(key);
      if (bit != 0 && OneIn(4)) {
        h.pad = bit;
      } else {
        h.keys[key] = 1;
      }
      if (OneIn(8)) {  // a second key on top
        h.keys[kGameKeys[Uniform(0, static_cast<int32_t>(std::size(kGameKeys)) - 1)]] = 1;
      }
    }
    if (!options_.exitAllowed && OnExit()) {
      h.keys[kKeyZ] = 0;
      h.pad &= ~kPadButton2;
    }
    h.frames = Duration(key);
    h.unplugFrom = h.unplugUntil = 0;
    if (screen == kPlay && h.pad != 0 && OneIn(6)) {
      h.unplugFrom = Uniform(1, h.frames);
      h.unplugUntil = h.unplugFrom - Uniform(1, 20);
      ++unplugs;
    }
    if (options_.escapeOneIn > 0 && OneIn(options_.escapeOneIn)) {
      h.keys[kKeyEscape] = 1;
    }
    return h;
  }

  int32_t Duration(int32_t key) {
    if (screen == kPlay) {
      // Long enough now and then for the auto-repeat (from 30 frames).
      return OneIn(5) ? Uniform(25, 60) : Uniform(1, 8);
    }
    if (screen == kGameOver && key == kKeyZ) {
      return Uniform(2, 6);
    }
    return key == 0 ? Uniform(1, 4) : Uniform(1, 3);
  }

  std::vector<Weighted> Choices() const {
    switch (screen) {
      case kTitle:
        if (titleScreen.titlePhase == kPressZ) return {{kKeyZ, 8}, {0, 4}, {-1, 1}};
        if (titleScreen.titlePhase == kMainMenu) {
          // EXIT ends the program: step off it mostly.
          if (titleScreen.titleCursor == 2)
            return {{kKeyUp, 6}, {kKeyDown, 3}, {kKeyZ, 0.3}, {0, 3}};
          return {{kKeyZ, 8}, {kKeyDown, 1}, {kKeyUp, 0.5}, {0, 6}, {kKeyTab, 0.05}, {-1, 0.3}};
        }
        return {{kKeyZ, 3}, {kKeyX, 2}, {kKeyDown, 1}, {kKeyUp, 1}, {0, 5}, {-1, 0.3}};
      case kControls:
        return {{kKeyZ, 3},  {kKeyX, 1}, {kKeyBackspace, 1}, {kKeyDown, 2},
                {kKeyUp, 2}, {0, 6},     {-1, 0.3}};
      case kSetup:
        if (setupScreen.setupCursor != 0) {
          return {{kKeyUp, 4},    {kKeyDown, 1}, {kKeyZ, 2}, {kKeyLeft, 1},
                  {kKeyRight, 1}, {kKeyX, 0.2},  {0, 6},     {-1, 0.3}};
        }
        return {{kKeyZ, 6}, {kKeyDown, 2}, {kKeyX, 0.2}, {0, 6}, {-1, 0.3}};
      case kPlay:
        return {{kKeyLeft, 3},
                {kKeyRight, 3},
                {kKeyDown, 2},
                {kKeyUp, 3},
                {kKeyZ, 2},
                {kKeyX, 2},
                {kKeyBackspace, 0.5},
                {kKeySpace, 1},
                {kKeyLeftShift, 0.4},
                {kKeyG, 0.4},
                {kKeyEnter, 0.3},
                {kKeyTab, options_.tabWeight},
                {0, 4},
                {-1, 0.5}};
      case kPause:
        return {{kKeyEnter, 5}, {0, 3}, {-1, 1}};
      case kGameOver:
        return {{kKeyZ, 5}, {0, 2}, {-1, 1}};
      case kEnding:
        return {{0, 30}, {kKeyEnter, 1}, {-1, 1}};
      default:
        return {{0, 1}};
    }
  }

  std::mt19937 rng_;
  PlayerOptions options_;
  Held held_{};
};
