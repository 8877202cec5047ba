// PLACEHOLDER: replaced by the play-screen work.
#include "render/scene.h"
Point3 cameraPos = kCameraHome;
void DrawWell(float, float, float) {}
