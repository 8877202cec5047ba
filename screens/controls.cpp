// PLACEHOLDER: replaced by the screens work.
#include "screens/controls.h"
int32_t controlsCursor = 0;
int8_t showPad = 0;
MenuLabels controlsMenu = {{"KEY BOARD", "JOY PAD", "BACK", nullptr, nullptr, nullptr}};
void UpdateControls() {}
