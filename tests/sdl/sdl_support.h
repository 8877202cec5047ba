// Shared by the headless tests of the SDL platform: a fixture that starts the
// platform once per suite, small files written on the fly or broken on
// purpose, and the mixer's own count of the sound it has put out.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_probe.h"

// The environment SDL reads, set and cleared alike on every system.
inline void SetEnv(const char* name, const char* value, bool overwrite) {
  if (!overwrite && std::getenv(name) != nullptr) return;
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");  // an empty value removes the variable there
#else
  unsetenv(name);
#endif
}

// How much sound the mixer has put out, in frames (a sample for each
// speaker), counted on the audio thread as it mixes: how long something has
// sounded, which a loaded machine cannot bend as it bends the clock.
inline std::atomic<int64_t> mixedFrames{0};

inline void CountMixedFrames(int /*channel*/, void* /*stream*/, int length, void* /*unused*/) {
  mixedFrames += length / 4;  // 16-bit stereo, as the platform opens the device
}

// Starts the count on the open device, once however often it is called.
inline void CountMixerOutput() {
  Mix_UnregisterEffect(MIX_CHANNEL_POST, CountMixedFrames);
  SDL_ClearError();
  ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountMixedFrames, nullptr, nullptr), 0)
      << Mix_GetError();
}

// Headless drivers and no pacing, unless the environment already names
// drivers (a developer may want to watch on a real display).
inline void UseHeadlessDrivers() {
  SetEnv("SDL_VIDEODRIVER", "dummy", false);
  SetEnv("SDL_AUDIODRIVER", "dummy", false);
  SetEnv("SKORVEL_UNPACED", "1", false);
}

// Starts the platform headless for each suite, and counts what the mixer
// puts out.
class SdlPlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseHeadlessDrivers();
    ChangeWindowMode(1);
    ASSERT_EQ(PlatformInit(), 0);
    if (ProbeAudioOpen()) CountMixerOutput();
  }
  static void TearDownTestSuite() { PlatformEnd(); }
};

// The whole game started headless from the source folder, where it finds
// Data/, for each suite; its records go back to how a run starts after, for
// the suites that follow.
class HeadlessGameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseHeadlessDrivers();
    ASSERT_EQ(chdir(SKORVEL_SOURCE_DIR), 0);
    ASSERT_EQ(StartGame(), 0);
  }
  static void TearDownTestSuite() {
    PlatformEnd();
    ResetRunState();
  }
};

inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/skorvel-sdl-" + std::to_string(getpid()) +
         "-" + name;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ways a data file is broken to try a loader or a decoder with.
enum class Damage { Empty, Truncated, RandomBytes, GarbageAfterHeader };
constexpr Damage kEveryDamage[] = {Damage::Empty, Damage::Truncated, Damage::RandomBytes,
                                   Damage::GarbageAfterHeader};

// `bytes` broken as `damage` says: nothing left, cut in half, every byte
// random, or the first `header` bytes kept over random ones. A believable
// header over nonsense reaches deeper into a decoder.
inline std::vector<uint8_t> Damaged(const std::vector<uint8_t>& bytes, Damage damage, uint32_t seed,
                                    size_t header = 64) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out = bytes;
  switch (damage) {
    case Damage::Empty:
      out.clear();
      break;
    case Damage::Truncated:
      out.resize(bytes.size() / 2);
      break;
    case Damage::RandomBytes:
      for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
      break;
    case Damage::GarbageAfterHeader:
      for (size_t i = header; i < out.size(); ++i) out[i] = static_cast<uint8_t>(rng());
      break;
  }
  return out;
}

// Calls `done` every 2 ms until it holds or `limitMs` have passed; whether
// it held.
template <typename Done>
bool PollUntil(Done done, Uint32 limitMs) {
  const Uint32 begun = SDL_GetTicks();
  while (!done()) {
    if (SDL_GetTicks() - begun > limitMs) return false;
    SDL_Delay(2);
  }
  return true;
}

// Mixer frames in `ms` milliseconds of sound.
inline int64_t MixerFrames(int ms) {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  return static_cast<int64_t>(frequency) * ms / 1000;
}

