#include "screens/ending.h"

#include "platform/platform.h"
#include "screens/common.h"
#include "state/actions.h"
#include "state/assets.h"
#include "state/frame.h"

EndingScreen endingScreen = kInitialEndingScreen;

namespace {

struct CreditLine {
  int32_t x;
  int32_t y;
  const char* text;
};

// A page stands until `until` frames after the ending's first frame.
struct CreditPage {
  uint32_t until;
  CreditLine lines[2];
};

// The blanks leading "　Tavrek" and "　ゲームライブラリ Halvek" are
// ideographic spaces (U+3000), as wide as one Japanese character.
constexpr int32_t kPageCount = 5;
constexpr CreditPage kPages[kPageCount] = {
    {600, {{100, 100, "企画/製作"}, {100, 160, "\u3000Tavrek"}}},
    {900, {{100, 100, "背景デザイン Zirrow"}, {0, 0, nullptr}}},
    {1200, {{100, 100, "音楽 Quillomar"}, {100, 160, "効果音 Drossalゲーム事業部"}}},
    {1500, {{100, 100, "スペシャルサンクス"}, {100, 160, "\u3000ゲームライブラリ Halvek"}}},
    {1900, {{100, 200, "THANK YOU FOR YOUR PLAYING !!"}, {0, 0, nullptr}}},
};

void Leave() {
  LeaveForTitle(TitleTune::kRestart);
  endingScreen.endingStart = 0;  // the next ending starts again from its first page
}

}  // namespace

void UpdateEnding() {
  if (endingScreen.endingStart == 0) {
    endingScreen.endingStart = frameCount;
  }
  // Frames since the first page, counted modulo 2^32 so the roll keeps its
  // length when frameCount wraps past its largest value mid-ending (adding
  // the page lengths to endingStart would overflow there).
  const uint32_t t =
      static_cast<uint32_t>(frameCount) - static_cast<uint32_t>(endingScreen.endingStart);
  endingScreen.shownPage = -1;
  for (int32_t i = 0; i < kPageCount; ++i) {
    if (t < kPages[i].until) {
      endingScreen.shownPage = i;
      break;
    }
  }
  // Cut short by the pause key, the page is still shown on this frame.
  if (endingScreen.shownPage < 0 || actions.pause == 1) {
    Leave();
  }
}

void DrawEnding() {
  DrawImage(0, 0, assets.images.bg00, 0);
  const Colour grey = MakeColour(200, 200, 200);
  DrawTextWithFont(460, 445, "♪フィナーレ", grey, assets.fonts.smallFont, 0, 0);
  if (endingScreen.shownPage < 0 || endingScreen.shownPage >= kPageCount) {
    return;
  }
  for (const CreditLine& line : kPages[endingScreen.shownPage].lines) {
    if (line.text != nullptr) {
      DrawTextWithFont(line.x, line.y, line.text, grey, assets.fonts.mediumFont, 0, 0);
    }
  }
}
