// PLACEHOLDER: replaced by the play-screen work.
#include "render/hud.h"
int32_t chainColoursSet = 0;
Colour chainFringeColour = 0;
Colour chainColour = 0;
void DrawHud() {}
void DrawHoldPreview(float, float, float) {}
void DrawNextPreviews(float, float, float) {}
