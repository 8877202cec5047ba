// PLACEHOLDER: replaced by the screens work.
#include "screens/menu_list.h"
Colour highlightColour = 0;
void DrawMenuList(int32_t, const MenuLabels&, int32_t, int32_t) {}
