// MIDI music: one FluidSynth synthesizer fed into SDL2_mixer's music stream.
//
// Why not Mix_LoadMUS: every load of a MIDI file builds a new synthesizer and
// loads the soundfont again, about 50 ms with the 6 MB TimGM6mb and close to a
// second with FluidR3, a visible stall at every change of tune. Keeping each
// loaded Mix_Music does not help either: SDL2_mixer 2.6 cannot seek FluidSynth
// music, and FluidSynth's player resumes where it was stopped, so a tune
// played again would not start from its beginning. Here the soundfont is
// loaded once into one synthesizer; a change of tune only parses the small
// MIDI file into a fresh player on that synthesizer (well under a frame), and
// a fresh player always starts at the top.
//
// FluidSynth is opened at run time, as SDL2_mixer itself does; without it, or
// without a soundfont, the game has no music and PlayMusicFile returns -1.
// The soundfont: SDL_SOUNDFONTS when set, else default-GM.sf2, TimGM6mb.sf2,
// FluidR3_GM.sf2 under /usr/share/sounds/sf2, the first that opens.

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/midi_check.h"
#include "platform/sdl/music_level.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

namespace {

constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};
constexpr int kFluidPlayerPlaying = 1;

// The few entry points of FluidSynth 2 used here; its types stay opaque.
struct FluidApi {
  void* (*newSettings)();
  int (*settingsSetNum)(void*, const char*, double);
  void (*deleteSettings)(void*);
  void* (*newSynth)(void*);
  void (*deleteSynth)(void*);
  int (*synthSfload)(void*, const char*, int);
  int (*synthWriteS16)(void*, int, void*, int, int, void*, int, int);
  int (*synthSystemReset)(void*);
  void* (*newPlayer)(void*);
  void (*deletePlayer)(void*);
  int (*playerAddMem)(void*, const void*, size_t);
  int (*playerSetLoop)(void*, int);
  int (*playerPlay)(void*);
  int (*playerStop)(void*);
  int (*playerGetStatus)(void*);
  void* (*setLogFunction)(int, void*, void*);
};

// Lives from PlatformInit to PlatformEnd. `player` and the synthesizer are
// shared with the audio thread: touched only under `lock`.
struct MusicState {
  void* library = nullptr;
  FluidApi api{};
  void* settings = nullptr;
  void* synth = nullptr;
  void* player = nullptr;
  SDL_mutex* lock = nullptr;
  // The bytes of each tune, read once.
  std::unordered_map<std::string, std::vector<char>> files;
  std::string soundFont;  // the file loaded, empty without one
};

MusicState music;

template <typename F>
bool Bind(F*& slot, const char* name) {
  slot = reinterpret_cast<F*>(SDL_LoadFunction(music.library, name));
  return slot != nullptr;
}

bool BindApi() {
  FluidApi& a = music.api;
  return Bind(a.newSettings, "new_fluid_settings") &&
         Bind(a.settingsSetNum, "fluid_settings_setnum") &&
         Bind(a.deleteSettings, "delete_fluid_settings") && Bind(a.newSynth, "new_fluid_synth") &&
         Bind(a.deleteSynth, "delete_fluid_synth") && Bind(a.synthSfload, "fluid_synth_sfload") &&
         Bind(a.synthWriteS16, "fluid_synth_write_s16") &&
         Bind(a.synthSystemReset, "fluid_synth_system_reset") &&
         Bind(a.newPlayer, "new_fluid_player") && Bind(a.deletePlayer, "delete_fluid_player") &&
         Bind(a.playerAddMem, "fluid_player_add_mem") &&
         Bind(a.playerSetLoop, "fluid_player_set_loop") &&
         Bind(a.playerPlay, "fluid_player_play") && Bind(a.playerStop, "fluid_player_stop") &&
         Bind(a.playerGetStatus, "fluid_player_get_status") &&
         Bind(a.setLogFunction, "fluid_set_log_function");
}

// The mixer's music hook, on the audio thread: the synthesizer renders the
// music stream, which the effects are then mixed over.
void RenderMusic(void* /*unused*/, Uint8* stream, int length) {
  SDL_LockMutex(music.lock);
  music.api.synthWriteS16(music.synth, length / 4, stream, 0, 2, stream, 1, 2);
  SDL_UnlockMutex(music.lock);
}

