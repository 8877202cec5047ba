// The mix as a player hears it. SDL's disk audio driver writes every sample
// the mixer puts out to a file, which is read back here: the music from the
// game's own synthesizer and soundfont, the effects through their channels,
// and whatever the mixer and its output stage do where they add up.
//
// Loudness is measured as a game's loudness is judged, with an EBU R128
// (ITU-R BS.1770) meter: integrated loudness in LUFS and true peak in dBTP.
// The relative level of a tune and the effects is RMS in dBFS over the
// sound's length (a full-scale square wave reads 0 dBFS).
//
// Only plain SDL, SDL_mixer and libebur128 in the measuring path, so that the
// same tests run against a build for another system.
//
// SKORVEL_LONG=1 measures each tune over its whole loop instead of its first
// seconds.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/sdl/disk_audio.h"
#include "tests/sdl/sdl_support.h"

namespace {

// GameOver.wav is loaded but never played, so it does not count.
const char* const kEffects[] = {"cursor", "decide", "cancel", "start", "po2",
                                "gasa",   "bachi",  "chu1",   "pikoon"};
constexpr size_t kStart = 3;  // `start`, in kEffects

constexpr const char* kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kFluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Each tune sits 3 to 9 dB under the effects' median, so that it is heard
// beside them without covering them. The tunes were voiced with TimGM6mb;
// another soundfont balances their instruments differently, so a tune may
// move 6 dB more either way (the whole game stays within 2 LU, below).
constexpr double kMusicBelowEffectsLeast = 3.0;
constexpr double kMusicBelowEffectsMost = 9.0;
constexpr double kOtherSoundFontSlack = 6.0;

// What console and PC games are mixed to: -24 LUFS integrated, give or take
// 2 LU, with the true peak under -1 dBTP.
constexpr double kGameLoudness = -24.0;
constexpr double kGameLoudnessTolerance = 2.0;
constexpr double kTitleLoudnessLeast = -28.0;
constexpr double kTruePeakMost = -1.0;
constexpr double kSoundFontsApartMost = 2.0;

constexpr int kRate = 44100;
constexpr int kFullScale = 32767;
constexpr int kNoise = 4;  // the synthesizer's dither, even when silent

struct Level {
  double rmsDb = -180.0;
  int peak = 0;
  int64_t peakAt = 0;      // frames from the start of what was measured
  size_t atFullScale = 0;  // samples at either end of the range
};

// Stereo samples. The RMS is over `frames` frames, so a short sound in a
// longer, silent recording reads at its own level.
Level Measure(const std::vector<int16_t>& samples, int64_t frames) {
  Level level;
  double sum = 0.0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int v = samples[i];
    sum += static_cast<double>(v) * v;
    if (std::abs(v) > level.peak) {
      level.peak = std::abs(v);
      level.peakAt = static_cast<int64_t>(i / 2);
    }
    if (v >= kFullScale || v <= -kFullScale) ++level.atFullScale;
  }
  const double rms = std::sqrt(sum / static_cast<double>(std::max<int64_t>(frames, 1) * 2));
  level.rmsDb = 20.0 * std::log10(std::max(rms, 1e-3) / 32768.0);
  return level;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

struct Effect {
  int32_t handle = -1;
  Level level;
};

// The platform on the disk audio driver, started with a chosen soundfont and
// kept for as long as the tests ask for that soundfont.
class DiskMix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    savedDriver = new std::string(driver != nullptr ? driver : "dummy");
    recording = new std::string(TempPath("mix.raw"));
    soundFont = new std::string;
  }
  static void TearDownTestSuite() {
    Stop();
    SDL_setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
    delete savedDriver;
    delete recording;
    delete soundFont;
  }

  static void Stop() {
    if (soundFont->empty()) return;
    PlatformEnd();
    std::remove(recording->c_str());
    soundFont->clear();
    effects.clear();
  }

  // The platform running with `font`, and every effect loaded and measured.
  static void Start(const char* font) {
    if (*soundFont == font) return;
    Stop();
    RecordAudioTo(recording->c_str());
    SDL_setenv("SDL_SOUNDFONTS", font, 1);
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SKORVEL_UNPACED", "1", 0);
    ChangeWindowMode(1);
    ASSERT_EQ(PlatformInit(), 0);
    *soundFont = font;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(ProbeAudioOpen()) << "the disk audio driver did not open";
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(frequency, kRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    ASSERT_TRUE(WaitForSoundFont()) << "no synthesizer or no soundfont " << font;
    ASSERT_EQ(BaseName(ProbeSoundFont()), BaseName(font));
    MeasureEffects();
    ASSERT_EQ(effects.size(), std::size(kEffects));
  }

  // The soundfont may still be loading when the platform has started.
  static bool WaitForSoundFont() {
    const Uint32 begun = SDL_GetTicks();
    while (ProbeSoundFont()[0] == '\0' && SDL_GetTicks() - begun < 20000) SDL_Delay(5);
    return ProbeSoundFont()[0] != '\0';
  }

  // A frame from which the recording is silent, once it has been reached:
  // what is started now sounds from there on, and not over the reverb of
  // what played before.
  static int64_t Quiet() {
    const int64_t from = RecordedFrames(recording->c_str());
    int64_t at = from;
    for (int64_t quiet = 0; quiet < 4096 && at < from + 30 * kRate;) {
      const std::vector<int16_t> block = Recorded(at, at + 1024);
      const bool silent =
          std::all_of(block.begin(), block.end(), [](int16_t v) { return std::abs(v) <= kNoise; });
      quiet = silent ? quiet + 1024 : 0;
      at += 1024;
    }
    return at;
  }

  // Frames [from, to) of the recording, once they are there.
  static std::vector<int16_t> Recorded(int64_t from, int64_t to) {
    WaitUntilRecorded(recording->c_str(), to, 60000);
    return ReadRecorded(recording->c_str(), from, to);
  }

  // The first frame from `from` on that sounds above the mixer's noise: a
  // sound started just now begins there, however far the mixer ran ahead.
  static int64_t Onset(int64_t from) {
    for (int64_t at = from; at < from + 10 * kRate; at += 256) {
      const std::vector<int16_t> block = Recorded(at, at + 256);
      for (size_t i = 0; i < block.size(); ++i)
        if (std::abs(block[i]) > kNoise) return at + static_cast<int64_t>(i / 2);
    }
    return from;
  }

  // Each effect alone over silence, at its length as the mixer holds it.
  static void MeasureEffects() {
    StopMusicFile();
    for (const char* name : kEffects) {
      SCOPED_TRACE(name);
      const int32_t handle =
          LoadSoundEffect((std::string("Data/Sound/") + name + ".wav").c_str(), 3, -1);
      ASSERT_GE(handle, 0);
      const int64_t quiet = Quiet();
      ASSERT_EQ(PlaySoundEffect(handle, kSoundBackground, 1), 0);
      const Mix_Chunk* chunk = Mix_GetChunk(ProbeSoundChannel(handle, 0));
      ASSERT_NE(chunk, nullptr);
      const int64_t frames = chunk->alen / 4;
      const int64_t at = Onset(quiet);
      const Level level = Measure(Recorded(at, at + frames), frames);
      effects.push_back({handle, level});
      std::printf("effect %-8s %6.1f dBFS RMS, peak %5d\n", name, level.rmsDb, level.peak);
    }
  }

  // The first play of a tune may wait for its instruments to load, in real
  // time, which the mixer racing ahead here would stretch into seconds of
  // silence: each tune is started once and stopped when they are in.
  static void LoadInstruments(const char* tune) {
    ASSERT_EQ(PlayMusicFile(tune, kMusicLoop), 0);
    const Uint32 begun = SDL_GetTicks();
    while (ProbeMusicWaiting() != 0 && SDL_GetTicks() - begun < 20000) SDL_Delay(5);
    EXPECT_EQ(ProbeMusicWaiting(), 0);
    StopMusicFile();
  }

  static int32_t EffectHandle(const char* name) {
    for (size_t i = 0; i < std::size(kEffects); ++i)
      if (std::string(kEffects[i]) == name) return effects[i].handle;
    return -1;
  }

  static double EffectsMedian() {
    std::vector<double> rms;
    for (const Effect& e : effects) rms.push_back(e.level.rmsDb);
    std::sort(rms.begin(), rms.end());
    return rms[rms.size() / 2];
  }

  // `start` and the two other effects of the highest peaks: what adds up to
  // the most over the music.
  static std::vector<size_t> LoudestWithStart() {
    std::vector<size_t> others;
    for (size_t i = 0; i < effects.size(); ++i)
      if (i != kStart) others.push_back(i);
    std::sort(others.begin(), others.end(),
              [](size_t a, size_t b) { return effects[a].level.peak > effects[b].level.peak; });
    return {kStart, others[0], others[1]};
  }

  static std::string* savedDriver;
  static std::string* recording;
  static std::string* soundFont;  // the one the platform runs with, empty when stopped
  static std::vector<Effect> effects;
};

