// Music from recordings: where FluidSynth cannot be had, each tune plays from
// the recording made of it ahead of time (scripts/render-tunes), the
// "<name>.ogg" beside the "<name>.mid" the game asks for, through SDL2_mixer's
// own music stream. It is mixed with the effects exactly as the synthesizer's
// output is, and sounds as the live synthesizer would: the recordings are
// made by it, at its level.
//
// Each recording is read into memory on its first play and kept: the audio
// thread then decodes from memory and never waits on a disk, and a later
// change of tune costs no more than opening the Vorbis stream. A fresh
// Mix_Music for every play starts the tune at its top. A looping tune loops by
// the recording's loop tags, which put the end's ringing tail over the next
// pass as the live player does; played once, a tune plays its recording
// through, that tail and the next pass's first notes under it included.
//
// A tune asked for while its recording is still on its way (the browser
// build fetches the recordings after the title's first frame: arrivals.cpp)
// is silent, and no trouble: it starts from its top once the recording has
// come, if it is still the tune wanted, and never holds a frame up.
//
// A tune whose recording is missing or cannot be decoded plays as silence,
// as the live backend does without a soundfont, and says so on stderr once
// for that recording: the game asks for a tune again at every change of
// screen, and the same line over and over tells nothing more.

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"
#include "tunes/recording.h"

namespace {

// Lives from StartMusic to EndMusic.
struct StreamState {
  bool open = false;
  Mix_Music* playing = nullptr;
  // The bytes of each recording, by the path it was read from, read once.
  // `playing` reads from one of them: a recording is never dropped while the
  // device is open.
  std::unordered_map<std::string, std::vector<char>> files;
  // The recordings already reported as missing or broken.
  std::unordered_set<std::string> reported;
  // The recording of the tune last asked for while it was on its way, and
  // how to play it; empty once it has come, or when another was asked for.
  std::string awaited;
  int32_t awaitedMode = 0;
  uint32_t arrivalsSeen = 0;  // FileArrivals() when it was last looked for
};

StreamState stream;

const std::vector<char>* RecordingBytes(const std::string& path) {
  auto found = stream.files.find(path);
  if (found != stream.files.end()) {
    return &found->second;
  }
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) {
    return nullptr;
  }
  std::vector<char> bytes(static_cast<size_t>(SDL_max(SDL_RWsize(file), 0)));
  const size_t read = bytes.empty() ? 0 : SDL_RWread(file, bytes.data(), 1, bytes.size());
  SDL_RWclose(file);
  if (bytes.empty() || read != bytes.size()) {
    return nullptr;
  }
  return &stream.files.emplace(path, std::move(bytes)).first->second;
}

// true the first time a recording is to be reported, false ever after.
bool FirstReport(const std::string& path) { return stream.reported.insert(path).second; }

void DropPlaying() {
  if (stream.playing != nullptr) {
    Mix_HaltMusic();
    Mix_FreeMusic(stream.playing);
    stream.playing = nullptr;
  }
}

// Plays `recording` as PlayMusicFile promises; -1, silence and one line on
// stderr when it cannot be read or played.
int32_t PlayRecording(const std::string& recording, int32_t mode) {
  const std::vector<char>* bytes = RecordingBytes(recording);
  if (bytes == nullptr) {
    if (FirstReport(recording)) {
      ReportTrouble("cannot read the recording %s; playing without this tune", recording.c_str());
    }
    DropPlaying();
    return -1;
  }
  SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  Mix_Music* next = memory != nullptr ? Mix_LoadMUSType_RW(memory, MUS_OGG, SDL_TRUE) : nullptr;
  // Mix_PlayMusic stops the old tune and starts the new one under one hold of
  // the mixer's lock, which a busy audio thread may keep a while.
  const bool started = next != nullptr && Mix_PlayMusic(next, mode == kMusicLoop ? -1 : 1) == 0;
  if (!started && FirstReport(recording)) {
    ReportTrouble("cannot play the recording %s (%s); playing without this tune", recording.c_str(),
                  SDL_GetError());
  }
  if (stream.playing != nullptr) {
    Mix_FreeMusic(stream.playing);
  }
  stream.playing = next;
  if (!started) {
    DropPlaying();
    return -1;
  }
  return 0;
}

}  // namespace

// Called once the mixer has opened its device.
void StartMusic() {
  stream = StreamState{};
  stream.open = true;
}

void EndMusic() {
  DropPlaying();
  stream = StreamState{};
}

int32_t PlayMusicFile(const char* path, int32_t mode) {
  if (!stream.open) {
    return -1;
  }
  stream.awaited.clear();
  if (path == nullptr) {
    DropPlaying();
    return -1;
  }
  const std::string recording = RecordingPath(path);
  if (RecordingBytes(recording) == nullptr && FileOnItsWay(recording.c_str())) {
    DropPlaying();
    stream.awaited = recording;
    stream.awaitedMode = mode;
    stream.arrivalsSeen = FileArrivals();
    return 0;
  }
  return PlayRecording(recording, mode);
}

void StartArrivedMusic() {
  if (stream.awaited.empty()) {
    return;
  }
  const uint32_t arrivals = FileArrivals();
  if (arrivals == stream.arrivalsSeen) {
    return;
  }
  stream.arrivalsSeen = arrivals;
  if (FileOnItsWay(stream.awaited.c_str())) {
    return;
  }
  const std::string recording = stream.awaited;
  stream.awaited.clear();
  PlayRecording(recording, stream.awaitedMode);
}

int32_t StopMusicFile() {
  stream.awaited.clear();
  DropPlaying();
  return 0;
}

int32_t ProbeMusicPlaying() { return stream.playing != nullptr && Mix_PlayingMusic() != 0 ? 1 : 0; }

// The recordings were made with the reference soundfont; no other is heard.
const char* ProbeSoundFont() { return stream.open ? kRecordingSoundFont : ""; }

// A recording needs no instruments loaded: it starts at once, or as soon as
// it has come.
int32_t ProbeMusicWaiting() { return stream.awaited.empty() ? 0 : 1; }

// The mixer decodes the recordings inside its own callback, where this
// backend has no hook to time it; only the synthesizer's render is timed.
uint64_t ProbeLongestMusicRenderNs() { return 0; }
