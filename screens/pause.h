// The pause screen.
#pragma once

void UpdatePause();
