// The mix as a player hears it. SDL's disk audio driver writes every sample
// the mixer puts out to a file, which is read back here: the music from the
// game's own synthesizer and soundfont, the effects through their channels,
// and whatever the mixer's saturation does where they add up.
//
// Levels are RMS in dBFS over the sound's length (a full-scale square wave
// reads 0 dBFS). Each tune must sit 3 to 9 dB under the effects' median, so
// that it is heard beside them without covering them; with another soundfont
// than TimGM6mb, which the levels were set with, 6 dB more either way.
//
// SKORVEL_LONG=1 measures each tune over its whole loop instead of its first
// seconds.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/sdl/sdl_support.h"

namespace {

// GameOver.wav is loaded but never played, so it does not count.
const char* const kEffects[] = {"cursor", "decide", "cancel", "start", "po2",
                                "gasa",   "bachi",  "chu1",   "pikoon"};
constexpr size_t kStart = 3;  // `start`, in kEffects

constexpr double kMusicBelowEffectsLeast = 3.0;
constexpr double kMusicBelowEffectsMost = 9.0;
constexpr double kOtherSoundFontSlack = 6.0;
constexpr const char* kSoundFontOfTheLevels = "TimGM6mb.sf2";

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

struct Effect {
  int32_t handle = -1;
  Level level;
};

class Mix : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    savedDriver = driver != nullptr ? new std::string(driver) : nullptr;
    recording = new std::string(TempPath("mix.raw"));
    SetEnv("SDL_AUDIODRIVER", "disk", true);
    SetEnv("SDL_DISKAUDIOFILE", recording->c_str(), true);
    // The driver sleeps this many milliseconds per buffer of 1024 frames
    // (by default 23, as long as the buffer sounds): the mix runs about ten
    // times faster than real time, and silence does not race into gigabytes.
    SetEnv("SDL_DISKAUDIODELAY", "1", true);
    SetEnv("SDL_VIDEODRIVER", "dummy", false);
    SetEnv("SKORVEL_UNPACED", "1", false);
    ChangeWindowMode(1);
    ASSERT_EQ(PlatformInit(), 0);
  }
  static void TearDownTestSuite() {
    PlatformEnd();
    if (savedDriver != nullptr) {
      SetEnv("SDL_AUDIODRIVER", savedDriver->c_str(), true);
    } else {
      UnsetEnv("SDL_AUDIODRIVER");
    }
    UnsetEnv("SDL_DISKAUDIOFILE");
    UnsetEnv("SDL_DISKAUDIODELAY");
    std::remove(recording->c_str());
    delete savedDriver;
    delete recording;
    effects.clear();
  }

  void SetUp() override {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(ProbeAudioOpen()) << "the disk audio driver did not open";
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(frequency, kRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    ASSERT_STRNE(ProbeSoundFont(), "") << "no synthesizer or no soundfont";
    if (effects.empty()) MeasureEffects();
    ASSERT_EQ(effects.size(), std::size(kEffects));
  }

  static int64_t RecordedFrames() {
    struct stat info {};
    return stat(recording->c_str(), &info) == 0 ? info.st_size / 4 : 0;
  }

  static void WaitUntilRecorded(int64_t frame) {
    const Uint32 begun = SDL_GetTicks();
    while (RecordedFrames() < frame && SDL_GetTicks() - begun < 60000) {
      SDL_Delay(1);
    }
  }

  // A frame from which the recording is silent, once it has been reached:
  // what is started now sounds from there on, and not over the reverb of
  // what played before.
  static int64_t Quiet() {
    const int64_t from = RecordedFrames();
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
    WaitUntilRecorded(to);
    std::vector<int16_t> samples(static_cast<size_t>(to - from) * 2);
    std::ifstream in(*recording, std::ios::binary);
    in.seekg(from * 4);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    return samples;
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
  static std::vector<Effect> effects;
};

std::string* Mix::savedDriver = nullptr;
std::string* Mix::recording = nullptr;
std::vector<Effect> Mix::effects;

bool PlaysWithTheSoundFontOfTheLevels() {
  const char* font = ProbeSoundFont();
  if (font == nullptr) return false;
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(font, error);
  return !error && resolved.filename() == kSoundFontOfTheLevels;
}

TEST_P(Mix, TuneSitsUnderTheEffectsAndLeavesThemRoomAtItsLoudest) {
  const std::string tune = std::string("Data/Sound/") + GetParam();
  const int64_t length = (std::getenv("SKORVEL_LONG") != nullptr ? 95 : 6) * int64_t{kRate};
  int64_t at = Quiet();
  ASSERT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  at = Onset(at);
  const Level music = Measure(Recorded(at, at + length), length);
  StopMusicFile();

  const double median = EffectsMedian();
  const double slack = PlaysWithTheSoundFontOfTheLevels() ? 0.0 : kOtherSoundFontSlack;
  std::printf("%s with %s: %.1f dBFS RMS, %+.1f dB from the effects' median of %.1f, peak %d\n",
              GetParam(), ProbeSoundFont(), music.rmsDb, music.rmsDb - median, median, music.peak);
  EXPECT_GE(music.rmsDb, median - kMusicBelowEffectsMost - slack);
  EXPECT_LE(music.rmsDb, median - kMusicBelowEffectsLeast + slack);

  // Room for the worst: the three peaks and the music's loudest sample add
  // up to less than full scale, so no timing of them can clip.
  const std::vector<size_t> worst = LoudestWithStart();
  int sum = music.peak;
  for (size_t e : worst) sum += effects[e].level.peak;
  EXPECT_LT(sum, kFullScale) << kEffects[worst[1]] << " and " << kEffects[worst[2]]
                             << " with start";

  // And played so: the tune again from the top, each effect started so that
  // its peak lands as near the music's loudest sample as the mixer's buffers
  // allow.
  at = Quiet();
  ASSERT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  at = Onset(at);
  std::vector<std::pair<int64_t, size_t>> cues;
  for (size_t e : worst) cues.push_back({at + music.peakAt - effects[e].level.peakAt, e});
  std::sort(cues.begin(), cues.end());
  for (const auto& [when, e] : cues) {
    WaitUntilRecorded(when);
    ASSERT_EQ(PlaySoundEffect(effects[e].handle, kSoundBackground, 1), 0);
  }
  // Past the end of `start`, however late the mixer took the cues.
  const int64_t end = std::max(at + music.peakAt, RecordedFrames()) + 2 * kRate;
  const Level together = Measure(Recorded(at, end), end - at);
  StopMusicFile();
  EXPECT_GT(together.peak, music.peak);
  EXPECT_EQ(together.atFullScale, 0u) << "peak " << together.peak;
}

INSTANTIATE_TEST_SUITE_P(EveryTune, Mix,
                         ::testing::Values("fantasy01.mid", "fantasy04.mid", "up01.mid", "A.mid",
                                           "A'.mid", "orc02.mid"),
                         [](const ::testing::TestParamInfo<const char*>& tune) {
                           std::string name = tune.param;
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '\'', '2');
                           return name;
                         });

}  // namespace