std::string* DiskMix::savedDriver = nullptr;
std::string* DiskMix::recording = nullptr;
std::string* DiskMix::soundFont = nullptr;
std::vector<Effect> DiskMix::effects;

class Mix : public DiskMix,
            public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(Mix, TuneSitsUnderTheEffectsAndNothingClipsAtItsLoudest) {
  const auto [tuneName, font] = GetParam();
  Start(font);
  if (HasFatalFailure()) return;
  const std::string tune = std::string("Data/Sound/") + tuneName;
  const int64_t length = (std::getenv("SKORVEL_LONG") != nullptr ? 95 : 6) * int64_t{kRate};
  LoadInstruments(tune.c_str());
  int64_t at = Quiet();
  ASSERT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  at = Onset(at);
  const Level music = Measure(Recorded(at, at + length), length);
  StopMusicFile();

  const double median = EffectsMedian();
  const double slack = std::string(font) == kTimGM6mb ? 0.0 : kOtherSoundFontSlack;
  std::printf("%s with %s: %.1f dBFS RMS, %+.1f dB from the effects' median of %.1f, peak %d\n",
              tuneName, ProbeSoundFont(), music.rmsDb, music.rmsDb - median, median, music.peak);
  EXPECT_GE(music.rmsDb, median - kMusicBelowEffectsMost - slack);
  EXPECT_LE(music.rmsDb, median - kMusicBelowEffectsLeast + slack);

  // The worst: the tune again from the top, `start` and the two effects of
  // the highest peaks each started so that its peak lands as near the
  // music's loudest sample as the mixer's buffers allow.
  const std::vector<size_t> worst = LoudestWithStart();
  at = Quiet();
  ASSERT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  at = Onset(at);
  std::vector<std::pair<int64_t, size_t>> cues;
  for (size_t e : worst) cues.push_back({at + music.peakAt - effects[e].level.peakAt, e});
  std::sort(cues.begin(), cues.end());
  for (const auto& [when, e] : cues) {
    WaitUntilRecorded(recording->c_str(), when, 60000);
    ASSERT_EQ(PlaySoundEffect(effects[e].handle, kSoundBackground, 1), 0);
  }
  // Past the end of `start`, however late the mixer took the cues.
  const int64_t end = std::max(at + music.peakAt, RecordedFrames(recording->c_str())) + 2 * kRate;
  const std::vector<int16_t> samples = Recorded(at, end);
  const Level together = Measure(samples, end - at);
  const Loudness loudness = MeterLoudness(samples, kRate);
  StopMusicFile();
  std::printf("  with start, %s and %s at its loudest: peak %d, true peak %.1f dBTP\n",
              kEffects[worst[1]], kEffects[worst[2]], together.peak, loudness.truePeak);
  EXPECT_GT(together.peak, music.peak);
  EXPECT_EQ(together.atFullScale, 0u) << "peak " << together.peak;
  EXPECT_LE(loudness.truePeak, kTruePeakMost);
}

