// PLACEHOLDER: replaced by the screens work.
#include "screens/setup.h"
int32_t setupCursor = 0;
char musicLabel[64] = "";
MenuLabels setupMenu = {{"GAME START", "START LEVEL", musicLabel, nullptr, nullptr, "BACK"}};
int32_t FormatLabel(char* buffer, const char*, ...) { buffer[0] = '\0'; return 0; }
void UpdateSetup() {}
