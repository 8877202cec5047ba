// The key-frame test's display on Windows: SendInput for the keys, and the
// screen's device context for what is shown. Under Wine the screen's context
// reads the X display, where the window's own reads what the program drew,
// whether or not the display shows it yet.
#include <SDL_syswm.h>
#include <windows.h>

#include <chrono>

#include "platform/platform.h"
#include "tests/sdl/key_frame_desktop.h"

namespace {

HWND shownWindow = nullptr;

}  // namespace

bool ReachDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    return false;
  }
  shownWindow = info.info.win.window;
  if (IsWindowVisible(shownWindow) == 0) return false;
  // SendInput goes to the foreground window.
  SetForegroundWindow(shownWindow);
  SetFocus(shownWindow);
  return true;
}

void LeaveDisplay() { shownWindow = nullptr; }

bool PressKey(DesktopKey key, bool down) {
  const WORD vk = key == DesktopKey::kDown ? VK_DOWN : VK_UP;
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (down ? 0 : KEYEVENTF_KEYUP);
  if (SendInput(1, &input, sizeof input) != 1) return false;
  // The key's message waits in the thread's queue.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((HIWORD(GetQueueStatus(QS_KEY)) & QS_KEY) == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(1);
  }
  return true;
}

bool ReadShown(Picture& picture) {
  POINT origin{0, 0};
  if (ClientToScreen(shownWindow, &origin) == 0) return false;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = kScreenWidth;
  format.bmiHeader.biHeight = -kScreenHeight;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool read = false;
  if (copy != nullptr && bitmap != nullptr) {
    const HGDIOBJ was = SelectObject(copy, bitmap);
    read =
        BitBlt(copy, 0, 0, kScreenWidth, kScreenHeight, screen, origin.x, origin.y, SRCCOPY) != 0;
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    picture.assign(pixels, pixels + kScreenWidth * kScreenHeight);
    for (uint32_t& pixel : picture) pixel &= 0xFFFFFFu;
    SelectObject(copy, was);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (copy != nullptr) DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  return read;
}

// SDL reads the environment through GetEnvironmentVariable.
void ForgetEnvironment(const char* name) { SetEnvironmentVariableA(name, nullptr); }