std::string TestName(const char* path) {
  std::string name = BaseName(path);
  name = name.substr(0, name.find_first_of("._"));
  std::replace(name.begin(), name.end(), '\'', '2');
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTune, Mix,
                         ::testing::Combine(::testing::Values("fantasy01.mid", "fantasy04.mid",
                                                              "up01.mid", "A.mid", "A'.mid",
                                                              "orc02.mid"),
                                            ::testing::Values(kTimGM6mb, kFluidR3)),
                         [](const auto& tuneAndFont) {
                           return TestName(std::get<0>(tuneAndFont.param)) + "_" +
                                  TestName(std::get<1>(tuneAndFont.param));
                         });

// The output stage alone, on a plain tone: 8000 in a sound comes out lifted
// by the stage's gain, and three plays of it started together (24,000, over
// full scale once lifted) come out held under the ceiling with no clipped
// sample, the loudness meter's true peak under -1 dBTP.
TEST_F(DiskMix, OutputStageLiftsTheMixAndHoldsItsPeaksUnderTheCeiling) {
  Start(kTimGM6mb);
  if (HasFatalFailure()) return;
  const int32_t tone = LoadSoundEffect(WriteToneWav("stage.wav", 500).c_str(), 3, -1);
  ASSERT_GE(tone, 0);
  const auto played = [tone](int plays) {
    const int64_t quiet = Quiet();
    SDL_LockAudio();
    for (int i = 0; i < plays; ++i) EXPECT_EQ(PlaySoundEffect(tone, kSoundBackground, 1), 0);
    SDL_UnlockAudio();
    const int64_t at = Onset(quiet);
    return Recorded(at, at + kRate / 2);
  };
  const Level once = Measure(played(1), kRate / 2);
  EXPECT_NEAR(once.peak, 8000 * 1.496, 8000 * 0.02);

  const std::vector<int16_t> three = played(3);
  const Level together = Measure(three, kRate / 2);
  const Loudness loudness = MeterLoudness(three, kRate);
  std::printf("one tone peak %d; three together peak %d, true peak %.2f dBTP\n", once.peak,
              together.peak, loudness.truePeak);
  EXPECT_GT(together.peak, 24000);  // limited, not turned down as a whole
  EXPECT_LE(together.peak, 26100);
  EXPECT_EQ(together.atFullScale, 0u);
  EXPECT_LE(loudness.truePeak, kTruePeakMost);
}

