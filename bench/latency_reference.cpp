// The yardstick for the game's key-to-picture latency: a bare SDL2 program in
// the loop order that shows a key soonest on a 60 Hz frame clock. Each frame
// it first sleeps to the next 1/60 s tick, then reads the events and the
// keys, draws and presents at once, so a key waits for the next tick and
// nothing else. It draws a white square on black that jumps 40 pixels left
// at each press of Left and right at each press of Right, with the same
// renderer as the game where there is no GPU device (SDL's software renderer,
// as under Xvfb), in a 640 x 480 window named "Skorvel latency reference".
// Like the game it stands still while its window, once focused, has lost the
// focus, so that two programs measured in turn on one display do not weigh
// on each other. It runs until Escape or the window is closed.
//
// It is built for Linux and for Windows, and measured under Wine there. It
// sleeps with the platform's SleepUntilNs, the sleep the game's pacer uses:
// on Windows a message wait, without which Wine keeps what a window's thread
// drew off the display until the thread next looks at its message queue,
// and this program, like the game, would show every key a frame late.

#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "platform/sdl/pacing.h"

namespace {

constexpr int kSide = 80;
constexpr int kStep = 40;

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "skorvel-latency-reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Skorvel latency reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kScreenWidth, kScreenHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window == nullptr ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    std::fprintf(stderr, "skorvel-latency-reference: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  int x = (kScreenWidth - kSide) / 2;
  bool leftWas = false;
  bool rightWas = false;
  int64_t due = MonotonicNs();
  bool running = true;
  bool focused = false;
  bool everFocused = false;
  const auto handle = [&](const SDL_Event& event) {
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      focused = everFocused = true;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      focused = false;
    }
  };
  while (running) {
    // Drift-free while on time; a late frame starts a fresh period.
    due += kFrameNs;
    if (due < MonotonicNs()) due = MonotonicNs();
    SleepUntilNs(due);

    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    while (running && everFocused && !focused) {
      if (SDL_WaitEventTimeout(&event, 100)) handle(event);
      due = MonotonicNs();
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_SCANCODE_ESCAPE]) running = false;
    const bool left = keys[SDL_SCANCODE_LEFT] != 0;
    const bool right = keys[SDL_SCANCODE_RIGHT] != 0;
    if (left && !leftWas && x - kStep >= 0) x -= kStep;
    if (right && !rightWas && x + kStep + kSide <= kScreenWidth) x += kStep;
    leftWas = left;
    rightWas = right;

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    const SDL_Rect square{x, (kScreenHeight - kSide) / 2, kSide, kSide};
    SDL_RenderFillRect(renderer, &square);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
