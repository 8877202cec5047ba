#include "screens/menu_list.h"

#include "app/assets.h"
#include "app/frame_loop.h"

Colour highlightColour = 0;

namespace {

constexpr int32_t kSlots = 6;
constexpr int32_t kSlotPitch = 40;

// How far left of the labels the cursor stands: it steps one pixel right every
// four frames from 40 to 35 pixels out, then back, over a 40-frame period.
// The remainder keeps the sign of frameCount, as the division truncates.
int32_t CursorOffset() {
  const int32_t m = frameCount % 40;
  return m < 20 ? m / 4 - 40 : -30 - m / 4;
}

}  // namespace

void DrawMenuList(int32_t selected, const MenuLabels& labels, int32_t x, int32_t y) {
  const Colour shadow = MakeColour(200, 200, 200);
  const Colour plain = MakeColour(100, 100, 100);
  // Rolled on even frames only, so the flicker changes at most every other
  // frame; a menu first drawn on an odd frame shows its selection in black.
  if (frameCount % 2 == 0) {
    const int32_t g = RandomUpTo(64) + 64;
    highlightColour = MakeColour(g, g, g);
  }
  const int32_t font = assets.fonts.mediumFont;
  // Every slot is visited, so an empty entry still takes its 40 pixels.
  for (int32_t i = 0; i < kSlots; ++i) {
    const char* text = labels.labels[i];
    if (text == nullptr) {
      continue;
    }
    const int32_t yi = y + kSlotPitch * i;
    DrawTextWithFont(x - 2, yi - 2, text, shadow, font, 0, 0);
    DrawTextWithFont(x, yi, text, i == selected ? highlightColour : plain, font, 0, 0);
  }
  DrawImage(x + CursorOffset(), y + kSlotPitch * selected, assets.images.cursor, 1);
}
