// The pause screen.
#pragma once

// The pause key, which goes back to play once its sound has ended.
void UpdatePause();
// The HUD and PAUSE; the well and previews stay hidden.
void DrawPause();
