// The stream music backend: tunes played from their recordings, the ".ogg"
// beside each ".mid", made by skorvel-render-tunes (named in
// SKORVEL_RENDER_TUNES). Runs in a copy of Data/ that holds the recordings.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sdl/disk_audio.h"
#include "tests/sdl/sdl_support.h"
#include "tunes/midi_check.h"
#include "tunes/recording.h"

namespace {

namespace fs = std::filesystem;

// A tag of the recording's comment header, which Vorbis keeps as plain text;
// -1 when absent.
int64_t Tag(const std::vector<uint8_t>& ogg, const std::string& name) {
  const std::string text(ogg.begin(), ogg.end());
  const size_t at = text.find(name + "=");
  if (at == std::string::npos) return -1;
  return std::stoll(text.substr(at + name.size() + 1, 20));
}

// Where a recording's Vorbis headers end: the Ogg pages before the first
// one that carries sound have a granule position of 0.
size_t HeaderBytes(const std::vector<uint8_t>& ogg) {
  size_t at = 0;
  while (at + 27 <= ogg.size()) {
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | ogg[at + 6 + static_cast<size_t>(i)];
    const size_t segments = ogg[at + 26];
    if (granule != 0 || at + 27 + segments > ogg.size()) break;
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += ogg[at + 27 + i];
    at += size;
  }
  return at;
}

// Four quarter notes at 96 ticks each: two at 120 beats a minute, two at 240,
// so 1.5 s to loop over.
std::string WriteTempoChangeTune(const std::string& name) {
  std::vector<uint8_t> track;
  for (int i = 0; i < 4; ++i) {
    if (i == 2) track.insert(track.end(), {0x00, 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90});
    const uint8_t note = static_cast<uint8_t>(60 + 4 * i);
    track.insert(track.end(), {0x00, 0x90, note, 0x60, 0x60, 0x80, note, 0x40});
  }
  track.insert(track.end(), {0x00, 0xff, 0x2f, 0x00});
  return WriteMidiTrack(name, track);
}

class StreamMusic : public SdlPlatformTest {
 protected:
  void SetUp() override {
    if (std::getenv("SKORVEL_RENDER_TUNES") == nullptr) {
      GTEST_SKIP() << "SKORVEL_RENDER_TUNES does not name the recorder";
    }
    ASSERT_TRUE(ProbeAudioOpen());
  }
};

// Every tune of the game has its recording, one pass of it long to the
// sample as the file's tempo map times it, as the live player loops it.
TEST_F(StreamMusic, EveryTuneIsRecordedToLoopAtTheEndOfItsLongestTrack) {
  int tunes = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("Data/Sound")) {
    if (entry.path().extension() != ".mid") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++tunes;
    const std::vector<uint8_t> midi = ReadAll(entry.path().string());
    const std::vector<uint8_t> ogg = ReadAll(RecordingPath(entry.path().string()));
    ASSERT_FALSE(ogg.empty());
    const double seconds = MidiSeconds(midi.data(), midi.size());
    EXPECT_EQ(Tag(ogg, "LOOPLENGTH"), std::llround(seconds * kRecordingRate));
    // The ringing tail laid over the next pass: under a few seconds.
    EXPECT_GE(Tag(ogg, "LOOPSTART"), 0);
    EXPECT_LT(Tag(ogg, "LOOPSTART"), 5 * kRecordingRate);
    EXPECT_EQ(PlayMusicFile(entry.path().c_str(), kMusicLoop), 0);
    EXPECT_EQ(ProbeMusicPlaying(), 1);
  }
  EXPECT_EQ(tunes, 6);
  StopMusicFile();
}

// Recording the same tune again gives the same bytes, whatever was recorded
// before it in the same run.
TEST_F(StreamMusic, RecordingIsTheSameOnEveryRun) {
  const std::string first = WriteTempoChangeTune("again.mid");
  const std::vector<uint8_t> once = ReadAll(RecordingPath(first));
  ASSERT_FALSE(once.empty());
  WriteTuneMidi("again-other.mid", 40, 3);
  const std::string second = WriteTempoChangeTune("again.mid");
  EXPECT_TRUE(once == ReadAll(RecordingPath(second)));
}

