/*
 * Folds the rules' global records into 32-bit digests. Each value is cut into 32-bit words by a
 * Mix overload or MixWords and chained into a running Digest, so the order of the words counts as
 * much as their values. RulesHash chains them all into one Digest, while RulesPartDigests keeps
 * one for each part.
 */
#include "app/rules_hash.h"

#include <cstdint>
#include <cstring>

#include "game/playfield.h"
#include "platform/platform.h"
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
  // A multiply carries a change only upward, so this brings high bits back down; the recording
  // keeps just the low 16. A word differing in bit 31 alone reaches bit 16 here and bit 1 after
  // the next word.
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
  // This stops a record of 6 bytes, say, but not padding inside one, whose bytes would be mixed in
  // too and could differ between runs.
  static_assert(sizeof(Record) % sizeof(int32_t) == 0);
  constexpr size_t kWordBytes = sizeof(int32_t);
  constexpr size_t kWords = sizeof(Record) / kWordBytes;
  int32_t words[kWords];
  std::memcpy(words, &record, sizeof words);
  for (int32_t word : words) Mix(d, word);
}

}  // namespace

// Adding, dropping or reordering a value here changes the digest, and recordings made before would
// then seem to depart.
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

void RulesPartDigests(uint32_t (&parts)[kRulesParts]) {
  Digest d[kRulesParts];
  // All parts start alike and mix only their own words, so a changed board leaves the score's
  // digest as it was.
  for (Digest& part : d) part.h = 0x811c9dc5u;
  MixWords(d[kPartSettings], settings);
  MixWords(d[kPartActions], actions);
  MixWords(d[kPartField], game.board);
  MixWords(d[kPartPiece], current);
  MixWords(d[kPartHoldQueue], game.holdGrid);
  MixWords(d[kPartHoldQueue], game.nextQueue);
  Mix(d[kPartScore], game.score);
  Mix(d[kPartScore], game.lines);
  Mix(d[kPartScore], game.chain);
  Mix(d[kPartScore], game.level);
  MixWords(d[kPartScore], run);
  Digest& screens = d[kPartScreens];
  Mix(screens, frameCount);
  Mix(screens, static_cast<int32_t>(screen));
  Mix(screens, quitRequested);
  Mix(screens, titleScreen.titlePhase);
  Mix(screens, titleScreen.titleCursor);
  Mix(screens, titleScreen.shownPhase);
  Mix(screens, controlsScreen.controlsCursor);
  Mix(screens, static_cast<int32_t>(controlsScreen.showPad));
  Mix(screens, setupScreen.setupCursor);
  Mix(screens, endingScreen.endingStart);
  Mix(screens, endingScreen.shownPage);
  Mix(d[kPartCamera], playScreen.cameraPos.x);
  Mix(d[kPartCamera], playScreen.cameraPos.y);
  Mix(d[kPartCamera], playScreen.cameraPos.z);
  Mix(d[kPartGenerator], RandomSeed());
  Mix(d[kPartGenerator], RandomDraws());
  for (int32_t i = 0; i < kRulesParts; ++i) parts[i] = d[i].h;
}
