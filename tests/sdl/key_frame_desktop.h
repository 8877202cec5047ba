// What the key-frame test (key_frame_test.cpp) needs of the system its window
// lives on, one file for each: key_frame_desktop_x11.cpp (Xlib and XTEST),
// key_frame_desktop_windows.cpp (SendInput and the screen's GDI device
// context, which under Wine reads the X display).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

enum class DesktopKey { kDown, kUp };

// The window's pixels, 640 x 480 from its top left, each 0xRRGGBB.
using Picture = std::vector<uint32_t>;

// Reaches the display `window` is on and gives the window the keyboard's
// focus; false while the window is not shown yet.
bool ReachDisplay(SDL_Window* window);
void LeaveDisplay();
// A real press or release of the key, through the system's input. Returns
// once the event has reached the window's thread, not yet taken by SDL's
// pump; false when it never did within seconds.
bool PressKey(DesktopKey key, bool down);
// What the display shows of the window's inside now, read back from the
// display server rather than from the window's own drawing.
bool ReadShown(Picture& picture);
// Takes `name` out of the process's environment, as if it had never been set.
void ForgetEnvironment(const char* name);
