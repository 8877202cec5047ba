// The setup screen: start level, music, camera and grid over the empty play
// view, and GAME START.
#pragma once

#include <cstdint>

#include "screens/menu_list.h"

// Run lifetime: every visit opens where the last one left the cursor.
extern int32_t setupCursor;
extern char musicLabel[64];
extern MenuLabels setupMenu;

// printf-style formatting into a 64-byte label buffer (63 characters at most
// and the terminating NUL). Returns the length written.
int32_t FormatLabel(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

void UpdateSetup();
