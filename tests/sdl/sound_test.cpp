// Effects with play buffers, the waiting mode, and MIDI music. How long
// something sounded is read from the mixer's own count of what it put out
// (mixedFrames) and from the channels it reports ended, not from the clock:
// a loaded machine delays the test's thread, never the count.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <vector>

#include "tests/sdl/sdl_support.h"

namespace {

// The calling thread's processor time so far, in milliseconds.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A channel the mixer reported ended (played out, halted, or cut by a new
// play), and how much it had mixed by then.
struct Ended {
  int channel;
  int64_t at;
};

std::mutex endedLock;
std::vector<Ended> ended;

void RecordEnd(int channel) {
  std::lock_guard<std::mutex> hold(endedLock);
  ended.push_back({channel, mixedFrames});
}

std::vector<Ended> Endings() {
  std::lock_guard<std::mutex> hold(endedLock);
  return ended;
}

std::vector<int> EndedChannels() {
  std::vector<int> channels;
  for (const Ended& e : Endings()) channels.push_back(e.channel);
  return channels;
}

class Sound : public SdlPlatformTest {
 protected:
  void SetUp() override {
    if (!ProbeAudioOpen()) {
      GTEST_SKIP() << "no audio device, not even the dummy one";
    }
    {
      std::lock_guard<std::mutex> hold(endedLock);
      ended.clear();
    }
    Mix_ChannelFinished(RecordEnd);
  }
  void TearDown() override {
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
  }
};

// Three buffers, four plays: the fourth cuts the buffer that started first
// and starts it again from the top; the other two play on to their end.
TEST_F(Sound, FourthPlayOfThreeBuffersCutsTheOldest) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("three.wav", 1000).c_str(), 3, -1);
  ASSERT_GE(sound, 0);
  const int channels[3] = {ProbeSoundChannel(sound, 0), ProbeSoundChannel(sound, 1),
                           ProbeSoundChannel(sound, 2)};
  const int64_t started = mixedFrames;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PlaySoundEffect(sound, kSoundBackground, 1), 0);
  }
  for (int channel : channels) {
    EXPECT_EQ(Mix_Playing(channel), 1);
  }
  ASSERT_TRUE(PollUntil([&] { return mixedFrames - started >= MixerFrames(200); }, 10000));
  const int64_t fourth = mixedFrames;
  ASSERT_EQ(PlaySoundEffect(sound, kSoundBackground, 1), 0);
  EXPECT_THAT(EndedChannels(), testing::ElementsAre(channels[0]));
  ASSERT_TRUE(PollUntil([] { return Endings().size() == 4; }, 10000)) << Endings().size();
  const std::vector<Ended> endings = Endings();
  EXPECT_THAT(EndedChannels(),
              testing::ElementsAre(channels[0], channels[1], channels[2], channels[0]));
  // A second of sound after their start, give or take a buffer of the
  // device's either way; the one cut, a second after the fourth play.
  const int64_t slack = MixerFrames(50);
  EXPECT_NEAR(endings[1].at - started, MixerFrames(1000), slack);
  EXPECT_NEAR(endings[2].at - started, MixerFrames(1000), slack);
  EXPECT_NEAR(endings[3].at - fourth, MixerFrames(1000), slack);
  // Another sound has channels of its own.
  const int32_t other = LoadSoundEffect(WriteToneWav("other.wav", 100).c_str(), 2, -1);
  ASSERT_GE(other, 0);
  EXPECT_NE(ProbeSoundChannel(other, 0), channels[0]);
  EXPECT_EQ(ProbeSoundChannel(other, 0), ProbeSoundChannel(other, 1) - 1);
}

// A waiting play returns once the sound has played out, and no later than
// the next few polls of the channel; a handle that names no sound returns at
// once, without waiting for what else plays.
TEST_F(Sound, WaitingModeLastsAsLongAsTheSound) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("wait.wav", 300).c_str(), 1, -1);
  ASSERT_GE(sound, 0);
  const int channel = ProbeSoundChannel(sound, 0);
  const int64_t before = mixedFrames;
  EXPECT_EQ(PlaySoundEffect(sound, kSoundWait, 1), 0);
  const int64_t after = mixedFrames;
  EXPECT_EQ(Mix_Playing(channel), 0);
  const std::vector<Ended> endings = Endings();
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_EQ(endings[0].channel, channel);
  EXPECT_GE(endings[0].at - before, MixerFrames(300 - 30));
  EXPECT_LE(after - endings[0].at, MixerFrames(200));

  const int32_t other = LoadSoundEffect(WriteToneWav("playing.wav", 2000).c_str(), 1, -1);
  ASSERT_GE(other, 0);
  ASSERT_EQ(PlaySoundEffect(other, kSoundBackground, 1), 0);
  EXPECT_EQ(PlaySoundEffect(-1, kSoundWait, 1), -1);
  EXPECT_EQ(PlaySoundEffect(other + 100, kSoundWait, 1), -1);
  EXPECT_EQ(Mix_Playing(ProbeSoundChannel(other, 0)), 1);
  EXPECT_EQ(Endings().size(), 1u);
  EXPECT_EQ(LoadSoundEffect("Data/Sound/no-such-sound.wav", 3, -1), -1);
}

