// PLACEHOLDER: replaced by the screens work.
#include "screens/ending.h"
int32_t endingStart = 0;
void UpdateEnding() {}