// What a player hears over the first minutes: the title tune, the menus, then
// a game at a lively pace, with a lock every two seconds and a clear
// every third lock. Seconds from the title tune's start.
struct Cue {
  double at;
  const char* effect;  // or, when `tune` is set, nothing
  const char* tune = nullptr;
};

constexpr const char* kTitleTune = "Data/Sound/fantasy01.mid";
constexpr const char* kGameTune = "Data/Sound/fantasy04.mid";
constexpr double kTitleSeconds = 19.0;  // the title alone, up to the first confirm
constexpr double kPlayFrom = 24.5;
constexpr double kPieceSeconds = 2.0;
constexpr int kPieces = 30;

std::vector<Cue> PlayedGame() {
  std::vector<Cue> cues = {
      {20.0, "pikoon"}, {21.0, "cursor"},
      {21.5, "decide"}, {21.5, nullptr, "Data/Sound/fantasy04.mid"},
      {22.6, "cursor"}, {23.0, "cursor"},
      {23.5, "decide"}, {24.0, "start"},
  };
  for (int piece = 0; piece < kPieces; ++piece) {
    const double from = kPlayFrom + piece * kPieceSeconds;
    cues.push_back({from + 0.4, "po2"});
    cues.push_back({from + 0.8, "po2"});
    cues.push_back({from + 1.9, "bachi"});
    if (piece % 3 == 2) cues.push_back({from + 2.0, "chu1"});
  }
  return cues;
}

int64_t FramesOf(double seconds) { return static_cast<int64_t>(seconds * kRate); }

// The effects are started from the mixer's own thread, in the buffer before
// the one they are due in: the mixer runs ahead of real time here, and a
// test thread held up by a loaded machine would start late cues at once, a
// pile-up that the game never plays. The mixer runs this after mixing the
// channels and before its output stage.
struct Cueing {
  std::vector<Cue> cues;
  std::vector<int32_t> handles;  // of each cue's effect
  size_t next = 0;
  int64_t mixed = 0;    // frames mixed since the count began
  int64_t origin = -1;  // `mixed` when the title tune was started
};

