// The play screen's picture: background, HUD, previews, well and camera badge.
#pragma once

// Draws the play view back to front through whatever camera is in force. The
// play screen places the camera and updates the ghost first; the setup screen
// draws it as the last game (or the default view) left it.
void DrawPlayView();