// Runs game frames (the frame's wait, window events pumped, a frame presented) until the tune
// just asked for is under way, no longer waiting for its instruments, and the
// mixer has put out `ms` of sound after that: time for a synthesizer or a
// decoder to chew on what it was given. One stuck on the audio thread holds
// the mixer's lock and the mixer stops: that fails here, where the next call
// into the mixer would hang.
inline testing::AssertionResult PlayFramesWhileTheMixerRuns(int ms) {
  if (!ProbeAudioOpen()) return testing::AssertionSuccess();
  int64_t from = -1;
  bool closed = false;
  const bool mixed = PollUntil(
      [&] {
        WaitForFrame();
        closed = closed || PumpWindowEvents() != 0;
        PresentFrame();
        if (from < 0 && ProbeMusicWaiting() == 0) from = mixedFrames;
        return closed || (from >= 0 && mixedFrames - from >= MixerFrames(ms));
      },
      60000);
  if (closed) return testing::AssertionFailure() << "the window closed";
  if (!mixed) {
    return testing::AssertionFailure()
           << (from < 0 ? "the tune still waits for its instruments"
                        : "the mixer stopped: a decoder is stuck on the audio thread");
  }
  return testing::AssertionSuccess();
}

inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

inline void PutBE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

// A mono 16-bit sine tone of the given length.
inline std::string WriteToneWav(const std::string& name, int milliseconds) {
  const uint32_t rate = 22050;
  const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutLE(out, 36 + samples * 2, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, rate, 4);
  PutLE(out, rate * 2, 4);
  PutLE(out, 2, 2);
  PutLE(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLE(out, samples * 2, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    const double v = 8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate);
    PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
  }
  const std::string path = TempPath(name);
  WriteBytes(path, out);
  return path;
}

// Against the stream music backend a tune plays from its recording beside it.
// The test run of that backend names the recorder in SKORVEL_RENDER_TUNES,
// and then every tune written here is recorded at once. The recorder runs
// where FluidSynth does, so a Windows build of the tests records nothing.
inline void RecordBeside([[maybe_unused]] const std::string& midiPath) {
#ifndef _WIN32
  const char* recorder = std::getenv("SKORVEL_RENDER_TUNES");
  if (recorder == nullptr || recorder[0] == '\0') return;
  std::string program(recorder);
  std::string folder = midiPath.substr(0, midiPath.find_last_of('/'));
  std::string tune(midiPath);
  char* argv[] = {program.data(), folder.data(), tune.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, recorder, nullptr, nullptr, argv, environ), 0) << recorder;
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "recording " << midiPath;
#endif
}

// A one-track MIDI file: `notes` quarter notes at 120 beats a minute (half a
// second each), starting from `firstNote`.
// A format 0 MIDI file of one track at 96 ticks a quarter note, written as
// `name` under the temporary folder; returns its path.
inline std::string WriteMidiTrack(const std::string& name, const std::vector<uint8_t>& track) {
  std::vector<uint8_t> out;
  out.insert(out.end(), {'M', 'T', 'h', 'd'});
  PutBE(out, 6, 4);
  PutBE(out, 0, 2);   // format 0
  PutBE(out, 1, 2);   // one track
  PutBE(out, 96, 2);  // ticks per quarter note
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutBE(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  const std::string path = TempPath(name);
  WriteBytes(path, out);
  RecordBeside(path);
  return path;
}

inline std::string WriteTuneMidi(const std::string& name, int firstNote, int notes) {
  std::vector<uint8_t> track;
  for (int i = 0; i < notes; ++i) {
    const uint8_t note = static_cast<uint8_t>(firstNote + i);
    track.insert(track.end(), {0x00, 0x90, note, 0x60});  // note on at once
    track.insert(track.end(), {0x60, 0x80, note, 0x40});  // off 96 ticks later
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});  // end of track
  return WriteMidiTrack(name, track);
}

// The back buffer as read before the present.
struct Frame {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * kScreenWidth + x)]; }
};

inline Frame ReadFrame() {
  Frame frame;
  EXPECT_TRUE(ProbeReadBackBuffer(frame.pixels.data()));
  return frame;
}

inline int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
inline int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
inline int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }
