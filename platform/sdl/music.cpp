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
// The soundfont is loaded on a thread of its own, so that the first picture
// never waits for it, and a large one with FluidSynth's dynamic sample
// loading, so that only the instruments the tunes use take memory (FluidR3
// is 141 MB, of which the six tunes need a few). FluidSynth loads an instrument's samples when a
// channel selects it; the player would do that inside the audio callback, a
// gap of tens of milliseconds at every new instrument. So before a tune first
// plays, the same thread selects each of its programs on a spare channel of
// its own, where it stays: its samples are loaded once, off the audio thread,
// and stay for the rest of the run. A tune asked for before that is done
// starts as soon as it is.
//
// FluidSynth is opened at run time, as SDL2_mixer itself does; without it, or
// without a soundfont, the game has no music and PlayMusicFile returns -1
// (after the soundfont failed to load; until then the tune waits).
// The soundfont: SDL_SOUNDFONTS when set, else default-GM.sf2, TimGM6mb.sf2,
// FluidR3_GM.sf2 under /usr/share/sounds/sf2, the first that opens.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"
#include "tunes/level.h"
#include "tunes/midi_check.h"

namespace {

constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};
constexpr int kFluidPlayerPlaying = 1;
// The tunes use MIDI channels 0 to 15; the rest hold the instruments loaded.
constexpr int kTuneChannels = 16;
constexpr int kChannels = 64;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// The tunes were voiced and their level set with TimGM6mb (kSynthGain).
// Another soundfont plays them at that gain times its factor here, measured
// so that a played game and the title sound within 2 LU of the same with
// either; a soundfont not listed plays at the reference gain, which the
// output stage's limiter keeps from clipping however loud it is.
struct SoundFontLevel {
  const char* file;
  double factor;
};
constexpr SoundFontLevel kSoundFontLevels[] = {
    {"FluidR3_GM.sf2", 0.92},  // 0.7 dB down: its title tune plays 1.4 dB louder
};

// The few entry points of FluidSynth 2 used here; its types stay opaque.
struct FluidApi {
  void* (*newSettings)();
  int (*settingsSetNum)(void*, const char*, double);
  int (*settingsSetInt)(void*, const char*, int);
  void (*deleteSettings)(void*);
  void* (*newSynth)(void*);
  void (*deleteSynth)(void*);
  int (*synthSfload)(void*, const char*, int);
  int (*synthWriteS16)(void*, int, void*, int, int, void*, int, int);
  void (*synthSetGain)(void*, float);
  int (*synthProgramSelect)(void*, int, int, int, int);
  int (*synthProgramChange)(void*, int, int);
  int (*synthCc)(void*, int, int, int);
  int (*synthAllSoundsOff)(void*, int);
  void* (*newPlayer)(void*);
  void (*deletePlayer)(void*);
  int (*playerAddMem)(void*, const void*, size_t);
  int (*playerSetLoop)(void*, int);
  int (*playerPlay)(void*);
  int (*playerStop)(void*);
  int (*playerGetStatus)(void*);
  void* (*setLogFunction)(int, void*, void*);
};

struct Tune {
  std::vector<char> bytes;
  MidiPrograms programs;
};

// Lives from PlatformInit to PlatformEnd. The synthesizer, the player and
// everything under "under lock" are shared by the game's thread, the audio
// thread and the loader: touched only under `lock`. The loader builds the
// synthesizer alone and hands it over once the soundfont is in.
struct MusicState {
  void* library = nullptr;
  FluidApi api{};
  SDL_mutex* lock = nullptr;
  SDL_cond* wake = nullptr;  // the loader waits on it for a tune to prepare
  SDL_Thread* loader = nullptr;
  // The bytes of each tune, read once; the game's thread only.
  std::unordered_map<std::string, Tune> files;
  // Under lock.
  void* settings = nullptr;
  void* synth = nullptr;
  void* player = nullptr;
  bool failed = false;            // no soundfont could be loaded
  bool stopping = false;          // EndMusic wants the loader gone
  const Tune* waiting = nullptr;  // asked for, to start once its instruments are in
  int waitingMode = 0;
  uint64_t held[2][2] = {};  // [drum kit or not][program]: instruments loaded for good
  std::string soundFont;     // the file loaded, set before `synth`
  // The loader's own.
  int soundFontId = -1;
  int nextHoldChannel = kTuneChannels;
  // The audio thread's: the longest music render, for the benchmarks.
  uint64_t longestRender = 0;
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
         Bind(a.settingsSetInt, "fluid_settings_setint") &&
         Bind(a.synthSetGain, "fluid_synth_set_gain") &&
         Bind(a.synthProgramSelect, "fluid_synth_program_select") &&
         Bind(a.synthProgramChange, "fluid_synth_program_change") &&
         Bind(a.synthCc, "fluid_synth_cc") &&
         Bind(a.synthAllSoundsOff, "fluid_synth_all_sounds_off") &&
         Bind(a.newPlayer, "new_fluid_player") && Bind(a.deletePlayer, "delete_fluid_player") &&
         Bind(a.playerAddMem, "fluid_player_add_mem") &&
         Bind(a.playerSetLoop, "fluid_player_set_loop") &&
         Bind(a.playerPlay, "fluid_player_play") && Bind(a.playerStop, "fluid_player_stop") &&
         Bind(a.playerGetStatus, "fluid_player_get_status") &&
         Bind(a.setLogFunction, "fluid_set_log_function");
}

// The mixer's music hook, on the audio thread: the synthesizer renders the
// music stream, which the effects are then mixed over.
// Until the soundfont is in, the music is the silence the mixer starts from.
void RenderMusic(void* /*unused*/, Uint8* stream, int length) {
  const int64_t begun = MonotonicNs();
  SDL_LockMutex(music.lock);
  if (music.synth != nullptr) {
    music.api.synthWriteS16(music.synth, length / 4, stream, 0, 2, stream, 1, 2);
  }
  const uint64_t took = static_cast<uint64_t>(MonotonicNs() - begun);
  music.longestRender = std::max<uint64_t>(music.longestRender, took);
  SDL_UnlockMutex(music.lock);
}

// Soundfonts larger than this load only the instruments the tunes use; a
// smaller one is read whole at once, and nothing more loads while the game
// runs. TimGM6mb is 6 MB, FluidR3 141 MB.
constexpr Sint64 kWholeSoundFontMost = 32 * 1024 * 1024;

int LoadSoundFontFile(void* settings, void* synth, const char* path) {
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  if (file == nullptr) return -1;
  const Sint64 size = SDL_RWsize(file);
  SDL_RWclose(file);
  music.api.settingsSetInt(settings, "synth.dynamic-sample-loading",
                           size > kWholeSoundFontMost ? 1 : 0);
  return music.api.synthSfload(synth, path, 1);
}

// The soundfont's id in `synth`, or -1; `path` is the file loaded.
int LoadSoundFont(void* settings, void* synth, std::string& path) {
  const char* chosen = SDL_getenv("SDL_SOUNDFONTS");
  if (chosen != nullptr && chosen[0] != '\0') {
    path = chosen;
    path = path.substr(0, path.find(':'));
    const int id = LoadSoundFontFile(settings, synth, path.c_str());
    if (id < 0) {
      ReportTrouble("cannot load the soundfont %s (SDL_SOUNDFONTS); playing without music",
                    path.c_str());
    }
    return id;
  }
  for (const char* candidate : kSoundFonts) {
    const int id = LoadSoundFontFile(settings, synth, candidate);
    if (id >= 0) {
      path = candidate;
      return id;
    }
  }
  ReportTrouble(
      "no soundfont (default-GM.sf2, TimGM6mb.sf2 or FluidR3_GM.sf2 in "
      "/usr/share/sounds/sf2); playing without music");
  return -1;
}

double SoundFontFactor(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  const std::string name = (error ? std::filesystem::path(path) : real).filename().string();
  for (const SoundFontLevel& level : kSoundFontLevels) {
    if (name == level.file) return level.factor;
  }
  return 1.0;
}

bool Held(const Tune& tune) {
  for (int channel = 0; channel < kTuneChannels; ++channel) {
    const uint64_t* programs = tune.programs.programs[channel];
    const uint64_t* held = music.held[channel == kDrumChannel ? 1 : 0];
    if ((programs[0] & ~held[0]) != 0 || (programs[1] & ~held[1]) != 0) return false;
  }
  return true;
}

// On the loader: selects each instrument of `tune` not yet loaded on a spare
// channel of its own, which loads its samples and keeps them. FluidSynth's
// own lock makes this safe beside the audio thread; ours is not held, so the
// music and the effects go on meanwhile.
void HoldInstruments(const Tune& tune) {
  for (int channel = 0; channel < kTuneChannels; ++channel) {
    const int drum = channel == kDrumChannel ? 1 : 0;
    for (int program = 0; program < 128; ++program) {
      const uint64_t bit = uint64_t{1} << (program & 63);
      if ((tune.programs.programs[channel][program >> 6] & bit) == 0) continue;
      SDL_LockMutex(music.lock);
      const bool held = (music.held[drum][program >> 6] & bit) != 0;
      const bool stopping = music.stopping;
      SDL_UnlockMutex(music.lock);
      // The game is ending and waits for this thread: on a busy machine
      // each instrument more can take a good part of a second to load.
      if (stopping) return;
      if (held || music.nextHoldChannel >= kChannels) continue;
      // A program the soundfont lacks falls back as FluidSynth's own
      // program change does: to the bank's first preset.
      if (music.api.synthProgramSelect(music.synth, music.nextHoldChannel, music.soundFontId,
                                       drum != 0 ? kDrumBank : 0, program) == 0 ||
          music.api.synthProgramSelect(music.synth, music.nextHoldChannel, music.soundFontId,
                                       drum != 0 ? kDrumBank : 0, 0) == 0) {
        ++music.nextHoldChannel;
      }
      SDL_LockMutex(music.lock);
      music.held[drum][program >> 6] |= bit;
      SDL_UnlockMutex(music.lock);
    }
  }
}

void DropPlayerLocked() {
  music.waiting = nullptr;
  if (music.synth == nullptr) return;
  if (music.player != nullptr) {
    music.api.playerStop(music.player);
    music.api.deletePlayer(music.player);
    music.player = nullptr;
  }
  // Silences held notes and puts the tunes' channels back to their first
  // program and controllers, so the next tune starts clean. Not a system
  // reset: that would also let go of the instruments held on the channels
  // above.
  music.api.synthAllSoundsOff(music.synth, -1);
  for (int channel = 0; channel < kTuneChannels; ++channel) {
    music.api.synthCc(music.synth, channel, 121, 0);  // reset all controllers
    music.api.synthProgramChange(music.synth, channel, 0);
  }
}

const Tune* FindTune(const char* path) {
  auto found = music.files.find(path);
  if (found != music.files.end()) {
    return &found->second;
  }
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  if (file == nullptr) {
    return nullptr;
  }
  Tune tune{};
  tune.bytes.resize(static_cast<size_t>(SDL_max(SDL_RWsize(file), 0)));
  const size_t read =
      tune.bytes.empty() ? 0 : SDL_RWread(file, tune.bytes.data(), 1, tune.bytes.size());
  SDL_RWclose(file);
  if (read != tune.bytes.size() ||
      !MidiProgramsUsed(reinterpret_cast<const unsigned char*>(tune.bytes.data()),
                        tune.bytes.size(), tune.programs)) {
    return nullptr;
  }
  return &music.files.emplace(path, std::move(tune)).first->second;
}

// Under lock, with the synthesizer there: the tune from its beginning.
int32_t StartPlayerLocked(const Tune& tune, int32_t mode) {
  DropPlayerLocked();
  int32_t result = -1;
  music.player = music.api.newPlayer(music.synth);
  if (music.player != nullptr &&
      music.api.playerAddMem(music.player, tune.bytes.data(), tune.bytes.size()) == 0) {
    music.api.playerSetLoop(music.player, mode == kMusicLoop ? -1 : 1);
    result = music.api.playerPlay(music.player) == 0 ? 0 : -1;
  }
  if (result != 0 && music.player != nullptr) {
    music.api.deletePlayer(music.player);
    music.player = nullptr;
  }
  return result;
}

// The loader thread: builds the synthesizer and loads the soundfont, hands
// them over, then loads the instruments of each tune asked for and starts
// it, until EndMusic.
int LoadMusic(void* /*unused*/) {
  // At the ordinary priority: a low one, on a machine busy elsewhere, left
  // the title tune silent and a quit waiting on this thread for seconds,
  // and it bought the first picture nothing measurable.
  void* settings = music.api.newSettings();
  void* synth = nullptr;
  std::string path;
  int id = -1;
  if (settings != nullptr) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    music.api.settingsSetNum(settings, "synth.sample-rate", frequency);
    music.api.settingsSetNum(settings, "synth.gain", kSynthGain);
    music.api.settingsSetInt(settings, "synth.midi-channels", kChannels);
    // FluidSynth would lock every loaded sample into memory; the game has
    // no use for that, and it makes loading slower and resident memory
    // larger.
    music.api.settingsSetInt(settings, "synth.lock-memory", 0);
    synth = music.api.newSynth(settings);
  }
  if (synth != nullptr) {
    id = LoadSoundFont(settings, synth, path);
  }
  if (id >= 0) {
    music.api.synthSetGain(synth, static_cast<float>(kSynthGain * SoundFontFactor(path)));
  }
  SDL_LockMutex(music.lock);
  music.soundFontId = id;
  if (id < 0) {
    music.failed = true;
    music.waiting = nullptr;
    SDL_UnlockMutex(music.lock);
    if (synth != nullptr) music.api.deleteSynth(synth);
    if (settings != nullptr) music.api.deleteSettings(settings);
    return 0;
  }
  music.soundFont = path;
  music.settings = settings;
  music.synth = synth;
  // The first programs, which every channel starts with, stay loaded too.
  music.nextHoldChannel = kTuneChannels;
  SDL_UnlockMutex(music.lock);
  Tune first{};
  for (auto& channel : first.programs.programs) channel[0] = 1;
  HoldInstruments(first);

  SDL_LockMutex(music.lock);
  while (!music.stopping) {
    if (music.waiting == nullptr) {
      SDL_CondWait(music.wake, music.lock);
      continue;
    }
    const Tune* tune = music.waiting;
    SDL_UnlockMutex(music.lock);
    HoldInstruments(*tune);
    SDL_LockMutex(music.lock);
    // Unless another tune, or none, was asked for meanwhile.
    if (music.waiting == tune) {
      StartPlayerLocked(*tune, music.waitingMode);
    }
  }
  SDL_UnlockMutex(music.lock);
  return 0;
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
    ReportTrouble("no FluidSynth 2 (libfluidsynth.so.3); playing without music");
    EndMusic();
    return;
  }
  // The game keeps no log, and a damaged tune must not flood the terminal.
  for (int level = 0; level <= 4; ++level) {
    music.api.setLogFunction(level, nullptr, nullptr);
  }
  music.lock = SDL_CreateMutex();
  music.wake = SDL_CreateCond();
  if (music.lock == nullptr || music.wake == nullptr) {
    EndMusic();
    return;
  }
  music.loader = SDL_CreateThread(LoadMusic, "soundfont", nullptr);
  if (music.loader == nullptr) {
    EndMusic();
    return;
  }
  Mix_HookMusic(RenderMusic, nullptr);
}

void EndMusic() {
  if (music.loader != nullptr) {
    Mix_HookMusic(nullptr, nullptr);
    SDL_LockMutex(music.lock);
    music.stopping = true;
    SDL_CondSignal(music.wake);
    SDL_UnlockMutex(music.lock);
    SDL_WaitThread(music.loader, nullptr);
    DropPlayerLocked();
  }
  if (music.synth != nullptr) {
    music.api.deleteSynth(music.synth);
  }
  if (music.settings != nullptr) {
    music.api.deleteSettings(music.settings);
  }
  if (music.wake != nullptr) {
    SDL_DestroyCond(music.wake);
  }
  if (music.lock != nullptr) {
    SDL_DestroyMutex(music.lock);
  }
  if (music.library != nullptr) {
    SDL_UnloadObject(music.library);
  }
  music = MusicState{};
}

// The MIDI files are always on the disk, and the soundfont's loader starts a
// waiting tune itself.
void StartArrivedMusic() {}

namespace {

bool MusicReady() { return music.loader != nullptr; }

}  // namespace

int32_t PlayMusicFile(const char* path, int32_t mode) {
  if (!MusicReady()) {
    return -1;
  }
  const Tune* tune = path != nullptr ? FindTune(path) : nullptr;
  SDL_LockMutex(music.lock);
  DropPlayerLocked();
  int32_t result = -1;
  if (tune != nullptr && !music.failed) {
    if (music.synth != nullptr && Held(*tune)) {
      result = StartPlayerLocked(*tune, mode);
    } else {
      music.waiting = tune;
      music.waitingMode = mode;
      SDL_CondSignal(music.wake);
      result = 0;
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
      music.waiting != nullptr ||
      (music.player != nullptr && music.api.playerGetStatus(music.player) == kFluidPlayerPlaying);
  SDL_UnlockMutex(music.lock);
  return playing ? 1 : 0;
}

int32_t ProbeMusicWaiting() {
  if (!MusicReady()) {
    return 0;
  }
  SDL_LockMutex(music.lock);
  const bool waiting = music.waiting != nullptr;
  SDL_UnlockMutex(music.lock);
  return waiting ? 1 : 0;
}

const char* ProbeSoundFont() {
  if (!MusicReady()) {
    return "";
  }
  SDL_LockMutex(music.lock);
  const char* found = music.synth != nullptr ? music.soundFont.c_str() : "";
  SDL_UnlockMutex(music.lock);
  return found;
}

uint64_t ProbeLongestMusicRenderNs() {
  if (!MusicReady()) {
    return 0;
  }
  SDL_LockMutex(music.lock);
  const uint64_t longest = music.longestRender;
  music.longestRender = 0;
  SDL_UnlockMutex(music.lock);
  return longest;
}
