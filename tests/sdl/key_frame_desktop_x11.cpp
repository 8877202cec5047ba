// The key-frame test's display on X: a connection of its own for XTEST and
// for reading the window back.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>

#include "platform/platform.h"
#include "tests/sdl/key_frame_desktop.h"

namespace {

struct Desktop {
  Display* display = nullptr;     // the test's own connection
  Display* sdlDisplay = nullptr;  // SDL's, whose events the pump takes
  Window window = 0;
};

Desktop desktop;

struct Awaited {
  int type;
  unsigned keycode;
  bool seen;
};

// Looks through the events SDL's connection has received, taking none.
Bool NoteKey(Display*, XEvent* event, XPointer arg) {
  auto* awaited = reinterpret_cast<Awaited*>(arg);
  if (event->type == awaited->type && event->xkey.keycode == awaited->keycode) {
    awaited->seen = true;
  }
  return False;
}

unsigned long Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    pixel >>= 1;
  }
  return (pixel & mask) * 255 / mask;
}

}  // namespace

bool ReachDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // Focused before it is shown, it would fail with an X error, which ends
  // the program.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    XCloseDisplay(display);
    return false;
  }
  desktop.display = display;
  desktop.sdlDisplay = info.info.x11.display;
  desktop.window = info.info.x11.window;
  // Keys go where the focus is; without a window manager nobody else gives it.
  XSetInputFocus(desktop.display, desktop.window, RevertToParent, CurrentTime);
  XSync(desktop.display, False);
  return true;
}

void LeaveDisplay() {
  if (desktop.display != nullptr) XCloseDisplay(desktop.display);
  desktop = Desktop{};
}

bool PressKey(DesktopKey key, bool down) {
  const KeyCode code =
      XKeysymToKeycode(desktop.display, key == DesktopKey::kDown ? XK_Down : XK_Up);
  XTestFakeKeyEvent(desktop.display, code, down ? True : False, CurrentTime);
  XSync(desktop.display, False);
  Awaited awaited{down ? KeyPress : KeyRelease, code, false};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    XEvent event;
    XCheckIfEvent(desktop.sdlDisplay, &event, NoteKey, reinterpret_cast<XPointer>(&awaited));
    if (awaited.seen) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd connection{ConnectionNumber(desktop.sdlDisplay), POLLIN, 0};
    poll(&connection, 1, 1);
  }
}

bool ReadShown(Picture& picture) {
  XImage* image = XGetImage(desktop.display, desktop.window, 0, 0, kScreenWidth, kScreenHeight,
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  picture.resize(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture[y * kScreenWidth + x] = static_cast<uint32_t>(Channel(pixel, image->red_mask) << 16 |
                                                            Channel(pixel, image->green_mask) << 8 |
                                                            Channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return true;
}

void ForgetEnvironment(const char* name) { unsetenv(name); }
