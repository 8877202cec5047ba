// The widget that draws every menu: six slots 40 pixels apart, the flickering
// highlight and the bobbing cursor, and the menu tables it draws.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int32_t kMenuSlots = 6;

// One slot of a menu: its text (null: an empty slot) and what it does.
// `confirm` runs on confirm; `adjust` runs on left (-1) and right (+1). Either
// may be null where the key does nothing.
struct MenuItem {
  const char* label;
  void (*confirm)();
  void (*adjust)(int32_t step);
};

struct Menu {
  MenuItem items[kMenuSlots];
};

// Run lifetime: the grey of the selected label, rolled on even frames and
// shared by every menu.
struct MenuHighlight {
  Colour highlightColour;
};

// Black until the first even frame on which a menu is drawn rolls its grey.
constexpr MenuHighlight kInitialMenuHighlight{0};

extern MenuHighlight menuHighlight;

// Draws the six slots with slot 0's label at (x, y) and the cursor beside
// slot `selected` (0..5; callers keep it in range).
void DrawMenuList(int32_t selected, const Menu& menu, int32_t x, int32_t y);

// The item in slot `selected`, or null outside the six slots.
const MenuItem* ItemAt(const Menu& menu, int32_t selected);
// Runs the confirm of the item in slot `selected`; nothing for an empty slot,
// an item without one or a slot outside the six.
void ConfirmItem(const Menu& menu, int32_t selected);
