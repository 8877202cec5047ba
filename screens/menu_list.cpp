#include "screens/menu_list.h"

#include "platform/platform.h"
#include "render/decoration.h"
#include "state/assets.h"
#include "state/frame.h"

MenuHighlight menuHighlight = kInitialMenuHighlight;

namespace {

constexpr int32_t kSlotPitch = 40;

// How far left of the labels the cursor stands: it steps one pixel right every
// four frames from 40 to 35 pixels out, then back, over a 40-frame period.
// The remainder keeps the sign of frameCount, as the division truncates.
int32_t CursorOffset() {
  const int32_t m = frameCount % 40;
  return m < 20 ? m / 4 - 40 : -30 - m / 4;
}

}  // namespace

void DrawMenuList(int32_t selected, const Menu& menu, int32_t x, int32_t y) {
  const Colour shadow = MakeColour(200, 200, 200);
  const Colour plain = MakeColour(100, 100, 100);
  // Rolled on even frames only, so the flicker changes at most every other
  // frame; a menu first drawn on an odd frame shows its selection in black.
  if (frameCount % 2 == 0) {
    const int32_t g = DecorationUpTo(64) + 64;
    menuHighlight.highlightColour = MakeColour(g, g, g);
  }
  const int32_t font = assets.fonts.mediumFont;
  // Every slot is visited, so an empty entry still takes its 40 pixels.
  for (int32_t i = 0; i < kMenuSlots; ++i) {
    const char* text = menu.items[i].label;
    if (text == nullptr) {
      continue;
    }
    const int32_t yi = y + kSlotPitch * i;
    DrawTextWithFont(x - 2, yi - 2, text, shadow, font, 0, 0);
    DrawTextWithFont(x, yi, text, i == selected ? menuHighlight.highlightColour : plain, font, 0,
                     0);
  }
  DrawImage(x + CursorOffset(), y + kSlotPitch * selected, assets.images.cursor, 1);
}

const MenuItem* ItemAt(const Menu& menu, int32_t selected) {
  if (selected < 0 || selected >= kMenuSlots) {
    return nullptr;
  }
  return &menu.items[selected];
}

void ConfirmItem(const Menu& menu, int32_t selected) {
  const MenuItem* item = ItemAt(menu, selected);
  if (item != nullptr && item->confirm != nullptr) {
    item->confirm();
  }
}