Cueing cueing;

void CueDueEffects(int /*channel*/, void* /*stream*/, int length, void* /*unused*/) {
  const int64_t frames = length / 4;
  cueing.mixed += frames;
  if (cueing.origin < 0) return;
  while (cueing.next < cueing.cues.size() &&
         cueing.origin + FramesOf(cueing.cues[cueing.next].at) < cueing.mixed + frames) {
    const size_t cue = cueing.next++;
    if (cueing.cues[cue].tune == nullptr) {
      PlaySoundEffect(cueing.handles[cue], kSoundBackground, 1);
    }
  }
}

struct GameLoudness {
  Loudness title;
  Loudness game;
};

class Played : public DiskMix {
 protected:
  static GameLoudness Play() {
    GameLoudness result;
    cueing = Cueing{};
    cueing.cues = PlayedGame();
    for (const Cue& cue : cueing.cues) {
      cueing.handles.push_back(cue.tune == nullptr ? EffectHandle(cue.effect) : -1);
    }
    for (const char* tune : {kTitleTune, kGameTune}) LoadInstruments(tune);
    const int64_t quiet = Quiet();
    SDL_LockAudio();
    EXPECT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, CueDueEffects, nullptr, nullptr), 0);
    EXPECT_EQ(PlayMusicFile(kTitleTune, kMusicLoop), 0);
    cueing.origin = 0;
    SDL_UnlockAudio();
    // The tune change is the test thread's: a late one only lengthens the
    // title a little, which is measured over its first seconds alone.
    for (const Cue& cue : cueing.cues) {
      if (cue.tune == nullptr) continue;
      for (;;) {
        SDL_LockAudio();
        const bool due = cueing.mixed >= FramesOf(cue.at);
        if (due) {
          EXPECT_EQ(PlayMusicFile(cue.tune, kMusicLoop), 0);
        }
        SDL_UnlockAudio();
        if (due) break;
        SDL_Delay(1);
      }
    }
    const int64_t at = Onset(quiet);
    const int64_t end = at + FramesOf(kPlayFrom + kPieces * kPieceSeconds);
    const std::vector<int16_t> samples = Recorded(at, end);
    SDL_LockAudio();
    Mix_UnregisterEffect(MIX_CHANNEL_POST, CueDueEffects);
    StopMusicFile();
    EXPECT_EQ(cueing.next, cueing.cues.size()) << "not every effect was cued";
    SDL_UnlockAudio();
    EXPECT_EQ(Measure(samples, end - at).atFullScale, 0u);
    const size_t titleEnd = static_cast<size_t>(FramesOf(kTitleSeconds)) * 2;
    result.title =
        MeterLoudness(std::vector<int16_t>(samples.begin(), samples.begin() + titleEnd), kRate);
    result.game = MeterLoudness(samples, kRate);
    return result;
  }
};

TEST_F(Played, AGameIsAtAGamesLoudnessWithEitherSoundFont) {
  GameLoudness heard[2];
  const char* const fonts[2] = {kTimGM6mb, kFluidR3};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(fonts[i]);
    Start(fonts[i]);
    if (HasFatalFailure()) return;
    heard[i] = Play();
    std::printf("%s: title %.1f LUFS, true peak %.1f dBTP; game %.1f LUFS, true peak %.1f dBTP\n",
                BaseName(fonts[i]).c_str(), heard[i].title.integrated, heard[i].title.truePeak,
                heard[i].game.integrated, heard[i].game.truePeak);
    EXPECT_NEAR(heard[i].game.integrated, kGameLoudness, kGameLoudnessTolerance);
    EXPECT_GE(heard[i].title.integrated, kTitleLoudnessLeast);
    EXPECT_LE(heard[i].game.truePeak, kTruePeakMost);
  }
  EXPECT_NEAR(heard[0].game.integrated, heard[1].game.integrated, kSoundFontsApartMost);
  EXPECT_NEAR(heard[0].title.integrated, heard[1].title.integrated, kSoundFontsApartMost);
}

}  // namespace
