// What the player's machine lacks, said once on stderr. The game shows no
// failure on screen and runs on with what it has (no sound, no music, no
// text); a Linux program still owes its terminal the reason.

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "platform/sdl/sdl_internal.h"

void ReportTrouble(const char* format, ...) {
  // One write of the whole line, so that lines from two threads or two
  // processes on one terminal never interleave.
  char line[512];
  int used = std::snprintf(line, sizeof line, "skorvel-blimet: ");
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used) - 1, format, args);
  va_end(args);
  used = static_cast<int>(SDL_strlen(line));
  line[used] = '\n';
  std::fwrite(line, 1, static_cast<size_t>(used) + 1, stderr);
  std::fflush(stderr);
}

namespace {

#ifdef __linux__
// libasound writes each of its own errors to stderr: eight lines of its
// configuration's internals when the machine has no sound card, before SDL
// can say anything. The game says it once, in words, so ALSA's handler is
// replaced by one that drops them.
void DropAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                   const char* /*format*/, ...) {}
#endif

}  // namespace

void QuietSystemAudioLog() {
#ifdef __linux__
  // Loaded once and kept for the whole run: the handler lives in the
  // library, and SDL loads the same copy when it opens ALSA.
  static void* alsa = SDL_LoadObject("libasound.so.2");
  if (alsa == nullptr) {
    SDL_ClearError();
    return;
  }
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  if (auto set =
          reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) {
    set(DropAlsaError);
  }
#endif
}
