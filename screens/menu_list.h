// The widget that draws every menu: six label slots 40 pixels apart, the
// flickering highlight and the bobbing cursor.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Six label texts; a null entry is an empty slot. Writable: the setup screen
// rewrites three of its entries every frame.
struct MenuLabels {
  const char* labels[6];
};

// Run lifetime: the grey of the selected label, rolled on even frames; 0
// (black) until the first even frame on which a menu is drawn.
extern Colour highlightColour;

// value + step, wrapping round within first..last: past `last` to `first`,
// below `first` to `last`. Menu cursors and the setup choices step with it.
inline int32_t StepRound(int32_t value, int32_t step, int32_t first, int32_t last) {
  const int32_t next = value + step;
  return next > last ? first : next < first ? last : next;
}

// Draws the six slots with slot 0's label at (x, y) and the cursor beside
// slot `selected` (0..5; callers keep it in range).
void DrawMenuList(int32_t selected, const MenuLabels& labels, int32_t x, int32_t y);
