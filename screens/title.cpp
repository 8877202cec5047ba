// PLACEHOLDER: replaced by the screens work.
#include "screens/title.h"
int32_t titlePhase = PressZ;
int32_t titleCursor = 0;
int32_t titleRgb[3] = {0, 0, 0};
MenuLabels titleMenu = {{"MAIN GAME", "OPTION", "EXIT", nullptr, nullptr, nullptr}};
MenuLabels optionMenu = {{"WINDOW MODE", "CONTROLL", "BACK", nullptr, nullptr, nullptr}};
void UpdateTitle() {}