// Played in a loop, a sound sounds on past several times its length.
TEST_F(Sound, LoopModeRepeats) {
  const int32_t sound = LoadSoundEffect(WriteToneWav("loop.wav", 100).c_str(), 1, -1);
  ASSERT_GE(sound, 0);
  const int64_t started = mixedFrames;
  EXPECT_EQ(PlaySoundEffect(sound, kSoundLoop, 1), 0);
  ASSERT_TRUE(PollUntil([&] { return mixedFrames - started >= MixerFrames(350); }, 10000));
  EXPECT_EQ(Mix_Playing(ProbeSoundChannel(sound, 0)), 1);
  EXPECT_TRUE(Endings().empty());
}

// A change of tune must not stall a frame, and every play of a tune starts
// it from its beginning, also when it was heard before.
TEST_F(Sound, MusicPlaysAndTuneChangesAreCheap) {
  // The soundfont loads beside the game; a tune's length is measured once
  // it is in.
  ASSERT_TRUE(PollUntil([] { return ProbeSoundFont()[0] != '\0'; }, 60000))
      << "no synthesizer or no soundfont";
  const std::string shortTune = WriteTuneMidi("short.mid", 60, 2);  // 1 s
  const std::string longTune = WriteTuneMidi("long.mid", 64, 8);    // 4 s
  ASSERT_EQ(PlayMusicFile(longTune.c_str(), kMusicLoop), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 1);
  ASSERT_EQ(PlayMusicFile(shortTune.c_str(), kMusicLoop), 0);

  // What a change costs the game's thread in its own processor time, which
  // the machine's load does not stretch as it stretches the clock: a new
  // synthesizer, or a soundfont loaded again, takes tens of milliseconds of
  // it. (A change may also wait for the mixer's lock, as long as one render
  // of the audio thread at most, which the benchmarks time.)
  double worst = 0.0;
  for (int change = 0; change < 10; ++change) {
    const double start = ThreadCpuMs();
    PlayMusicFile(change % 2 == 0 ? shortTune.c_str() : longTune.c_str(), kMusicLoop);
    worst = std::max(worst, ThreadCpuMs() - start);
  }
  EXPECT_LT(worst, 16.0);

  // Played once, a tune ends (FluidSynth's player adds a tail of its own
  // after the last note). Heard for 0.7 s, changed, then played once more, it
  // must last as long again, not 0.7 s less. In milliseconds of sound mixed.
  const auto playedFor = [](const std::string& tune) {
    const int64_t start = mixedFrames;
    EXPECT_EQ(PlayMusicFile(tune.c_str(), 1), 0);
    EXPECT_TRUE(PollUntil([] { return ProbeMusicPlaying() == 0; }, 8000)) << tune;
    return static_cast<double>(mixedFrames - start) * 1000.0 /
           static_cast<double>(MixerFrames(1000));
  };
  const double whole = playedFor(shortTune);
  EXPECT_GE(whole, 950.0);
  ASSERT_EQ(PlayMusicFile(shortTune.c_str(), kMusicLoop), 0);
  const int64_t heard = mixedFrames;
  ASSERT_TRUE(PollUntil([&] { return mixedFrames - heard >= MixerFrames(700); }, 10000));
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
  const int64_t start = mixedFrames;
  EXPECT_EQ(PlaySoundEffect(sound, kSoundWait, 1), 0);
  EXPECT_EQ(Mix_Playing(ProbeSoundChannel(sound, 0)), 1);
  EXPECT_LT(mixedFrames - start, MixerFrames(250));
  EXPECT_EQ(PumpWindowEvents(), -1);
  EXPECT_EQ(PumpWindowEvents(), -1);
}

}  // namespace
