#include "app/rules_hash.h"

#include <cstdint>
#include <cstring>

#include "game/playfield.h"
#include "screens/controls.h"
#include "screens/ending.h"
#include "screens/play.h"
#include "screens/setup.h"
#include "screens/title.h"
#include "state/actions.h"
#include "state/frame.h"
#include "state/settings.h"

namespace {

struct Digest {
  uint32_t h;
};

void Mix(Digest& d, uint32_t word) {
  // One multiply and shift a word: the aim is to notice a change, not to
  // resist an adversary, and it runs over a few hundred words per check.
  d.h = (d.h ^ word) * 0x01000193u;
  d.h ^= d.h >> 15;
}

void Mix(Digest& d, int32_t value) { Mix(d, static_cast<uint32_t>(value)); }

void Mix(Digest& d, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Mix(d, bits);
}

// A record made of 32-bit integers only, word by word.
template <typename Record>
void MixWords(Digest& d, const Record& record) {
  static_assert(sizeof(Record) % sizeof(int32_t) == 0);
  int32_t words[sizeof(Record) / sizeof(int32_t)];
  std::memcpy(words, &record, sizeof words);
  for (int32_t word : words) Mix(d, word);
}

}  // namespace

uint32_t RulesHash() {
  Digest d{0x811c9dc5u};
  Mix(d, frameCount);
  Mix(d, static_cast<int32_t>(screen));
  Mix(d, quitRequested);
  MixWords(d, settings);
  MixWords(d, actions);
  MixWords(d, run);
  MixWords(d, game);
  MixWords(d, current);
  Mix(d, titleScreen.titlePhase);
  Mix(d, titleScreen.titleCursor);
  Mix(d, titleScreen.shownPhase);
  Mix(d, controlsScreen.controlsCursor);
  Mix(d, static_cast<int32_t>(controlsScreen.showPad));
  Mix(d, setupScreen.setupCursor);
  Mix(d, playScreen.cameraPos.x);
  Mix(d, playScreen.cameraPos.y);
  Mix(d, playScreen.cameraPos.z);
  Mix(d, endingScreen.endingStart);
  Mix(d, endingScreen.shownPage);
  return d.h;
}