// The contract of PlayMusicFile: the recording beside the path asked for, -1
// and silence when there is none or it is broken, and the platform whole
// after any of them.
TEST_F(StreamMusic, PlaysTheRecordingBesideTheTuneAndRefusesBrokenOnes) {
  const std::string tune = WriteTuneMidi("beside.mid", 60, 2);
  const std::string recording = RecordingPath(tune);
  const std::vector<uint8_t> good = ReadAll(recording);
  ASSERT_FALSE(good.empty());

  EXPECT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 1);
  // No MIDI file is needed, and a name without an extension finds it too.
  std::remove(tune.c_str());
  EXPECT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  const std::string bare = tune.substr(0, tune.rfind('.'));
  EXPECT_EQ(PlayMusicFile(bare.c_str(), kMusicLoop), 0);
  // A tune without a recording stops what played.
  const std::string unrecorded = TempPath("unrecorded.mid");
  WriteBytes(unrecorded, ReadAll("Data/Sound/orc02.mid"));
  EXPECT_EQ(PlayMusicFile(unrecorded.c_str(), kMusicLoop), -1);
  EXPECT_EQ(ProbeMusicPlaying(), 0);
  EXPECT_EQ(PlayMusicFile(nullptr, kMusicLoop), -1);

  // A recording that Ogg's reader cannot open, or cannot seek to its start
  // (it reads the length from the last page), is refused. One whole to a page
  // in the middle plays, and the decoder meets what follows on the audio
  // thread: garbage up to an intact last page, or the end of the file.
  const size_t headers = HeaderBytes(good);
  const std::string text(good.begin(), good.end());
  const size_t halfway = text.find("OggS", good.size() / 2);
  const size_t lastPage = text.rfind("OggS");
  ASSERT_GT(headers, 0u);
  ASSERT_LT(headers, halfway);
  ASSERT_LT(halfway, lastPage);
  std::vector<uint8_t> garbageInside = Damaged(good, Damage::GarbageAfterHeader, 11, halfway);
  std::copy(good.begin() + static_cast<long>(lastPage), good.end(),
            garbageInside.begin() + static_cast<long>(lastPage));
  struct Broken {
    const char* name;
    std::vector<uint8_t> bytes;
    bool plays;
  };
  const Broken broken[] = {
      {"empty", Damaged(good, Damage::Empty, 7), false},
      {"cut in half", Damaged(good, Damage::Truncated, 8), false},
      {"random bytes", Damaged(good, Damage::RandomBytes, 9), false},
      {"garbage after the headers", Damaged(good, Damage::GarbageAfterHeader, 10, headers), false},
      {"garbage from the middle to the last page", garbageInside, true},
      {"cut at a page in the middle",
       {good.begin(), good.begin() + static_cast<long>(halfway)},
       true},
  };
  // Long enough to play a whole recording through, up to the loop.
  const int whole =
      static_cast<int>((Tag(good, "LOOPSTART") + Tag(good, "LOOPLENGTH")) * 1000 / kRecordingRate);
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.name);
    const std::string path =
        TempPath(std::string("broken-") + std::to_string(&b - broken) + ".mid");
    WriteBytes(RecordingPath(path), b.bytes);
    EXPECT_EQ(PlayMusicFile(path.c_str(), kMusicLoop), b.plays ? 0 : -1);
    // Decoding a damaged stream on the audio thread must not hang the mixer:
    // the calls below wait for its lock.
    ASSERT_TRUE(PlayFramesWhileTheMixerRuns(b.plays ? whole + 200 : 100));
    EXPECT_EQ(StopMusicFile(), 0);
    EXPECT_EQ(ProbeMusicPlaying(), 0);
    std::remove(RecordingPath(path).c_str());
  }
  EXPECT_EQ(PlayMusicFile("Data/Sound/fantasy01.mid", kMusicLoop), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 1);
  StopMusicFile();
  std::remove(recording.c_str());
  std::remove(unrecorded.c_str());
}

