// Effects with play buffers, the waiting mode, and MIDI music.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>

#include "tests/sdl/sdl_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Sound : public SdlPlatformTest {
 protected:
  void SetUp() override {
    if (!ProbeAudioOpen()) {
      GTEST_SKIP() << "no audio device, not even the dummy one";
    }
  }
};

// Three buffers, four plays: the fourth restarts the first buffer and leaves
// the other two alone.
TEST_F(Sound, FourthPlayOfThreeBuffersCutsTheOldest) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("three.wav", 400).c_str(), 3, -1);
  ASSERT_GE(sound, 0);
  const int channels[3] = {ProbeSoundChannel(sound, 0), ProbeSoundChannel(sound, 1),
                           ProbeSoundChannel(sound, 2)};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PlaySoundEffect(sound, kSoundBackground, 1), 0);
  }
  for (int channel : channels) {
    EXPECT_EQ(Mix_Playing(channel), 1);
  }
  SDL_Delay(200);
  ASSERT_EQ(PlaySoundEffect(sound, kSoundBackground, 1), 0);
  SDL_Delay(300);  // 500 ms after the first three, 300 after the fourth
  EXPECT_EQ(Mix_Playing(channels[0]), 1);
  EXPECT_EQ(Mix_Playing(channels[1]), 0);
  EXPECT_EQ(Mix_Playing(channels[2]), 0);
  // Another sound has channels of its own.
  const int32_t other = LoadSoundEffect(WriteToneWav("other.wav", 100).c_str(), 2, -1);
  ASSERT_GE(other, 0);
  EXPECT_NE(ProbeSoundChannel(other, 0), channels[0]);
  EXPECT_EQ(ProbeSoundChannel(other, 0), ProbeSoundChannel(other, 1) - 1);
  Mix_HaltChannel(-1);
}

TEST_F(Sound, WaitingModeLastsAsLongAsTheSound) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("wait.wav", 300).c_str(), 1, -1);
  ASSERT_GE(sound, 0);
  auto start = Clock::now();
  EXPECT_EQ(PlaySoundEffect(sound, kSoundWait, 1), 0);
  const double waited = MsSince(start);
  EXPECT_GE(waited, 250.0);
  EXPECT_LE(waited, 600.0);
  EXPECT_EQ(Mix_Playing(ProbeSoundChannel(sound, 0)), 0);

  start = Clock::now();
  EXPECT_EQ(PlaySoundEffect(-1, kSoundWait, 1), -1);
  EXPECT_EQ(PlaySoundEffect(sound + 100, kSoundWait, 1), -1);
  EXPECT_LT(MsSince(start), 5.0);
  EXPECT_EQ(LoadSoundEffect("Data/Sound/no-such-sound.wav", 3, -1), -1);
}

TEST_F(Sound, LoopModeRepeats) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("loop.wav", 100).c_str(), 1, -1);
  ASSERT_GE(sound, 0);
  EXPECT_EQ(PlaySoundEffect(sound, kSoundLoop, 1), 0);
  SDL_Delay(350);
  EXPECT_EQ(Mix_Playing(ProbeSoundChannel(sound, 0)), 1);
  Mix_HaltChannel(-1);
}

// A change of tune must not stall a frame, and every play of a tune starts
// it from its beginning, also when it was heard before.
TEST_F(Sound, MusicPlaysAndTuneChangesAreCheap) {
  // The soundfont loads beside the game; a tune's length is measured once
  // it is in.
  for (int waited = 0; ProbeSoundFont()[0] == '\0' && waited < 20000; waited += 5) SDL_Delay(5);
  ASSERT_STRNE(ProbeSoundFont(), "") << "no synthesizer or no soundfont";
  const std::string shortTune = WriteTuneMidi("short.mid", 60, 2);  // 1 s
  const std::string longTune = WriteTuneMidi("long.mid", 64, 8);    // 4 s
  ASSERT_EQ(PlayMusicFile(longTune.c_str(), kMusicLoop), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 1);
  ASSERT_EQ(PlayMusicFile(shortTune.c_str(), kMusicLoop), 0);

  double worst = 0.0;
  for (int change = 0; change < 10; ++change) {
    const auto start = Clock::now();
    PlayMusicFile(change % 2 == 0 ? shortTune.c_str() : longTune.c_str(), kMusicLoop);
    worst = std::max(worst, MsSince(start));
  }
  EXPECT_LT(worst, 16.0);

  // Played once, a tune ends (FluidSynth's player adds a tail of its own
  // after the last note). Heard for 0.7 s, changed, then played once more, it
  // must last as long again, not 0.7 s less.
  const auto playedFor = [](const std::string& tune) {
    const auto start = Clock::now();
    EXPECT_EQ(PlayMusicFile(tune.c_str(), 1), 0);
    while (ProbeMusicPlaying() == 1 && MsSince(start) < 8000.0) {
      SDL_Delay(5);
    }
    return MsSince(start);
  };
  const double whole = playedFor(shortTune);
  EXPECT_GE(whole, 950.0);
  EXPECT_LT(whole, 8000.0);
  ASSERT_EQ(PlayMusicFile(shortTune.c_str(), kMusicLoop), 0);
  SDL_Delay(700);
  PlayMusicFile(longTune.c_str(), kMusicLoop);
  EXPECT_NEAR(playedFor(shortTune), whole, 250.0);

  EXPECT_EQ(PlayMusicFile(longTune.c_str(), kMusicLoop), 0);
  EXPECT_EQ(PlayMusicFile("Data/Sound/no-such-tune.mid", kMusicLoop), -1);
  EXPECT_EQ(ProbeMusicPlaying(), 0);
  EXPECT_EQ(PlayMusicFile(longTune.c_str(), kMusicLoop), 0);
  EXPECT_EQ(StopMusicFile(), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 0);
}

// Closing the window ends a waiting play at once; the next pump reports it.
class ClosedWindow : public Sound {};

TEST_F(ClosedWindow, EndsAWaitingSound) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("closed.wav", 2000).c_str(), 1, -1);
  ASSERT_GE(sound, 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  const auto start = Clock::now();
  EXPECT_EQ(PlaySoundEffect(sound, kSoundWait, 1), 0);
  EXPECT_LT(MsSince(start), 100.0);
  EXPECT_EQ(PumpWindowEvents(), -1);
  EXPECT_EQ(PumpWindowEvents(), -1);
}

}  // namespace