bool LoadSoundFont() {
  const char* chosen = SDL_getenv("SDL_SOUNDFONTS");
  if (chosen != nullptr && chosen[0] != '\0') {
    std::string first(chosen);
    first = first.substr(0, first.find(':'));
    if (music.api.synthSfload(music.synth, first.c_str(), 1) < 0) return false;
    music.soundFont = first;
    return true;
  }
  for (const char* path : kSoundFonts) {
    if (SDL_RWops* file = SDL_RWFromFile(path, "rb")) {
      SDL_RWclose(file);
      if (music.api.synthSfload(music.synth, path, 1) >= 0) {
        music.soundFont = path;
        return true;
      }
    }
  }
  return false;
}

void DropPlayerLocked() {
  if (music.player != nullptr) {
    music.api.playerStop(music.player);
    music.api.deletePlayer(music.player);
    music.player = nullptr;
  }
  // Silences held notes and puts programs and controllers back, so the next
  // tune starts clean.
  music.api.synthSystemReset(music.synth);
}

const std::vector<char>* TuneBytes(const char* path) {
  auto found = music.files.find(path);
  if (found != music.files.end()) {
    return &found->second;
  }
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  if (file == nullptr) {
    return nullptr;
  }
  std::vector<char> bytes(static_cast<size_t>(SDL_max(SDL_RWsize(file), 0)));
  const size_t read = bytes.empty() ? 0 : SDL_RWread(file, bytes.data(), 1, bytes.size());
  SDL_RWclose(file);
  if (read != bytes.size() ||
      !MidiWellFormed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
    return nullptr;
  }
  return &music.files.emplace(path, std::move(bytes)).first->second;
}

}  // namespace

// Called once the mixer has opened its device.
void StartMusic() {
  music = MusicState{};
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS ||
      channels != 2) {
    return;
  }
  music.library = SDL_LoadObject("libfluidsynth.so.3");
  if (music.library == nullptr || !BindApi()) {
    EndMusic();
    return;
  }
  // The game keeps no log, and a damaged tune must not flood the terminal.
  for (int level = 0; level <= 4; ++level) {
    music.api.setLogFunction(level, nullptr, nullptr);
  }
  music.settings = music.api.newSettings();
  if (music.settings == nullptr) {
    EndMusic();
    return;
  }
  music.api.settingsSetNum(music.settings, "synth.sample-rate", frequency);
  music.api.settingsSetNum(music.settings, "synth.gain", kSynthGain);
  music.synth = music.api.newSynth(music.settings);
  music.lock = SDL_CreateMutex();
  if (music.synth == nullptr || music.lock == nullptr || !LoadSoundFont()) {
    EndMusic();
    return;
  }
  Mix_HookMusic(RenderMusic, nullptr);
}

void EndMusic() {
  if (music.synth != nullptr && music.lock != nullptr) {
    Mix_HookMusic(nullptr, nullptr);
    DropPlayerLocked();
  }
  if (music.synth != nullptr) {
    music.api.deleteSynth(music.synth);
  }
  if (music.settings != nullptr) {
    music.api.deleteSettings(music.settings);
  }
  if (music.lock != nullptr) {
    SDL_DestroyMutex(music.lock);
  }
  if (music.library != nullptr) {
    SDL_UnloadObject(music.library);
  }
  music = MusicState{};
}

namespace {

bool MusicReady() { return music.synth != nullptr && music.lock != nullptr; }

}  // namespace

int32_t PlayMusicFile(const char* path, int32_t mode) {
  if (!MusicReady()) {
    return -1;
  }
  const std::vector<char>* bytes = path != nullptr ? TuneBytes(path) : nullptr;
  SDL_LockMutex(music.lock);
  DropPlayerLocked();
  int32_t result = -1;
  if (bytes != nullptr) {
    music.player = music.api.newPlayer(music.synth);
    if (music.player != nullptr &&
        music.api.playerAddMem(music.player, bytes->data(), bytes->size()) == 0) {
      music.api.playerSetLoop(music.player, mode == kMusicLoop ? -1 : 1);
      result = music.api.playerPlay(music.player) == 0 ? 0 : -1;
    }
    if (result != 0 && music.player != nullptr) {
      music.api.deletePlayer(music.player);
      music.player = nullptr;
    }
  }
  SDL_UnlockMutex(music.lock);
  return result;
}

int32_t StopMusicFile() {
  if (MusicReady()) {
    SDL_LockMutex(music.lock);
    DropPlayerLocked();
    SDL_UnlockMutex(music.lock);
  }
  return 0;
}

int32_t ProbeMusicPlaying() {
  if (!MusicReady()) {
    return 0;
  }
  SDL_LockMutex(music.lock);
  const bool playing =
      music.player != nullptr && music.api.playerGetStatus(music.player) == kFluidPlayerPlaying;
  SDL_UnlockMutex(music.lock);
  return playing ? 1 : 0;
}

const char* ProbeSoundFont() { return MusicReady() ? music.soundFont.c_str() : ""; }
