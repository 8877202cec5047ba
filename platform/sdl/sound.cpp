// WAV effects with several play buffers each, and the audio device that they
// share with the music.
//
// Each effect owns `buffers` mixer channels of its own (a channel group per
// sound) and plays on them in turn, so a fourth play of a three-buffer sound
// cuts the one that started first. Without an audio device the game runs
// silent: loads return -1 and every other call returns at once. The music
// itself is in music.cpp; this file starts and ends it with the device.

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

namespace {

constexpr int32_t kMaxBuffers = 10;

struct SoundEffect {
  Mix_Chunk* chunk;
  int32_t firstChannel;
  int32_t buffers;
  int32_t next;  // the buffer the next play uses
};

// Lives from PlatformInit to PlatformEnd. Sound handles index `effects`; they
// survive window-mode changes.
struct SoundState {
  bool open = false;
  std::vector<SoundEffect> effects;
  int32_t channelsUsed = 0;
};

SoundState sound;

const SoundEffect* Effect(int32_t handle) {
  if (!sound.open || handle < 0 || handle >= static_cast<int32_t>(sound.effects.size())) {
    return nullptr;
  }
  return &sound.effects[static_cast<size_t>(handle)];
}

// Keeps handling window events until the channel falls silent or the window
// is closed. The game stands still meanwhile, by design.
void WaitForChannel(int channel) {
  SDL_Event event;
  while (Mix_Playing(channel) != 0 && !sdlRun.closed) {
    while (!sdlRun.closed && SDL_PollEvent(&event) != 0) {
      HandleSdlEvent(event);
    }
    if (!sdlRun.closed) {
      SDL_Delay(2);
    }
  }
}

}  // namespace

void StartSound() {
  sound = SoundState{};
  QuietSystemAudioLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportTrouble("no sound device (%s); playing without sound", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    ReportTrouble("no sound device (%s); playing without sound", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sound.open = true;
  Mix_AllocateChannels(0);
  StartMusic();
}

void EndSound() {
  if (!sound.open) {
    return;
  }
  Mix_HaltChannel(-1);
  EndMusic();
  for (SoundEffect& effect : sound.effects) {
    Mix_FreeChunk(effect.chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sound = SoundState{};
}

int32_t LoadSoundEffect(const char* path, int32_t buffers, int32_t /*unused*/) {
  if (!sound.open || path == nullptr) {
    return -1;
  }
  buffers = SDL_clamp(buffers, 1, kMaxBuffers);
  Mix_Chunk* chunk = Mix_LoadWAV(path);
  if (chunk == nullptr) {
    return -1;
  }
  const int32_t handle = static_cast<int32_t>(sound.effects.size());
  const int32_t first = sound.channelsUsed;
  sound.channelsUsed += buffers;
  Mix_AllocateChannels(sound.channelsUsed);
  Mix_GroupChannels(first, first + buffers - 1, handle);
  sound.effects.push_back(SoundEffect{chunk, first, buffers, 0});
  return handle;
}

int32_t PlaySoundEffect(int32_t handle, int32_t mode, int32_t fromStart) {
  const SoundEffect* found = Effect(handle);
  if (found == nullptr) {
    return -1;
  }
  SoundEffect& effect = sound.effects[static_cast<size_t>(handle)];
  const int channel = effect.firstChannel + effect.next;
  effect.next = (effect.next + 1) % effect.buffers;
  // Not from the start, a buffer that still sounds goes on as it is.
  if (fromStart == 0 && Mix_Playing(channel) != 0) {
    return 0;
  }
  const int loops = mode == kSoundLoop ? -1 : 0;
  if (Mix_PlayChannel(channel, effect.chunk, loops) < 0) {
    return -1;
  }
  if (mode == kSoundWait) {
    WaitForChannel(channel);
  }
  return 0;
}

bool ProbeAudioOpen() { return sound.open; }

int32_t ProbeSoundChannel(int32_t handle, int32_t buffer) {
  const SoundEffect* effect = Effect(handle);
  if (effect == nullptr || buffer < 0 || buffer >= effect->buffers) {
    return -1;
  }
  return effect->firstChannel + buffer;
}