// Without its recording a tune is silence, as without a soundfont, and the
// player is told why: one line on stderr the first time the tune is asked
// for, however often the game asks again. A recording made later plays.
TEST_F(StreamMusic, MissingOrUndecodableRecordingIsOneLineOnStderr) {
  const std::string missing = TempPath("missing.mid");
  const std::string undecodable = TempPath("undecodable.mid");
  WriteBytes(RecordingPath(undecodable),
             Damaged(ReadAll(RecordingPath("Data/Sound/fantasy01.mid")), Damage::RandomBytes, 3));
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 60; ++frame) {
    EXPECT_EQ(PlayMusicFile(missing.c_str(), kMusicLoop), -1);
    EXPECT_EQ(PlayMusicFile(undecodable.c_str(), kMusicLoop), -1);
  }
  std::istringstream said(testing::internal::GetCapturedStderr());
  std::vector<std::string> lines;
  for (std::string line; std::getline(said, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << said.str();
  EXPECT_EQ(lines[0], "skorvel-blimet: cannot read the recording " + RecordingPath(missing) +
                          "; playing without this tune");
  EXPECT_THAT(lines[1],
              testing::AllOf(testing::StartsWith("skorvel-blimet: cannot play the recording " +
                                                 RecordingPath(undecodable) + " ("),
                             testing::EndsWith("); playing without this tune")));

  WriteTuneMidi("missing.mid", 60, 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlayMusicFile(missing.c_str(), kMusicLoop), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  StopMusicFile();
  std::remove(missing.c_str());
  std::remove(RecordingPath(missing).c_str());
  std::remove(RecordingPath(undecodable).c_str());
}

// A tune asked for while its recording is on its way, as the browser build's
// recordings are until they have come: silent and no trouble, then it starts
// within a pass of the recording's coming, if it is still the one wanted;
// one no longer wanted stays silent.
TEST_F(StreamMusic, TuneAskedForBeforeItsRecordingCameStartsWhenItComes) {
  const std::string wanted = WriteTuneMidi("coming.mid", 60, 2);
  const std::string other = WriteTuneMidi("dropped.mid", 64, 2);
  const std::string aside = RecordingPath(wanted) + ".aside";
  const std::string otherAside = RecordingPath(other) + ".aside";
  ASSERT_EQ(std::rename(RecordingPath(wanted).c_str(), aside.c_str()), 0);
  ASSERT_EQ(std::rename(RecordingPath(other).c_str(), otherAside.c_str()), 0);
  ProbeHoldBackFile(RecordingPath(wanted).c_str());
  ProbeHoldBackFile(RecordingPath(other).c_str());

  testing::internal::CaptureStderr();
  EXPECT_EQ(PlayMusicFile(other.c_str(), kMusicLoop), 0);
  EXPECT_EQ(PlayMusicFile(wanted.c_str(), kMusicLoop), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 0);
  EXPECT_EQ(ProbeMusicWaiting(), 1);
  for (int pass = 0; pass < 10; ++pass) {
    ASSERT_EQ(PumpWindowEvents(), 0);
    PresentFrame();
  }
  EXPECT_EQ(ProbeMusicPlaying(), 0);
  ASSERT_EQ(std::rename(otherAside.c_str(), RecordingPath(other).c_str()), 0);
  ProbeFileArrives(RecordingPath(other).c_str());
  ASSERT_EQ(PumpWindowEvents(), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 0) << "a tune no longer wanted started";
  ASSERT_EQ(std::rename(aside.c_str(), RecordingPath(wanted).c_str()), 0);
  ProbeFileArrives(RecordingPath(wanted).c_str());
  ASSERT_EQ(PumpWindowEvents(), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 1);
  EXPECT_EQ(ProbeMusicWaiting(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Stopped while on its way, it stays silent when it comes.
  const std::string stopped = WriteTuneMidi("stopped.mid", 67, 2);
  const std::string stoppedAside = RecordingPath(stopped) + ".aside";
  ASSERT_EQ(std::rename(RecordingPath(stopped).c_str(), stoppedAside.c_str()), 0);
  ProbeHoldBackFile(RecordingPath(stopped).c_str());
  EXPECT_EQ(PlayMusicFile(stopped.c_str(), kMusicLoop), 0);
  EXPECT_EQ(StopMusicFile(), 0);
  ASSERT_EQ(std::rename(stoppedAside.c_str(), RecordingPath(stopped).c_str()), 0);
  ProbeFileArrives(RecordingPath(stopped).c_str());
  ASSERT_EQ(PumpWindowEvents(), 0);
  EXPECT_EQ(ProbeMusicPlaying(), 0);

  for (const std::string& tune : {wanted, other, stopped}) {
    std::remove(tune.c_str());
    std::remove(RecordingPath(tune).c_str());
  }
}

// Through SDL's disk audio driver: what the mixer puts out, sample by sample.
class StreamMix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    recording = new std::string(TempPath("stream-mix.raw"));
    RecordAudioTo(recording->c_str());
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SKORVEL_UNPACED", "1", 0);
    ChangeWindowMode(1);
    ASSERT_EQ(PlatformInit(), 0);
  }
  static void TearDownTestSuite() {
    PlatformEnd();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::remove(recording->c_str());
    delete recording;
  }
  void SetUp() override {
    if (std::getenv("SKORVEL_RENDER_TUNES") == nullptr) {
      GTEST_SKIP() << "SKORVEL_RENDER_TUNES does not name the recorder";
    }
    ASSERT_TRUE(ProbeAudioOpen());
  }

  // Frames [from, to) of the mixer's output, left channel, once written.
  static std::vector<int16_t> Left(int64_t from, int64_t to) {
    WaitUntilRecorded(recording->c_str(), to, 60000);
    const std::vector<int16_t> stereo = ReadRecorded(recording->c_str(), from, to);
    std::vector<int16_t> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[i * 2];
    return left;
  }

  // A frame from which on the output holds only what is started now: what
  // the mixer and the device had buffered before has been written.
  static int64_t Settled() {
    const int64_t now = RecordedFrames(recording->c_str()) + 8192;
    Left(now, now + 1);
    return now;
  }

  static std::string* recording;
};

std::string* StreamMix::recording = nullptr;

double Rms(const std::vector<int16_t>& a, size_t from, size_t count) {
  double sum = 0.0;
  for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(a[i]) * a[i];
  return std::sqrt(sum / static_cast<double>(count));
}

double RmsOfDifference(const std::vector<int16_t>& a, size_t x, size_t y, size_t count) {
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double d = static_cast<double>(a[x + i]) - a[y + i];
    sum += d * d;
  }
  return std::sqrt(sum / static_cast<double>(count));
}

// A looping tune comes back to its top one pass later, on every pass, to the
// sample: here a tune of 1.5 s with a change of tempo in it.
TEST_F(StreamMix, LoopingTuneComesBackToItsTopOnePassLater) {
  const std::string tune = WriteTempoChangeTune("loop.mid");
  const std::vector<uint8_t> ogg = ReadAll(RecordingPath(tune));
  const int64_t pass = 66150;  // 1.5 s
  ASSERT_EQ(Tag(ogg, "LOOPLENGTH"), pass);
  const int64_t tail = Tag(ogg, "LOOPSTART");
  ASSERT_GT(tail, 0);
  ASSERT_LT(tail, pass);

  StopMusicFile();
  const int64_t start = Settled();
  ASSERT_EQ(PlayMusicFile(tune.c_str(), kMusicLoop), 0);
  const std::vector<int16_t> out = Left(start, start + 5 * pass);
  StopMusicFile();
  size_t onset = 0;
  while (onset < out.size() && std::abs(out[onset]) <= 4) ++onset;
  ASSERT_LT(onset, static_cast<size_t>(pass));
  ASSERT_GE(out.size(), onset + 4 * static_cast<size_t>(pass));

  // Past the tail, each pass is the one before it again: a window of it
  // matches one pass later and nowhere near that.
  const size_t window = 4410;
  const size_t at = onset + static_cast<size_t>(tail) + 2000;
  const double level = Rms(out, at, window);
  ASSERT_GT(level, 300.0);
  for (int later = 1; later <= 3; ++later) {
    SCOPED_TRACE(later);
    const size_t next = at + static_cast<size_t>(later * pass);
    EXPECT_LT(RmsOfDifference(out, at, next, window), level / 100);
    for (int off : {-64, -8, 8, 64}) {
      EXPECT_GT(RmsOfDifference(out, at, next + static_cast<size_t>(off), window), level / 20)
          << off;
    }
  }
  // The first pass starts clean; the second has the first one's tail over
  // its beginning, as the live synthesizer plays it.
  const size_t head = static_cast<size_t>(tail) / 2;
  EXPECT_GT(RmsOfDifference(out, onset, onset + static_cast<size_t>(pass), head),
            Rms(out, onset, head) / 100);
  // Played once, the recording plays through and ends: the pass, then the
  // tail over the next pass's first notes, then silence.
  const int64_t again = Settled();
  ASSERT_EQ(PlayMusicFile(tune.c_str(), 1), 0);
  const std::vector<int16_t> once = Left(again, again + 3 * pass);
  size_t first = 0;
  while (first < once.size() && std::abs(once[first]) <= 4) ++first;
  size_t last = once.size() - 1;
  while (last > first && std::abs(once[last]) <= 4) --last;
  EXPECT_GT(last - first, static_cast<size_t>(pass)) << "from " << first << " to " << last;
  EXPECT_LE(last - first, static_cast<size_t>(pass + tail)) << "from " << first << " to " << last;
  EXPECT_EQ(ProbeMusicPlaying(), 0);
}

}  // namespace
