// PLACEHOLDER: replaced by the screens work.
#include "screens/pause.h"
void UpdatePause() {}
