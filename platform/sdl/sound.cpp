// WAV effects with several play buffers each, and the audio device that they
// share with the music.
//
// Each effect owns `buffers` mixer channels of its own (a channel group per
// sound) and plays on them in turn, so a fourth play of a three-buffer sound
// cuts the one that started first. Without an audio device the game runs
// silent: loads return -1 and every other call returns at once. The music
// itself is in music.cpp; this file starts and ends it with the device.
// An effect whose file is still on its way (arrivals.cpp) gets its handle
// and its channels at once, and is silent until the file has come; it is
// read at its first play after that.
//
// The mixer's output goes through one stage of our own before the device:
// a gain that brings the whole game to the loudness players expect of a game
// (about -24 LUFS over a played game), and a look-ahead limiter that keeps
// the rare moments where several effects land on the music's loudest notes
// under the ceiling. The sources themselves are mixed with headroom, so the
// mixer's own sum never saturates before this stage; the gain comes after
// the sum, and the limiter after the gain. It acts on whatever feeds the
// mixer, so the music sounds at the same level however it is produced.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

namespace {

constexpr int32_t kMaxBuffers = 10;

struct SoundEffect {
  Mix_Chunk* chunk;  // null while its file is awaited
  int32_t firstChannel;
  int32_t buffers;
  int32_t next;               // the buffer the next play uses
  std::string awaited;        // the file on its way, empty once it has come
  uint32_t arrivalsSeen = 0;  // FileArrivals() when it was last looked for
};

// Lives from PlatformInit to PlatformEnd. Sound handles index `effects`; they
// survive window-mode changes.
struct SoundState {
  bool open = false;
  std::vector<SoundEffect> effects;
  int32_t channelsUsed = 0;
};

SoundState sound;

// +3.5 dB: the effects and the music were balanced against each other with
// enough headroom that three effects over the music's loudest moment stay
// under full scale; this is the level the whole mix then needs to sit at a
// game's loudness.
constexpr float kOutputGain = 1.496f;
// -2 dBFS on samples: true peaks between samples come out under -1 dBTP.
constexpr float kCeiling = 26028.0f;
// 1.5 ms at 44.1 kHz: long enough that the gain ramps down without a click
// before a peak reaches the output, short enough to be no delay at all.
constexpr int kLookAhead = 64;
// The gain comes back over about 80 ms, so a limited peak does not pump.
constexpr float kReleasePerFrame = 1.0f / (0.08f * 44100.0f);

// Each frame's gain is the least that any frame of the window after it needs
// (released slowly back up to 1), averaged over that window: linear ramps
// that have reached what a peak needs by the time it leaves the delay line.
constexpr int kWindow = kLookAhead + 1;

struct Limiter {
  std::array<int16_t, kLookAhead * 2> delayed{};  // interleaved stereo frames
  std::array<float, kWindow> needed{};            // the gain each frame needs
  std::array<float, kWindow> held{};              // the released envelope
  double heldSum = kWindow;
  float envelope = 1.0f;
  int atDelay = 0;
  int atWindow = 0;
};

Limiter limiter;

void ResetLimiter() {
  limiter = Limiter{};
  limiter.needed.fill(1.0f);
  limiter.held.fill(1.0f);
}

int16_t ToSample(float value) {
  return static_cast<int16_t>(std::lround(std::clamp(value, -32767.0f, 32767.0f)));
}

// The mixer's post-mix hook, on the audio thread, over the whole mixed
// stream: signed 16-bit stereo, as the device was opened.
void ShapeOutput(void* /*unused*/, Uint8* stream, int length) {
  int16_t* samples = reinterpret_cast<int16_t*>(stream);
  const int frames = length / 4;
  Limiter& l = limiter;
  for (int i = 0; i < frames; ++i) {
    const float peak =
        std::max(std::abs(samples[2 * i]), std::abs(samples[2 * i + 1])) * kOutputGain;
    l.needed[l.atWindow] = peak > kCeiling ? kCeiling / peak : 1.0f;
    const float windowNeeds = *std::min_element(l.needed.begin(), l.needed.end());
    l.envelope = std::min(windowNeeds, std::min(1.0f, l.envelope + kReleasePerFrame));
    l.heldSum += l.envelope - l.held[l.atWindow];
    l.held[l.atWindow] = l.envelope;
    l.atWindow = (l.atWindow + 1) % kWindow;
    const float gain = std::min(1.0f, static_cast<float>(l.heldSum / kWindow)) * kOutputGain;
    int16_t* delayed = &l.delayed[2 * l.atDelay];
    const int16_t left = delayed[0];
    const int16_t right = delayed[1];
    delayed[0] = samples[2 * i];
    delayed[1] = samples[2 * i + 1];
    l.atDelay = (l.atDelay + 1) % kLookAhead;
    samples[2 * i] = ToSample(left * gain);
    samples[2 * i + 1] = ToSample(right * gain);
  }
}

const SoundEffect* Effect(int32_t handle) {
  if (!sound.open || handle < 0 || handle >= static_cast<int32_t>(sound.effects.size())) {
    return nullptr;
  }
  return &sound.effects[static_cast<size_t>(handle)];
}

// One try once its file has come (or will not come): a broken file then
// leaves the effect silent, as it would have at its load.
void TakeIfArrived(SoundEffect& effect) {
  const uint32_t arrivals = FileArrivals();
  if (arrivals == effect.arrivalsSeen) {
    return;
  }
  effect.arrivalsSeen = arrivals;
  if (FileOnItsWay(effect.awaited.c_str())) {
    return;
  }
  effect.chunk = Mix_LoadWAV(effect.awaited.c_str());
  effect.awaited.clear();
}

// Keeps handling window events until the channel falls silent or the window
// is closed. The game stands still meanwhile, by design.
void WaitForChannel(int channel) {
  SDL_Event event;
  MarkStandstill();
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
  ResetLimiter();
  Mix_SetPostMix(ShapeOutput, nullptr);
  StartMusic();
}

void EndSound() {
  if (!sound.open) {
    return;
  }
  Mix_HaltChannel(-1);
  EndMusic();
  Mix_SetPostMix(nullptr, nullptr);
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
  const bool awaited = chunk == nullptr && FileOnItsWay(path);
  if (chunk == nullptr && !awaited) {
    return -1;
  }
  const int32_t handle = static_cast<int32_t>(sound.effects.size());
  const int32_t first = sound.channelsUsed;
  sound.channelsUsed += buffers;
  Mix_AllocateChannels(sound.channelsUsed);
  Mix_GroupChannels(first, first + buffers - 1, handle);
  sound.effects.push_back(
      SoundEffect{chunk, first, buffers, 0, awaited ? path : "", awaited ? FileArrivals() : 0});
  return handle;
}

int32_t PlaySoundEffect(int32_t handle, int32_t mode, int32_t fromStart) {
  const SoundEffect* found = Effect(handle);
  if (found == nullptr) {
    return -1;
  }
  SoundEffect& effect = sound.effects[static_cast<size_t>(handle)];
  if (!effect.awaited.empty()) {
    TakeIfArrived(effect);
  }
  if (effect.chunk == nullptr) {
    return -1;
  }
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
