/*
 * Paints the play screen in layers, later calls covering earlier ones, so the background must
 * lead.
 */
#include "render/play_view.h"

#include "platform/platform.h"
#include "render/hud.h"
#include "render/scene.h"
#include "state/assets.h"
#include "state/settings.h"

void DrawPlayView() {
  DrawImage(0, 0, assets.images.bg01, 0);
  DrawHud();
  DrawHoldPreview(kHoldOrigin.x, kHoldOrigin.y, kHoldOrigin.z);
  DrawNextPreviews(kNextOrigin.x, kNextOrigin.y, kNextOrigin.z);
  DrawWell(kWellOrigin.x, kWellOrigin.y, kWellOrigin.z);
  // Comes last so that the well cannot cover the icon.
  if (settings.cameraFollow == 1) {
    DrawImage(0, 0, assets.images.cameraIcon, 0);
  }
}
