// PLACEHOLDER: replaced by the play-screen work.
#include "render/blocks.h"
KindColourPair KindColours(int32_t) { return KindColourPair{0, 0}; }
void DrawCubeSides(int32_t, float, float, float) {}
void DrawCubeTopBottom(int32_t, float, float, float) {}
void DrawCubeFront(int32_t, float, float, float) {}
void DrawCellOutline(float, float, float) {}
void DrawGhostCell(float, float, float) {}
